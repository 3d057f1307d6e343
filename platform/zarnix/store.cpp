#include "store.h"

#include "charstep.h"
#include "ldif.h"
#include "win/asciicase.h"
#include "win/codepage.h"
#include "zxdir.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace zx {
namespace {

// The classes the system knows, in its own spelling; the first ones are the
// classes whose entries hold others even when the file lists none below them.
constexpr const char* kKnownClasses[] = {"Tree",
                                         "Country",
                                         "Organization",
                                         "Organizational Unit",
                                         "Locality",
                                         "KLS:Product Container",
                                         "KLSProduct",
                                         "KDSCat:Master Catalog",
                                         "KDSCat:Slave Catalog",
                                         "KDSCat:Catalog",
                                         "User",
                                         "Alias"};
constexpr std::size_t kContainerClasses = 7;

// The system's spelling of a class it knows, whichever spelling the file
// has; null for any other class.
const char* KnownClass(std::string_view cls) {
    static const auto keys = [] {
        std::array<std::string, std::size(kKnownClasses)> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = SchemaKey(kKnownClasses[i]);
        return all;
    }();
    const std::string key = SchemaKey(cls);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (key == keys[i])
            return kKnownClasses[i];
    }
    return nullptr;
}

bool IsContainerClass(const std::string& cls) {
    for (std::size_t i = 0; i < kContainerClasses; ++i) {
        if (win::SameAsciiNoCase(cls, kKnownClasses[i]))
            return true;
    }
    return false;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The base class among the objectClass values, whatever their order: the
// last class the system knows, else the last one other than "top".
std::string BaseClassOf(const std::vector<std::string>& values) {
    const char* known = nullptr;
    std::string other;
    for (const std::string& value : values) {
        if (const char* k = KnownClass(value))
            known = k;
        else if (!win::SameAsciiNoCase(value, "top"))
            other = value;
    }
    if (known != nullptr)
        return known;
    return other.empty() && !values.empty() ? values.back() : other;
}

// The class of an entry that the file lacks above its entries (the base of
// an exported subtree has its parents elsewhere), by its naming type.
std::string ClassOfMissingParent(const Rdn& rdn) {
    const std::string& type = rdn.front().type;
    if (type == "O")
        return "Organization";
    if (type == "C")
        return "Country";
    if (type == "L")
        return "Locality";
    return "Organizational Unit";
}

// A UTF-8 text folded for comparison without case.
std::string Folded(const std::string& utf8) {
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                .toCaseFolded()
                .toUtf8()
                .toStdString();
    }
    std::string folded = utf8;
    std::transform(folded.begin(), folded.end(), folded.begin(), win::AsciiLower);
    return folded;
}

// Key of a full dn, from the file's own (UTF-8) names: parents, alias targets
// and duplicates are found by it, however the names convert to the code page.
std::string DnKey(Dn::const_iterator from, Dn::const_iterator to) {
    std::string key;
    for (; from != to; ++from) {
        for (const Ava& ava : *from) {
            key += Folded(ava.type);
            key += '\x1F';
            key += Folded(ava.value);
            key += '\x1E';
        }
        key += '\x1D';
    }
    return key;
}

// A UTF-8 text in the current code page; plain ASCII is the same in both.
std::string Ansi(const std::string& utf8) {
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return win::AnsiFromUtf8(utf8);
    }
    return utf8;
}

// A base class in the current code page, as the client's calls report it.
std::string AnsiClass(const std::string& utf8, int line) {
    std::string cls = Ansi(utf8);
    if (cls.size() > ZX_MAX_CLASS_BYTES)
        throw LdifError(line, "class name longer than 65 bytes");
    return cls;
}

Rdn AnsiRdn(Rdn rdn) {
    for (Ava& ava : rdn)
        ava.value = Ansi(ava.value);
    return rdn;
}

Dn AnsiDn(const Dn& dn) {
    Dn ansi;
    ansi.reserve(dn.size());
    for (const Rdn& rdn : dn)
        ansi.push_back(AnsiRdn(rdn));
    return ansi;
}

// A dn as a message quotes it: a long one by its start only, cut between
// characters.
std::string Quoted(const std::string& dn) {
    constexpr std::size_t kShown = 80;
    if (dn.size() <= kShown)
        return "\"" + dn + "\"";
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(dn[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + dn.substr(0, cut) + "...\" (" + std::to_string(dn.size()) + " bytes)";
}

const LdifAttribute* AttributeOf(const LdifRecord& record, const char* type) {
    for (const LdifAttribute& attr : record.attributes) {
        if (win::SameAsciiNoCase(attr.type, type))
            return &attr;
    }
    return nullptr;
}

// An entry while the file is read.
struct Pending {
    Dn dn;                              // UTF-8 values, leaf first
    Rdn leaf;                           // ANSI values
    std::string key;                    // DnKey of dn
    int parent = -1;                    // -1: the root
    std::string baseClass;              // UTF-8
    std::uint32_t attributeCount = 0;   // distinct attribute types
    const LdifRecord* record = nullptr; // none for a missing parent
    int aliasTarget = -1;               // or kRootTarget
    bool skipped = false;               // an alias that resolves nowhere
};

constexpr int kRootTarget = -2; // an alias of the root

// The base class and the number of attribute types of a record. Only the
// objectClass values are read: the others may hold anything (photos,
// certificates, values by URL) and stay as written.
void ReadAttributes(const LdifRecord& record, std::string& baseClass, std::uint32_t& count) {
    std::vector<std::string> classes;
    std::vector<std::string> types;
    for (const LdifAttribute& attr : record.attributes) {
        if (win::SameAsciiNoCase(attr.type, "objectClass")) {
            std::string cls = Trimmed(TextOf(attr));
            if (!cls.empty())
                classes.push_back(std::move(cls));
        }
        if (std::find_if(types.begin(), types.end(), [&](const std::string& t) {
                return win::SameAsciiNoCase(t, attr.type);
            }) == types.end())
            types.push_back(attr.type);
    }
    baseClass = BaseClassOf(classes);
    count = static_cast<std::uint32_t>(types.size());
    if (baseClass.empty())
        throw LdifError(record.line, "entry " + Quoted(record.dn) + " has no objectClass");
}

bool IsAlias(const Pending& entry) {
    return win::SameAsciiNoCase(entry.baseClass, "Alias");
}

} // namespace

std::string Store::KeyOf(const Rdn& rdn) {
    std::string key;
    for (const Ava& ava : rdn) {
        key += UpperText(ava.value);
        key += '\x1E';
    }
    return key;
}

std::shared_ptr<const Store> Store::Load(const std::string& path, const std::string& treeName) {
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw LdifError(0, "cannot open: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LdifError(0, "cannot read: " + file.errorString().toStdString());
    return FromText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    treeName);
}

std::shared_ptr<const Store> Store::FromText(std::string_view text, const std::string& treeName) {
    const LdifContent content = ParseLdif(text);
    const std::vector<LdifRecord>& records = content.records;
    auto store = std::make_shared<Store>();
    for (const LdifAttribute& reference : content.references)
        store->FWarnings.push_back(
            {reference.line, "search reference " + Quoted(TextOf(reference)) +
                                 " passed over: that part of the directory lives on another "
                                 "server and is not in the file"});
    const LdifRecord* root = nullptr;
    std::vector<Pending> pending;
    std::unordered_map<std::string, int> byKey;

    for (const LdifRecord& record : records) {
        Dn dn;
        std::string reason;
        if (!ParseLdapDn(record.dn, dn, reason))
            throw LdifError(record.line, "dn " + Quoted(record.dn) + " does not parse: " + reason);
        if (dn.empty()) {
            if (root != nullptr)
                throw LdifError(record.line, "a second root entry");
            root = &record;
            continue;
        }
        // The names of the parents it implies are parts of this one, so this
        // one check covers them, before a deep name has them made.
        Dn ansi = AnsiDn(dn);
        if (FormatClientName(ansi, false).size() > ZX_MAX_DN_BYTES)
            throw LdifError(record.line,
                            "the name of " + Quoted(record.dn) + " is longer than 514 bytes");
        Pending entry;
        entry.leaf = std::move(ansi.front());
        entry.key = DnKey(dn.begin(), dn.end());
        entry.dn = std::move(dn);
        entry.record = &record;
        ReadAttributes(record, entry.baseClass, entry.attributeCount);
        if (!byKey.emplace(entry.key, static_cast<int>(pending.size())).second)
            throw LdifError(record.line, "a second entry " + Quoted(record.dn));
        pending.push_back(std::move(entry));
    }

    // Parents; one the file lacks is supplied as a plain container, which
    // finds its own parent in turn.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].dn.size() == 1)
            continue;
        // Keys run leaf first, so the parent's key is this one without the leaf's part.
        const Dn& dn = pending[i].dn;
        std::string key = pending[i].key.substr(DnKey(dn.begin(), dn.begin() + 1).size());
        const auto [it, added] = byKey.emplace(key, static_cast<int>(pending.size()));
        pending[i].parent = it->second;
        if (added) {
            Pending parent;
            parent.dn.assign(dn.begin() + 1, dn.end());
            parent.leaf = AnsiRdn(parent.dn.front());
            parent.key = std::move(key);
            parent.baseClass = ClassOfMissingParent(parent.dn.front());
            pending.push_back(std::move(parent));
        }
    }

    // Aliases. One whose target is not in the file (an export of part of a
    // directory) is left out with a warning.
    for (Pending& entry : pending) {
        if (entry.parent >= 0 && IsAlias(pending[static_cast<std::size_t>(entry.parent)]))
            throw LdifError(entry.record != nullptr ? entry.record->line : 0,
                            "an entry below an alias");
        if (entry.record == nullptr || !IsAlias(entry))
            continue;
        const LdifRecord& record = *entry.record;
        const LdifAttribute* target = AttributeOf(record, "aliasedObjectName");
        if (target == nullptr) {
            entry.skipped = true;
            store->FWarnings.push_back({record.line, "alias " + Quoted(record.dn) +
                                                         " without aliasedObjectName left out"});
            continue;
        }
        const std::string targetText = TextOf(*target);
        Dn targetDn;
        std::string reason;
        if (!ParseLdapDn(targetText, targetDn, reason))
            throw LdifError(target->line, "aliasedObjectName does not parse: " + reason);
        if (targetDn.empty()) {
            entry.aliasTarget = kRootTarget;
            continue;
        }
        const auto found = byKey.find(DnKey(targetDn.begin(), targetDn.end()));
        if (found == byKey.end()) {
            entry.skipped = true;
            store->FWarnings.push_back({target->line, "alias " + Quoted(record.dn) +
                                                          " left out: " + Quoted(targetText) +
                                                          " is not in the file"});
            continue;
        }
        if (IsAlias(pending[static_cast<std::size_t>(found->second)]))
            throw LdifError(record.line, "alias of an alias");
        entry.aliasTarget = found->second;
    }

    // The entries, the root first and then in file order.
    std::vector<int> entryOf(pending.size(), -1);
    store->FEntries.emplace_back();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i].skipped) {
            entryOf[i] = static_cast<int>(store->FEntries.size());
            store->FEntries.emplace_back();
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& from = pending[i];
        if (from.skipped)
            continue;
        Entry& entry = store->FEntries[static_cast<std::size_t>(entryOf[i])];
        const int line = from.record != nullptr ? from.record->line : 0;
        entry.rdn = std::move(from.leaf);
        entry.parent = from.parent < 0 ? Root : entryOf[static_cast<std::size_t>(from.parent)];
        entry.baseClass = AnsiClass(from.baseClass, line);
        entry.attributeCount = from.attributeCount;
        if (from.aliasTarget == kRootTarget)
            entry.aliasTarget = Root;
        else if (from.aliasTarget >= 0)
            entry.aliasTarget = entryOf[static_cast<std::size_t>(from.aliasTarget)];
    }

    // The root: its own record, or the tree name of the setting.
    Entry& rootEntry = store->FEntries[Root];
    if (root != nullptr) {
        std::string rootClass;
        ReadAttributes(*root, rootClass, rootEntry.attributeCount);
        rootEntry.baseClass = AnsiClass(rootClass, root->line);
        if (const LdifAttribute* name = AttributeOf(*root, "treeName"))
            store->FTreeName = Ansi(TextOf(*name));
    } else {
        rootEntry.baseClass = "Tree";
    }
    if (store->FTreeName.empty())
        store->FTreeName = treeName;
    if (store->FTreeName.empty() && root == nullptr)
        throw LdifError(0, "no root entry (an entry with an empty dn) and no tree name "
                           "(ZX_TREE_NAME) to take instead");
    if (store->FTreeName.empty() || store->FTreeName.size() > ZX_MAX_TREE_BYTES)
        throw LdifError(root != nullptr ? root->line : 0,
                        "the tree name must be 1 to 32 bytes (treeName of the root entry, or "
                        "ZX_TREE_NAME)");

    for (std::size_t i = 1; i < store->FEntries.size(); ++i) {
        Entry& entry = store->FEntries[i];
        Entry& parent = store->FEntries[static_cast<std::size_t>(entry.parent)];
        parent.children.push_back(static_cast<int>(i));
        parent.childIndex[KeyOf(entry.rdn)].push_back(static_cast<int>(i));
    }
    for (Entry& entry : store->FEntries)
        entry.container = IsContainerClass(entry.baseClass) || !entry.children.empty();
    return store;
}

int Store::FindChild(int parent, const Rdn& rdn) const {
    const Entry& p = At(parent);
    const auto it = p.childIndex.find(KeyOf(rdn));
    if (it == p.childIndex.end())
        return -1;
    for (int child : it->second) {
        if (SameRdn(rdn, At(child).rdn))
            return child;
    }
    return -1;
}

int Store::Find(const Dn& dn, bool dereference, bool dereferenceLast) const {
    return FindBelow(Root, dn, dn.size(), dereference, dereferenceLast);
}

// Siblings whose names read the same in the code page (names outside it)
// are tried in turn, so that a full name reaches the entry that has it.
int Store::FindBelow(int at, const Dn& dn, std::size_t remaining, bool dereference,
                     bool dereferenceLast) const {
    if (remaining == 0)
        return at;
    const Rdn& rdn = dn[remaining - 1];
    const bool last = remaining == 1;
    const auto it = At(at).childIndex.find(KeyOf(rdn));
    if (it == At(at).childIndex.end())
        return -1;
    for (const int child : it->second) {
        if (!SameRdn(rdn, At(child).rdn))
            continue;
        int next = child;
        if (At(child).aliasTarget >= 0) {
            if (!dereference) {
                if (last)
                    return child;
                continue;
            }
            if (!last || dereferenceLast)
                next = At(child).aliasTarget;
        }
        const int found = FindBelow(next, dn, remaining - 1, dereference, dereferenceLast);
        if (found >= 0)
            return found;
    }
    return -1;
}

Dn Store::FullDn(int index) const {
    Dn dn;
    for (int at = index; at > Root; at = At(at).parent)
        dn.push_back(At(at).rdn);
    return dn;
}

} // namespace zx
