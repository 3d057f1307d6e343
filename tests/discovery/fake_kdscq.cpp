// A catalog query library that lacks KDSCATGetVersion and serves three fixed
// rows, recording the catalog it was opened on with the settings of the
// context it was given, the query it was sent and how often it was closed.
// Loaded in place of the real one through ZX_LIBRARY_PATH.

#include "kdscq/kdscq.h"
#include "zarnix/zxdir.h"

#include <cstdint>
#include <cstdio>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char* const kRows[][2] = {
    {"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.O=Acme", "KLS:Product Container"},
    {"KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9.O=Acme", "KLSProduct"},
    {"KLS:Publisher=Beta+KLS:Product=Tool+KLS:Version=1.O=Beta", "KLS:Product Container"},
};

std::string gOpen;
std::string gQuery;
int gCloses = 0;
int gRecord = -1;
const KDSCATValue** gColumns[2] = {};
KDSCATValue gValues[2] = {};

} // namespace

// "<catalog name>|<tree name>|<name context>|<flags in hex>" of the last open.
FAKE_EXPORT const char* FakeLastOpen() {
    return gOpen.c_str();
}
FAKE_EXPORT const char* FakeLastQuery() {
    return gQuery.c_str();
}
FAKE_EXPORT int FakeCloseCount() {
    return gCloses;
}

FAKE_EXPORT int32_t KDSCATOpenCatDB(int32_t* handle, int32_t context, const char* catalogName) {
    char tree[ZX_MAX_TREE_BYTES + 1] = {};
    char nameContext[ZX_MAX_DN_BYTES + 1] = {};
    uint32_t flags = 0;
    ZXDSGetContext(context, ZX_CTX_TREE_NAME, tree);
    ZXDSGetContext(context, ZX_CTX_NAME_CONTEXT, nameContext);
    ZXDSGetContext(context, ZX_CTX_FLAGS, &flags);
    char hexFlags[9];
    std::snprintf(hexFlags, sizeof hexFlags, "%x", flags);
    gOpen = std::string(catalogName) + "|" + tree + "|" + nameContext + "|" + hexFlags;
    *handle = 1;
    gRecord = -1;
    return 0;
}

FAKE_EXPORT int32_t KDSCATCmd(int32_t, const char* text, int32_t, int32_t, int32_t) {
    gQuery = text;
    return 0;
}

FAKE_EXPORT int32_t KDSCATBind(int32_t, int16_t column, const KDSCATValue** variable, int32_t) {
    if (column < 1 || column > 2) {
        return KDSCAT_E_ARGUMENT;
    }
    gColumns[column - 1] = variable;
    *variable = nullptr;
    return 0;
}

FAKE_EXPORT int32_t KDSCATRun(int32_t) {
    return 0;
}

FAKE_EXPORT int32_t KDSCATNextRecord(int32_t) {
    return ++gRecord < int(sizeof kRows / sizeof kRows[0]) ? 0 : KDSCAT_END;
}

FAKE_EXPORT int32_t KDSCATNextRow(int32_t) {
    for (int column = 0; column < 2; ++column) {
        gValues[column] = {KDSCAT_VALUE_TEXT, 0, kRows[gRecord][column]};
        if (gColumns[column] != nullptr) {
            *gColumns[column] = &gValues[column];
        }
    }
    return 0;
}

FAKE_EXPORT int32_t KDSCATCloseCatDB(int32_t* handle) {
    *handle = 0;
    ++gCloses;
    return 0;
}

FAKE_EXPORT int32_t KDSCATFindCatalog(int32_t, const char*) {
    return 0;
}
FAKE_EXPORT int32_t KDSCATRefreshCatalog(int32_t, const char*) {
    return 0;
}
