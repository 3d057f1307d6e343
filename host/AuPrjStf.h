#pragma once
// The application object of a run: it takes over the exception event of the
// platform's application and shows every exception it is handed.

#include "vcl/exception.h"
#include "vcl/object.h"

#include <string>

namespace kls {

class TProject : public vcl::TObject {
public:
    // Installs this object as the application's exception handler, replacing
    // whatever handler was there.
    explicit TProject(std::string MainFormClassName);
    // Removes the handler again when it is still this object's, so the
    // application never calls a freed project.
    ~TProject() override;

    const std::string& MainFormClassName() const { return FMainFormClassName; }

    // Shows the exception's message; descendants refine what is shown.
    virtual void HandleException(vcl::Exception& E);

    void AppException(vcl::TObject* Sender, vcl::Exception& E);

protected:
    static void ShowError(const std::string& Text);

private:
    std::string FMainFormClassName;
};

} // namespace kls
