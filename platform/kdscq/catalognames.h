#pragma once
// Catalog names as callers give them: dotted client names, leaf first, typed
// ("CN=Master.O=Acme") or typeless ("Master.Acme"), with "\" escaping the
// next character, and a leading "." marking a name given from the root.

#include <string>
#include <string_view>

namespace kdscq {

// The name without its leading "." and without the attribute types of its
// components, folded for comparison without case. Typed and typeless forms
// of one name give the same key. Works on UTF-8 text.
std::string CatalogLookupKey(std::string_view utf8Name);

} // namespace kdscq
