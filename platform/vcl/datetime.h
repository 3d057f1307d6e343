#pragma once
// Date and time values: TDateTime counts days since 1899-12-30 00:00, the
// fraction being the time of day. For a value before that day the whole
// part is the (negative) day and the time of day is the absolute fraction:
// -1.25 is 1899-12-29 06:00.
//
// Texts follow the locale settings: the short-date format is the one that
// GetLocaleInfoA reports at the moment of the call (so a format rewritten
// at start-up takes effect at once); the rest are US English defaults:
// long date "dddd, mmmm dd, yyyy", short time "h:mm AMPM", long time
// "h:mm:ss AMPM", "/" between date parts, ":" between time parts.

#include "vcl/export.h"

#include <string>
#include <string_view>

namespace vcl {

using TDateTime = double;

KLSVCL_EXPORT bool IsLeapYear(int year);
KLSVCL_EXPORT int DaysInMonth(int year, int month);

// Years 1 to 9999. Encode raises EConvertError on a value out of range.
KLSVCL_EXPORT bool TryEncodeDate(int year, int month, int day, TDateTime& date);
KLSVCL_EXPORT TDateTime EncodeDate(int year, int month, int day);
KLSVCL_EXPORT bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
KLSVCL_EXPORT TDateTime EncodeTime(int hour, int min, int sec, int msec);

// The time of day is rounded to the millisecond; a value that rounds up to
// midnight belongs to the next day. A value outside years 1 to 9999 (or
// not a number) decodes as zeros.
KLSVCL_EXPORT void DecodeDate(TDateTime date, int& year, int& month, int& day);
KLSVCL_EXPORT void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
KLSVCL_EXPORT void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour,
                                  int& min, int& sec, int& msec);
// 1 for Sunday to 7 for Saturday.
KLSVCL_EXPORT int DayOfWeek(TDateTime date);

KLSVCL_EXPORT TDateTime Now();
KLSVCL_EXPORT TDateTime Date();
KLSVCL_EXPORT TDateTime Time();

// The current short-date format (as the locale settings hold it).
KLSVCL_EXPORT std::string ShortDateFormat();
// The character between the parts of that format ("." in "dd.MM.yyyy"); '/'
// when it has none.
KLSVCL_EXPORT char ShortDateSeparator();

// Specifiers (letters in either case): c, d dd ddd dddd ddddd (short date)
// dddddd (long date), m mm mmm mmmm (minutes right after an h), yy yyyy,
// h hh, n nn, s ss, z zzz, t (short time) tt (long time), am/pm a/p ampm
// (which make h a 12-hour clock), / and :, and 'text' or "text" copied as it
// stands. Other characters are copied; double-byte characters are kept whole.
KLSVCL_EXPORT std::string FormatDateTime(std::string_view format, TDateTime value);
KLSVCL_EXPORT std::string DateToStr(TDateTime date);
KLSVCL_EXPORT std::string TimeToStr(TDateTime time);
KLSVCL_EXPORT std::string DateTimeToStr(TDateTime value);

// Parsing in the order of the short-date format (month, day and year in
// its order; two numbers are of the current year; a two-digit year lies
// within 50 years of now), then an optional time "h[:n[:s[.z]]] [AM|PM]".
// The Str forms raise EConvertError naming the text.
KLSVCL_EXPORT bool TryStrToDate(std::string_view text, TDateTime& date);
KLSVCL_EXPORT bool TryStrToTime(std::string_view text, TDateTime& time);
KLSVCL_EXPORT bool TryStrToDateTime(std::string_view text, TDateTime& value);
KLSVCL_EXPORT TDateTime StrToDate(std::string_view text);
KLSVCL_EXPORT TDateTime StrToTime(std::string_view text);
KLSVCL_EXPORT TDateTime StrToDateTime(std::string_view text);

} // namespace vcl
