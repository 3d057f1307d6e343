// Makes the help viewer the application's help handler when the shared
// library that contains this unit is loaded, after the directory library and
// the catalog binding (the viewer removes itself at unload). Nothing
// references this file, so programs that link the static library without it
// (the tests) install the viewer themselves.

#include "dirlib/loadhandler.h"
#include "host/kit/HelpViewer.h"

namespace {

// A failure is told and the library goes on without help.
__attribute__((constructor(103))) void StartHelpViewer() {
    kls::RunLoadHandler("help viewer start-up", kls::InstallHelpViewer);
}

} // namespace
