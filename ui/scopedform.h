#pragma once
// A dialog for the length of one modal run: built owned by the application
// and published through the run's reference, freed and unpublished again on
// every way out of the scope, so that reports arriving after the run (a
// search thread still ending) find no dialog.

#include "host/kit/DFMInDLL.h"
#include "vcl/application.h"

namespace kls {

template <class T> class TScopedForm {
public:
    explicit TScopedForm(T*& Reference) : FReference(Reference) {
        FReference = nullptr; // no dialog while the new one is built
        FReference = CreateOwnedForm<T>(*vcl::Application());
    }
    ~TScopedForm() {
        delete FReference; // owned by the application until now
        FReference = nullptr;
    }
    TScopedForm(const TScopedForm&) = delete;
    TScopedForm& operator=(const TScopedForm&) = delete;

    T* operator->() const { return FReference; }

private:
    T*& FReference;
};

} // namespace kls
