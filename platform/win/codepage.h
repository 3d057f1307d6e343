#pragma once
// ANSI code pages: every text of the system is a byte string in the current
// ANSI code page. The code page is chosen once per process by ZX_CODEPAGE
// (default 1252); 932 (Shift JIS) is how double-byte paths are exercised.

#include "win/export.h"

#include <QString>
#include <string>
#include <string_view>

namespace win {

// The current ANSI code page (1252 unless ZX_CODEPAGE names another supported one).
KLSWIN_EXPORT unsigned GetACP();

// True when `byte` starts a two-byte character in the current code page.
KLSWIN_EXPORT bool IsDBCSLeadByte(unsigned char byte);

// True when the current code page has double-byte characters at all.
KLSWIN_EXPORT bool IsDBCSCodePage();

// Conversions between the current ANSI code page and Qt's UTF-16 strings.
// Bytes that do not form a character become U+FFFD; characters that the code
// page cannot hold become '?', as the platform's own conversion does.
KLSWIN_EXPORT QString ToQString(std::string_view ansi);
KLSWIN_EXPORT std::string FromQString(const QString& text);

// The same conversions with UTF-8 on the other side (files, stores, layouts).
KLSWIN_EXPORT std::string AnsiFromUtf8(std::string_view utf8);
KLSWIN_EXPORT std::string Utf8FromAnsi(std::string_view ansi);

} // namespace win
