#pragma once
// The dialog every product search starts with: walk the directory tree from
// a start context (this context only, or with everything below it) or scan
// a catalog, each with publisher, product and version patterns. The page,
// the depth and the catalog are remembered per tree between runs.

#include "host/kit/DFMInDLL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vcl {
class TButton;
class TEdit;
class TLabel;
class TRadioButton;
class TStringList;
class TTabbedNotebook;
} // namespace vcl

namespace kls {

class TFormPickFindLicenseMethod : public TFormInDLL {
    VCL_CLASS(TFormPickFindLicenseMethod, TFormInDLL)
public:
    explicit TFormPickFindLicenseMethod(vcl::TComponent* AOwner);
    ~TFormPickFindLicenseMethod() override;

    void Create() override;

    // Loads the saved choices and the given tree and context into the dialog.
    virtual void Prepare(const std::string& treeName, const std::string& startContext);
    // Prepare, then the modal run; the choices are saved on OK.
    virtual int Execute(const std::string& treeName, const std::string& startContext);
    virtual void SaveChoices();

    // The choice, read after Execute.
    bool UseCatalog() const;
    std::string CatalogDN() const;
    std::string TreeName() const;
    std::string WalkScope() const;
    std::string Publisher() const;
    std::string Product() const;
    std::string Version() const;
    std::string PublisherScanCat() const;
    std::string ProductScanCat() const;
    std::string VersionScanCat() const;
    // Only on the tree page: whether the walk goes below the start context.
    bool ReadSubtree() const;

    // Enables OK when the page's name field is filled and makes it the
    // default button; Cancel is the default while OK is disabled.
    void UpdateOkButton(int pageIndex);

    // The browser's callback protocol, answered from this dialog's fields.
    void AnswerBrowser(std::uint32_t message, std::intptr_t third, std::intptr_t fourth);
    // Handed to the browser; reaches the dialog through its module
    // reference and does nothing without one.
    static std::int32_t PickMethodBrowserCallback(std::intptr_t unused, std::uint32_t message,
                                                  std::intptr_t third, std::intptr_t fourth);

    std::string CatalogSearchStart;

    void FormShow(vcl::TObject* Sender);
    void NotebookChange(vcl::TObject* Sender, int NewTab, bool& AllowChange);
    void BitBtnWalkScopeClick(vcl::TObject* Sender);
    void ButtonWalkTreeStartAtRootClick(vcl::TObject* Sender);
    void EditCatalogDNChange(vcl::TObject* Sender);
    void BitBtnBrowseCatalogClick(vcl::TObject* Sender);
    void ButtonFindCatalogClick(vcl::TObject* Sender);
    void BitBtnCatSrchStartContextClick(vcl::TObject* Sender);
    void ButtonCatSrchStartAtRootClick(vcl::TObject* Sender);
    void ButtonCancelClick(vcl::TObject* Sender);
    void ButtonHelpClick(vcl::TObject* Sender);

private:
    enum class BrowseFor { Containers, Catalogs };
    // The name chosen in the browser, if any.
    std::optional<std::string> Browse(BrowseFor filter, const std::string& start);

    vcl::TTabbedNotebook* Notebook() const;
    vcl::TEdit* Edit(const char* name) const;
    vcl::TButton* ButtonOk() const;
    vcl::TButton* ButtonCancel() const;
    vcl::TLabel* LabelTreeNameValue() const;
    vcl::TRadioButton* RadioButtonReadSubtree() const;

    const void* FBrowserResult = nullptr;
    std::unique_ptr<vcl::TStringList> FBrowserFilters;
};

// The dialog while a product search shows it (set and cleared by the search).
extern TFormPickFindLicenseMethod* FormPickFindLicenseMethod;

} // namespace kls
