#pragma once
// Handles of resource modules and loaded libraries come from one counter, so
// that no handle of one kind can be mistaken for one of the other.

#include "win/types.h"

namespace win::detail {

HMODULE NextModuleHandle();

} // namespace win::detail
