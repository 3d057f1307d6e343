// The directory library's start-up and unload, run when the shared library
// that contains it is loaded and unloaded. The start-up runs before the other
// units' (priority 101, the first one available to programs) and the unload
// after theirs. Nothing references this file, so programs that link the static
// library without it (the tests) start the library themselves.

#include "dirlib/directorylibrary.h"
#include "dirlib/loadhandler.h"

namespace {

__attribute__((constructor(101))) void StartDirectoryLibrary() {
    kls::RunLoadHandler("directory library start-up", kls::LoadDirectoryLibrary);
}

__attribute__((destructor(101))) void StopDirectoryLibrary() {
    kls::RunLoadHandler("directory library unload", kls::UnloadDirectoryLibrary);
}

} // namespace
