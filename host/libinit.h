#pragma once
// Library initialisation by the host: the usage queries, the resource
// module, the application title and the short-date format fix-up.

#include "host/export.h"
#include "host/usagequeries.h"
#include "win/types.h"

#include <cstdint>

namespace kls {

// The host's usage queries, stored by InitLibrary for the usage code.
extern TUsageProfileProc UsageProfileProc;
extern TUsageSummaryProc UsageSummaryProc;

// Sets the application title, unless Title is empty.
void SetAppTitle(const char* Title);

// Rewrites the short-date format with a four-digit year. True when the
// format was written back; a format that cannot be read, or that would no
// longer fit once widened, is left alone and gives false.
bool FixShortDateFormat();

// Turns the first "yy" of Format into "yyyy" unless it already holds
// "yyyy"; whole characters of the current code page are compared. Format
// is a buffer of MaxLen bytes holding a NUL-terminated format. Returns
// false, leaving Format unchanged, when the text has no NUL within MaxLen
// or the widened text would not fit with its NUL.
bool WidenYearFormat(char* Format, int MaxLen = 25);

} // namespace kls

// The host contract. Returns non-zero when the short-date format was
// written back. Every call replaces the four values.
KLS_LIBRARY_EXPORT std::int32_t InitLibrary(TUsageProfileProc profileProc,
                                            TUsageSummaryProc summaryProc,
                                            win::HMODULE resourceModule, const char* title);
