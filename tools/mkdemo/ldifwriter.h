#pragma once
// Writes the demo directory as an LDIF file (RFC 2849): the root entry with
// the tree name first, then every entry in tree order.

#include "tools/mkdemo/demotree.h"

#include <string>

namespace mkdemo {

std::string LdifText(const DemoDirectory& directory);

// One "type: value" line, or "type:: base64" when the value is not safe as
// it stands, folded at 76 columns; with its line end.
std::string LdifLine(const std::string& type, const std::string& value);

} // namespace mkdemo
