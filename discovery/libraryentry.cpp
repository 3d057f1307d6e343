// Binds the catalog query library when the shared library that contains this
// unit is loaded, after the directory library's start-up, and releases it at
// unload. Nothing references this file, so programs that link the static
// library without it (the tests) bind the library themselves. A missing
// catalog library stops nothing: the stubs tell the user when a catalog is
// used; only an unexpected failure is told on stderr.

#include "dirlib/loadhandler.h"
#include "discovery/catalogbinding.h"

namespace {

__attribute__((constructor(102))) void StartCatalogBinding() {
    kls::RunLoadHandler("catalog binding start-up", kls::InitCatalogBinding);
}

__attribute__((destructor(102))) void StopCatalogBinding() {
    kls::RunLoadHandler("catalog binding unload", kls::FinalizeCatalogBinding);
}

} // namespace
