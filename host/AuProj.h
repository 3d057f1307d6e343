#pragma once
// The run's application object: directory client errors are shown with the
// resource module's texts, and the library's report of undestroyed objects is
// kept from the user.

#include "host/AuPrjStf.h"

namespace kls {

class TAuProject : public TProject {
public:
    using TProject::TProject;

    void HandleException(vcl::Exception& E) override;
};

} // namespace kls
