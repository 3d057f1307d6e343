// Client initialisation, connections and the server's clock.

#include "names.h"
#include "storecache.h"
#include "win/asciicase.h"
#include "zxcall.h"
#include "zxconn.h"
#include "zxdir.h"
#include "zxerrors.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace {

constexpr uint32_t kPrimaryReference = 1;

struct ConnectionTable {
    std::mutex mutex;
    std::map<uint32_t, bool> open; // the value: opened by name
    uint32_t nextHandle = 1;
};

// Never destroyed: connections are closed from unload handlers, which a
// process exit runs after the static objects are gone.
ConnectionTable& Connections() {
    static ConnectionTable* const table = new ConnectionTable;
    return *table;
}

bool DirectoryConfigured() {
    const char* env = std::getenv("ZX_DIRECTORY");
    return env != nullptr && *env != '\0';
}

int32_t Open(bool byName, uint32_t* handle) {
    ConnectionTable& connections = Connections();
    std::lock_guard lock(connections.mutex);
    *handle = connections.nextHandle++;
    connections.open[*handle] = byName;
    return ZX_SUCCESS;
}

bool IsOpen(uint32_t handle) {
    ConnectionTable& connections = Connections();
    std::lock_guard lock(connections.mutex);
    return connections.open.count(handle) == 1;
}

} // namespace

extern "C" {

int32_t ZXCallsInit(void*, void*) {
    return ZX_SUCCESS;
}

int32_t ZXCCGetPrimConnRef(uint32_t* reference) {
    if (reference == nullptr)
        return ZX_INVALID_PARAMETER;
    if (!DirectoryConfigured())
        return ZX_PRIMARY_CONNECTION_NOT_SET;
    *reference = kPrimaryReference;
    return ZX_SUCCESS;
}

int32_t ZXCCOpenConnByRef(uint32_t reference, uint32_t, uint32_t, uint32_t* handle) {
    if (handle == nullptr)
        return ZX_INVALID_PARAMETER;
    if (reference != kPrimaryReference || !DirectoryConfigured())
        return ZX_INVALID_CONNECTION;
    return Open(false, handle);
}

int32_t ZXCCOpenConnByName(uint32_t, const char* name, uint32_t nameFormat, uint32_t, uint32_t,
                           uint32_t* handle) {
    if (name == nullptr || handle == nullptr)
        return ZX_INVALID_PARAMETER;
    if (nameFormat != ZX_NAME_FORM_SERVER && nameFormat != ZX_NAME_FORM_DIRECTORY)
        return ZX_UNSUPPORTED_NAME_FORMAT_TYPE;
    const zx::StoreState state = zx::CurrentStore();
    if (!state.store)
        return ZX_UNKNOWN_FILE_SERVER;
    std::string server = name;
    if (nameFormat == ZX_NAME_FORM_DIRECTORY) {
        zx::ClientName parsed;
        if (zx::ParseClientName(name, parsed) != ZX_SUCCESS || parsed.parts.empty() ||
            parsed.parts.front().size() != 1)
            return ZX_UNKNOWN_FILE_SERVER;
        server = parsed.parts.front().front().value;
    }
    if (!win::SameAsciiNoCase(server, state.store->TreeName()))
        return ZX_UNKNOWN_FILE_SERVER;
    return Open(true, handle);
}

int32_t ZXCCGetConnInfo(uint32_t handle, uint32_t item, size_t size, void* value) {
    if (value == nullptr)
        return ZX_INVALID_PARAMETER;
    if (!IsOpen(handle))
        return ZX_INVALID_CONN_HANDLE;
    const zx::StoreState state = zx::CurrentStore();
    switch (item) {
    case ZX_CONN_INFO_AUTHENTICATION:
    case ZX_CONN_INFO_CONNECTION_NUMBER: {
        if (size < 4)
            return ZX_INVALID_BUFFER_LENGTH;
        const uint32_t v = item == ZX_CONN_INFO_CONNECTION_NUMBER ? handle
                           : state.store                          ? ZX_AUTHENTICATED_DIRECTORY
                                                                  : 0;
        std::memcpy(value, &v, 4);
        return ZX_SUCCESS;
    }
    case ZX_CONN_INFO_SERVER_NAME: {
        if (size < ZX_SERVER_NAME_BYTES)
            return ZX_INVALID_BUFFER_LENGTH;
        const std::string server = state.store ? state.store->TreeName() : std::string();
        std::memcpy(value, server.c_str(), server.size() + 1); // tree names fit 32 bytes
        return ZX_SUCCESS;
    }
    default:
        return ZX_INVALID_PARAMETER;
    }
}

int32_t ZXCCCloseConn(uint32_t handle) {
    ConnectionTable& connections = Connections();
    std::lock_guard lock(connections.mutex);
    return connections.open.erase(handle) == 1 ? ZX_SUCCESS : ZX_INVALID_CONN_HANDLE;
}

int32_t ZXGetFileServerUTCTime(uint32_t connection, int32_t* seconds) {
    if (seconds == nullptr)
        return ZX_INVALID_PARAMETER;
    if (!IsOpen(connection))
        return ZX_INVALID_CONN_HANDLE;
    long long skew = 0;
    if (const char* env = std::getenv("ZX_SERVER_CLOCK_SKEW"))
        skew = std::strtoll(env, nullptr, 10);
    const long long server = static_cast<long long>(std::time(nullptr)) + skew;
    // The reply has 32 bits: a time outside them is no time at all.
    if (server < INT32_MIN || server > INT32_MAX)
        return ZX_ERR_TIME_NOT_SYNCHRONIZED;
    *seconds = static_cast<int32_t>(server);
    return ZX_SUCCESS;
}

} // extern "C"
