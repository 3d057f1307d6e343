#include "charstep.h"

#include <QString>
#include <array>

namespace zx {
namespace {

// Upper case of every single-byte character of the current code page, found
// through its Unicode form; a letter whose capital is not in the code page
// stays as it is.
std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>(b);
    for (unsigned b = 'a'; b <= 'z'; ++b)
        table[b] = static_cast<unsigned char>(b - 'a' + 'A');
    for (unsigned b = 0x80; b < 256; ++b) {
        if (win::IsDBCSLeadByte(static_cast<unsigned char>(b)))
            continue;
        const char byte = static_cast<char>(b);
        const QString text = win::ToQString(std::string_view(&byte, 1));
        if (text.size() != 1 || text[0] == QChar(0xFFFD))
            continue;
        const QString upper = text.toUpper();
        if (upper.size() != 1 || upper == text)
            continue;
        const std::string back = win::FromQString(upper);
        if (back.size() == 1 && back[0] != '?' && !win::IsDBCSLeadByte(back[0]))
            table[b] = static_cast<unsigned char>(back[0]);
    }
    return table;
}

} // namespace

unsigned char UpperByte(unsigned char c) {
    static const std::array<unsigned char, 256> table = MakeUpperTable();
    return table[c];
}

std::string UpperText(std::string_view text) {
    std::string out(text);
    for (char* p = out.data(); *p != '\0';) {
        const std::size_t len = CharLen(p);
        if (len == 1)
            *p = static_cast<char>(UpperByte(static_cast<unsigned char>(*p)));
        p += len;
    }
    return out;
}

} // namespace zx
