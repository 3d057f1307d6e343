#include "ui/uilicensesearch.h"

#include "discovery/founddata.h"
#include "discovery/productlist.h"
#include "discovery/treewalker.h"
#include "host/settings.h"
#include "ui/scopedform.h"
#include "usage/briefsummary.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"

#include <string>

namespace kls {

TFormUILicenseSearch* FormUILicenseSearch = nullptr;

void TFormUILicenseSearch::Create() {
    TFormSearchProgress::Create();
    LabelContextStr = vcl::RequireComponent<vcl::TLabel>(this, "LabelContextStr");
    LabelFoundNum = vcl::RequireComponent<vcl::TLabel>(this, "LabelFoundNum");
    LabelFoundNum->SetCaption({});
}

int TFormUILicenseSearch::Run(TProductList* List, const SearchParams& Criteria) {
    ProductList = List;
    BeginSearch();
    new TTreeWalker(Criteria, this, WalkLicences, LicenseFound, LicenseSearchError,
                    LicenseSearchDone, LicenseSearchCancelled); // frees itself
    return ShowModal();
}

void TFormUILicenseSearch::Found(TFoundData& Found) {
    LabelContextStr->SetCaption(Found.Context());
    if (Found.ObjectName().empty())
        return; // only a container entered
    if (Found.Summary && Found.Summary->ErrorCode == 0 && ProductList)
        ProductList->AddObject(Found.FullName, Found.Summary);
    ReportObject(Found);
    if (Found.Count > 0)
        LabelFoundNum->SetCaption(std::to_string(Found.Count));
}

bool SearchLicenses(TProductList* ProductList, SearchParams Criteria) {
    TScopedForm<TFormUILicenseSearch> dialog(FormUILicenseSearch);
    dialog->Run(ProductList, Criteria);
    return true;
}

void LicenseFound(TFoundData* FoundData) {
    if (FoundData && FormUILicenseSearch && FoundData->Owner() == FormUILicenseSearch)
        FormUILicenseSearch->Found(*FoundData);
}

bool LicenseSearchError(std::int32_t Code, const char* Name) {
    // On the walker's thread: only the window handle is read.
    TFormUILicenseSearch* dialog = FormUILicenseSearch;
    return dialog && ShowDirectoryError(dialog->Handle(), Code, Name);
}

void LicenseSearchDone() {
    if (FormUILicenseSearch)
        FormUILicenseSearch->SearchDone();
}

bool LicenseSearchCancelled() {
    TFormUILicenseSearch* dialog = FormUILicenseSearch;
    return dialog && dialog->CancelRequested();
}

} // namespace kls
