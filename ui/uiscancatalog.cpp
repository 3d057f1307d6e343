/*
 * Runs a catalog scan on its own thread while a modal dialog shows how far it has come.
 * ScanCatalog creates the dialog, and Run starts the thread with free functions as callbacks.
 * These reach the dialog through the global FormUIScanCatatalog, which is why they test it first.
 * Cancelling goes the other way: the thread asks ScanCancelled.
 */
#include "ui/uiscancatalog.h"

#include "discovery/founddata.h"
#include "ui/scopedform.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"

#include <utility>

namespace kls {

TFormUIScanCatatalog* FormUIScanCatatalog = nullptr;

void TFormUIScanCatatalog::Create() {
    TFormSearchProgress::Create();
    LabelCatalogDN = vcl::RequireComponent<vcl::TLabel>(this, "LabelCatalogDN");
    LabelScannedNum = vcl::RequireComponent<vcl::TLabel>(this, "LabelScannedNum");
}

int TFormUIScanCatatalog::Run(const SearchParams& Criteria, const std::string& CatalogName,
                              TAddCallback AddCallback) {
    // Comes before the thread exists, since the callbacks can arrive as soon as it starts.
    BeginSearch();
    new TThreadScanCatalog(Criteria, ScanShowCatalog, std::move(AddCallback), ScanFound, ScanDone,
                           ScanCancelled, CatalogName); // frees itself
    return ShowModal();
}

void TFormUIScanCatatalog::ShowCatalog(const std::string& Name) {
    LabelCatalogDN->SetCaption(Name);
}

void TFormUIScanCatatalog::Found(TFoundData& Found) {
    // A report may carry a find, a new count or both; an empty name or a count of 0 leaves that
    // part of the display unchanged.
    if (!Found.ObjectName().empty())
        ReportObject(Found);
    if (Found.Count > 0)
        LabelScannedNum->SetCaption(std::to_string(Found.Count));
}

int ScanCatalog(SearchParams Criteria, const std::string& CatalogName, TAddCallback AddCallback) {
    TScopedForm<TFormUIScanCatatalog> dialog(FormUIScanCatatalog);
    return dialog->Run(Criteria, CatalogName, std::move(AddCallback));
}

void ScanShowCatalog(const std::string& Name) {
    if (FormUIScanCatatalog)
        FormUIScanCatatalog->ShowCatalog(Name);
}

void ScanFound(TFoundData* FoundData) {
    if (FoundData && FormUIScanCatatalog)
        FormUIScanCatatalog->Found(*FoundData);
}

void ScanDone() {
    if (FormUIScanCatatalog)
        FormUIScanCatatalog->SearchDone();
}

bool ScanCancelled() {
    // Read once, so the test and the call use the same pointer.
    TFormUIScanCatatalog* dialog = FormUIScanCatatalog;
    return dialog && dialog->CancelRequested();
}

} // namespace kls
