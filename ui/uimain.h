#pragma once
// The main window of a run: menu and tool bar over the embedded audit
// table. Its commands search again, print the table, start a report for
// the selected rows, open a saved report and show help; every command but
// help waits until the window has been shown and no update is running.

#include "host/kit/DFMInDLL.h"
#include "vcl/forms/types.h"

namespace vcl {
class TPanel;
} // namespace vcl

namespace kls {

class TFormKLSAuditMain : public TFormInDLL {
    VCL_CLASS(TFormKLSAuditMain, TFormInDLL)
public:
    explicit TFormKLSAuditMain(vcl::TComponent* AOwner);
    ~TFormKLSAuditMain() override;

    // Reads the layout, then leaves the first placement to the platform;
    // the stored placement is applied at each show.
    void Create() override;

    bool AuditCreated() const { return FAuditCreated; }
    bool Ready() const { return FReady; }

    // Published handlers.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void MenuItemUpdateClick(vcl::TObject* Sender);
    void MenuItemPrintClick(vcl::TObject* Sender);
    void SpeedButtonCreateReportClick(vcl::TObject* Sender);
    void MenuItemOpenReportClick(vcl::TObject* Sender);
    void MenuItemExitClick(vcl::TObject* Sender);
    void MenuHelpClick(vcl::TObject* Sender);
    void SpeedButtonHelpClick(vcl::TObject* Sender);

private:
    vcl::TPanel* FPanelAudit = nullptr;
    bool FAuditCreated = false;
    bool FReady = false;
};

} // namespace kls
