#pragma once
// Reader of LDIF content records (RFC 2849): comments, folded lines,
// "attr: value" and "attr:: base64" lines, records separated by blank lines.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

struct LdifAttribute {
    std::string type;
    std::string value; // UTF-8
    int line = 0;
};

struct LdifRecord {
    std::string dn; // UTF-8, LDAP form
    int line = 0;   // line of the dn
    std::vector<LdifAttribute> attributes;
};

class LdifError : public std::runtime_error {
public:
    LdifError(int line, const std::string& reason) : std::runtime_error(reason), FLine(line) {}
    int Line() const noexcept { return FLine; }

private:
    int FLine;
};

// The records of an LDIF text; a malformed one raises LdifError with its line.
std::vector<LdifRecord> ParseLdif(std::string_view text);

} // namespace zx
