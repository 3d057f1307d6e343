#include "storecache.h"

#include "ldif.h"
#include "zxerrors.h"
#include "zxstore.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zx {
namespace {

std::mutex cacheMutex;
std::string cachedPath;
std::string cachedTreeName;
bool cached = false;
StoreState cachedState;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

StoreState Read(const std::string& path, const std::string& treeName) {
    StoreState state;
    try {
        state.store = Store::Load(path, treeName);
        for (const StoreWarning& warning : state.store->Warnings())
            std::fprintf(stderr, "directory: %s:%d: %s\n", path.c_str(), warning.line,
                         warning.text.c_str());
    } catch (const LdifError& e) {
        state.status = ZX_ERR_DATABASE_FORMAT;
        state.message =
            path + (e.Line() > 0 ? ":" + std::to_string(e.Line()) : "") + ": " + e.what();
        std::fprintf(stderr, "directory: %s\n", state.message.c_str());
    } catch (const std::bad_alloc&) {
        state.status = ZX_ERR_NOT_ENOUGH_MEMORY;
        state.message = path + ": out of memory";
    }
    return state;
}

} // namespace

StoreState CurrentStore() {
    const std::string path = Variable("ZX_DIRECTORY");
    const std::string treeName = Variable("ZX_TREE_NAME");
    std::lock_guard lock(cacheMutex);
    if (!cached || path != cachedPath || treeName != cachedTreeName) {
        cachedPath = path;
        cachedTreeName = treeName;
        cached = true;
        if (path.empty())
            cachedState =
                StoreState{nullptr, ZX_ERR_NO_CONNECTION, "no directory (ZX_DIRECTORY is not set)"};
        else
            cachedState = Read(path, treeName);
    }
    return cachedState;
}

} // namespace zx

extern "C" int32_t ZXStoreStatus(char* message, size_t size) {
    const zx::StoreState state = zx::CurrentStore();
    if (message != nullptr && size > 0)
        std::snprintf(message, size, "%s", state.message.c_str());
    return state.status;
}
