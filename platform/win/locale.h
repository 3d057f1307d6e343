#pragma once
// Locale settings. The short-date format lives in the registry hive under
// "Control Panel\International", value "sShortDate" (default "M/d/yy"), and
// is the same for the user and the system default locale.

#include "win/export.h"
#include "win/types.h"

namespace win {

constexpr DWORD LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD LOCALE_SSHORTDATE = 0x1F;

// Copies the setting with its NUL into lpLCData and returns the characters
// written, NUL included. cchData 0 returns the size needed and writes
// nothing; a buffer that is too small, an unknown locale or item, an
// unreadable hive, or a stored format with characters the current code page
// lacks returns 0.
KLSWIN_EXPORT int GetLocaleInfoA(DWORD Locale, DWORD LCType, char* lpLCData, int cchData);

// Stores the setting; FALSE (0) when the locale or item is unknown or the
// hive cannot be written.
KLSWIN_EXPORT BOOL SetLocaleInfoA(DWORD Locale, DWORD LCType, const char* lpLCData);

} // namespace win
