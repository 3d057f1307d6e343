#pragma once
// The road from the host into the tool.

#include "host/export.h"

#include <cstdint>

// Runs the tool on a directory tree from a start context: the search, then
// the main window modally. Returns the main window's modal result, or 2
// when the user cancels the choice of search or an error ends the run first.
KLS_LIBRARY_EXPORT std::int32_t LaunchKLSReporting(const char* treeName, const char* startContext);

// 1 when the last LaunchKLSReporting was ended by an error (a window whose
// layout cannot be built, a failure of the directory context), else 0. Its
// result does not tell: an error gives 2, as the user's cancel does.
KLS_LIBRARY_EXPORT std::int32_t LaunchKLSReportingFailed();
