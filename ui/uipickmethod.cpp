#include "ui/uipickmethod.h"

#include "dirlib/kds.h"
#include "discovery/searchparams.h"
#include "host/settings.h"
#include "ui/dsbrowser.h"
#include "ui/uifindcatalogs.h"
#include "vcl/application.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"

namespace kls {

TFormPickFindLicenseMethod* FormPickFindLicenseMethod = nullptr;

namespace {

constexpr int TreePage = 0;
constexpr int CatalogPage = 1;
constexpr int PatternMaxLength = 48;
constexpr int TreePageHelpTopic = 80000;
constexpr int CatalogPageHelpTopic = 80001;

void PublishPickMethodHandlers() {
    static const bool published = [] {
        using T = TFormPickFindLicenseMethod;
        vcl::PublishHandler("FormShow", &T::FormShow);
        vcl::PublishHandler("NotebookChange", &T::NotebookChange);
        vcl::PublishHandler("BitBtnWalkScopeClick", &T::BitBtnWalkScopeClick);
        vcl::PublishHandler("ButtonWalkTreeStartAtRootClick", &T::ButtonWalkTreeStartAtRootClick);
        vcl::PublishHandler("EditCatalogDNChange", &T::EditCatalogDNChange);
        vcl::PublishHandler("BitBtnBrowseCatalogClick", &T::BitBtnBrowseCatalogClick);
        vcl::PublishHandler("ButtonFindCatalogClick", &T::ButtonFindCatalogClick);
        vcl::PublishHandler("BitBtnCatSrchStartContextClick", &T::BitBtnCatSrchStartContextClick);
        vcl::PublishHandler("ButtonCatSrchStartAtRootClick", &T::ButtonCatSrchStartAtRootClick);
        vcl::PublishHandler("ButtonCancelClick", &T::ButtonCancelClick);
        vcl::PublishHandler("ButtonHelpClick", &T::ButtonHelpClick);
        return true;
    }();
    (void)published;
}

} // namespace

std::int32_t TFormPickFindLicenseMethod::PickMethodBrowserCallback(std::intptr_t,
                                                                   std::uint32_t message,
                                                                   std::intptr_t third,
                                                                   std::intptr_t fourth) {
    if (FormPickFindLicenseMethod)
        FormPickFindLicenseMethod->AnswerBrowser(message, third, fourth);
    return 0;
}

TFormPickFindLicenseMethod::TFormPickFindLicenseMethod(vcl::TComponent* AOwner)
    : TFormInDLL(AOwner) {}

TFormPickFindLicenseMethod::~TFormPickFindLicenseMethod() {
    BeforeDestruction();
    FreeListAndObjects(FBrowserFilters);
}

void TFormPickFindLicenseMethod::Create() {
    PublishPickMethodHandlers();
    TFormInDLL::Create();
    FBrowserFilters = std::make_unique<vcl::TStringList>();
    // The catalog page's patterns get no limit; the search cuts them.
    for (const char* name : {"EditPublisher", "EditProduct", "EditVersion"})
        Edit(name)->SetMaxLength(PatternMaxLength);
}

vcl::TTabbedNotebook* TFormPickFindLicenseMethod::Notebook() const {
    return vcl::RequireComponent<vcl::TTabbedNotebook>(this, "Notebook");
}

vcl::TEdit* TFormPickFindLicenseMethod::Edit(const char* name) const {
    return vcl::RequireComponent<vcl::TEdit>(this, name);
}

vcl::TButton* TFormPickFindLicenseMethod::ButtonOk() const {
    return vcl::RequireComponent<vcl::TButton>(this, "ButtonOk");
}

vcl::TButton* TFormPickFindLicenseMethod::ButtonCancel() const {
    return vcl::RequireComponent<vcl::TButton>(this, "ButtonCancel");
}

vcl::TLabel* TFormPickFindLicenseMethod::LabelTreeNameValue() const {
    return vcl::RequireComponent<vcl::TLabel>(this, "LabelTreeNameValue");
}

vcl::TRadioButton* TFormPickFindLicenseMethod::RadioButtonReadSubtree() const {
    return vcl::RequireComponent<vcl::TRadioButton>(this, "RadioButtonReadSubtree");
}

void TFormPickFindLicenseMethod::Prepare(const std::string& treeName,
                                         const std::string& startContext) {
    const std::string key = GetLaunchTreeName();
    Edit("EditWalkScope")->SetTabStop(false);
    Edit("EditCatalogDN")->SetTabStop(false);
    Notebook()->SetPageIndex(ReadScanTree(key) ? TreePage : CatalogPage);
    if (ReadScanSubTree(key))
        RadioButtonReadSubtree()->SetChecked(true);
    else
        vcl::RequireComponent<vcl::TRadioButton>(this, "RadioButtonReadOneLevel")->SetChecked(true);
    Edit("EditWalkScope")->SetText(startContext);
    Edit("EditCatalogDN")->SetText(ReadCatalogName(key));
    CatalogSearchStart = startContext;
    UpdateOkButton(Notebook()->PageIndex());
    LabelTreeNameValue()->SetCaption(treeName);
}

int TFormPickFindLicenseMethod::Execute(const std::string& treeName,
                                        const std::string& startContext) {
    Prepare(treeName, startContext);
    const int result = ShowModal();
    if (result == vcl::mrOk)
        SaveChoices();
    return result;
}

void TFormPickFindLicenseMethod::SaveChoices() {
    const std::string key = GetLaunchTreeName();
    WriteScanTree(key, Notebook()->PageIndex() == TreePage);
    WriteScanSubTree(key, RadioButtonReadSubtree()->Checked());
    // An empty name is never written, so the last saved one stays.
    const std::string catalog = CatalogDN();
    if (!catalog.empty())
        WriteCatalogName(key, catalog);
}

bool TFormPickFindLicenseMethod::UseCatalog() const {
    return Notebook()->PageIndex() == CatalogPage;
}
std::string TFormPickFindLicenseMethod::CatalogDN() const {
    return Edit("EditCatalogDN")->GetText();
}
std::string TFormPickFindLicenseMethod::TreeName() const {
    return LabelTreeNameValue()->Caption();
}
std::string TFormPickFindLicenseMethod::WalkScope() const {
    return Edit("EditWalkScope")->GetText();
}
std::string TFormPickFindLicenseMethod::Publisher() const {
    return Edit("EditPublisher")->GetText();
}
std::string TFormPickFindLicenseMethod::Product() const {
    return Edit("EditProduct")->GetText();
}
std::string TFormPickFindLicenseMethod::Version() const {
    return Edit("EditVersion")->GetText();
}
std::string TFormPickFindLicenseMethod::PublisherScanCat() const {
    return Edit("EditPublisherScanCat")->GetText();
}
std::string TFormPickFindLicenseMethod::ProductScanCat() const {
    return Edit("EditProductScanCat")->GetText();
}
std::string TFormPickFindLicenseMethod::VersionScanCat() const {
    return Edit("EditVersionScanCat")->GetText();
}
bool TFormPickFindLicenseMethod::ReadSubtree() const {
    return Notebook()->PageIndex() == TreePage && RadioButtonReadSubtree()->Checked();
}

void TFormPickFindLicenseMethod::UpdateOkButton(int pageIndex) {
    vcl::TButton* ok = ButtonOk();
    if (pageIndex == TreePage)
        ok->SetEnabled(!WalkScope().empty());
    else if (pageIndex == CatalogPage)
        ok->SetEnabled(!CatalogDN().empty());
    ok->SetDefault(ok->Enabled());
    ButtonCancel()->SetDefault(!ok->Enabled());
}

void TFormPickFindLicenseMethod::AnswerBrowser(std::uint32_t message, std::intptr_t third,
                                               std::intptr_t fourth) {
    AnswerBrowserMessage(message, third, fourth, *FBrowserFilters, FBrowserResult);
}

std::optional<std::string> TFormPickFindLicenseMethod::Browse(BrowseFor filter,
                                                              const std::string& start) {
    FBrowserFilters->Clear();
    if (filter == BrowseFor::Containers) {
        for (const char* name : BrowserContainerFilters)
            FBrowserFilters->Add(name);
    } else {
        for (const char* name : {"KDSCat:Catalog", "KDSCat:Master Catalog", "KDSCat:Slave Catalog"})
            FBrowserFilters->Add(name);
    }
    return BrowseDirectory(Handle(), start, &PickMethodBrowserCallback, FBrowserResult);
}

void TFormPickFindLicenseMethod::FormShow(vcl::TObject*) {
    Notebook()->SetPageIndex(ReadScanTree(GetLaunchTreeName()) ? TreePage : CatalogPage);
}

void TFormPickFindLicenseMethod::NotebookChange(vcl::TObject*, int NewTab, bool& AllowChange) {
    UpdateOkButton(NewTab);
    AllowChange = true;
}

void TFormPickFindLicenseMethod::BitBtnWalkScopeClick(vcl::TObject*) {
    if (auto name = Browse(BrowseFor::Containers, WalkScope())) {
        Edit("EditWalkScope")->SetText(*name);
        UpdateOkButton(Notebook()->PageIndex());
    }
}

void TFormPickFindLicenseMethod::ButtonWalkTreeStartAtRootClick(vcl::TObject*) {
    Edit("EditWalkScope")->SetText("[Root]");
    UpdateOkButton(Notebook()->PageIndex());
}

void TFormPickFindLicenseMethod::EditCatalogDNChange(vcl::TObject*) {
    ButtonOk()->SetEnabled(!CatalogDN().empty());
}

void TFormPickFindLicenseMethod::BitBtnBrowseCatalogClick(vcl::TObject*) {
    if (auto name = Browse(BrowseFor::Catalogs, TKDS::ParentName(CatalogDN()))) {
        Edit("EditCatalogDN")->SetText(*name);
        UpdateOkButton(Notebook()->PageIndex());
    }
}

void TFormPickFindLicenseMethod::BitBtnCatSrchStartContextClick(vcl::TObject*) {
    if (auto name = Browse(BrowseFor::Containers, CatalogSearchStart)) {
        CatalogSearchStart = *name;
        UpdateOkButton(Notebook()->PageIndex());
    }
}

void TFormPickFindLicenseMethod::ButtonCatSrchStartAtRootClick(vcl::TObject*) {}

void TFormPickFindLicenseMethod::ButtonFindCatalogClick(vcl::TObject*) {
    const std::string start = CatalogSearchStart;
    FormFindCatalogs = nullptr;
    std::unique_ptr<TFormFindCatalogs> dialog(CreateOwnedForm<TFormFindCatalogs>(*this));
    FormFindCatalogs = dialog.get();
    struct ClearReference {
        ~ClearReference() { FormFindCatalogs = nullptr; }
    } clear;
    if (dialog->Execute(start) != vcl::mrOk)
        return;
    SearchParams criteria{};
    dialog->FillCriteria(criteria);
    FillSearchField(criteria.TreeName, TreeName());
    // An empty name (no catalog chosen) empties the field and so disables OK.
    Edit("EditCatalogDN")->SetText(SearchCatalogs(criteria));
}

void TFormPickFindLicenseMethod::ButtonCancelClick(vcl::TObject*) {
    SetModalResult(vcl::mrCancel);
}

void TFormPickFindLicenseMethod::ButtonHelpClick(vcl::TObject*) {
    vcl::Application()->HelpContext(Notebook()->PageIndex() == TreePage ? TreePageHelpTopic
                                                                        : CatalogPageHelpTopic);
}

} // namespace kls
