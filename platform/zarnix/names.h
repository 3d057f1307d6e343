#pragma once
// Distinguished names in the two forms the client meets: the LDAP form of the
// directory file (RFC 4514, UTF-8) and the client's dotted form (ANSI code
// page). Both parse into the same components, leaf first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

struct Ava {
    std::string type; // empty: no type given
    std::string value;
};
using Rdn = std::vector<Ava>; // values of one component, joined by "+"
using Dn = std::vector<Rdn>;  // leaf first

// Parses an LDAP dn; false with a reason when it does not parse. Values keep
// their bytes (UTF-8); every value has a type, in the client's spelling. The
// values of a product's component come publisher, product, version, in
// whatever order the text has them (a directory server may sort them); other
// components keep the text's order.
bool ParseLdapDn(std::string_view text, Dn& dn, std::string& reason);

// A name in the client's form.
struct ClientName {
    Dn parts;
    bool absolute = false;    // a leading "." or "[Root]"
    bool rootKeyword = false; // the name was "[Root]"
    std::size_t ups = 0;      // trailing dots: levels above the name context
};

// Parses a client name, stepping by whole characters of the current code
// page; returns 0 or a directory status.
int32_t ParseClientName(std::string_view text, ClientName& name);

// The client form of components: "TYPE=value" joined by "+" and ".", with
// "\" before ".", "\", "+" and "=" inside values; types left out when
// typeless. No components give "[Root]".
std::string FormatClientName(const Dn& dn, bool typeless);

// Components that name the same thing: the same values, compared without
// case, in the same order, with the same types where both give one.
bool SameRdn(const Rdn& a, const Rdn& b);

// The key of a class or attribute type name: lower case, without blanks,
// colons and hyphens. The directory's own names and those a directory server
// can hold (letters, digits and hyphens only) share it, so
// "klsProductContainer" is "KLS:Product Container" and "organizationalUnit"
// is "Organizational Unit".
std::string SchemaKey(std::string_view name);

// The client's spelling of an LDAP attribute type (cn -> CN, klsPublisher ->
// KLS:Publisher, product -> Product, ...); any other type as it stands.
std::string ClientType(std::string_view type);

} // namespace zx
