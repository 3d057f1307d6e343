#pragma once
// The catalog store: an SQLite file holding catalogs and their rows (the
// schema is described in README.md). Shared by the query library, which
// reads it and refreshes catalogs, and by the demo-data tool, which writes it.
// Texts in and out are UTF-8.

#include "kdscq/catalogquery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kdscq {

struct CatalogInfo {
    std::int64_t id = 0;
    std::string name;      // full typed dotted name, e.g. "CN=Master.O=Acme"
    std::string baseClass; // "KDSCat:Master Catalog", "KDSCat:Slave Catalog"
    std::string scope;     // the container indexed with all below it; "[Root]": the tree
    std::int64_t revision = 0;
    std::int64_t refreshed = 0; // UTC seconds since 1970 of the last rebuild
};

struct CatalogRow {
    std::string objectName; // full typed dotted name of the object
    std::string baseClass;
    bool operator==(const CatalogRow&) const = default;
};

// A failure of the store, with the library status that reports it.
class StoreError : public std::runtime_error {
public:
    StoreError(std::int32_t status, const std::string& what)
        : std::runtime_error(what), status_(status) {}
    std::int32_t status() const { return status_; }

private:
    std::int32_t status_;
};

class CatalogStore {
public:
    // Opens an existing store; a missing file or one that is not a catalog
    // store is a StoreError. Nothing is created.
    static std::unique_ptr<CatalogStore> Open(const std::string& path, bool writable);
    // Makes a new, empty store at `path`, which must not exist yet.
    static std::unique_ptr<CatalogStore> Create(const std::string& path,
                                                const std::string& treeName);
    ~CatalogStore();
    CatalogStore(const CatalogStore&) = delete;
    CatalogStore& operator=(const CatalogStore&) = delete;

    const std::string& path() const { return path_; }
    std::string TreeName() const;

    // The catalog named `name`, typed or typeless, compared without case.
    std::optional<CatalogInfo> FindCatalog(std::string_view name) const;
    std::vector<CatalogInfo> Catalogs() const;
    // A new catalog without rows (revision 0); a name already there is an error.
    std::int64_t AddCatalog(const std::string& name, const std::string& baseClass,
                            const std::string& scope);
    // Replaces every row of the catalog at once and raises its revision.
    void ReplaceRows(std::int64_t catalogId, const std::vector<CatalogRow>& rows,
                     std::int64_t refreshedUtc);
    std::vector<CatalogRow> Rows(std::int64_t catalogId) const;

    sqlite3* db() const { return db_; }

private:
    CatalogStore(std::string path, sqlite3* db);
    std::string path_;
    sqlite3* db_;
};

// The catalog's version text as the library reports it.
std::string VersionText(const CatalogInfo& catalog);

// One parsed query running on one catalog, record by record, in row order.
class RowCursor {
public:
    RowCursor(const CatalogStore& store, std::int64_t catalogId, const Query& query);
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    // Steps to the next record; false after the last.
    bool Next();
    // The current record's value of selected column `index` (from 0), or
    // null when the column holds no value.
    const char* Value(int index) const;
    int ColumnCount() const { return columns_; }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int columns_ = 0;
    bool onRecord_ = false;
};

} // namespace kdscq
