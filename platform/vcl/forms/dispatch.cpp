#include "vcl/forms/dispatch.h"

#include "vcl/application.h"

#include <cstdio>

namespace vcl {

bool SafeCall(TObject* sender, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (...) {
        try {
            Application()->HandleException(sender);
        } catch (const std::exception& e) {
            // Reporting failed too (the message box itself raised); it still
            // must not unwind through Qt.
            std::fprintf(stderr, "Unhandled exception while reporting an error: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Unhandled exception while reporting an error\n");
        }
        return false;
    }
}

} // namespace vcl
