#pragma once
// Reading a catalog's rows from the directory, through the directory client.

#include "kdscq/catalogstore.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kdscq {

// The classes a catalog holds besides containers.
inline constexpr std::array<const char*, 6> kIndexedLeafClasses = {
    "KLSProduct", "KLS:Product Container", "KDSCat:Master Catalog", "KDSCat:Slave Catalog", "User",
    "Alias"};

// Every entry below `scope` ("[Root]" for the whole tree) that a catalog
// holds: each container (aliases of containers included, but not followed)
// and each entry of an indexed leaf class, depth first, with its full typed
// name. `context` is the caller's directory context; it is copied, never
// changed. A directory failure is a StoreError with KDSCAT_E_DIRECTORY.
std::vector<CatalogRow> ReadCatalogRows(std::int32_t context, const std::string& scope);

} // namespace kdscq
