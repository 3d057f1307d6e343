// Name conversions: a client name that parses is written back in a form
// that parses to the same components; LDAP dns never crash the reader.

#include "names.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool Same(const zx::Dn& a, const zx::Dn& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (std::size_t j = 0; j < a[i].size(); ++j) {
            if (a[i][j].type != b[i][j].type || a[i][j].value != b[i][j].value)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0; // client names are zero-terminated texts

    zx::ClientName name;
    if (zx::ParseClientName(text, name) == 0 && !name.parts.empty()) {
        const std::string written = zx::FormatClientName(name.parts, false);
        zx::ClientName again;
        if (written.size() <= 514 &&
            (zx::ParseClientName(written, again) != 0 || !Same(name.parts, again.parts)))
            __builtin_trap();
    }

    zx::Dn dn;
    std::string reason;
    if (zx::ParseLdapDn(text, dn, reason)) {
        for (const zx::Rdn& rdn : dn) {
            for (const zx::Ava& ava : rdn) {
                if (ava.type.empty() || ava.value.empty())
                    __builtin_trap();
            }
        }
    }
    return 0;
}
