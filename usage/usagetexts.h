#pragma once
// The texts the usage queries are called with, in buffers of the sizes the
// host expects (longer texts are cut at a whole character).

#include "host/usagequeries.h"
#include "usage/productname.h"
#include "zarnix/zxloc.h"

#include <array>
#include <string>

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

} // namespace kls
