#include "dirlib/utctime.h"

#include <cmath>
#include <limits>

namespace kls {
namespace {

constexpr double kUnixEpoch = 25569.0; // 1970-01-01 00:00
constexpr std::int64_t kSecondsPerDay = 86400;

} // namespace

std::int32_t ServerClockOffset = 0;

vcl::TDateTime UTCSecondsToDateTime(std::int32_t seconds) {
    // 64 bits, so that an offset never wraps a time to the other end of the range.
    const std::int64_t s = static_cast<std::int64_t>(seconds) + ServerClockOffset;
    const std::int64_t days = s / kSecondsPerDay; // both toward zero
    const std::int64_t rest = s % kSecondsPerDay;
    return static_cast<double>(days) + kUnixEpoch + static_cast<double>(rest) * (1.0 / 86400);
}

std::int32_t DateTimeToUTCSeconds(vcl::TDateTime value) {
    // The whole day below the value, so that a 1969 time of day is counted
    // from its own day; from 1970 on this is the value's whole part.
    const double day = std::floor(value);
    const double part = std::nearbyint((value - day) * 86400); // halves to even
    const double result = (day - kUnixEpoch) * kSecondsPerDay + part - ServerClockOffset;
    if (!(result >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (result > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(result);
}

} // namespace kls
