#include "host/AuPrjStf.h"

#include "vcl/application.h"
#include "win/messagebox.h"

namespace kls {
namespace {

// The installed handler, recognisable again so the destructor only removes
// its own.
struct ProjectHandler {
    TProject* Project;
    void operator()(vcl::TObject* Sender, vcl::Exception& E) const {
        Project->AppException(Sender, E);
    }
};

} // namespace

TProject::TProject(std::string MainFormClassName)
    : FMainFormClassName(std::move(MainFormClassName)) {
    vcl::Application()->OnException = ProjectHandler{this};
}

TProject::~TProject() {
    auto& event = vcl::Application()->OnException;
    if (const auto* handler = event.target<ProjectHandler>();
        handler != nullptr && handler->Project == this)
        event = nullptr;
}

void TProject::AppException(vcl::TObject* Sender, vcl::Exception& E) {
    HandleException(E);
}

void TProject::HandleException(vcl::Exception& E) {
    ShowError(E.Message());
}

void TProject::ShowError(const std::string& Text) {
    vcl::Application()->MessageBox(Text, {}, win::MB_OK);
}

} // namespace kls
