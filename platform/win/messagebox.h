#pragma once
// Message boxes and beeps. The forms layer installs the backends that show
// real dialogs (and marshals to the main thread); tests install capturing ones.

#include "win/export.h"
#include "win/types.h"

#include <functional>

namespace win {

// Buttons.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Modality.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_TASKMODAL = 0x00002000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxBackend =
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
using MessageBeepBackend = std::function<void(UINT type)>;

// Installs the backend (an empty function restores the default) and returns
// the previous one.
KLSWIN_EXPORT MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend);
KLSWIN_EXPORT MessageBeepBackend SetMessageBeepBackend(MessageBeepBackend backend);

// Without a backend the text goes to stderr and the answer is the safe
// one: IDNO for Yes/No, IDCANCEL for OK/Cancel, IDOK otherwise.
KLSWIN_EXPORT int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Without a backend nothing sounds.
KLSWIN_EXPORT BOOL MessageBeep(UINT type);

} // namespace win
