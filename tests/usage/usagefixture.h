#pragma once
// A small licensing-service store for the usage tests: rows of the one
// product ACME Widget 2 on tree CORP, shared as the store the queries read.

#include "console/usagestore/usagestore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kls::test {

// A row with current figures 3 in use of 4 installed and the given series.
usagestore::UsageRow WidgetRow(const std::string& fullName, const char* context, std::int32_t time,
                               std::vector<std::int32_t> inUse,
                               std::vector<std::int32_t> installed);

// Writes the rows into a new store at `path` and opens it as the shared one.
void OpenWidgetStore(const std::string& path, const std::vector<usagestore::UsageRow>& rows);

} // namespace kls::test
