#include "host/kit/Wizard.h"

#include "host/textids.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/stdctrls.h"

#include <algorithm>
#include <cstdint>

namespace kls {
namespace {

constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;
constexpr int kCaptionPadding = 16;

} // namespace

int TPageList::Add(int PageIndex) {
    return vcl::TList::Add(reinterpret_cast<void*>(static_cast<std::intptr_t>(PageIndex)));
}

int TPageList::IndexOf(int PageIndex) const {
    return vcl::TList::IndexOf(reinterpret_cast<void*>(static_cast<std::intptr_t>(PageIndex)));
}

int TPageList::Pages(int Index) const {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(Items(Index)));
}

TFormWizard::TFormWizard(vcl::TComponent* AOwner) : TFormBacking(AOwner) {}

TFormWizard::~TFormWizard() {
    // The notebook and the form outlive this part of the object while the
    // form frees its components: their handlers must not reach it.
    if (FNotebook != nullptr)
        FNotebook->OnPageChanged = nullptr;
    OnShow = nullptr;
}

void TFormWizard::Create() {
    TFormBacking::Create();

    FBackButton =
        CreateWizardButton(txWizardBackCaption, txWizardBackHint, &TFormWizard::BackClick);
    FFinishButton =
        CreateWizardButton(txWizardFinishCaption, txWizardFinishHint, &TFormWizard::FinishClick);
    if (HelpContext() != 0)
        FHelpButton =
            CreateWizardButton(txWizardHelpCaption, txWizardHelpHint, &TFormWizard::HelpClick);
    FNextButton =
        CreateWizardButton(txWizardNextCaption, txWizardNextHint, &TFormWizard::NextClick);
    FCancelButton =
        CreateWizardButton(txWizardCancelCaption, txWizardCancelHint, &TFormWizard::CancelClick);
    FCancelButton->SetCancel(true);
    FCancelButton->SetDefault(true);
    LayoutButtons();

    FChainedShow = std::move(OnShow);
    OnShow = [this](vcl::TObject* Sender) { WizardShow(Sender); };

    // Exactly the class TNotebook: a derived notebook is not the wizard's.
    for (int i = 0; i < ComponentCount(); ++i) {
        if (Components(i)->ClassName() == "TNotebook")
            FNotebook = static_cast<vcl::TNotebook*>(Components(i));
    }
    if (FNotebook == nullptr)
        throw vcl::EAbort();
    FChainedPageChanged = std::move(FNotebook->OnPageChanged);
    FNotebook->OnPageChanged = [this](vcl::TObject* Sender) { PageChanged(Sender); };
}

vcl::TButton* TFormWizard::CreateWizardButton(std::uint16_t Caption, std::uint16_t Hint,
                                              void (TFormWizard::*Step)(vcl::TObject*)) {
    auto* button = new vcl::TButton(this); // owned by the form
    button->SetBounds(button->Left(), button->Top(), kButtonWidth, kButtonHeight);
    const std::string caption = LoadText(Caption);
    button->SetCaption(caption);
    button->SetHint(LoadText(Hint));
    button->SetShowHint(true);
    button->OnClick = [this, Step](vcl::TObject* Sender) { (this->*Step)(Sender); };
    Canvas()->Font()->Assign(*Font());
    FWidestCaption = std::max(FWidestCaption, Canvas()->TextWidth(caption));
    button->SetParent(this);
    return button;
}

void TFormWizard::LayoutButtons() {
    SetHeight(Height() + kButtonHeight + kMargin);
    int x = ClientWidth() - kMargin;
    for (vcl::TButton* button :
         {FHelpButton, FCancelButton, FFinishButton, FNextButton, FBackButton}) {
        if (button == nullptr)
            continue;
        button->SetTop(ClientHeight() - kMargin - button->Height());
        if (button->Width() < FWidestCaption + kCaptionPadding)
            button->SetWidth(FWidestCaption + kCaptionPadding);
        button->SetLeft(x - button->Width());
        // Finish and Next share one place; Back touches Next.
        if (button != FFinishButton)
            x -= button->Width();
        if (button != FFinishButton && button != FNextButton)
            x -= kMargin;
    }
}

int TFormWizard::Execute() {
    FRunModal = true;
    FCancelButton->SetModalResult(vcl::mrCancel);
    return ShowModal();
}

void TFormWizard::SetPages(const std::vector<int>& Pages) {
    if (!FPageList)
        FPageList = std::make_unique<TPageList>();
    else
        FPageList->Clear();
    for (int page : Pages)
        FPageList->Add(page);
}

void TFormWizard::SetPageHelpContext(int PageIndex, int Context) {
    PageOf(PageIndex)->SetHelpContext(Context);
}

void TFormWizard::SetPageHelpContexts(const std::vector<int>& Contexts) {
    for (std::size_t i = 0; i < Contexts.size(); ++i)
        SetPageHelpContext(static_cast<int>(i), Contexts[i]);
}

int TFormWizard::CurrentPage() const {
    return FNotebook->PageIndex();
}

int TFormWizard::FirstPage() const {
    return FPageList ? FPageList->Pages(0) : 0;
}

bool TFormWizard::IsFirstPage() const {
    return FPageList ? FPageList->IndexOf(CurrentPage()) == 0 : CurrentPage() == 0;
}

bool TFormWizard::IsLastPage() const {
    if (FPageList)
        return FPageList->IndexOf(CurrentPage()) == FPageList->Count() - 1;
    return CurrentPage() == FNotebook->PageCount() - 1;
}

int TFormWizard::NextPage() const {
    return FPageList ? FPageList->Pages(FPageList->IndexOf(CurrentPage()) + 1) : CurrentPage() + 1;
}

int TFormWizard::PrevPage() const {
    return FPageList ? FPageList->Pages(FPageList->IndexOf(CurrentPage()) - 1) : CurrentPage() - 1;
}

vcl::TPage* TFormWizard::PageOf(int PageIndex) const {
    return FNotebook->Pages(PageIndex);
}

void TFormWizard::NextClick(vcl::TObject* Sender) {
    if (OnNext)
        OnNext(Sender);
    else
        FNotebook->SetPageIndex(NextPage());
    FocusFirstControl();
}

void TFormWizard::BackClick(vcl::TObject* Sender) {
    if (OnBack)
        OnBack(Sender);
    else
        FNotebook->SetPageIndex(PrevPage());
    FocusFirstControl();
}

void TFormWizard::FinishClick(vcl::TObject* Sender) {
    if (OnFinish)
        OnFinish(Sender);
}

void TFormWizard::CancelClick(vcl::TObject* Sender) {
    if (OnCancel)
        OnCancel(Sender);
    else if (!FRunModal)
        Close();
    // A modal run ends by itself: the button set the form's modal result.
}

void TFormWizard::HelpClick(vcl::TObject* Sender) {
    const int context = PageOf(CurrentPage())->HelpContext();
    vcl::Application()->HelpContext(context != 0 ? context : HelpContext());
}

void TFormWizard::PageChanged(vcl::TObject* Sender) {
    FBackButton->SetEnabled(!IsFirstPage());
    ShowFinish(IsLastPage());
    EnableForward(true);
    if (FChainedPageChanged)
        FChainedPageChanged(Sender);
}

void TFormWizard::ShowFinish(bool Last) {
    FNextButton->SetVisible(!Last);
    FNextButton->SetEnabled(!Last);
    FFinishButton->SetVisible(Last);
    FFinishButton->SetEnabled(Last);
    SetForwardButton(Last ? FFinishButton : FNextButton);
}

vcl::TButton* TFormWizard::CurrentForwardButton() const {
    return FForwardButton ? FForwardButton : FNextButton;
}

void TFormWizard::SetForwardButton(vcl::TButton* Button) {
    vcl::TButton* current = CurrentForwardButton();
    const bool isDefault = current->Default();
    current->SetDefault(false);
    FForwardButton = Button;
    FForwardButton->SetDefault(isDefault);
}

void TFormWizard::EnableForward(bool Enabled) {
    vcl::TButton* target = FForwardButton             ? FForwardButton
                           : FFinishButton->Visible() ? FFinishButton
                                                      : FNextButton;
    target->SetEnabled(Enabled);
    target->SetDefault(Enabled);
    FCancelButton->SetDefault(!Enabled);
}

void TFormWizard::WizardShow(vcl::TObject* Sender) {
    FNotebook->SetPageIndex(FirstPage());
    // The buttons must be right also when the page did not change.
    if (FNotebook->OnPageChanged)
        FNotebook->OnPageChanged(this);
    if (FChainedShow)
        FChainedShow(Sender);
    FocusFirstControl();
}

void TFormWizard::FocusFirstControl() {
    vcl::TWinControl* page = nullptr;
    for (int i = 0; i < FNotebook->ControlCount() && page == nullptr; ++i) {
        if (FNotebook->Controls(i)->Visible())
            page = dynamic_cast<vcl::TWinControl*>(FNotebook->Controls(i));
    }
    if (page != nullptr) {
        for (int i = 0; i < page->ControlCount(); ++i) {
            auto* control = dynamic_cast<vcl::TWinControl*>(page->Controls(i));
            if (control == nullptr || control->TabOrder() != 0 || !control->TabStop())
                continue;
            if (control->ClassName() != "TRadioGroup") {
                control->SetFocus();
                return;
            }
            if (control->ControlCount() > 0) {
                if (auto* first = dynamic_cast<vcl::TWinControl*>(control->Controls(0))) {
                    first->SetFocus();
                    return;
                }
            }
            break;
        }
    }
    CurrentForwardButton()->SetFocus();
}

} // namespace kls
