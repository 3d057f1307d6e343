/*
 * Passes message boxes and beeps to replaceable backends, which share one mutex. Each call copies
 * its backend under the lock and runs the copy after releasing it, so a box that stays open holds
 * up no other caller. A backend may therefore also install another one while it runs.
 */
#include "win/messagebox.h"

#include "win/codepage.h"

#include <cstdio>
#include <mutex>

namespace win {
namespace {

std::mutex gMutex;
MessageBoxBackend gMessageBox;
MessageBeepBackend gMessageBeep;

int SafeAnswer(UINT type) {
    // MB_YESNO with MB_ICONQUESTION is 0x24; the mask leaves 4, so the answer is IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard lock(gMutex);
    std::swap(gMessageBox, backend);
    return backend;
}

MessageBeepBackend SetMessageBeepBackend(MessageBeepBackend backend) {
    std::lock_guard lock(gMutex);
    std::swap(gMessageBeep, backend);
    return backend;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    MessageBoxBackend backend;
    {
        std::lock_guard lock(gMutex);
        backend = gMessageBox;
    }
    if (backend)
        return backend(owner, text ? text : "", caption ? caption : "", type);
    std::fprintf(stderr, "%s: %s\n", Utf8FromAnsi(caption ? caption : "").c_str(),
                 Utf8FromAnsi(text ? text : "").c_str());
    return SafeAnswer(type);
}

BOOL MessageBeep(UINT type) {
    MessageBeepBackend backend;
    {
        std::lock_guard lock(gMutex);
        backend = gMessageBeep;
    }
    if (backend)
        backend(type);
    return 1;
}

} // namespace win
