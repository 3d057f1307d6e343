#pragma once
// Time-zone information of the system's time zone.

#include "win/export.h"
#include "win/types.h"

#include <QDateTime>
#include <QTimeZone>

namespace win {

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// Biases are minutes: UTC = local time + Bias (+ the standard or daylight bias).
struct TIME_ZONE_INFORMATION {
    LONG Bias;
    char16_t StandardName[32];
    SYSTEMTIME StandardDate; // next change to standard time, zero when none
    LONG StandardBias;
    char16_t DaylightName[32];
    SYSTEMTIME DaylightDate; // next change to daylight time, zero when none
    LONG DaylightBias;
};

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// TIME_ZONE_ID_DAYLIGHT while daylight saving time is in force,
// TIME_ZONE_ID_STANDARD in a zone that has it but not now, and
// TIME_ZONE_ID_UNKNOWN in a zone without it.
KLSWIN_EXPORT DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

// The same for a given zone and moment.
KLSWIN_EXPORT DWORD TimeZoneInformationAt(const QTimeZone& zone, const QDateTime& at,
                                          TIME_ZONE_INFORMATION* info);

} // namespace win
