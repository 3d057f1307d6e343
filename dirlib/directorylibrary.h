#pragma once
// Start-up and unload of the directory access library. The library's entry
// calls LoadDirectoryLibrary once when it is loaded and UnloadDirectoryLibrary
// when it goes away; both are safe to call again.

#include "dirlib/zxroot.h"

namespace kls {

// Initialises the client, computes the double-byte flag, opens the primary
// connection (loading the Unicode tables when it is authenticated to the
// directory), measures the server clock offset and creates the schema
// object. A missing directory stops none of it.
void LoadDirectoryLibrary();

// Frees the primary connection (without closing it), the connection
// manager, the Unicode tables and the schema object, in that order.
void UnloadDirectoryLibrary();

extern TDSSchema* Schema;

} // namespace kls
