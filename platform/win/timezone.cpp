#include "win/timezone.h"

#include <algorithm>
#include <cstring>

namespace win {
namespace {

void CopyName(const QString& name, char16_t (&target)[32]) {
    std::memset(target, 0, sizeof target);
    const auto count = std::min<qsizetype>(name.size(), 31);
    std::memcpy(target, name.utf16(), static_cast<std::size_t>(count) * sizeof(char16_t));
}

SYSTEMTIME LocalTimeOf(const QDateTime& moment, const QTimeZone& zone) {
    const QDateTime local = moment.toTimeZone(zone);
    const QDate d = local.date();
    const QTime t = local.time();
    return SYSTEMTIME{static_cast<WORD>(d.year()),          static_cast<WORD>(d.month()),
                      static_cast<WORD>(d.dayOfWeek() % 7), static_cast<WORD>(d.day()),
                      static_cast<WORD>(t.hour()),          static_cast<WORD>(t.minute()),
                      static_cast<WORD>(t.second()),        static_cast<WORD>(t.msec())};
}

} // namespace

DWORD TimeZoneInformationAt(const QTimeZone& zone, const QDateTime& at,
                            TIME_ZONE_INFORMATION* info) {
    if (info == nullptr)
        return TIME_ZONE_ID_INVALID;
    std::memset(info, 0, sizeof *info);
    const QTimeZone tz = zone.isValid() ? zone : QTimeZone::utc();
    info->Bias = -tz.standardTimeOffset(at) / 60;
    CopyName(tz.displayName(QTimeZone::StandardTime, QTimeZone::LongName), info->StandardName);
    CopyName(tz.displayName(QTimeZone::DaylightTime, QTimeZone::LongName), info->DaylightName);
    if (!tz.hasDaylightTime())
        return TIME_ZONE_ID_UNKNOWN;

    // The dates and the daylight bias of the next two changes. A zone that
    // is not on daylight time and will not change again has none any more.
    bool changes = false;
    info->DaylightBias = -60;
    QDateTime from = at;
    for (int i = 0; i < 2; ++i) {
        const QTimeZone::OffsetData next = tz.nextTransition(from);
        if (!next.atUtc.isValid())
            break;
        changes = true;
        const SYSTEMTIME when = LocalTimeOf(next.atUtc, tz);
        if (next.daylightTimeOffset != 0) {
            info->DaylightBias = -next.daylightTimeOffset / 60;
            info->DaylightDate = when;
        } else {
            info->StandardDate = when;
        }
        from = next.atUtc;
    }
    if (tz.isDaylightTime(at)) {
        info->DaylightBias = -tz.daylightTimeOffset(at) / 60;
        return TIME_ZONE_ID_DAYLIGHT;
    }
    if (!changes) {
        info->DaylightBias = 0;
        return TIME_ZONE_ID_UNKNOWN;
    }
    return TIME_ZONE_ID_STANDARD;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
    return TimeZoneInformationAt(QTimeZone::systemTimeZone(), QDateTime::currentDateTimeUtc(),
                                 info);
}

} // namespace win
