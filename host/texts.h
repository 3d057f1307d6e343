#pragma once
// Texts and resources by number and name: the module they are read from.

#include "win/types.h"

#include <cstdint>
#include <string>

namespace kls {

// The module that texts, form layouts and the host's bitmaps are read from:
// the library's own module until the host hands over its own.
extern win::HMODULE TextModule;

// The library's own resource module (its texts, layouts, bitmaps, animation).
win::HMODULE LibraryModule();

// No check is made: a wrong handle makes every text come back empty.
void SetTextModule(win::HMODULE Module);

// String Id of TextModule, up to its first NUL; empty when the module lacks
// it. Reads anew on every call (no cache), so any thread may call it.
std::string LoadText(std::uint16_t Id);

} // namespace kls
