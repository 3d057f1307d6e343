#pragma once
// The catalog scan dialog: runs the scan of one catalog for product
// containers and shows, while it runs, the catalog's name, the products
// found and their number. The scan itself adds the usable finds to the
// product list through the add callback; the others go to the
// objects-not-found window.

#include "discovery/scancatalog.h"
#include "discovery/searchparams.h"
#include "ui/searchprogress.h"

#include <string>

namespace vcl {
class TLabel;
}

namespace kls {

class TFormUIScanCatatalog : public TFormSearchProgress {
    VCL_CLASS(TFormUIScanCatatalog, TFormSearchProgress)
public:
    using TFormSearchProgress::TFormSearchProgress;

    void Create() override;

    // Starts the scan thread and shows the dialog modally; returns the modal result.
    int Run(const SearchParams& Criteria, const std::string& CatalogName, TAddCallback AddCallback);

    void ShowCatalog(const std::string& Name);
    // The scan's found report, on the main thread.
    void Found(TFoundData& Found);

private:
    vcl::TLabel* LabelCatalogDN = nullptr;
    vcl::TLabel* LabelScannedNum = nullptr;
};

// The dialog while ScanCatalog runs, else none.
extern TFormUIScanCatatalog* FormUIScanCatatalog;

// Scans the catalog named CatalogName (its full name) as Criteria say
// behind the dialog; AddCallback takes each usable product container.
// Returns the dialog's modal result, 1 when the scan ended.
int ScanCatalog(SearchParams Criteria, const std::string& CatalogName, TAddCallback AddCallback);

// The scan thread's callbacks; each does nothing (or answers false)
// without the dialog. The cancel query runs on the scan's thread.
void ScanShowCatalog(const std::string& Name);
void ScanFound(TFoundData* FoundData);
void ScanDone();
bool ScanCancelled();

} // namespace kls
