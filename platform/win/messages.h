#pragma once
// Posted window messages. The forms layer installs the backend that queues
// the message for the window; without one nothing is posted.

#include "win/export.h"
#include "win/types.h"

#include <functional>

namespace win {

using PostMessageBackend = std::function<BOOL(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)>;

// Installs the backend (an empty function removes it) and returns the previous one.
KLSWIN_EXPORT PostMessageBackend SetPostMessageBackend(PostMessageBackend backend);

// FALSE when no backend is installed or the backend refuses the message.
KLSWIN_EXPORT BOOL PostMessageA(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace win
