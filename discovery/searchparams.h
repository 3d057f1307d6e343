#pragma once
// The criteria of one search, as a fixed record of NUL-terminated fields that
// the search threads copy whole. A value-initialised record is all zeros.

#include <cstddef>
#include <string_view>

namespace kls {

struct SearchParams {
    char TreeName[33];
    char StartContext[515];
    char PublisherPattern[49];
    char ProductPattern[49];
    char VersionPattern[49];
    char CatalogPattern[259];
    unsigned char Subtree;
};

// Copies text into a field, cut to at most maxChars bytes and what the field
// holds without its terminator, never inside a double-byte character.
void FillSearchField(char* field, std::size_t fieldSize, std::string_view text,
                     std::size_t maxChars);

template <std::size_t N>
void FillSearchField(char (&field)[N], std::string_view text, std::size_t maxChars = N - 1) {
    FillSearchField(field, N, text, maxChars);
}

} // namespace kls
