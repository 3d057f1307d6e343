#include "ui/uimain.h"

#include "host/settings.h"
#include "host/textids.h"
#include "host/texts.h"
#include "ui/runobjects.h"
#include "ui/uiaudit.h"
#include "ui/uinotfound.h"
#include "ui/uiproductsearch.h"
#include "ui/uireport.h"
#include "vcl/application.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messages.h"

#include <cstdint>

namespace kls {
namespace {

constexpr int kMainHelpTopic = 80005;

void PublishHandlers() {
    static const bool done = [] {
        using F = TFormKLSAuditMain;
        vcl::PublishHandler("FormCreate", &F::FormCreate);
        vcl::PublishHandler("FormShow", &F::FormShow);
        vcl::PublishHandler("FormClose", &F::FormClose);
        vcl::PublishHandler("MenuItemUpdateClick", &F::MenuItemUpdateClick);
        vcl::PublishHandler("MenuItemPrintClick", &F::MenuItemPrintClick);
        vcl::PublishHandler("SpeedButtonCreateReportClick", &F::SpeedButtonCreateReportClick);
        vcl::PublishHandler("MenuItemOpenReportClick", &F::MenuItemOpenReportClick);
        vcl::PublishHandler("MenuItemExitClick", &F::MenuItemExitClick);
        vcl::PublishHandler("MenuHelpClick", &F::MenuHelpClick);
        vcl::PublishHandler("SpeedButtonHelpClick", &F::SpeedButtonHelpClick);
        return true;
    }();
    (void)done;
}

// Clears a flag on every way out of a scope and sets it again afterwards.
class TNotReady {
public:
    explicit TNotReady(bool& Flag) : FFlag(Flag) { FFlag = false; }
    ~TNotReady() { FFlag = true; }
    TNotReady(const TNotReady&) = delete;
    TNotReady& operator=(const TNotReady&) = delete;

private:
    bool& FFlag;
};

// The summary of the report window's last report: a report on one container
// refers to the product list's summary rather than a copy.
const vcl::TObject* SummaryOfLastReport() {
    if (FormAuditReport == nullptr || !FormAuditReport->Report)
        return nullptr;
    return FormAuditReport->Report->Summary;
}

} // namespace

TFormKLSAuditMain::TFormKLSAuditMain(vcl::TComponent* AOwner) : TFormInDLL(AOwner) {}

TFormKLSAuditMain::~TFormKLSAuditMain() {
    BeforeDestruction();
}

void TFormKLSAuditMain::Create() {
    PublishHandlers();
    TFormInDLL::Create();
    // The audit table's place: a layout without it cannot make this window,
    // which then never opens rather than opening empty.
    FPanelAudit = vcl::RequireComponent<vcl::TPanel>(this, "PanelAudit");
    SetPosition(vcl::TPosition::poDefault);
}

void TFormKLSAuditMain::FormCreate(vcl::TObject*) {
    vcl::Application()->SetTitle(LoadText(txToolTitle));
}

void TFormKLSAuditMain::FormShow(vcl::TObject*) {
    if (FormErrObectsNotFound != nullptr)
        win::PostMessageA(FormErrObectsNotFound->Handle(), UMSetOwnerWindow, 0,
                          reinterpret_cast<win::LPARAM>(static_cast<vcl::TWinControl*>(this)));
    if (!FAuditCreated) {
        FormAudit = CreateOwnedForm<TFormAudit>(*this, FPanelAudit);
        FAuditCreated = true;
    }
    int left = Left(), top = Top(), width = Width(), height = Height();
    LoadWindowPlacement(pkMainWindow, left, top, width, height);
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
    FReady = true;
}

void TFormKLSAuditMain::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    SaveWindowPlacement(pkMainWindow, Left(), Top(), Width(), Height());
}

void TFormKLSAuditMain::MenuItemUpdateClick(vcl::TObject*) {
    if (!FReady)
        return;
    TNotReady busy(FReady);
    if (!FPanelAudit->Visible())
        return;
    TProductList* products = RunProductList();
    if (products != nullptr)
        FindLicenses(*products);
    if (FormAudit != nullptr)
        FormAudit->FillProductGrid();
    // The table shows none of the summaries the search dropped now.
    if (products != nullptr)
        products->ReleaseDroppedSummaries(SummaryOfLastReport());
}

void TFormKLSAuditMain::MenuItemPrintClick(vcl::TObject*) {
    if (FReady && FPanelAudit->Visible() && FormAudit != nullptr)
        FormAudit->PrintAudit();
}

void TFormKLSAuditMain::SpeedButtonCreateReportClick(vcl::TObject* Sender) {
    if (FReady && FormAudit != nullptr)
        FormAudit->ButtonCreateReportClick(Sender);
}

void TFormKLSAuditMain::MenuItemOpenReportClick(vcl::TObject*) {
    if (FReady && FormAuditReport != nullptr)
        FormAuditReport->OpenReport();
}

void TFormKLSAuditMain::MenuItemExitClick(vcl::TObject*) {
    if (FReady)
        Close();
}

void TFormKLSAuditMain::MenuHelpClick(vcl::TObject*) {
    vcl::Application()->HelpContext(kMainHelpTopic);
}

void TFormKLSAuditMain::SpeedButtonHelpClick(vcl::TObject*) {
    vcl::Application()->HelpContext(kMainHelpTopic);
}

} // namespace kls
