#pragma once
// The demo directory as a model: entries in tree order (every parent before
// its children), the product containers with the plan of their usage
// history, and the catalogs with their scopes. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mkdemo {

struct Ava {
    std::string type; // as written in the directory file: "ou", "KLS:Publisher"
    std::string value;
    bool operator==(const Ava&) const = default;
};
using Rdn = std::vector<Ava>;
using Dn = std::vector<Rdn>; // leaf first; empty for the root

struct DemoEntry {
    Dn dn;
    std::vector<std::string> objectClasses;                      // the last one is the base class
    std::vector<std::pair<std::string, std::string>> attributes; // besides objectClass
    const std::string& baseClass() const { return objectClasses.back(); }
};

// How a product container's hourly history is drawn.
struct UsagePlan {
    bool fetchable = true;   // false: the usage store has no row for it
    bool unlimited = false;  // installed -1 throughout
    int days = 0;            // length of the history
    int installed = 0;       // licences installed at the newest hour
    int purchaseHour = -1;   // before this hour (counting back) fewer were installed
    int overLimitStart = -1; // hours of use beyond the licences, counting back
    int overLimitHours = 0;
    double load = 0; // share of the licences used at the peak of a work day
};

struct DemoProduct {
    int entry; // index into DemoDirectory::entries
    std::string publisher, product, version;
    UsagePlan usage;
};

struct DemoCatalog {
    int entry;
    int scope; // index of the container it indexes with all below it; -1: the whole tree
};

struct DemoDirectory {
    std::string treeName;
    std::int32_t time = 0; // UTC seconds of the newest hour of every history
    std::uint64_t seed = 0;
    std::vector<DemoEntry> entries; // entries[0] is the root
    std::vector<DemoProduct> products;
    std::vector<DemoCatalog> catalogs;
};

// The whole demo directory for `seed` with `containers` product containers.
DemoDirectory BuildDemoDirectory(std::uint64_t seed, int containers);

// The entry's name in the LDAP form of the directory file (RFC 4514).
std::string LdapName(const Dn& dn);
// The entry's full name in the client's dotted typed form ("[Root]" for the root).
std::string ClientName(const Dn& dn);

} // namespace mkdemo
