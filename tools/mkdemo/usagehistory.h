#pragma once
// The hourly history of one demo product container, drawn from its plan:
// busy working hours on weekdays, quiet nights and weekends, a purchase of
// more licences part-way, and a stretch of use beyond the licences.

#include "tools/mkdemo/demotree.h"

#include <cstdint>
#include <vector>

namespace mkdemo {

struct UsageHistory {
    std::vector<std::int32_t> inUse;     // newest hour first
    std::vector<std::int32_t> installed; // -1: unlimited
};

// `newestHour` is the UTC time of entry 0; `seed` makes the noise.
UsageHistory DrawUsageHistory(const UsagePlan& plan, std::int32_t newestHour, std::uint64_t seed);

} // namespace mkdemo
