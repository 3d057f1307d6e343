#pragma once
// The profile query in its two phases: first the count of hourly entries,
// then the series themselves.

#include "host/usagequeries.h"
#include "usage/usagetexts.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kls {

// Non-zero status used when the host handed over no query function.
inline constexpr std::int32_t kNoUsageQuery = -1;

// What phase 2 of the profile query gave: its status and, on success, the
// record and both series.
struct TProfileAnswer {
    std::int32_t Status = 0;
    TUsageInfo Info{};
    std::vector<std::int32_t> InUse, Installed;
};

// Runs the profile query: phase 1 for the count, phase 2 with two arrays of
// that many entries. Empty when phase 1 fails or there is no profile query,
// so that the caller falls back on the summary query.
std::optional<TProfileAnswer> QueryProfile(const TProfileTexts& Texts);

} // namespace kls
