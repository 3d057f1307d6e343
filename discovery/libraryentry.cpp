// Binds the catalog query library when the shared library that contains this
// unit is loaded, after the directory library's start-up, and releases it at
// unload. Nothing references this file, so programs that link the static
// library without it (the tests) bind the library themselves.

#include "discovery/catalogbinding.h"

#include <cstdio>
#include <exception>

namespace {

// A missing catalog library stops nothing: the stubs tell the user when a
// catalog is used. Only an unexpected failure is told here.
template <typename F> void Guarded(const char* what, F step) {
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "catalog binding %s: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "catalog binding %s failed\n", what);
    }
}

__attribute__((constructor(102))) void StartCatalogBinding() {
    Guarded("start-up", kls::InitCatalogBinding);
}

__attribute__((destructor(102))) void StopCatalogBinding() {
    Guarded("unload", kls::FinalizeCatalogBinding);
}

} // namespace
