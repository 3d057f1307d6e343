/*
 * Turns one DemoDirectory into an LDIF file and two SQLite stores. The usage rows and the catalog
 * rows take their names from the same entries, found by index, and pass them through ClientName,
 * so both stores spell a container alike. WriteDemoFiles writes the three files one after another;
 * a failure ends the run with the path in the message, and files finished before it stay in place.
 */
#include "tools/mkdemo/demooutput.h"

#include "console/usagestore/usagestore.h"
#include "kdscq/catalogstore.h"
#include "tools/mkdemo/ldifwriter.h"
#include "tools/mkdemo/usagehistory.h"
#include "win/wholefile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace mkdemo {
namespace {

// Removes a store's temporary and the rollback journal SQLite keeps beside
// it after a failed write (a full disk), which would otherwise stay behind.
void RemoveTemporaryStore(const fs::path& temporary) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    fs::path journal = temporary;
    journal += "-journal";
    fs::remove(journal, ignored);
}

// Builds a store through `write(temporaryPath)` and renames it into place.
template <typename Write> void WriteStoreReplacing(const fs::path& target, Write write) {
    fs::path temporary = target;
    temporary += ".part";
    // Clears what an interrupted run may have left, so that the store is built from nothing.
    RemoveTemporaryStore(temporary);
    try {
        // The callbacks keep their store in a local variable, so it is closed when write returns
        // or throws, before the file is renamed or removed.
        write(temporary.string());
        fs::rename(temporary, target);
    } catch (const std::exception& error) {
        RemoveTemporaryStore(temporary);
        throw std::runtime_error(target.string() + ": " + error.what());
    }
}

void WriteDirectory(const DemoDirectory& directory, const fs::path& path) {
    if (auto reason = win::WriteFileWhole(path.string(), LdifText(directory)))
        throw std::runtime_error(path.string() + ": cannot write the file: " + *reason);
}

void WriteUsage(const DemoDirectory& directory, const std::string& path) {
    std::vector<usagestore::UsageRow> rows;
    for (std::size_t k = 0; k < directory.products.size(); ++k) {
        const DemoProduct& product = directory.products[k];
        if (!product.usage.fetchable)
            continue;
        const Dn& dn = directory.entries[product.entry].dn;
        // Each product draws from its own seed, so its history does not depend on the other
        // products' draws: seed 2 and k 5 give 2000011.
        UsageHistory history =
            DrawUsageHistory(product.usage, directory.time, directory.seed * 1000003u + k);
        usagestore::UsageRow row;
        row.fullName = ClientName(dn);
        row.tree = directory.treeName;
        row.context = ClientName(Dn(dn.begin() + 1, dn.end()));
        row.publisher = product.publisher;
        row.product = product.product;
        row.version = product.version;
        // The current figures are read before the series are moved away below. A history must hold
        // at least one hour, as front() needs an entry.
        row.inUse = history.inUse.front();
        row.installed = history.installed.front();
        row.time = directory.time;
        row.inUseSeries = std::move(history.inUse);
        row.installedSeries = std::move(history.installed);
        rows.push_back(std::move(row));
    }
    auto store = usagestore::UsageStore::Open(path, usagestore::UsageStore::Mode::Create);
    store->PutAll(rows);
}

// True when `dn` lies below `scope` (an empty scope: the root).
bool Below(const Dn& dn, const Dn& scope) {
    // Names run from the entry up to the root, so the scope must match the tail. The size test
    // keeps the scope itself out and the subtraction within dn.
    return dn.size() > scope.size() &&
           std::equal(scope.begin(), scope.end(), dn.end() - scope.size());
}

void WriteCatalogs(const DemoDirectory& directory, const std::string& path) {
    auto store = kdscq::CatalogStore::Create(path, directory.treeName);
    for (const DemoCatalog& catalog : directory.catalogs) {
        const DemoEntry& entry = directory.entries[catalog.entry];
        // A negative scope means the whole tree; ClientName writes its empty name as [Root].
        const Dn scope = catalog.scope < 0 ? Dn() : directory.entries[catalog.scope].dn;
        // Every entry of the demo is a container or of a class catalogs hold.
        std::vector<kdscq::CatalogRow> rows;
        for (const DemoEntry& candidate : directory.entries) {
            if (Below(candidate.dn, scope))
                rows.push_back({ClientName(candidate.dn), candidate.baseClass()});
        }
        const auto id =
            store->AddCatalog(ClientName(entry.dn), entry.baseClass(), ClientName(scope));
        store->ReplaceRows(id, rows, directory.time);
    }
}

} // namespace

void WriteDemoFiles(const DemoDirectory& directory, const std::string& folder) {
    const fs::path base(folder);
    std::error_code error;
    fs::create_directories(base, error);
    if (error)
        throw std::runtime_error(folder + ": " + error.message());
    WriteDirectory(directory, base / kDirectoryFile);
    WriteStoreReplacing(base / kUsageFile,
                        [&](const std::string& path) { WriteUsage(directory, path); });
    WriteStoreReplacing(base / kCatalogFile,
                        [&](const std::string& path) { WriteCatalogs(directory, path); });
}

} // namespace mkdemo
