#pragma once
// Finding a catalog for the catalog scan: TFormFindCatalogs asks where to
// look (a start context, typed, browsed or the root; a pattern for the
// catalog's name; the context alone or its whole subtree); SearchCatalogs
// then walks the tree for master and slave catalogs behind
// TFormUICatalogSearch, where the user picks one, also while the walk runs.

#include "discovery/searchparams.h"
#include "host/kit/DFMInDLL.h"
#include "ui/progressparts.h"
#include "vcl/forms/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TRadioButton;
class TStringList;
} // namespace vcl

namespace kls {

class TFoundData;
class TTreeWalker;

class TFormFindCatalogs : public TFormInDLL {
    VCL_CLASS(TFormFindCatalogs, TFormInDLL)
public:
    explicit TFormFindCatalogs(vcl::TComponent* AOwner);
    ~TFormFindCatalogs() override;

    void Create() override;

    // Shows the dialog with Context as the start context; 1 for OK, 2 for Cancel.
    int Execute(const std::string& Context);
    // The start context, the catalog-name pattern and the subtree choice.
    void FillCriteria(SearchParams& Criteria) const;

    // The browser's callback through the current find-catalogs dialog.
    void AnswerBrowser(std::uint32_t Message, std::intptr_t Param3, std::intptr_t Param4);

    void BitBtnCatSrchStartContextClick(vcl::TObject* Sender);
    void ButtonCatSrchStartAtRootClick(vcl::TObject* Sender);
    void ButtonOKClick(vcl::TObject* Sender);
    void ButtonCancelClick(vcl::TObject* Sender);
    void ButtonHelpClick(vcl::TObject* Sender);

private:
    vcl::TEdit* EditCatSrchStartContext = nullptr;
    vcl::TEdit* EditCatSrchCatName = nullptr;
    vcl::TRadioButton* RadioButtonCatReadSubTree = nullptr;
    const void* BrowserResult = nullptr; // the browser's, valid while it runs
    std::unique_ptr<vcl::TStringList> BrowserFilters;
};

// The find-catalogs dialog in use, set and cleared by whoever creates it.
extern TFormFindCatalogs* FormFindCatalogs;

// What the walker's callbacks of one catalog search reach: the dialog while
// it exists, and what the walker's thread reads without it.
struct TCatalogSearchLink;

class TFormUICatalogSearch : public TFormInDLL {
    VCL_CLASS(TFormUICatalogSearch, TFormInDLL)
public:
    explicit TFormUICatalogSearch(vcl::TComponent* AOwner);
    // A walk still running is asked to terminate; its callbacks no longer
    // reach this dialog.
    ~TFormUICatalogSearch() override;

    void Create() override;

    // Starts the walk and shows the dialog modally; 1 when a catalog was chosen.
    int Run(const SearchParams& Criteria);

    const std::string& ChosenCatalog() const { return FChosenCatalog; }
    bool CatalogChosen() const { return FCatalogChosen; }
    bool CancelRequested() const;
    // The walker has not ended nor been asked to terminate.
    bool WalkRunning() const;
    vcl::TListBox* ListBox() const { return FListBox; }

    // The walker's reports, on the main thread.
    void CatalogFound(TFoundData& Found);
    void CatalogSearchDone();
    // The end of the walk: txNoCatalogFound without catalogs, txChooseCatalog
    // while none is chosen.
    void SearchFinished();
    void UpdateButtons();

    void ButtonCancelClick(vcl::TObject* Sender);
    void ButtonUseCatalogClick(vcl::TObject* Sender);
    void ListBoxClick(vcl::TObject* Sender);
    void ListBoxDblClick(vcl::TObject* Sender);
    void ListBoxDrawItem(vcl::TWinControl* Control, int Index, vcl::TRect Rect,
                         vcl::TOwnerDrawState State);

private:
    void HandleSelectCatalog();

    vcl::TLabel* LabelContextStr = nullptr;
    vcl::TLabel* LabelFoundNum = nullptr;
    vcl::TListBox* FListBox = nullptr;
    vcl::TButton* ButtonUseCatalog = nullptr;
    vcl::TButton* ButtonCancel = nullptr;
    TProgressParts Parts;
    std::string FChosenCatalog;
    bool FCatalogChosen = false;
    TTreeWalker* Walker = nullptr; // frees itself; valid until the done report
    std::shared_ptr<TCatalogSearchLink> FLink;
};

// The catalog-search dialog while SearchCatalogs runs, else none.
extern TFormUICatalogSearch* FormUICatalogSearch;

// Walks for catalogs as Criteria say; the chosen catalog's name, or empty.
std::string SearchCatalogs(SearchParams Criteria);

} // namespace kls
