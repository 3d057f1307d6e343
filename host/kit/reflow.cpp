#include "host/kit/reflow.h"

#include "win/codepage.h"
#include "zarnix/zxloc.h"

namespace kls {
namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// One whole character of the current code page on.
std::size_t NextChar(const std::string& s, std::size_t p) {
    return static_cast<std::size_t>(ZXNextChar(s.c_str() + p) - s.c_str());
}

bool StartsWith(const std::string& s, std::size_t p, std::string_view head) {
    return s.compare(p, head.size(), head) == 0;
}

} // namespace

std::string ReflowLabelText(std::string_view text) {
    // The text up to its first NUL, as the control holds it; the string's own
    // terminator stands for the NUL the walk ends at.
    std::string s(text.substr(0, text.find('\0')));
    const bool doubleByte = win::IsDBCSCodePage();
    std::size_t p = 0;
    char prev = '\0';
    while (p < s.size()) {
        if (s[p] != CR) {
            prev = s[p];
            p = NextChar(s, p);
            continue;
        }
        if (StartsWith(s, p, "\r\n\r\n")) {
            p += 4;
            continue;
        }
        if (StartsWith(s, p, "\r\n ") || StartsWith(s, p, "\r\n\t")) {
            p += 3;
            continue;
        }
        if (doubleByte || prev == ' ') {
            s.erase(p, 1);
        } else {
            s[p] = ' ';
            ++p;
        }
        if (p >= s.size())
            break;
        if (s[p] == LF) {
            s.erase(p, 1);
            continue;
        }
        // Whatever follows the break is taken as it stands, even another CR.
        prev = s[p];
        p = NextChar(s, p);
    }
    return s;
}

} // namespace kls
