#pragma once
// The texts the usage queries are called with, in buffers of the sizes the
// host expects (longer texts are cut at a whole character), and the profile
// query's two phases.

#include "host/usagequeries.h"
#include "usage/productname.h"
#include "zarnix/zxloc.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kls {

template <std::size_t N> struct TQueryText {
    std::array<char, N> Text{};
    explicit TQueryText(const std::string& from) { ZXLstrbcpy(Text.data(), from.c_str(), N); }
    const char* c_str() const { return Text.data(); }
};

// The five texts of the profile query for one container.
struct TProfileTexts {
    TProfileTexts(const std::string& Tree, const std::string& ContainerName,
                  const TPublisherProductVersion& Names);
    TQueryText<kUsageTreeSize> Tree;
    TQueryText<kUsageContextSize> Context;
    TQueryText<kUsageNamePartSize> Publisher, Product, Version;
};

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
