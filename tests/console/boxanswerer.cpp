// Preloaded into a console under test: answers its message boxes with OK, as
// a user would, after writing them to stderr, so that a run never waits for
// a click that cannot come.

#include "vcl/forms/dialogs.h"
#include "win/codepage.h"
#include "win/messagebox.h"

#include <cstdio>

namespace {

const bool installed = [] {
    vcl::SetMessageBoxAnswerer([](const vcl::TMessageBoxRequest& request) {
        std::fprintf(stderr, "message box: %s: %s\n", win::Utf8FromAnsi(request.Caption).c_str(),
                     win::Utf8FromAnsi(request.Text).c_str());
        return win::IDOK;
    });
    return true;
}();

} // namespace
