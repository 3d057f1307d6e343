#pragma once
// Conversion between the licensing service's UTC seconds since 1970 (signed
// 32-bit) and local date-times, through the offset between the local clock
// and the primary server's clock.

#include "vcl/datetime.h"

#include <cstdint>

namespace kls {

// Local clock minus server clock, in seconds; set once at library load.
extern std::int32_t ServerClockOffset;

vcl::TDateTime UTCSecondsToDateTime(std::int32_t seconds);
// Date-times before 1970 convert by their whole day and time of day; results
// beyond the 32-bit range are held at its ends.
std::int32_t DateTimeToUTCSeconds(vcl::TDateTime value);

} // namespace kls
