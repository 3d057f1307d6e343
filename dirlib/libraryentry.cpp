// The directory library's start-up and unload, run when the shared library
// that contains it is loaded and unloaded. The start-up runs before the other
// units' (priority 101, the first one available to programs) and the unload
// after theirs. Nothing references this file, so programs that link the static
// library without it (the tests) start the library themselves.

#include "dirlib/directorylibrary.h"

#include <cstdio>
#include <exception>

namespace {

// Nothing may leave a load handler: a failure is told and the library goes
// on with what was set up.
template <typename F> void Guarded(const char* what, F step) {
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "directory library %s: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "directory library %s failed\n", what);
    }
}

__attribute__((constructor(101))) void StartDirectoryLibrary() {
    Guarded("start-up", kls::LoadDirectoryLibrary);
}

__attribute__((destructor(101))) void StopDirectoryLibrary() {
    Guarded("unload", kls::UnloadDirectoryLibrary);
}

} // namespace
