/*
 * Runs two dialogs: one collects the criteria of a catalog search, the other walks the tree in a
 * thread and lets the user pick a result. Run makes a TCatalogSearchLink shared by the dialog and
 * the walker's callbacks, and starts the walk before it enters the modal loop. Found and done
 * reports reach the dialog through that link; a stop request goes back through its flag or through
 * Walker->Terminate. The destructor cuts the link, so a walk that outlives its dialog finds
 * nothing to report to. Walker may be used only until CatalogSearchDone sets it to null.
 */
#include "ui/uifindcatalogs.h"

#include "dirlib/kds.h"
#include "discovery/founddata.h"
#include "discovery/treewalker.h"
#include "host/settings.h"
#include "host/textids.h"
#include "ui/dsbrowser.h"
#include "ui/scopedform.h"
#include "ui/toolmessage.h"
#include "ui/uinotfound.h"
#include "usage/runkds.h"
#include "vcl/application.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/stringlist.h"
#include "win/messagebox.h"

#include <atomic>
#include <optional>

namespace kls {

TFormFindCatalogs* FormFindCatalogs = nullptr;
TFormUICatalogSearch* FormUICatalogSearch = nullptr;

namespace {

constexpr int kFindCatalogsHelpTopic = 80002;
constexpr std::size_t kMaxContextChars = 514;
constexpr std::size_t kMaxCatalogPatternChars = 258;

void PublishFindCatalogsHandlers() {
    static const bool published = [] {
        using F = TFormFindCatalogs;
        vcl::PublishHandler("BitBtnCatSrchStartContextClick", &F::BitBtnCatSrchStartContextClick);
        vcl::PublishHandler("ButtonCatSrchStartAtRootClick", &F::ButtonCatSrchStartAtRootClick);
        vcl::PublishHandler("ButtonOKClick", &F::ButtonOKClick);
        vcl::PublishHandler("ButtonCancelClick", &F::ButtonCancelClick);
        vcl::PublishHandler("ButtonHelpClick", &F::ButtonHelpClick);
        return true;
    }();
    (void)published;
}

void PublishCatalogSearchHandlers() {
    static const bool published = [] {
        using F = TFormUICatalogSearch;
        vcl::PublishHandler("ButtonCancelClick", &F::ButtonCancelClick);
        vcl::PublishHandler("ButtonUseCatalogClick", &F::ButtonUseCatalogClick);
        vcl::PublishHandler("ListBoxClick", &F::ListBoxClick);
        vcl::PublishHandler("ListBoxDblClick", &F::ListBoxDblClick);
        vcl::PublishHandler("ListBoxDrawItem", &F::ListBoxDrawItem);
        return true;
    }();
    (void)published;
}

// The browser callback of the find-catalogs dialog: answers 0, and does
// nothing without a current dialog.
std::int32_t FindCatalogsBrowserCallback(std::intptr_t, std::uint32_t Message, std::intptr_t Param3,
                                         std::intptr_t Param4) {
    // The callback gets no dialog of its own and finds it through the global, which therefore has
    // to be set while the browser is open.
    if (FormFindCatalogs)
        FormFindCatalogs->AnswerBrowser(Message, Param3, Param4);
    return 0;
}

} // namespace

// --- where to look -------------------------------------------------------------

TFormFindCatalogs::TFormFindCatalogs(vcl::TComponent* AOwner)
    : TFormInDLL(AOwner), BrowserFilters(std::make_unique<vcl::TStringList>()) {}

TFormFindCatalogs::~TFormFindCatalogs() {
    BeforeDestruction();
}

void TFormFindCatalogs::Create() {
    PublishFindCatalogsHandlers();
    TFormInDLL::Create();
    EditCatSrchStartContext = vcl::RequireComponent<vcl::TEdit>(this, "EditCatSrchStartContext");
    EditCatSrchCatName = vcl::RequireComponent<vcl::TEdit>(this, "EditCatSrchCatName");
    RadioButtonCatReadSubTree =
        vcl::RequireComponent<vcl::TRadioButton>(this, "RadioButtonCatReadSubTree");
}

int TFormFindCatalogs::Execute(const std::string& Context) {
    EditCatSrchStartContext->SetText(Context);
    return ShowModal();
}

void TFormFindCatalogs::FillCriteria(SearchParams& Criteria) const {
    // Reads straight from the controls, so it has to be called before the dialog is freed.
    FillSearchField(Criteria.StartContext, EditCatSrchStartContext->GetText(), kMaxContextChars);
    FillSearchField(Criteria.CatalogPattern, EditCatSrchCatName->GetText(),
                    kMaxCatalogPatternChars);
    Criteria.Subtree = RadioButtonCatReadSubTree->Checked() ? 1 : 0;
}

void TFormFindCatalogs::AnswerBrowser(std::uint32_t Message, std::intptr_t Param3,
                                      std::intptr_t Param4) {
    AnswerBrowserMessage(Message, Param3, Param4, *BrowserFilters, BrowserResult);
}

void TFormFindCatalogs::BitBtnCatSrchStartContextClick(vcl::TObject*) {
    // The list is kept between clicks, so without clearing it the filters would pile up. It must
    // be complete before BrowseDirectory starts, as AnswerBrowser hands it out while the browser
    // runs.
    BrowserFilters->Clear();
    for (const char* filter : BrowserContainerFilters)
        BrowserFilters->Add(filter);
    // Without a choice the edit keeps its text. A chosen name is cut to the same limit that
    // FillCriteria applies to this field.
    if (std::optional<std::string> chosen =
            BrowseDirectory(Handle(), EditCatSrchStartContext->GetText(),
                            FindCatalogsBrowserCallback, BrowserResult))
        EditCatSrchStartContext->SetText(chosen->substr(0, kMaxContextChars));
}

void TFormFindCatalogs::ButtonCatSrchStartAtRootClick(vcl::TObject*) {
    EditCatSrchStartContext->SetText("[Root]");
}

void TFormFindCatalogs::ButtonOKClick(vcl::TObject*) {
    SetModalResult(vcl::mrOk);
}

void TFormFindCatalogs::ButtonCancelClick(vcl::TObject*) {
    SetModalResult(vcl::mrCancel);
}

void TFormFindCatalogs::ButtonHelpClick(vcl::TObject*) {
    vcl::Application()->HelpContext(kFindCatalogsHelpTopic);
}

// --- the walk for catalogs -------------------------------------------------------

// The walker's error and cancel callbacks run on its thread and read only
// what stays valid there; its found and done reports run on the main thread
// and reach the dialog only while it exists. Bound to one dialog, an old
// walk still ending never reports to the dialog of a newer search.
struct TCatalogSearchLink {
    TFormUICatalogSearch* Dialog = nullptr; // main thread only
    // A copy of the handle, so that the walker's thread has an owner for its error box without
    // touching the dialog.
    win::HWND Window = nullptr;
    // Once this is false, errors are no longer shown and the cancel query answers no; such a walk
    // is ended by Terminate instead.
    std::atomic<bool> Alive = true;
    std::atomic<bool> CancelRequested = false;
};

TFormUICatalogSearch::TFormUICatalogSearch(vcl::TComponent* AOwner) : TFormInDLL(AOwner) {}

TFormUICatalogSearch::~TFormUICatalogSearch() {
    BeforeDestruction();
    // There is no link if Run was never called. Dialog needs no lock, being used on the main
    // thread only, while Alive is atomic because the walker's thread reads it.
    if (FLink) {
        FLink->Alive = false;
        FLink->Dialog = nullptr;
    }
    if (Walker)
        Walker->Terminate(); // it has not reported its end, so it still exists
}

void TFormUICatalogSearch::Create() {
    PublishCatalogSearchHandlers();
    TFormInDLL::Create();
    auto label = [this](const char* name) {
        return vcl::RequireComponent<vcl::TLabel>(this, name);
    };
    LabelContextStr = label("LabelContextStr");
    LabelFoundNum = label("LabelFoundNum");
    FListBox = vcl::RequireComponent<vcl::TListBox>(this, "ListBox");
    ButtonUseCatalog = vcl::RequireComponent<vcl::TButton>(this, "ButtonUseCatalog");
    ButtonCancel = vcl::RequireComponent<vcl::TButton>(this, "ButtonCancel");
    Parts.Create(*this, "BMP_MASTER_CAT");
}

int TFormUICatalogSearch::Run(const SearchParams& Criteria) {
    UpdateButtons();
    FChosenCatalog.clear();
    Parts.HideStopping();
    // Each callback captures its own shared pointer, so the link lives as long as the walker holds
    // them, even after the dialog is gone.
    auto link = std::make_shared<TCatalogSearchLink>();
    link->Dialog = this;
    link->Window = Handle();
    FLink = link;
    Walker = new TTreeWalker( // frees itself
        Criteria, this, WalkCatalogs,
        [link](TFoundData* Found) {
            // The owner test drops an object that was found for a different dialog.
            if (Found && link->Dialog && Found->Owner() == link->Dialog)
                link->Dialog->CatalogFound(*Found);
        },
        [link](std::int32_t Code, const char* Name) {
            return link->Alive && ShowDirectoryError(link->Window, Code, Name);
        },
        [link] {
            if (link->Dialog)
                link->Dialog->CatalogSearchDone();
        },
        [link] { return link->Alive && link->CancelRequested; });
    const int result = ShowModal();
    // Closed with the walk still going: nobody waits for its catalogs.
    if (WalkRunning())
        Walker->Terminate();
    return result;
}

bool TFormUICatalogSearch::CancelRequested() const {
    return FLink && FLink->CancelRequested;
}

bool TFormUICatalogSearch::WalkRunning() const {
    // Walker is null before Run and again after the done report, so both count as not running.
    return Walker && Walker->Running();
}

void TFormUICatalogSearch::CatalogFound(TFoundData& Found) {
    LabelContextStr->SetCaption(Found.Context());
    // A report without a catalog name only updates the labels, which shows how far the walk has
    // got. Otherwise name and context are joined by a dot, "Cat" in "Sales" becoming "Cat.Sales",
    // before the types are removed.
    if (!Found.CatalogName().empty())
        FListBox->Items()->Add(RunKDS().RemoveTypes(Found.CatalogName() + "." + Found.Context()));
    if (Found.Count > 0)
        LabelFoundNum->SetCaption(std::to_string(Found.Count));
}

void TFormUICatalogSearch::CatalogSearchDone() {
    // Set before the early return below, so that neither Run nor the destructor calls Terminate on
    // a walker that has already freed itself.
    Walker = nullptr; // gone once this report returns
    // A dialog closed (or closing) while its walk was ending has nothing
    // more to say.
    if (!IsModal() || ModalResult() != vcl::mrNone)
        return;
    SearchFinished();
    // The catalog was picked during the walk, and HandleSelectCatalog left the closing to this
    // report.
    if (!FChosenCatalog.empty())
        SetModalResult(vcl::mrOk);
}

void TFormUICatalogSearch::SearchFinished() {
    Parts.Animate().Stop();
    Parts.Animate().Hide();
    if (FListBox->Items()->Count() == 0) {
        ShowToolMessage(Handle(), txNoCatalogFound, win::MB_OK);
        SetModalResult(vcl::mrCancel);
    } else if (!FCatalogChosen) {
        ShowToolMessage(Handle(), txChooseCatalog, win::MB_OK);
    }
}

void TFormUICatalogSearch::UpdateButtons() {
    // The index is -1 without a selection. Exactly one of the two buttons is the default, so Enter
    // uses the catalog once one is selected and cancels before that.
    const bool selected = FListBox->ItemIndex() >= 0;
    ButtonUseCatalog->SetEnabled(selected);
    ButtonUseCatalog->SetDefault(selected);
    ButtonCancel->SetDefault(!selected);
}

void TFormUICatalogSearch::HandleSelectCatalog() {
    const int index = FListBox->ItemIndex();
    if (index < 0)
        return;
    FCatalogChosen = true;
    // Stored before the walk is stopped, because CatalogSearchDone closes with mrOk only if this
    // name is set.
    FChosenCatalog = FListBox->Items()->Strings(index);
    // Terminate also makes WalkRunning answer false. A second pick before the done report
    // therefore takes the other branch and closes at once, and the report then finds the modal
    // result set and does nothing more.
    if (WalkRunning()) {
        Parts.ShowStopping();
        Walker->Terminate(); // its done report closes the dialog
    } else {
        SetModalResult(vcl::mrOk);
    }
}

void TFormUICatalogSearch::ButtonCancelClick(vcl::TObject*) {
    // With no walk to stop, the dialog closes without a question.
    if (!WalkRunning()) {
        SetModalResult(vcl::mrCancel);
        return;
    }
    if (ShowToolMessage(Handle(), txStopCatalogSearchQuestion, win::MB_YESNO) != win::IDYES)
        return;
    Parts.ShowStopping();
    // A walk was running, so Run has set FLink. The dialog does not close here: when the walk
    // reports its end, catalogs found so far can still be picked, and with none the dialog cancels
    // itself.
    FLink->CancelRequested = true;
}

void TFormUICatalogSearch::ButtonUseCatalogClick(vcl::TObject*) {
    UpdateButtons();
    HandleSelectCatalog();
}

void TFormUICatalogSearch::ListBoxClick(vcl::TObject*) {
    UpdateButtons();
}

void TFormUICatalogSearch::ListBoxDblClick(vcl::TObject*) {
    UpdateButtons();
    HandleSelectCatalog();
}

void TFormUICatalogSearch::ListBoxDrawItem(vcl::TWinControl*, int Index, vcl::TRect Rect,
                                           vcl::TOwnerDrawState) {
    DrawProductItem(*FListBox, Index, Rect, Parts.Bitmap());
}

std::string SearchCatalogs(SearchParams Criteria) {
    // Freed when the search is over, also while its walk is still ending:
    // that walk's reports then no longer reach it.
    TScopedForm<TFormUICatalogSearch> dialog(FormUICatalogSearch);
    // The name is copied into the return value before the dialog that holds it is freed.
    // Cancelling and finding nothing both give an empty string.
    if (dialog->Run(Criteria) == vcl::mrOk)
        return dialog->ChosenCatalog();
    return {};
}

} // namespace kls
