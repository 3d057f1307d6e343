#include "ui/uilaunch.h"

#include "dirlib/kds.h"
#include "host/AuProj.h"
#include "host/kit/DFMInDLL.h"
#include "host/settings.h"
#include "ui/runobjects.h"
#include "ui/uimain.h"
#include "ui/uinotfound.h"
#include "ui/uioptions.h"
#include "ui/uiproductsearch.h"
#include "ui/uireport.h"
#include "ui/uiwizard.h"
#include "vcl/exception.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"

#include <exception>
#include <memory>
#include <string>

namespace kls {
namespace {

constexpr std::int32_t kCancelled = 2;

// The last launch ended through an error: its result alone (2) does not
// tell that from the user's cancel or close.
bool LastLaunchFailed = false;

// The objects of one run. Each module reference names its object from
// creation until it is freed, in the order the run frees them.
class TRun {
public:
    TRun() = default;
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;
    ~TRun() {
        // After Free nothing is left; on a failed path this frees the rest,
        // and a second failure there has nowhere to be reported.
        try {
            Free();
        } catch (...) {
        }
    }

    void Create(const std::string& TreeName) {
        FMain = Keep(CreateForm<TFormKLSAuditMain>(), FormKLSAuditMain);
        FReport = Keep(CreateForm<TFormAuditReport>(), FormAuditReport);
        FWizard = Keep(CreateForm<TFormAuWizard>(), FormAuWizard);
        FOptions = Keep(CreateForm<TFormOptions>(), FormOptions);
        FNotFound = Keep(CreateForm<TFormErrObectsNotFound>(), FormErrObectsNotFound);
        FKDS = std::make_unique<TKDS>(TreeName);
        SetRunKDS(FKDS.get());
        FProducts = std::make_unique<TProductList>();
        SetRunProductList(FProducts.get());
    }

    TFormKLSAuditMain& Main() const { return *FMain; }
    TProductList& Products() const { return *FProducts; }

    // Frees in the run's order, clearing each reference with its object.
    void Free() {
        Drop(FNotFound, FormErrObectsNotFound);
        Drop(FMain, FormKLSAuditMain);
        Drop(FReport, FormAuditReport);
        Drop(FWizard, FormAuWizard);
        Drop(FOptions, FormOptions);
        SetRunKDS(nullptr);
        FKDS.reset();
        SetRunProductList(nullptr);
        FProducts.reset();
    }

private:
    template <class T> static std::unique_ptr<T> Keep(std::unique_ptr<T> Object, T*& Reference) {
        Reference = Object.get();
        return Object;
    }
    template <class T> static void Drop(std::unique_ptr<T>& Object, T*& Reference) {
        Reference = nullptr;
        Object.reset();
    }

    std::unique_ptr<TFormKLSAuditMain> FMain;
    std::unique_ptr<TFormAuditReport> FReport;
    std::unique_ptr<TFormAuWizard> FWizard;
    std::unique_ptr<TFormOptions> FOptions;
    std::unique_ptr<TFormErrObectsNotFound> FNotFound;
    std::unique_ptr<TKDS> FKDS;
    std::unique_ptr<TProductList> FProducts;
};

void ClearReferences() {
    FormKLSAuditMain = nullptr;
    FormAuditReport = nullptr;
    FormAuWizard = nullptr;
    FormOptions = nullptr;
    FormErrObectsNotFound = nullptr;
    SetRunKDS(nullptr);
    SetRunProductList(nullptr);
    RunProject = nullptr;
}

// Result takes the main window's modal result as soon as there is one.
void Run(const std::string& TreeName, const std::string& StartContext, std::int32_t& Result) {
    TRun run;
    run.Create(TreeName);
    run.Products().SetContext(TreeName, StartContext);
    if (FindLicenses(run.Products())) {
        vcl::RequireComponent<vcl::TMenuItem>(&run.Main(), "MenuItemCatalogInformation1")
            ->SetEnabled(false);
        Result = run.Main().ShowModal();
    }
    run.Free();
}

} // namespace
} // namespace kls

std::int32_t LaunchKLSReporting(const char* treeName, const char* startContext) {
    using namespace kls;
    const std::string tree = treeName ? treeName : "";
    const std::string context = startContext ? startContext : "";
    std::int32_t result = kCancelled;
    LastLaunchFailed = true;
    SetLaunchTreeName(tree);
    ClearReferences();
    auto project = std::make_unique<TAuProject>("TFormKLSAuditMain");
    RunProject = project.get();
    // No exception may reach the host: the platform's are shown by the
    // application object, anything else as a plain error of the same kind.
    try {
        Run(tree, context, result);
        LastLaunchFailed = false;
    } catch (vcl::Exception& e) {
        project->HandleException(e);
    } catch (const std::exception& e) {
        vcl::Exception error(e.what());
        project->HandleException(error);
    } catch (...) {
        vcl::Exception error("Unexpected error");
        project->HandleException(error);
    }
    RunProject = nullptr;
    project.reset();
    return result;
}

std::int32_t LaunchKLSReportingFailed() {
    return kls::LastLaunchFailed ? 1 : 0;
}
