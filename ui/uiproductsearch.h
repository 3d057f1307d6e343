#pragma once
// The product search: the search method dialog, then the chosen search on
// the product list, a tree walk or a catalog scan.

#include "discovery/searchparams.h"

#include <string>

namespace kls {

class TProductList;

// What the user confirmed in the search method dialog.
struct TSearchChoice {
    bool UseCatalog = false;
    std::string CatalogDN;
    std::string Publisher;
    std::string Product;
    std::string Version;
    bool ReadSubtree = false;
};

// The criteria of the chosen search from the list's tree name and start
// context: no text longer than 255 characters or than its field holds. A
// catalog scan gets neither a start context nor the subtree flag.
SearchParams SearchCriteria(const TProductList& list, const TSearchChoice& choice);

// True when the user confirmed the dialog, whatever the search then found;
// false on Cancel, which leaves the list, its entries, tree name and start
// context untouched.
bool FindLicenses(TProductList& list);

} // namespace kls
