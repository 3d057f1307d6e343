#pragma once
// What the two search threads share: their callbacks, the match of a product
// container's name against the criteria, and the report of a failure that
// is not the directory's.

#include "discovery/founddata.h"
#include "discovery/searchparams.h"
#include "discovery/wildcard.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace vcl {
class TThread;
}

namespace kls {

using TFoundCallback = std::function<void(TFoundData* FoundData)>;
using TErrorCallback = std::function<bool(std::int32_t Code, const char* Name)>;
using TDoneCallback = std::function<void()>;
using TCancelQuery = std::function<bool()>;

// Splits the name into publisher, product and version and matches each
// against its pattern, stopping at the first refusal.
bool MatchProductName(const std::string& Name, const SearchParams& Criteria,
                      const TWildcard& Wildcard);

// Hands a failure that ends a search to the application object, which shows
// it on the main thread. Never raises: the search ends as after any failure.
void ReportThreadFailure(vcl::TThread* Thread, std::exception_ptr Failure);

} // namespace kls
