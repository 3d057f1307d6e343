#pragma once
// What the search tests share: the built host module, the search thread
// tests' directory and usage service, the run's context, list and
// objects-not-found window, and steps run once a modal form is up.

#include "tests/discovery/searchfixture.h"

#include <functional>
#include <memory>
#include <string>

namespace vcl {
class TButton;
class TForm;
} // namespace vcl

namespace kls {
class TKDS;
class TProductList;
class TFormErrObectsNotFound;
} // namespace kls

namespace kls::test {

void UseHostModule();

// The run's directory context (tree SEARCH_TREE), product list and
// objects-not-found window, set as the run's references meanwhile.
class RunFixture {
public:
    RunFixture();
    ~RunFixture();
    TProductList& Products() { return *FProducts; }
    TFormErrObectsNotFound& NotFound() { return *FNotFound; }

private:
    std::unique_ptr<TKDS> FKDS;
    std::unique_ptr<TProductList> FProducts;
    std::unique_ptr<TFormErrObectsNotFound> FNotFound;
};

// Runs Step once the form that Form names runs modally.
void WhenModal(std::function<vcl::TForm*()> form, std::function<void(vcl::TForm&)> step);
void Press(vcl::TButton* button);

} // namespace kls::test
