#pragma once
// Loading libraries by name. Only the names the system knows are accepted
// ("KDSCQ32.DLL", "ZXSNAP32.DLL", without regard to case); each maps to the
// project's shared object (libkdscq32.so, libzxsnap32.so), looked for on the
// colon-separated ZX_LIBRARY_PATH first, then beside libklswin.so.

#include "win/export.h"
#include "win/types.h"

namespace win {

using FARPROC = void (*)();

// A handle of 32 or more, or 0 when the name is unknown or the library
// cannot be loaded. Loading the same library again gives the same handle.
KLSWIN_EXPORT HMODULE LoadLibraryA(const char* fileName);
// The exported symbol, or null.
KLSWIN_EXPORT FARPROC GetProcAddress(HMODULE module, const char* procName);
// Releases one load of the library; FALSE for an unknown handle.
KLSWIN_EXPORT BOOL FreeLibrary(HMODULE module);

} // namespace win
