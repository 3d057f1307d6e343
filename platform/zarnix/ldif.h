#pragma once
// Reader of LDIF content records (RFC 2849): comments, folded lines,
// "attr: value", "attr:: base64" and "attr:< URL" lines, records separated
// by blank lines. Values stay as written until a reader asks for their text,
// so that attributes nobody reads (photos, certificates) are never decoded.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

struct LdifAttribute {
    enum class Form { Text, Base64, Url };
    std::string type;
    std::string value; // as written: the text, the base64 or the URL
    Form form = Form::Text;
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

struct LdifContent {
    std::vector<LdifRecord> records;
    // The first "ref:" line of each search reference: a part of the
    // directory that a search tool found held by another server.
    std::vector<LdifAttribute> references;
};

// The records of an LDIF text; a malformed one raises LdifError with its line.
// A byte-order mark at the start and the result lines that a search tool
// writes after the entries ("search:", "result: 0 Success") are passed over,
// and so are its search references, which are listed apart.
LdifContent ParseLdif(std::string_view text);

// The UTF-8 text of a value; raises LdifError for bad base64, bytes that are
// not UTF-8, or a value given by URL (which is never opened).
std::string TextOf(const LdifAttribute& attribute);

} // namespace zx
