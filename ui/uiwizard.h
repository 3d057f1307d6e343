#pragma once
// The report wizard between the audit table and the report window. With
// one summary it shows the final page alone; with several it greets, lets
// the user untick contexts and shows what will be reported. Finish hands the
// ticked summaries to the report window.

#include "host/kit/Wizard.h"

#include <string>

namespace vcl {
class TCheckListBox;
class TList;
class TListBox;
class TNotebook;
} // namespace vcl

namespace kls {

class TMIRLLabel;

class TFormAuWizard : public TFormWizard {
    VCL_CLASS(TFormAuWizard, TFormWizard)
public:
    explicit TFormAuWizard(vcl::TComponent* AOwner);
    ~TFormAuWizard() override;

    void Create() override;
    std::string WizardText() override;

    // Runs the wizard modally on the summaries (TBriefSummary, neither they
    // nor the list are the wizard's; the list must outlive the call).
    // Several is true when the list holds more than one summary.
    void StartWizard(vcl::TList* Summaries, bool Several);

    // Published handlers.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void AddToFinalListBox(vcl::TObject* Sender);
    void CheckListBoxDNAddedClick(vcl::TObject* Sender);
    void btnNextClick(vcl::TObject* Sender);
    void btnFinishClick(vcl::TObject* Sender);

    vcl::TCheckListBox* CheckListBoxDNAdded() const;
    vcl::TListBox* ListBoxFinalScreen() const;
    bool SelectionTouched() const { return FSelectionTouched; }

private:
    void UpdateNext(bool Advance);
    void SetPageSequence(bool Several);
    TMIRLLabel* Label(const char* Name) const;

    vcl::TList* FSummaries = nullptr; // not owned
    bool FSelectionTouched = false;
};

} // namespace kls
