#pragma once
// The reflow rule of the word-wrapping label, apart from the control so that
// it can be checked byte by byte.

#include <string>
#include <string_view>

namespace kls {

// Joins single line breaks inside a paragraph (a blank in a single-byte code
// page, nothing in a double-byte one) and keeps empty lines and the breaks
// before lines that begin with a blank or a tab.
std::string ReflowLabelText(std::string_view text);

} // namespace kls
