#include "names.h"

#include "charstep.h"
#include "win/asciicase.h"
#include "win/hexdigit.h"
#include "zxdir.h"
#include "zxerrors.h"

#include <array>
#include <cctype>
#include <utility>

namespace zx {
namespace {

bool IsTypeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

bool ValidType(std::string_view type) {
    if (type.empty())
        return false;
    for (char c : type) {
        if (!IsTypeChar(c))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool Ignored(char c) {
    return c == ' ' || c == ':' || c == '-';
}

// The naming types of a product's component, each in its two spellings.
constexpr const char* kProductParts[][2] = {
    {"KLS:Publisher", "Publisher"}, {"KLS:Product", "Product"}, {"KLS:Version", "Version"}};
constexpr std::size_t kNoProductPart = std::size(kProductParts);

std::size_t ProductPartOf(const Ava& ava) {
    for (std::size_t part = 0; part < kNoProductPart; ++part) {
        if (ava.type == kProductParts[part][0] || ava.type == kProductParts[part][1])
            return part;
    }
    return kNoProductPart;
}

// Publisher, product and version first and in that order; other values after
// them as they came. A component has a few values: sorted by insertion.
void OrderProductParts(Rdn& rdn) {
    for (std::size_t i = 1; i < rdn.size(); ++i) {
        for (std::size_t j = i; j > 0 && ProductPartOf(rdn[j]) < ProductPartOf(rdn[j - 1]); --j)
            std::swap(rdn[j], rdn[j - 1]);
    }
}

} // namespace

std::string SchemaKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        if (!Ignored(c))
            key.push_back(win::AsciiLower(c));
    }
    return key;
}

std::string ClientType(std::string_view type) {
    for (const char* known : {"CN", "OU", "O", "C", "L"}) {
        if (win::SameAsciiNoCase(type, known))
            return known;
    }
    static const auto productKeys = [] {
        std::array<std::array<std::string, 2>, kNoProductPart> keys;
        for (std::size_t part = 0; part < kNoProductPart; ++part) {
            for (std::size_t spelling = 0; spelling < 2; ++spelling)
                keys[part][spelling] = SchemaKey(kProductParts[part][spelling]);
        }
        return keys;
    }();
    const std::string key = SchemaKey(type);
    for (std::size_t part = 0; part < kNoProductPart; ++part) {
        for (std::size_t spelling = 0; spelling < 2; ++spelling) {
            if (key == productKeys[part][spelling])
                return kProductParts[part][spelling];
        }
    }
    return std::string(type);
}

bool SameRdn(const Rdn& a, const Rdn& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].type.empty() && !b[i].type.empty() && !win::SameAsciiNoCase(a[i].type, b[i].type))
            return false;
        if (UpperText(a[i].value) != UpperText(b[i].value))
            return false;
    }
    return true;
}

bool ParseLdapDn(std::string_view text, Dn& dn, std::string& reason) {
    dn.clear();
    if (Trim(text).empty())
        return true;
    std::size_t i = 0;
    Rdn rdn;
    for (;;) {
        // attributeType "="
        const std::size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) {
            reason = "expected \"type=value\"";
            return false;
        }
        const std::string_view type = Trim(text.substr(i, eq - i));
        if (!ValidType(type)) {
            reason = "bad attribute type \"" + std::string(type) + "\"";
            return false;
        }
        i = eq + 1;
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i < text.size() && text[i] == '#') {
            reason = "hexadecimal values are not supported";
            return false;
        }
        std::string value;
        std::size_t keep = 0; // length of value up to its last escaped byte
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == ',' || c == '+')
                break;
            if (c == '\\') {
                if (i + 1 >= text.size()) {
                    reason = "\"\\\" at the end";
                    return false;
                }
                const int h1 = win::HexDigitValue(text[i + 1]);
                const int h2 = i + 2 < text.size() ? win::HexDigitValue(text[i + 2]) : -1;
                if (h1 >= 0 && h2 >= 0) {
                    value.push_back(static_cast<char>(h1 * 16 + h2));
                    i += 2;
                } else if (h1 < 0) {
                    // An escaped character that starts no hex pair stands for
                    // itself: a special, or any other (such as "\&"), as parsers
                    // of RFC 4514's form take it.
                    value.push_back(text[i + 1]);
                    ++i;
                } else {
                    reason = "bad escape in a value";
                    return false;
                }
                keep = value.size();
                continue;
            }
            if (c == '"' || c == ';' || c == '<' || c == '>') {
                reason = std::string("unescaped \"") + c + "\" in a value";
                return false;
            }
            value.push_back(c);
        }
        while (value.size() > keep && value.back() == ' ')
            value.pop_back();
        if (value.empty()) {
            reason = "empty value of \"" + std::string(type) + "\"";
            return false;
        }
        rdn.push_back({ClientType(type), std::move(value)});
        if (i >= text.size() || text[i] == ',') {
            OrderProductParts(rdn);
            dn.push_back(std::move(rdn));
            rdn.clear();
            if (i >= text.size())
                return true;
        }
        ++i; // past ',' or '+'
        if (i >= text.size()) {
            reason = "dn ends with a separator";
            return false;
        }
    }
}

int32_t ParseClientName(std::string_view text, ClientName& name) {
    name = ClientName{};
    if (text.size() > ZX_MAX_DN_BYTES)
        return ZX_ERR_DN_TOO_LONG;
    if (text == ZX_ROOT_NAME) {
        name.absolute = name.rootKeyword = true;
        return ZX_SUCCESS;
    }
    const std::string copy(text); // terminated, for character stepping
    const char* p = copy.c_str();
    if (*p == '.') {
        name.absolute = true;
        ++p;
    }
    if (*p == '\0')
        return ZX_SUCCESS; // "" (the name context itself) or "." (the top)
    for (;;) {
        Rdn rdn;
        Ava ava;
        std::string current;
        bool sawEquals = false;
        auto endAva = [&]() {
            if (current.empty() || (sawEquals && !ValidType(ava.type)))
                return false;
            ava.value = std::move(current);
            rdn.push_back(std::move(ava));
            ava = Ava{};
            current.clear();
            sawEquals = false;
            return true;
        };
        for (std::size_t len = CharLen(p); len != 0 && !(len == 1 && *p == '.'); len = CharLen(p)) {
            if (len == 1 && *p == '\\') {
                const std::size_t next = CharLen(p + 1);
                if (next == 0)
                    return ZX_ERR_INVALID_OBJECT_NAME;
                current.append(p + 1, next);
                p += 1 + next;
            } else if (len == 1 && *p == '+') {
                if (!endAva())
                    return ZX_ERR_INVALID_OBJECT_NAME;
                ++p;
            } else if (len == 1 && *p == '=' && !sawEquals) {
                ava.type = std::move(current);
                current.clear();
                sawEquals = true;
                ++p;
            } else {
                current.append(p, len);
                p += len;
            }
        }
        if (!endAva())
            return ZX_ERR_INVALID_OBJECT_NAME; // an empty component or value
        name.parts.push_back(std::move(rdn));
        if (*p == '\0')
            return ZX_SUCCESS;
        ++p; // the separating dot
        if (*p == '\0' || *p == '.') {
            // Trailing dots, each one level up; nothing may follow them.
            for (name.ups = 1; *p == '.'; ++p)
                ++name.ups;
            return *p == '\0' && !name.absolute ? ZX_SUCCESS : ZX_ERR_INVALID_OBJECT_NAME;
        }
    }
}

std::string FormatClientName(const Dn& dn, bool typeless) {
    if (dn.empty())
        return ZX_ROOT_NAME;
    std::string out;
    for (std::size_t c = 0; c < dn.size(); ++c) {
        if (c != 0)
            out.push_back('.');
        for (std::size_t a = 0; a < dn[c].size(); ++a) {
            if (a != 0)
                out.push_back('+');
            const Ava& ava = dn[c][a];
            if (!typeless && !ava.type.empty()) {
                out.append(ava.type);
                out.push_back('=');
            }
            const char* p = ava.value.c_str();
            for (std::size_t len = CharLen(p); len != 0; p += len, len = CharLen(p)) {
                if (len == 1 && (*p == '.' || *p == '\\' || *p == '+' || *p == '='))
                    out.push_back('\\');
                out.append(p, len);
            }
        }
    }
    if (out == ZX_ROOT_NAME)
        out.insert(0, 1, '\\'); // a component named "[Root]" is not the top
    return out;
}

} // namespace zx
