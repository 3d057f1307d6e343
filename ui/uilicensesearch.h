#pragma once
// The licence search dialog: runs a tree walk for product containers and
// shows, while it runs, the container being searched, the products found and
// their number. Usable finds go into the product list; the others to the
// objects-not-found window.

#include "discovery/searchparams.h"
#include "ui/searchprogress.h"

#include <cstdint>

namespace vcl {
class TLabel;
}

namespace kls {

class TProductList;

class TFormUILicenseSearch : public TFormSearchProgress {
    VCL_CLASS(TFormUILicenseSearch, TFormSearchProgress)
public:
    using TFormSearchProgress::TFormSearchProgress;

    void Create() override;

    // Starts the walker and shows the dialog modally; returns the modal result.
    int Run(TProductList* ProductList, const SearchParams& Criteria);

    // The walker's found report, on the main thread.
    void Found(TFoundData& Found);

private:
    TProductList* ProductList = nullptr; // not owned
    vcl::TLabel* LabelContextStr = nullptr;
    vcl::TLabel* LabelFoundNum = nullptr;
};

// The dialog while SearchLicenses runs, else none.
extern TFormUILicenseSearch* FormUILicenseSearch;

// Walks the tree as Criteria say behind the dialog, filling ProductList.
// Returns true.
bool SearchLicenses(TProductList* ProductList, SearchParams Criteria);

// The walker's callbacks; each does nothing (or answers false) without the
// dialog. Found and done run on the main thread, the others on the walker's.
void LicenseFound(TFoundData* FoundData);
bool LicenseSearchError(std::int32_t Code, const char* Name);
void LicenseSearchDone();
bool LicenseSearchCancelled();

} // namespace kls
