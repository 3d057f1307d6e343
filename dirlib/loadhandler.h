#pragma once
// Load and unload handlers of the shared library. Nothing may leave one: a
// failure is told on stderr and the library goes on with what was set up.

#include <cstdio>
#include <exception>

namespace kls {

// Runs `step`; `what` names it in the report of a failure
// ("directory library start-up").
template <typename F> void RunLoadHandler(const char* what, F step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", what);
    }
}

} // namespace kls
