#pragma once
// The case of ASCII letters: the one rule for names that compare without
// case whatever the code page or the C library's locale (the settings hive's
// key and value names; the directory's class, type and tree names; the
// catalog query's keywords and columns; the class library's UpperCase,
// LowerCase and CompareText). Only A-Z and a-z change;
// every other byte, so every byte of a UTF-8 sequence, stays as it is.

#include <string_view>

namespace win {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal but for the case of ASCII letters.
constexpr bool SameAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace win
