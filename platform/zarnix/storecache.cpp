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
bool cached = false;
StoreState cachedState;

StoreState Read(const std::string& path) {
    StoreState state;
    try {
        state.store = Store::Load(path);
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
    const char* env = std::getenv("ZX_DIRECTORY");
    const std::string path = env != nullptr ? env : "";
    std::lock_guard lock(cacheMutex);
    if (!cached || path != cachedPath) {
        cachedPath = path;
        cached = true;
        if (path.empty())
            cachedState =
                StoreState{nullptr, ZX_ERR_NO_CONNECTION, "no directory (ZX_DIRECTORY is not set)"};
        else
            cachedState = Read(path);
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
