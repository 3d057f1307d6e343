#pragma once
// The base of dialogs that lead the user through the pages of a notebook:
// Back, Next, Finish, Cancel (and Help) buttons along the bottom, a page walk
// in the notebook's order or along a page sequence, and four events through
// which a descendant takes over the steps.

#include "host/kit/Micform.h"
#include "vcl/list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {
class TButton;
class TNotebook;
class TPage;
} // namespace vcl

namespace kls {

// A page sequence: notebook page indices held as the list's item values.
class TPageList : public vcl::TList {
public:
    int Add(int PageIndex);
    int IndexOf(int PageIndex) const;
    int Pages(int Index) const;
};

class TFormWizard : public TFormBacking {
    VCL_CLASS(TFormWizard, TFormBacking)
public:
    explicit TFormWizard(vcl::TComponent* AOwner);
    ~TFormWizard() override;

    // Reads the layouts, adds the buttons and takes over the form's show
    // and the notebook's page-change events. A layout without a notebook
    // ends the construction with the silent abort.
    void Create() override;

    virtual std::string WizardText() = 0;
    // Shows the wizard modally; the modal result.
    virtual int Execute();

    void SetPages(const std::vector<int>& Pages);
    void SetPageHelpContext(int PageIndex, int Context);
    void SetPageHelpContexts(const std::vector<int>& Contexts);

    // Enables or disables the forward button; while it is disabled the
    // Enter key presses Cancel.
    void EnableForward(bool Enabled);

    int FirstPage() const;
    int NextPage() const;
    int PrevPage() const;
    bool IsFirstPage() const;
    bool IsLastPage() const;
    vcl::TPage* PageOf(int PageIndex) const;

    void ShowFinish(bool Last);
    void SetForwardButton(vcl::TButton* Button);
    vcl::TButton* CurrentForwardButton() const;

    vcl::TButton* CancelButton() const { return FCancelButton; }
    vcl::TButton* FinishButton() const { return FFinishButton; }
    vcl::TButton* HelpButton() const { return FHelpButton; }
    vcl::TButton* NextButton() const { return FNextButton; }
    vcl::TButton* BackButton() const { return FBackButton; }
    vcl::TNotebook* Notebook() const { return FNotebook; }
    TPageList* PageList() const { return FPageList.get(); }

    // Replace the default steps (OnFinish is the only Finish step).
    vcl::TNotifyEvent OnCancel;
    vcl::TNotifyEvent OnFinish;
    vcl::TNotifyEvent OnNext;
    vcl::TNotifyEvent OnBack;

    void PageChanged(vcl::TObject* Sender);
    void WizardShow(vcl::TObject* Sender);
    void FocusFirstControl();
    void BackClick(vcl::TObject* Sender);
    void NextClick(vcl::TObject* Sender);
    void FinishClick(vcl::TObject* Sender);
    void CancelClick(vcl::TObject* Sender);
    void HelpClick(vcl::TObject* Sender);

private:
    vcl::TButton* CreateWizardButton(std::uint16_t Caption, std::uint16_t Hint,
                                     void (TFormWizard::*Step)(vcl::TObject*));
    void LayoutButtons();
    int CurrentPage() const;

    // The buttons are owned by the form, as its components.
    vcl::TButton* FCancelButton = nullptr;
    vcl::TButton* FFinishButton = nullptr;
    vcl::TButton* FHelpButton = nullptr;
    vcl::TButton* FNextButton = nullptr;
    vcl::TButton* FBackButton = nullptr;
    vcl::TButton* FForwardButton = nullptr; // not owned
    bool FRunModal = false;
    std::unique_ptr<TPageList> FPageList;
    vcl::TNotebook* FNotebook = nullptr; // owned by the form
    vcl::TNotifyEvent FChainedPageChanged;
    vcl::TNotifyEvent FChainedShow;
    int FWidestCaption = 0;
};

} // namespace kls
