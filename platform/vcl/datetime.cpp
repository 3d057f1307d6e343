/*
 * Converts day-count values to and from calendar fields and text. A value's whole part counts days
 * from 1899-12-30, and the size of its fraction is the time of day, also for negative values.
 * Decoding and formatting go through ToTimeStamp, which rounds to a millisecond and turns
 * out-of-range input into day 0; DateTimeFormatter then expands a format from the fields. Reading
 * goes the other way: ScanDate and ScanTime advance a Scanner, and TryEncodeDate and TryEncodeTime
 * check the numbers. The locale's short date format steers both directions.
 */
#include "vcl/datetime.h"

#include "vcl/errors.h"
#include "vcl/format.h"
#include "win/codepage.h"
#include "win/locale.h"

#include <QDateTime>
#include <cmath>
#include <cstdint>

namespace vcl {

namespace {

constexpr std::int64_t kDateDelta = 693594; // days from 0001-01-01 to 1899-12-30, plus one
constexpr std::int64_t kMinDay = 1;         // 0001-01-01
constexpr std::int64_t kMaxDay = 3652059;   // 9999-12-31
constexpr std::int64_t kMSecsPerDay = 86400000;

constexpr const char* kDefaultShortDate = "M/d/yy";
constexpr const char* kLongDateFormat = "dddd, mmmm dd, yyyy";
constexpr const char* kShortTimeFormat = "h:mm AMPM";
constexpr const char* kLongTimeFormat = "h:mm:ss AMPM";
constexpr const char* kTimeAM = "AM";
constexpr const char* kTimePM = "PM";
constexpr char kDateSeparator = '/';
constexpr char kTimeSeparator = ':';

constexpr const char* kShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonthNames[12] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
constexpr const char* kShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

// Day number (1 = 0001-01-01) and millisecond of the day; day 0 when the
// value lies outside years 1 to 9999.
struct TimeStamp {
    std::int64_t Day = 0;
    int MSec = 0;
};

// The sign belongs to the day alone: -1.25 is day -1 plus a quarter day, so 1899-12-29 06:00.
TimeStamp ToTimeStamp(TDateTime value) {
    TimeStamp stamp;
    // This test must come before the casts, since converting NaN, infinity or a huge double to an
    // integer is undefined.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(kMaxDay)) {
        return stamp;
    }
    double whole = std::trunc(value);
    auto msec = static_cast<std::int64_t>(std::nearbyint(std::fabs(value - whole) * kMSecsPerDay));
    std::int64_t day = static_cast<std::int64_t>(whole) + kDateDelta;
    // Rounding can reach a full day: the fraction of 1.9999999999 gives 86400000 ms, which becomes
    // midnight of the next day instead of hour 24.
    if (msec >= kMSecsPerDay) {
        msec -= kMSecsPerDay;
        ++day;
    }
    if (day < kMinDay || day > kMaxDay) {
        return stamp;
    }
    stamp.Day = day;
    stamp.MSec = static_cast<int>(msec);
    return stamp;
}

// Days before each month, first for common years, then for leap years. The thirteenth entry is the
// year's length; it ends the month search in DayToDate and lets DaysInMonth subtract neighbours
// for December too.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Peels 400-, 100-, 4- and 1-year blocks off a zero-based day. Day 693594 gives t = 693593: four
// 400-year blocks, two centuries, 24 four-year blocks and 2 years lead to 1899 with 363 days left.
// December starts after 334 days, so the date is December 30.
void DayToDate(std::int64_t dayNumber, int& year, int& month, int& day) {
    if (dayNumber <= 0) {
        year = month = day = 0;
        return;
    }
    constexpr std::int64_t kD1 = 365, kD4 = kD1 * 4 + 1, kD100 = kD4 * 25 - 1,
                           kD400 = kD100 * 4 + 1;
    std::int64_t t = dayNumber - 1;
    std::int64_t y = 1 + (t / kD400) * 400;
    t %= kD400;
    std::int64_t i = t / kD100;
    std::int64_t d = t % kD100;
    // The last day of a 400-year cycle would open a fifth century (146096 / 36524 = 4), so it is
    // put back as the extra day of the fourth.
    if (i == 4) {
        i = 3;
        d += kD100;
    }
    y += i * 100;
    y += (d / kD4) * 4;
    d %= kD4;
    i = d / kD1;
    d %= kD1;
    // The same for December 31 of a leap year: 1460 / 365 = 4 becomes year 3 of the block with d =
    // 365.
    if (i == 4) {
        i = 3;
        d += kD1;
    }
    y += i;
    year = static_cast<int>(y);
    const int* before = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    month = 1;
    while (d >= before[month]) {
        ++month;
    }
    day = static_cast<int>(d - before[month - 1]) + 1;
}

void MSecToTime(int msec, int& hour, int& min, int& sec, int& ms) {
    hour = msec / 3600000;
    min = msec / 60000 % 60;
    sec = msec / 1000 % 60;
    ms = msec % 1000;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Needs at <= text.size(); beyond that the unsigned subtraction would wrap and the length check
// would pass.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[at + i]) != Upper(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Callers step by this length so that the second byte of a double-byte character is not mistaken
// for a format letter. A lead byte at the very end counts as 1, which keeps positions inside the
// text.
std::size_t CharLength(std::string_view text, std::size_t at) {
    return win::IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2
                                                                                             : 1;
}

class DateTimeFormatter {
public:
    explicit DateTimeFormatter(TDateTime value) : FStamp(ToTimeStamp(value)) {
        DayToDate(FStamp.Day, FYear, FMonth, FDay);
        MSecToTime(FStamp.MSec, FHour, FMin, FSec, FMSec);
    }

    std::string Run(std::string_view format) {
        Append(format.empty() ? std::string_view("c") : format, 0);
        // The result is moved out, so a formatter serves a single Run.
        return std::move(FOut);
    }

private:
    // `digits` is a minimum width: 5 with two digits gives 05, while 12 with one digit still gives
    // 12.
    void Number(int value, int digits) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
        FOut.append(buffer);
    }

    // Whether the h at `from` is a 12-hour clock: an am/pm marker follows
    // before the next h (the first 'a' outside quotes decides).
    static bool TwelveHour(std::string_view format, std::size_t from) {
        // In "h am/pm h" the first h is on the 12-hour clock and the second is not, as no marker
        // follows it.
        char quote = 0;
        for (std::size_t i = from; i < format.size(); i += CharLength(format, i)) {
            char c = format[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == 'h' || c == 'H') {
                return false;
            } else if (c == 'a' || c == 'A') {
                return StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
                       StartsWithNoCase(format, i, "ampm");
            }
        }
        return false;
    }

    // Nested formats (the short date inside c, a format naming itself...)
    // stop two levels down.
    void Append(std::string_view format, int level) {
        if (level > 2) {
            return;
        }
        char lastToken = ' ';
        std::size_t i = 0;
        while (i < format.size()) {
            std::size_t length = CharLength(format, i);
            // A double-byte character is copied whole, and it clears lastToken, so an m after it
            // means the month again.
            if (length == 2) {
                FOut.append(format.substr(i, 2));
                i += 2;
                lastToken = ' ';
                continue;
            }
            char starter = format[i];
            std::size_t count = 1;
            while (i + count < format.size() && format[i + count] == starter) {
                ++count;
            }
            char token = Upper(starter);
            if (token >= 'A' && token <= 'Z') {
                // An m whose last preceding letter token was h means minutes, as in "h:mm".
                // Separators and quoted text leave lastToken alone, so the colon does not break
                // the link; another letter does, so mm in "h:ss mm" is the month.
                if (token == 'M' && lastToken == 'H') {
                    token = 'N';
                }
                lastToken = token;
            }
            std::size_t next = i + count;
            switch (token) {
            case 'Y':
                // For 2026, y and yy write 26, while three or more letters write 2026.
                count <= 2 ? Number(FYear % 100, 2) : Number(FYear, 4);
                break;
            case 'M':
                // The month is 0 for an out-of-range value. The numeric form then prints zeros,
                // but a name must be skipped because its index would be -1.
                if (count <= 2) {
                    Number(FMonth, static_cast<int>(count));
                } else if (FMonth >= 1) {
                    FOut.append(count == 3 ? kShortMonthNames[FMonth - 1]
                                           : kLongMonthNames[FMonth - 1]);
                }
                break;
            case 'D':
                switch (count) {
                case 1:
                case 2:
                    Number(FDay, static_cast<int>(count));
                    break;
                case 3:
                    FOut.append(kShortDayNames[WeekDay()]);
                    break;
                case 4:
                    FOut.append(kLongDayNames[WeekDay()]);
                    break;
                case 5:
                    // The view passed down points into FShortDate. It stays valid through nested
                    // calls because ShortDate fills that string only once per formatter.
                    Append(ShortDate(), level + 1);
                    break;
                default:
                    Append(kLongDateFormat, level + 1);
                    break;
                }
                break;
            case 'H': {
                int hour = FHour;
                if (TwelveHour(format, next)) {
                    // Hour 0 becomes 12, 12 stays and 15 becomes 3.
                    hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
                }
                Number(hour, count == 1 ? 1 : 2);
                break;
            }
            case 'N':
                Number(FMin, count == 1 ? 1 : 2);
                break;
            case 'S':
                Number(FSec, count == 1 ? 1 : 2);
                break;
            case 'Z':
                Number(FMSec, count <= 2 ? 1 : 3);
                break;
            case 'T':
                Append(count == 1 ? kShortTimeFormat : kLongTimeFormat, level + 1);
                break;
            case 'C':
                Append(ShortDate(), level + 1);
                // Midnight is left out, and milliseconds alone do not count: a value at
                // 00:00:00.500 prints just its date.
                if (FHour != 0 || FMin != 0 || FSec != 0) {
                    FOut.push_back(' ');
                    Append(kLongTimeFormat, level + 1);
                }
                break;
            case 'A':
                // The marker spans different letters, which the run count cannot measure, so AmPm
                // returns the position after it.
                next = AmPm(format, i);
                break;
            case '/':
                FOut.append(count, kDateSeparator);
                break;
            case ':':
                FOut.append(count, kTimeSeparator);
                break;
            case '\'':
            case '"': {
                // One quote opens the text however long the run is, so a pair of quotes writes
                // nothing. Without a closing quote the rest of the format is literal, and the
                // limit on `next` keeps it from passing the end.
                std::size_t end = i + 1;
                while (end < format.size() && format[end] != starter) {
                    end += CharLength(format, end);
                }
                end = std::min(end, format.size());
                FOut.append(format.substr(i + 1, end - i - 1));
                next = std::min(end + 1, format.size());
                break;
            }
            default:
                FOut.append(format.substr(i, count));
                break;
            }
            i = next;
        }
    }

    // am/pm and a/p copy the format's own letters; ampm writes AM or PM.
    std::size_t AmPm(std::string_view format, std::size_t at) {
        bool pm = FHour >= 12;
        if (StartsWithNoCase(format, at, "am/pm")) {
            // The pm half starts three characters in, so at 15:00 "AM/PM" writes PM and "am/pm"
            // writes pm.
            FOut.append(format.substr(at + (pm ? 3 : 0), 2));
            return at + 5;
        }
        if (StartsWithNoCase(format, at, "a/p")) {
            FOut.append(format.substr(at + (pm ? 2 : 0), 1));
            return at + 3;
        }
        if (StartsWithNoCase(format, at, "ampm")) {
            FOut.append(pm ? kTimePM : kTimeAM);
            return at + 4;
        }
        // An a that starts no marker is literal. Just one character is consumed, so in a run of
        // them each is tested anew.
        FOut.push_back(format[at]);
        return at + 1;
    }

    // Day 1 is a Monday, so remainder 0 is Sunday, matching the name tables. For 1899-12-30,
    // 693594 % 7 = 6, a Saturday.
    int WeekDay() const { return static_cast<int>(FStamp.Day % 7); }

    // Read from the locale settings once per call, and only when used.
    const std::string& ShortDate() {
        if (!FShortDateRead) {
            FShortDate = ShortDateFormat();
            FShortDateRead = true;
        }
        return FShortDate;
    }

    TimeStamp FStamp;
    int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
    std::string FShortDate;
    bool FShortDateRead = false;
    std::string FOut;
};

// --- parsing ---------------------------------------------------------------

class Scanner {
public:
    explicit Scanner(std::string_view text) : FText(text) {}

    // Skips spaces, not tabs or other white space. The reading methods call it first, so "3 / 4 /
    // 2026" reads like "3/4/2026".
    void Blanks() {
        while (FPos < FText.size() && FText[FPos] == ' ') {
            ++FPos;
        }
    }
    bool AtEnd() {
        Blanks();
        return FPos >= FText.size();
    }
    bool Char(char c) {
        Blanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool Text(std::string_view word) {
        Blanks();
        if (StartsWithNoCase(FText, FPos, word)) {
            FPos += word.size();
            return true;
        }
        return false;
    }
    // Up to 4 digits (a year, a part of a date or time); `digits` counts them.
    bool Number(int& value, int& digits) {
        Blanks();
        value = 0;
        digits = 0;
        while (FPos < FText.size() && IsAsciiDigit(FText[FPos]) && digits < 4) {
            value = value * 10 + (FText[FPos++] - '0');
            ++digits;
        }
        // A fifth digit is a failure, so "20265" is not read as 2026 followed by 5. The position
        // has moved by then, even when the result is false.
        return digits > 0 && !(FPos < FText.size() && IsAsciiDigit(FText[FPos]));
    }
    std::size_t Position() const { return FPos; }
    void SetPosition(std::size_t pos) { FPos = pos; }

private:
    std::string_view FText;
    std::size_t FPos = 0;
};

enum class DateOrder { MDY, DMY, YMD };

// The first y, m or d outside quotes decides: "yyyy-MM-dd" gives YMD. A format with none of them
// gives MDY.
DateOrder OrderOf(std::string_view format) {
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); i += CharLength(format, i)) {
        char c = Upper(format[i]);
        if (quote) {
            quote = format[i] == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = format[i];
        } else if (c == 'Y') {
            return DateOrder::YMD;
        } else if (c == 'M') {
            return DateOrder::MDY;
        } else if (c == 'D') {
            return DateOrder::DMY;
        }
    }
    return DateOrder::MDY;
}

// The character between the parts of the short-date format ("." in
// "dd.MM.yyyy"), so that dates written with it read back; '/' is always
// accepted too.
char SeparatorOf(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); i += CharLength(format, i)) {
        char c = Upper(format[i]);
        if (c == '\'' || c == '"') {
            break;
        }
        // Leading characters and spaces do not count, so "d. M. yyyy" gives the point. A quote met
        // before any separator ends the search, and '/' is used.
        if (CharLength(format, i) == 1 && !(c >= 'A' && c <= 'Z') && c != ' ' && i > 0) {
            return format[i];
        }
    }
    return kDateSeparator;
}

bool ScanDate(Scanner& s, TDateTime& date) {
    std::string format = ShortDateFormat();
    char separator = SeparatorOf(format);
    auto scanSeparator = [&] { return s.Char(separator) || s.Char(kDateSeparator); };
    int n1 = 0, n2 = 0, n3 = 0, d1 = 0, d2 = 0, d3 = 0;
    if (!s.Number(n1, d1) || !scanSeparator() || !s.Number(n2, d2)) {
        return false;
    }
    int currentYear = QDate::currentDate().year();
    // A second separator demands a third number: "3/4" takes the current year, while "3/4/" is
    // refused.
    bool withYear = scanSeparator();
    if (withYear && !s.Number(n3, d3)) {
        return false;
    }
    int year = currentYear, month = 0, day = 0, yearDigits = 4;
    switch (OrderOf(format)) {
    case DateOrder::MDY:
        month = n1, day = n2;
        if (withYear) {
            year = n3, yearDigits = d3;
        }
        break;
    case DateOrder::DMY:
        day = n1, month = n2;
        if (withYear) {
            year = n3, yearDigits = d3;
        }
        break;
    case DateOrder::YMD:
        // Without a year, a year-first format still reads its two numbers as month, then day.
        if (withYear) {
            year = n1, yearDigits = d1, month = n2, day = n3;
        } else {
            month = n1, day = n2;
        }
        break;
    }
    if (yearDigits <= 2) {
        // Years of one or two digits fall into the hundred years that start 50 years back. With
        // 2026 as the current year, base is 1976: 80 becomes 1980, while 30 first becomes 1930,
        // lies below base and moves to 2030.
        int base = currentYear - 50;
        year += base / 100 * 100;
        if (year < base) {
            year += 100;
        }
    }
    return TryEncodeDate(year, month, day, date);
}

bool ScanTime(Scanner& s, TDateTime& time) {
    int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
    if (!s.Number(hour, digits)) {
        return false;
    }
    // Minutes, seconds and milliseconds are optional, each allowed only after the part before it;
    // "9" alone is 9:00.
    if (s.Char(kTimeSeparator)) {
        if (!s.Number(min, digits)) {
            return false;
        }
        if (s.Char(kTimeSeparator)) {
            if (!s.Number(sec, digits)) {
                return false;
            }
            if (s.Char('.') && !s.Number(msec, digits)) {
                return false;
            }
        }
    }
    int halfDay = -1;
    // The two-letter marker is tried before the single letter; otherwise "AM" would leave an M
    // behind and the caller's AtEnd test would fail.
    if (s.Text(kTimeAM) || s.Text("A")) {
        halfDay = 0;
    } else if (s.Text(kTimePM) || s.Text("P")) {
        halfDay = 1;
    }
    if (halfDay >= 0) {
        // With a marker the hour must be 1 to 12, so "15:00 PM" is refused. Then 12 AM becomes 0,
        // 12 PM stays 12 and 3 PM becomes 15. Without a marker halfDay stays -1 and the hour is
        // taken on the 24-hour clock.
        if (hour == 0 || hour > 12) {
            return false;
        }
        hour = hour % 12 + 12 * halfDay;
    }
    return TryEncodeTime(hour, min, sec, msec, time);
}

// Before 1899-12-30 the time is subtracted, so that its size remains the fraction: day -1 at 06:00
// is -1.25, which ToTimeStamp splits back the same way.
TDateTime Combine(TDateTime date, TDateTime time) {
    return date >= 0 ? date + time : date - time;
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    // The 0 also guards TryEncodeDate: no day fits such a month, so it returns before using the
    // month as a table index.
    if (month < 1 || month > 12) {
        return 0;
    }
    const int* before = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    return before[month] - before[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) {
        return false;
    }
    std::int64_t y = year - 1;
    // For 1899-12-30, y is 1898 and the sum is 692770 + 474 - 18 + 4 + 334 + 30 = 693594.
    // Subtracting kDateDelta gives 0, the origin of the scale.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 +
                        kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][month - 1] + day;
    date = static_cast<double>(days - kDateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) {
        throw EConvertError(SDateEncodeError);
    }
    return date;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999) {
        return false;
    }
    // The result is a fraction of a day below 1: 06:00 is 21600000 / 86400000 = 0.25.
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime time = 0;
    if (!TryEncodeTime(hour, min, sec, msec, time)) {
        throw EConvertError(STimeEncodeError);
    }
    return time;
}

// An out-of-range value gives 0 for year, month and day; no exception is thrown.
void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    DayToDate(ToTimeStamp(date).Day, year, month, day);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
    MSecToTime(ToTimeStamp(time).MSec, hour, min, sec, msec);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    // The value is split once, so when rounding carries it to the next midnight, the date and the
    // time both show it.
    TimeStamp stamp = ToTimeStamp(value);
    DayToDate(stamp.Day, year, month, day);
    MSecToTime(stamp.MSec, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
    // 1 is Sunday and 7 is Saturday. An out-of-range value has day 0 and also gives 1.
    return static_cast<int>(ToTimeStamp(date).Day % 7) + 1;
}

TDateTime Now() {
    // The clock is read once for both halves; two readings around midnight could join one day's
    // date to the next day's time.
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    return Combine(EncodeDate(d.year(), d.month(), d.day()),
                   EncodeTime(t.hour(), t.minute(), t.second(), t.msec()));
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    TDateTime now = Now();
    return now - std::trunc(now);
}

std::string ShortDateFormat() {
    char buffer[256];
    // A result of 0 or less counts as failure and selects the built-in month-first format.
    if (win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, buffer,
                            sizeof buffer) <= 0) {
        return kDefaultShortDate;
    }
    return std::string(buffer);
}

char ShortDateSeparator() {
    return SeparatorOf(ShortDateFormat());
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
    return DateTimeFormatter(value).Run(format);
}

std::string DateToStr(TDateTime date) {
    // Five d's stand for the locale's short date.
    return FormatDateTime("ddddd", date);
}
std::string TimeToStr(TDateTime time) {
    // The double t selects the long form with seconds: 15:04:05 gives "3:04:05 PM".
    return FormatDateTime("tt", time);
}
std::string DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

bool TryStrToDate(std::string_view text, TDateTime& date) {
    Scanner s(text);
    // Anything but spaces after the date is refused. `date` may already be written by then, so it
    // has meaning only when the result is true.
    return ScanDate(s, date) && s.AtEnd();
}

bool TryStrToTime(std::string_view text, TDateTime& time) {
    Scanner s(text);
    return ScanTime(s, time) && s.AtEnd();
}

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
    Scanner s(text);
    TDateTime date = 0;
    TDateTime time = 0;
    if (ScanDate(s, date)) {
        // The time may be missing, which leaves it at 0, midnight; whatever follows the date must
        // otherwise be a complete time.
        if (s.AtEnd() || (ScanTime(s, time) && s.AtEnd())) {
            value = Combine(date, time);
            return true;
        }
        return false;
    }
    // ScanDate has already moved s, so the text is read again from its start as a time alone.
    // "10:30" with '/' as the separator gets here, because the colon ends the date attempt.
    return TryStrToTime(text, value);
}

TDateTime StrToDate(std::string_view text) {
    TDateTime date = 0;
    if (!TryStrToDate(text, date)) {
        throw EConvertError(Format(SInvalidDate, {text}));
    }
    return date;
}

TDateTime StrToTime(std::string_view text) {
    TDateTime time = 0;
    if (!TryStrToTime(text, time)) {
        throw EConvertError(Format(SInvalidTime, {text}));
    }
    return time;
}

TDateTime StrToDateTime(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) {
        throw EConvertError(Format(SInvalidDateTime, {text}));
    }
    return value;
}

} // namespace vcl
