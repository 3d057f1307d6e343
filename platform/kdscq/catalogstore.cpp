#include "kdscq/catalogstore.h"

#include "kdscq/catalognames.h"
#include "kdscq/kdscq.h"

#include <ctime>
#include <filesystem>
#include <sqlite3.h>

namespace kdscq {
namespace {

constexpr const char* kFormat = "kls-catalog-store";
constexpr const char* kSchemaVersion = "1";
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema = R"sql(
CREATE TABLE meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE catalogs (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  lookup_key TEXT NOT NULL UNIQUE,
  base_class TEXT NOT NULL,
  scope TEXT NOT NULL,
  revision INTEGER NOT NULL DEFAULT 0,
  refreshed INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE catalog_rows (
  catalog_id INTEGER NOT NULL REFERENCES catalogs(id),
  seq INTEGER NOT NULL,
  DSObjectName TEXT,
  DSBaseClass TEXT,
  PRIMARY KEY (catalog_id, seq)
);
CREATE INDEX catalog_rows_by_class ON catalog_rows (catalog_id, DSBaseClass COLLATE NOCASE);
)sql";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StoreError(KDSCAT_E_STORE, what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
            Fail(db, "cannot read the catalog store");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, std::string_view text) {
        if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db_, "cannot bind a value");
    }
    void Bind(int index, std::int64_t value) {
        if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
            Fail(db_, "cannot bind a value");
    }
    // True on a row, false when done.
    bool Step() {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Fail(db_, "catalog store error");
    }
    void Run() {
        while (Step()) {
        }
    }
    void Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        return text ? reinterpret_cast<const char*>(text) : std::string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, "catalog store error");
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

sqlite3* OpenDatabase(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError(KDSCAT_E_STORE, "cannot open the catalog store " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

std::string MetaValue(sqlite3* db, const char* key) {
    Statement statement(db, "SELECT value FROM meta WHERE key = ?1");
    statement.Bind(1, key);
    return statement.Step() ? statement.Text(0) : std::string();
}

CatalogInfo ReadCatalog(const Statement& statement) {
    CatalogInfo info;
    info.id = statement.Int(0);
    info.name = statement.Text(1);
    info.baseClass = statement.Text(2);
    info.scope = statement.Text(3);
    info.revision = statement.Int(4);
    info.refreshed = statement.Int(5);
    return info;
}

constexpr const char* kCatalogColumns =
    "SELECT id, name, base_class, scope, revision, refreshed FROM catalogs";

} // namespace

CatalogStore::CatalogStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

CatalogStore::~CatalogStore() {
    sqlite3_close(db_);
}

std::unique_ptr<CatalogStore> CatalogStore::Open(const std::string& path, bool writable) {
    if (path.empty())
        throw StoreError(KDSCAT_E_STORE, "no catalog store is configured");
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    std::unique_ptr<CatalogStore> store(new CatalogStore(path, OpenDatabase(path, flags)));
    std::string format;
    try {
        format = MetaValue(store->db_, "format");
    } catch (const StoreError&) {
        throw StoreError(KDSCAT_E_STORE, path + " is not a catalog store");
    }
    if (format != kFormat)
        throw StoreError(KDSCAT_E_STORE, path + " is not a catalog store");
    if (MetaValue(store->db_, "schema") != kSchemaVersion)
        throw StoreError(KDSCAT_E_STORE, path + " has an unknown catalog store schema");
    return store;
}

std::unique_ptr<CatalogStore> CatalogStore::Create(const std::string& path,
                                                   const std::string& treeName) {
    std::error_code error;
    if (std::filesystem::exists(path, error) || error)
        throw StoreError(KDSCAT_E_STORE,
                         "cannot create the catalog store " + path + ": the file exists already");
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    std::unique_ptr<CatalogStore> store(new CatalogStore(path, OpenDatabase(path, flags)));
    Transaction transaction(store->db_);
    Exec(store->db_, kSchema);
    Statement meta(store->db_, "INSERT INTO meta (key, value) VALUES (?1, ?2)");
    for (auto [key, value] : {std::pair<const char*, std::string>{"format", kFormat},
                              {"schema", kSchemaVersion},
                              {"tree", treeName}}) {
        meta.Bind(1, key);
        meta.Bind(2, value);
        meta.Run();
        meta.Reset();
    }
    transaction.Commit();
    return store;
}

std::string CatalogStore::TreeName() const {
    return MetaValue(db_, "tree");
}

std::optional<CatalogInfo> CatalogStore::FindCatalog(std::string_view name) const {
    Statement statement(db_, std::string(kCatalogColumns) + " WHERE lookup_key = ?1");
    statement.Bind(1, CatalogLookupKey(name));
    if (!statement.Step())
        return std::nullopt;
    return ReadCatalog(statement);
}

std::vector<CatalogInfo> CatalogStore::Catalogs() const {
    Statement statement(db_, std::string(kCatalogColumns) + " ORDER BY id");
    std::vector<CatalogInfo> catalogs;
    while (statement.Step())
        catalogs.push_back(ReadCatalog(statement));
    return catalogs;
}

std::int64_t CatalogStore::AddCatalog(const std::string& name, const std::string& baseClass,
                                      const std::string& scope) {
    if (FindCatalog(name))
        throw StoreError(KDSCAT_E_STORE, "the catalog store already holds a catalog " + name);
    Statement statement(db_, "INSERT INTO catalogs (name, lookup_key, base_class, scope) "
                             "VALUES (?1, ?2, ?3, ?4)");
    statement.Bind(1, name);
    statement.Bind(2, CatalogLookupKey(name));
    statement.Bind(3, baseClass);
    statement.Bind(4, scope);
    statement.Run();
    return sqlite3_last_insert_rowid(db_);
}

void CatalogStore::ReplaceRows(std::int64_t catalogId, const std::vector<CatalogRow>& rows,
                               std::int64_t refreshedUtc) {
    Transaction transaction(db_);
    Statement update(db_, "UPDATE catalogs SET revision = revision + 1, refreshed = ?2 "
                          "WHERE id = ?1");
    update.Bind(1, catalogId);
    update.Bind(2, refreshedUtc);
    update.Run();
    if (sqlite3_changes(db_) != 1)
        throw StoreError(KDSCAT_E_CATALOG, "no such catalog in the catalog store");
    Statement remove(db_, "DELETE FROM catalog_rows WHERE catalog_id = ?1");
    remove.Bind(1, catalogId);
    remove.Run();
    Statement insert(db_, "INSERT INTO catalog_rows (catalog_id, seq, DSObjectName, DSBaseClass) "
                          "VALUES (?1, ?2, ?3, ?4)");
    std::int64_t seq = 0;
    for (const CatalogRow& row : rows) {
        insert.Bind(1, catalogId);
        insert.Bind(2, ++seq);
        insert.Bind(3, row.objectName);
        insert.Bind(4, row.baseClass);
        insert.Run();
        insert.Reset();
    }
    transaction.Commit();
}

std::vector<CatalogRow> CatalogStore::Rows(std::int64_t catalogId) const {
    Statement statement(db_, "SELECT DSObjectName, DSBaseClass FROM catalog_rows "
                             "WHERE catalog_id = ?1 ORDER BY seq");
    statement.Bind(1, catalogId);
    std::vector<CatalogRow> rows;
    while (statement.Step())
        rows.push_back({statement.Text(0), statement.Text(1)});
    return rows;
}

std::string VersionText(const CatalogInfo& catalog) {
    std::time_t time = static_cast<std::time_t>(catalog.refreshed);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
    return "Revision " + std::to_string(catalog.revision) + ", refreshed " + when + " UTC";
}

RowCursor::RowCursor(const CatalogStore& store, std::int64_t catalogId, const Query& query)
    : db_(store.db()), columns_(static_cast<int>(query.columns.size())) {
    // Only fixed identifiers reach the statement text; every value is bound.
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < query.columns.size(); ++i)
        sql += std::string(i ? ", " : "") + ColumnName(query.columns[i]);
    sql += " FROM catalog_rows WHERE catalog_id = ?1 AND (";
    for (std::size_t i = 0; i < query.conditions.size(); ++i) {
        sql += std::string(i ? " OR " : "") + ColumnName(query.conditions[i].column) + " = ?" +
               std::to_string(i + 2) + " COLLATE NOCASE";
    }
    sql += ") ORDER BY seq";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
        Fail(db_, "cannot run the catalog query");
    sqlite3_bind_int64(statement_, 1, catalogId);
    for (std::size_t i = 0; i < query.conditions.size(); ++i) {
        const std::string& value = query.conditions[i].value;
        if (sqlite3_bind_text(statement_, static_cast<int>(i + 2), value.data(),
                              static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            Fail(db_, "cannot bind a query value");
        }
    }
}

RowCursor::~RowCursor() {
    sqlite3_finalize(statement_);
}

bool RowCursor::Next() {
    int rc = sqlite3_step(statement_);
    onRecord_ = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return onRecord_;
    Fail(db_, "catalog query failed");
}

const char* RowCursor::Value(int index) const {
    if (!onRecord_ || index < 0 || index >= columns_)
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
}

} // namespace kdscq
