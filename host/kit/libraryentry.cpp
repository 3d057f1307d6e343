// Makes the help viewer the application's help handler when the shared
// library that contains this unit is loaded, after the directory library and
// the catalog binding (the viewer removes itself at unload). Nothing
// references this file, so programs that link the static library without it
// (the tests) install the viewer themselves.

#include "host/kit/HelpViewer.h"

#include <cstdio>
#include <exception>

namespace {

// Nothing may leave a load handler: a failure is told and the library goes
// on without help.
__attribute__((constructor(103))) void StartHelpViewer() {
    try {
        kls::InstallHelpViewer();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "help viewer start-up: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "help viewer start-up failed\n");
    }
}

} // namespace
