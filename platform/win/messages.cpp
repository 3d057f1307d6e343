/*
 * Hands posted messages to one replaceable backend, copied under the mutex but called outside it,
 * so that the backend may itself post or be replaced meanwhile.
 */
#include "win/messages.h"

#include <mutex>

namespace win {
namespace {

std::mutex gMutex;
PostMessageBackend gBackend;

} // namespace

PostMessageBackend SetPostMessageBackend(PostMessageBackend backend) {
    std::lock_guard lock(gMutex);
    std::swap(gBackend, backend);
    return backend;
}

BOOL PostMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    PostMessageBackend backend;
    {
        std::lock_guard lock(gMutex);
        backend = gBackend;
    }
    return backend ? backend(window, msg, wParam, lParam) : 0;
}

} // namespace win
