#include "ui/uiproductsearch.h"

#include "discovery/productlist.h"
#include "ui/runobjects.h"
#include "ui/uilicensesearch.h"
#include "ui/uinotfound.h"
#include "ui/uipickmethod.h"
#include "ui/uiscancatalog.h"
#include "vcl/application.h"
#include "win/messages.h"

#include <algorithm>
#include <memory>
#include <string>

namespace kls {

namespace {

// No text goes into the criteria with more than 255 characters.
constexpr std::size_t MaxCopiedText = 255;

template <std::size_t N> void CopyText(char (&field)[N], const std::string& text) {
    FillSearchField(field, text, std::min(N - 1, MaxCopiedText));
}

// Runs the dialog; the choice when the user confirmed it. A confirmed tree
// walk also takes the dialog's tree name and start context into the list.
bool RunChoiceDialog(TProductList& list, TSearchChoice& choice) {
    FormPickFindLicenseMethod = nullptr;
    std::unique_ptr<TFormPickFindLicenseMethod> dialog(
        CreateOwnedForm<TFormPickFindLicenseMethod>(*vcl::Application()));
    FormPickFindLicenseMethod = dialog.get();
    struct ClearReference {
        ~ClearReference() { FormPickFindLicenseMethod = nullptr; }
    } clear;

    if (dialog->Execute(list.TreeName, list.StartContext) != vcl::mrOk)
        return false;
    choice.UseCatalog = dialog->UseCatalog();
    if (choice.UseCatalog) {
        choice.CatalogDN = dialog->CatalogDN();
        choice.Publisher = dialog->PublisherScanCat();
        choice.Product = dialog->ProductScanCat();
        choice.Version = dialog->VersionScanCat();
    } else {
        list.TreeName = dialog->TreeName();
        list.StartContext = dialog->WalkScope();
        choice.ReadSubtree = dialog->ReadSubtree();
        choice.Publisher = dialog->Publisher();
        choice.Product = dialog->Product();
        choice.Version = dialog->Version();
    }
    return true;
}

} // namespace

SearchParams SearchCriteria(const TProductList& list, const TSearchChoice& choice) {
    SearchParams criteria{};
    CopyText(criteria.TreeName, list.TreeName);
    CopyText(criteria.PublisherPattern, choice.Publisher);
    CopyText(criteria.ProductPattern, choice.Product);
    CopyText(criteria.VersionPattern, choice.Version);
    // The scan's start context stays empty: it becomes the scan's name context.
    if (!choice.UseCatalog) {
        CopyText(criteria.StartContext, list.StartContext);
        criteria.Subtree = choice.ReadSubtree ? 1 : 0;
    }
    return criteria;
}

bool FindLicenses(TProductList& list) {
    TSearchChoice choice;
    if (!RunChoiceDialog(list, choice))
        return false;
    list.UseCatalog = choice.UseCatalog;
    list.Clear();

    const SearchParams criteria = SearchCriteria(list, choice);
    if (choice.UseCatalog) {
        ScanCatalog(criteria, choice.CatalogDN, &AddFoundProduct);
    } else {
        if (FormErrObectsNotFound)
            win::PostMessageA(FormErrObectsNotFound->Handle(), UMClearNotFound, 0, 0);
        SearchLicenses(&list, criteria);
    }
    return true;
}

} // namespace kls
