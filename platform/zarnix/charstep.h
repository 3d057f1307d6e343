#pragma once
// Character stepping shared by the client's text calls.

#include "win/codepage.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zx {

// Bytes of the character at p: 0 at the terminator, 2 for a lead byte with
// its trail byte, else 1.
inline std::size_t CharLen(const char* p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == 0)
        return 0;
    if (win::IsDBCSLeadByte(c) && p[1] != '\0')
        return 2;
    return 1;
}

// Code of the character at p (lead * 256 + trail for two bytes).
inline unsigned CharCode(const char* p, std::size_t len) {
    const auto b0 = static_cast<unsigned char>(p[0]);
    return len == 2 ? (b0 << 8) | static_cast<unsigned char>(p[1]) : b0;
}

// The code page's upper case of a single-byte character.
unsigned char UpperByte(unsigned char c);

// The text with its single-byte characters upper-cased (see ZXLstrupr).
std::string UpperText(std::string_view text);

} // namespace zx
