#pragma once
// String, number and file-name helpers of the run-time library. Texts are
// byte strings in the current ANSI code page. The plain routines (UpperCase,
// CompareText...) treat only ASCII letters; the Ansi ones follow the user's
// locale and the code page.

#include "vcl/errors.h"
#include "vcl/export.h"
#include "vcl/format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vcl {

// Raises the silent EAbort.
[[noreturn]] KLSVCL_EXPORT void Abort();

KLSVCL_EXPORT std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, at least `digits` digits; a negative value shows
// the digits of its 32-bit or 64-bit form.
KLSVCL_EXPORT std::string IntToHex(std::int32_t value, int digits);
KLSVCL_EXPORT std::string IntToHex(std::int64_t value, int digits);

// Decimal, or hexadecimal after '$' or "0x"; leading blanks and a sign are
// allowed. Anything else, or a value outside 32 bits, raises EConvertError
// "'<text>' is not a valid integer value".
KLSVCL_EXPORT std::int32_t StrToInt(std::string_view text);
KLSVCL_EXPORT std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);
KLSVCL_EXPORT bool TryStrToInt(std::string_view text, std::int32_t& value);
// The same for 64 bits: hexadecimal may spell a negative value by its 64-bit
// pattern.
KLSVCL_EXPORT std::int64_t StrToInt64Def(std::string_view text, std::int64_t fallback);
KLSVCL_EXPORT bool TryStrToInt64(std::string_view text, std::int64_t& value);

// Remove control characters and blanks (bytes up to ' ') at the ends.
KLSVCL_EXPORT std::string Trim(std::string_view text);
KLSVCL_EXPORT std::string TrimLeft(std::string_view text);
KLSVCL_EXPORT std::string TrimRight(std::string_view text);

KLSVCL_EXPORT std::string UpperCase(std::string_view text);
KLSVCL_EXPORT std::string LowerCase(std::string_view text);
// Byte order (CompareStr) and ASCII case-insensitive order (CompareText):
// negative, zero or positive.
KLSVCL_EXPORT int CompareStr(std::string_view a, std::string_view b);
KLSVCL_EXPORT int CompareText(std::string_view a, std::string_view b);
KLSVCL_EXPORT bool SameText(std::string_view a, std::string_view b);

// The user's locale: case mapping of every letter of the code page, and
// collation order (with and without regard to case). A process without a
// configured locale collates as US English.
KLSVCL_EXPORT std::string AnsiUpperCase(std::string_view text);
KLSVCL_EXPORT std::string AnsiLowerCase(std::string_view text);
KLSVCL_EXPORT int AnsiCompareStr(std::string_view a, std::string_view b);
KLSVCL_EXPORT int AnsiCompareText(std::string_view a, std::string_view b);
KLSVCL_EXPORT bool AnsiSameText(std::string_view a, std::string_view b);

// File names: the extension is the part from the last '.' of the last path
// component ("" when there is none).
KLSVCL_EXPORT std::string ExtractFileExt(std::string_view fileName);
KLSVCL_EXPORT std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

} // namespace vcl
