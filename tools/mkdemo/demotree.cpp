/*
 * Builds an invented directory tree with products and catalogs, and spells names in LDAP and
 * client form. A Builder adds organisations, some fixed special entries, extra teams and at last
 * the products, which go into the containers collected in slots_. Entries refer to one another by
 * index into the entry list, so a parent must be added before its children. The choices come from
 * one random sequence: a draw added, removed or moved shifts the later ones and changes the demo
 * for the same seed. A name is a list of parts from the entry upwards, each with one or more
 * values.
 */
#include "tools/mkdemo/demotree.h"

#include "tools/mkdemo/demorandom.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <tuple>

namespace mkdemo {
namespace {

constexpr std::int32_t kNewestHour = 1796083200; // 2026-12-01 00:00:00 UTC
constexpr const char* kTreeName = "DEMO_TREE";

const std::array<const char*, 8> kOrganizations = {"Alderway",  "Brightmoor", "Corvane",
                                                   "Duskfield", "Eastmarch",  "Fenwick Hollow",
                                                   "Greyhaven", "Highmere"};
const std::array<const char*, 8> kDepartments = {"Sales",    "Engineering", "Finance",   "Support",
                                                 "Research", "Operations",  "Marketing", "Legal"};
const std::array<const char*, 5> kRegions = {"North", "South", "East", "West", "Central"};
const std::array<const char*, 10> kFirstNames = {"Ada",  "Bruno", "Chloe", "Dev",  "Edda",
                                                 "Femi", "Greta", "Hiro",  "Ines", "Jonas"};
const std::array<const char*, 10> kLastNames = {"Abbott", "Baptiste", "Castell", "Dorsey",
                                                "Eklund", "Farrow",   "Gallo",   "Hale",
                                                "Ibsen",  "Janssen"};

struct ProductLine {
    const char* publisher;
    const char* product;
    const char* version;
};

// Values with "." and "+" and "&" in them are on purpose: they need escaping
// in one name form or the other.
const std::array<ProductLine, 12> kProductLines = {{
    {"Vantor Systems", "Ledger Pro", "2.1"},
    {"Vantor Systems", "Ledger Pro", "3.0"},
    {"Vantor Systems", "Planner", "11"},
    {"Quillsoft", "Ink Studio", "1.0"},
    {"Quillsoft", "Ink Studio", "1.5"},
    {"Quillsoft", "C++ Forge", "7"},
    {"Brightline Labs", "Spectra", "4"},
    {"Brightline Labs", "Spectra Lite", "4"},
    {"Orbis Data", "Atlas DB", "9.2"},
    {"Orbis Data", "Atlas Reports", "9.2"},
    {"Orbis Data", "Atlas Reports", "10"},
    {"Kettle & Finch", "Brew", "2026"},
}};

// Good for one Build: the directory is moved out at the end, and the index lists would no longer
// fit it.
class Builder {
public:
    Builder(std::uint64_t seed, int containers) : rng_(seed), containers_(containers) {
        dir_.treeName = kTreeName;
        dir_.time = kNewestHour;
        dir_.seed = seed;
    }

    DemoDirectory Build() {
        // The root gets index 0 and an empty name; what is added with parent 0 hangs directly
        // below it.
        Add(-1, {}, {"Tree"}, {{"treeName", kTreeName}});
        // Fewer than 2000 products give 3 organisations, 2000 give 4, and 10000 or more give 8. At
        // least two are needed further down, where orgs[1] and firstUnits_[1] are used.
        const int organizations = std::min<int>(kOrganizations.size(), 3 + containers_ / 2000);
        std::vector<int> orgs;
        for (int i = 0; i < organizations; ++i)
            orgs.push_back(
                AddOrganization(Add(0, {{"o", kOrganizations[i]}}, Container("Organization"))));

        // A country with an organisation and a locality below it; a unit whose
        // name holds a dot; names that are not plain ASCII.
        int country = Add(0, {{"c", "DE"}}, Container("Country"));
        int lindqvist = Add(country, {{"o", "Lindqvist Werke"}}, Container("Organization"));
        int zurich = Add(lindqvist, {{"l", "Z\xc3\xbcrich"}}, Container("Locality"));
        AddUser(zurich, "J\xc3\xbcrgen Wei\xc3\x9f");
        slots_.push_back(Add(zurich, {{"ou", "Labor"}}, Container("Organizational Unit")));
        int rd = Add(orgs[0], {{"ou", "R.D"}}, Container("Organizational Unit"));
        slots_.push_back(rd);
        slots_.push_back(Add(rd, {{"ou", "Prototypes"}}, Container("Organizational Unit")));

        // An alias of a container, and the two catalogs.
        const int aliased = firstUnits_[0];
        Add(orgs[1], {{"cn", dir_.entries[aliased].dn.front().front().value + " Alias"}},
            {"Top", "Alias"}, {{"aliasedObjectName", LdapName(dir_.entries[aliased].dn)}});
        dir_.catalogs.push_back({Add(orgs[0], {{"cn", "Master Catalog"}},
                                     {"Top", "KDSCat:Catalog", "KDSCat:Master Catalog"}),
                                 -1});
        dir_.catalogs.push_back({Add(firstUnits_[1], {{"cn", "Slave Catalog"}},
                                     {"Top", "KDSCat:Catalog", "KDSCat:Slave Catalog"}),
                                 orgs[1]});

        // Teams come first because AddProduct draws from slots_, which must be complete by then.
        AddTeams();
        for (int k = 0; k < containers_; ++k)
            AddProduct(k);
        return std::move(dir_);
    }

private:
    static std::vector<std::string> Container(const char* baseClass) { return {"Top", baseClass}; }

    // Appends an entry and returns its index, which stays valid while the vector grows, unlike a
    // reference. The name is the entry's own part followed by the parent's full name; with parent
    // -1 it stays empty and rdn is dropped.
    int Add(int parent, Rdn rdn, std::vector<std::string> classes,
            std::vector<std::pair<std::string, std::string>> attributes = {}) {
        DemoEntry entry;
        if (parent >= 0) {
            entry.dn.push_back(std::move(rdn));
            const Dn& above = dir_.entries[parent].dn;
            entry.dn.insert(entry.dn.end(), above.begin(), above.end());
        }
        entry.objectClasses = std::move(classes);
        entry.attributes = std::move(attributes);
        dir_.entries.push_back(std::move(entry));
        return static_cast<int>(dir_.entries.size()) - 1;
    }

    void AddUser(int parent, const std::string& name) {
        Add(parent, {{"cn", name}}, {"Top", "Person", "User"});
    }

    std::string RandomPerson() {
        return std::string(kFirstNames[rng_.Between(0, kFirstNames.size() - 1)]) + " " +
               kLastNames[rng_.Between(0, kLastNames.size() - 1)];
    }

    // An organisation with three to five departments, some with regions and
    // labs below them: units up to three levels deep.
    int AddOrganization(int org) {
        slots_.push_back(org);
        std::vector<const char*> departments(kDepartments.begin(), kDepartments.end());
        // A Fisher-Yates shuffle drawing on rng_. Taking the first count items afterwards gives
        // different departments, so no two of these siblings share a name.
        for (std::size_t i = departments.size() - 1; i > 0; --i)
            std::swap(departments[i], departments[rng_.Between(0, static_cast<int>(i))]);
        const int count = rng_.Between(3, 5);
        for (int d = 0; d < count; ++d) {
            int unit = Add(org, {{"ou", departments[d]}}, Container("Organizational Unit"));
            if (d == 0)
                firstUnits_.push_back(unit);
            departments_.push_back(unit);
            slots_.push_back(unit);
            std::set<std::string> people;
            for (int u = rng_.Between(1, 2); u > 0; --u) {
                std::string person = RandomPerson();
                // A person drawn twice would give two entries of the same name, so the second is
                // left out and the unit gets one user.
                if (people.insert(person).second)
                    AddUser(unit, person);
            }
            const int regions = rng_.Between(0, 2);
            for (int r = 0; r < regions; ++r) {
                // Steps through the regions so that two in one unit differ: department 4 gets
                // Central, then wraps round to North.
                int region = Add(unit, {{"ou", kRegions[(d + r) % kRegions.size()]}},
                                 Container("Organizational Unit"));
                slots_.push_back(region);
                if (rng_.Chance(0.5)) {
                    slots_.push_back(Add(region, {{"ou", "Lab " + std::to_string(r + 1)}},
                                         Container("Organizational Unit")));
                }
            }
        }
        return org;
    }

    // Larger demos get more units, so that each holds a handful of products.
    void AddTeams() {
        // For 600 products this asks for 101 containers, about six products to each. When there
        // are enough already, no team is added. The number t rises across all departments, so team
        // names stay unique.
        const int wanted = containers_ / 6 + 1;
        for (int t = 1; static_cast<int>(slots_.size()) < wanted; ++t) {
            int department = departments_[(t - 1) % departments_.size()];
            char name[16];
            std::snprintf(name, sizeof name, "Team %03d", t);
            slots_.push_back(Add(department, {{"ou", name}}, Container("Organizational Unit")));
        }
    }

    void AddProduct(int k) {
        const int parent = slots_[rng_.Between(0, static_cast<int>(slots_.size()) - 1)];
        const int first = rng_.Between(0, kProductLines.size() - 1);
        ProductLine line{};
        std::string version;
        // The first free line in this unit; when all are taken, a new patch level.
        for (int attempt = 0;; ++attempt) {
            // Tries the twelve lines in turn from a random one. From attempt 12 on a suffix is
            // added, so 2.1 becomes 2.1.1, and from attempt 24 on 2.1.2, until a free version
            // turns up.
            line = kProductLines[(first + attempt) % kProductLines.size()];
            version = line.version;
            if (attempt >= static_cast<int>(kProductLines.size()))
                version += "." + std::to_string(attempt / kProductLines.size());
            // The key holds the unit but not the prefix drawn below, so a product may recur in
            // other units, but not with the same version in one.
            if (taken_.insert({parent, line.publisher, line.product, version}).second)
                break;
        }
        const bool typed = rng_.Chance(0.7);
        const std::string prefix = typed ? "KLS:" : "";
        Rdn rdn = {{prefix + "Publisher", line.publisher},
                   {prefix + "Product", line.product},
                   {prefix + "Version", version}};
        const char* baseClass = rng_.Chance(0.15) ? "KLSProduct" : "KLS:Product Container";
        DemoProduct product{Add(parent, std::move(rdn), {"Top", baseClass}), line.publisher,
                            line.product, version, PlanUsage(k)};
        dir_.products.push_back(std::move(product));
    }

    // Roles go by position, so that even a small demo has each of them.
    UsagePlan PlanUsage(int k) {
        UsagePlan plan;
        // Products 5, 22, 39 and so on get no usage row in the store; 3, 16, 29 and so on are
        // unlimited.
        plan.fetchable = k % 17 != 5;
        plan.unlimited = k % 13 == 3;
        const bool full = containers_ <= 1000 ? k % 5 == 0 : k % 250 == 0;
        // Above 1000 products only every 250th gets the full 396 days, or 9504 hours; the others
        // get 7 to 45 days, which limits the data.
        plan.days =
            full ? 396 : (containers_ <= 1000 ? rng_.Between(30, 396) : rng_.Between(7, 45));
        plan.installed = rng_.Between(5, 250);
        plan.load = rng_.Between(55, 95) / 100.0;
        const int hours = plan.days * 24;
        if (rng_.Chance(0.4))
            plan.purchaseHour = rng_.Between(hours / 4, hours * 3 / 4);
        // An unlimited product has no limit to exceed: number 16 fits both patterns and stays
        // without an over-limit run.
        if (k % 7 == 2 && !plan.unlimited) {
            // A history of 7 days has 168 hours, and 168 - 240 is below 24. The max then makes the
            // range 24 to 24, since Between needs lo not above hi. The run of at most 120 hours
            // still ends within the series: 24 + 120 = 144.
            plan.overLimitStart = rng_.Between(24, std::max(24, hours - 240));
            plan.overLimitHours = rng_.Between(6, 120);
        }
        return plan;
    }

    DemoRandom rng_;
    int containers_;
    DemoDirectory dir_;
    std::vector<int> slots_;       // containers that may hold products
    std::vector<int> departments_; // first-level units
    std::vector<int> firstUnits_;  // the first unit of each organisation
    std::set<std::tuple<int, std::string, std::string, std::string>> taken_;
};

// Characters that need a backslash anywhere in a value; LdapName itself handles a leading # or
// space and a trailing space.
bool NeedsLdapEscape(char c) {
    return c == ',' || c == '+' || c == '"' || c == '\\' || c == '<' || c == '>' || c == ';' ||
           c == '=';
}

} // namespace

DemoDirectory BuildDemoDirectory(std::uint64_t seed, int containers) {
    return Builder(seed, containers).Build();
}

// Commas join the parts and plus signs the values within a part. The product C++ Forge becomes
// C\+\+ Forge, while the dot in R.D stays as it is. An empty name gives an empty text.
std::string LdapName(const Dn& dn) {
    std::string text;
    for (std::size_t i = 0; i < dn.size(); ++i) {
        if (i)
            text += ',';
        for (std::size_t j = 0; j < dn[i].size(); ++j) {
            if (j)
                text += '+';
            const std::string& value = dn[i][j].value;
            text += dn[i][j].type + "=";
            for (std::size_t c = 0; c < value.size(); ++c) {
                const bool edge = (c == 0 && (value[c] == '#' || value[c] == ' ')) ||
                                  (c + 1 == value.size() && value[c] == ' ');
                if (edge || NeedsLdapEscape(value[c]))
                    text += '\\';
                text += value[c];
            }
        }
    }
    return text;
}

// Here the dot separates parts and is escaped, while a comma stays bare: R.D below Alderway
// becomes OU=R\.D.O=Alderway. The root has no parts and gets a text of its own.
std::string ClientName(const Dn& dn) {
    if (dn.empty())
        return "[Root]";
    std::string text;
    for (std::size_t i = 0; i < dn.size(); ++i) {
        if (i)
            text += '.';
        for (std::size_t j = 0; j < dn[i].size(); ++j) {
            if (j)
                text += '+';
            std::string type = dn[i][j].type;
            // The client spells the common naming types in capitals.
            static const std::array<const char*, 5> common = {"cn", "ou", "o", "c", "l"};
            for (const char* t : common) {
                if (type == t)
                    std::transform(type.begin(), type.end(), type.begin(), ::toupper);
            }
            text += type + "=";
            for (char c : dn[i][j].value) {
                if (c == '.' || c == '\\' || c == '+' || c == '=')
                    text += '\\';
                text += c;
            }
        }
    }
    return text;
}

} // namespace mkdemo
