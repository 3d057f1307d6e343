#include "store.h"

#include "charstep.h"
#include "ldif.h"
#include "win/codepage.h"
#include "zxdir.h"

#include <QFile>
#include <algorithm>
#include <unordered_map>

namespace zx {
namespace {

// Classes whose entries hold others even when the file lists none below them.
bool IsContainerClass(const std::string& cls) {
    static const char* const classes[] = {"Tree",         "Country",
                                          "Organization", "Organizational Unit",
                                          "Locality",     "KLS:Product Container",
                                          "KLSProduct"};
    for (const char* c : classes) {
        if (SameTextNoCase(cls, c))
            return true;
    }
    return false;
}

// Key of a full dn for finding parents and alias targets while reading.
std::string DnKey(const Dn& dn) {
    std::string key;
    for (const Rdn& rdn : dn) {
        for (const Ava& ava : rdn) {
            key += UpperText(ava.type);
            key += '\x1F';
            key += UpperText(ava.value);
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

// An LDAP dn with its values in the current code page.
bool ParseAnsiDn(std::string_view text, Dn& dn, std::string& reason) {
    if (!ParseLdapDn(text, dn, reason))
        return false;
    for (Rdn& rdn : dn) {
        for (Ava& ava : rdn)
            ava.value = Ansi(ava.value);
    }
    return true;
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

std::shared_ptr<const Store> Store::Load(const std::string& path) {
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw LdifError(0, "cannot open: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LdifError(0, "cannot read: " + file.errorString().toStdString());
    return FromText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::shared_ptr<const Store> Store::FromText(std::string_view text) {
    const std::vector<LdifRecord> records = ParseLdif(text);
    auto store = std::make_shared<Store>();
    std::vector<Dn> dns;                 // components of each entry
    std::vector<const LdifRecord*> from; // its record
    std::unordered_map<std::string, int> byDn;
    std::vector<std::string> parentKeys{std::string()};
    store->FEntries.emplace_back(); // the root, filled from its record
    dns.emplace_back();
    from.push_back(nullptr);
    byDn[DnKey({})] = Root;

    for (const LdifRecord& record : records) {
        Dn dn;
        std::string reason;
        if (!ParseAnsiDn(record.dn, dn, reason))
            throw LdifError(record.line, "dn \"" + record.dn + "\" does not parse: " + reason);
        int index = Root;
        if (!dn.empty()) {
            std::string key = DnKey(dn);
            // Keys run leaf first, so the parent's key is this one without the leaf's part.
            parentKeys.push_back(key.substr(DnKey({dn.front()}).size()));
            const auto [it, added] = byDn.emplace(std::move(key), static_cast<int>(dns.size()));
            if (!added)
                throw LdifError(record.line, "a second entry \"" + record.dn + "\"");
            index = it->second;
            store->FEntries.emplace_back();
            dns.push_back(dn);
            from.push_back(&record);
        } else {
            if (from[Root] != nullptr)
                throw LdifError(record.line, "a second root entry");
            from[Root] = &record;
        }
        Entry& entry = store->FEntries[static_cast<std::size_t>(index)];
        std::vector<std::string> types;
        for (const LdifAttribute& attr : record.attributes) {
            if (SameTextNoCase(attr.type, "objectClass"))
                entry.baseClass = Ansi(attr.value);
            if (std::find_if(types.begin(), types.end(), [&](const std::string& t) {
                    return SameTextNoCase(t, attr.type);
                }) == types.end())
                types.push_back(attr.type);
        }
        entry.attributeCount = static_cast<std::uint32_t>(types.size());
        if (entry.baseClass.empty())
            throw LdifError(record.line, "entry \"" + record.dn + "\" has no objectClass");
        if (entry.baseClass.size() > ZX_MAX_CLASS_BYTES)
            throw LdifError(record.line, "class name longer than 65 bytes");
        if (!dn.empty())
            entry.rdn = dn.front();
    }

    const LdifRecord* root = from[Root];
    if (root == nullptr)
        throw LdifError(0, "no root entry (an entry with an empty dn)");
    for (const LdifAttribute& attr : root->attributes) {
        if (SameTextNoCase(attr.type, "treeName"))
            store->FTreeName = Ansi(attr.value);
    }
    if (store->FTreeName.empty() || store->FTreeName.size() > ZX_MAX_TREE_BYTES)
        throw LdifError(root->line, "the root entry needs a treeName of 1 to 32 bytes");

    // Parents, aliases and names, now that every entry is known.
    for (std::size_t i = 1; i < store->FEntries.size(); ++i) {
        Entry& entry = store->FEntries[i];
        const LdifRecord& record = *from[i];
        const auto parent = byDn.find(parentKeys[i]);
        if (parent == byDn.end())
            throw LdifError(record.line, "the parent of \"" + record.dn + "\" is missing");
        entry.parent = parent->second;
        if (FormatClientName(dns[i], false).size() > ZX_MAX_DN_BYTES)
            throw LdifError(record.line,
                            "the name of \"" + record.dn + "\" is longer than 514 bytes");
        if (SameTextNoCase(entry.baseClass, "Alias")) {
            const auto target = std::find_if(
                record.attributes.begin(), record.attributes.end(),
                [](const LdifAttribute& a) { return SameTextNoCase(a.type, "aliasedObjectName"); });
            Dn targetDn;
            std::string reason;
            if (target == record.attributes.end())
                throw LdifError(record.line, "alias without aliasedObjectName");
            if (!ParseAnsiDn(target->value, targetDn, reason))
                throw LdifError(target->line, "aliasedObjectName does not parse: " + reason);
            const auto found = byDn.find(DnKey(targetDn));
            if (found == byDn.end())
                throw LdifError(target->line, "alias target \"" + target->value + "\" is missing");
            entry.aliasTarget = found->second;
        }
    }
    for (std::size_t i = 1; i < store->FEntries.size(); ++i) {
        Entry& entry = store->FEntries[i];
        Entry& parent = store->FEntries[static_cast<std::size_t>(entry.parent)];
        parent.children.push_back(static_cast<int>(i));
        parent.childIndex[KeyOf(entry.rdn)].push_back(static_cast<int>(i));
        if (entry.aliasTarget >= 0 &&
            store->FEntries[static_cast<std::size_t>(entry.aliasTarget)].aliasTarget >= 0)
            throw LdifError(from[i]->line, "alias of an alias");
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
    int at = Root;
    for (std::size_t i = dn.size(); i-- > 0;) {
        at = FindChild(at, dn[i]);
        if (at < 0)
            return -1;
        const bool last = i == 0;
        if (At(at).aliasTarget >= 0) {
            if (!dereference)
                return last ? at : -1;
            if (!last || dereferenceLast)
                at = At(at).aliasTarget;
        }
    }
    return at;
}

Dn Store::FullDn(int index) const {
    Dn dn;
    for (int at = index; at > Root; at = At(at).parent)
        dn.push_back(At(at).rdn);
    return dn;
}

} // namespace zx
