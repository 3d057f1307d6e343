#pragma once
// The library's own resource module, compiled into the library.

#include "win/types.h"

namespace kls {

// Registers the compiled-in resources (root ":/klsext32") as a module and
// returns its handle; the same handle on every call.
win::HMODULE RegisterLibraryResources();

} // namespace kls
