#pragma once
// The directory behind the client: the entries of an LDIF file, with the
// tree name of its root entry (or of the setting, for a file without one).
// A store never changes once read.

#include "names.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zx {

struct Entry {
    Rdn rdn;         // ANSI values, client types; empty for the root
    int parent = -1; // -1 for the root
    std::vector<int> children;
    std::string baseClass; // ANSI, chosen from the objectClass values
    std::uint32_t attributeCount = 0;
    int aliasTarget = -1; // the aliased entry of an alias
    bool container = false;
    // Children by the upper-cased values of their component.
    std::unordered_map<std::string, std::vector<int>> childIndex;
};

// Something of the file passed over without refusing it.
struct StoreWarning {
    int line = 0;
    std::string text;
};

class Store {
public:
    // Reads an LDIF file; a damaged one raises LdifError (line 0: the file
    // itself). `treeName` names the tree when the file has no root entry.
    static std::shared_ptr<const Store> Load(const std::string& path,
                                             const std::string& treeName = {});
    // The same from LDIF text.
    static std::shared_ptr<const Store> FromText(std::string_view text,
                                                 const std::string& treeName = {});

    const std::string& TreeName() const { return FTreeName; }
    const std::vector<StoreWarning>& Warnings() const { return FWarnings; }
    const Entry& At(int index) const { return FEntries[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(FEntries.size()); }
    static constexpr int Root = 0;

    // The entry of absolute components (-1 when none). Aliases met on the way
    // are followed when `dereference` is set; the last one only when
    // `dereferenceLast` is set too.
    int Find(const Dn& dn, bool dereference, bool dereferenceLast) const;
    // The entries below `parent` whose component matches `rdn`.
    int FindChild(int parent, const Rdn& rdn) const;
    // The components of an entry, leaf first.
    Dn FullDn(int index) const;

    // The upper-cased key of a component's values.
    static std::string KeyOf(const Rdn& rdn);

private:
    int FindBelow(int at, const Dn& dn, std::size_t remaining, bool dereference,
                  bool dereferenceLast) const;

    std::string FTreeName;
    std::vector<Entry> FEntries;
    std::vector<StoreWarning> FWarnings;
};

} // namespace zx
