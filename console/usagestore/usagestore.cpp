/*
 * Keeps usage rows in a SQLite table and answers the two C-callable queries from it. Writers go
 * through PutAll, which stores each row with case-folded lookup keys and its series packed as
 * bytes; the queries build the same keys from their arguments, so both sides must go through
 * FoldName, BareName and ProfileKey. The queries share one read-only store behind a mutex, opened
 * explicitly or on first use, and hold the lock until their statement is finished with. Inside,
 * errors travel as exceptions; at the C boundary they become status codes.
 */
#include "console/usagestore/usagestore.h"

#include "vcl/littleendian.h"
#include "win/codepage.h"

#include <QString>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <type_traits>

namespace usagestore {

namespace {

// Closes a statement on every path out of the function that prepared it.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        // When preparing fails SQLite sets stmt to null, so nothing leaks although the destructor
        // does not run for a constructor that throws.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw UsageStoreError(std::string("usage store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, which is needed because callers pass
    // temporaries such as the result of FoldName.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Each entry takes four bytes, lowest first, whatever the machine's own byte order: 258 becomes 02
// 01 00 00 and -1 becomes FF FF FF FF. Unpack reverses this.
std::string PackSeries(const std::vector<std::int32_t>& series) {
    std::string bytes(series.size() * 4, '\0');
    for (std::size_t i = 0; i < series.size(); ++i)
        vcl::StoreLittleEndian(reinterpret_cast<std::uint8_t*>(&bytes[i * 4]),
                               static_cast<std::uint32_t>(series[i]), 4);
    return bytes;
}

std::int32_t Unpack(const unsigned char* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(vcl::LoadLittleEndian(p, 4)));
}

} // namespace

std::string FoldName(const std::string& utf8) {
    return QString::fromUtf8(utf8).toCaseFolded().toStdString();
}

// Drops the type before each value but keeps the separators and escapes:
// "Publisher=A+Product=B.O=Org" gives "A+B.Org". A name without "=" comes through unchanged.
std::string BareName(const std::string& utf8) {
    // Each component runs to the next unescaped "." or "+"; its type is the
    // text up to its first unescaped "=".
    std::string result;
    std::string component;
    bool typeSeen = false;
    auto flush = [&] {
        result += component;
        component.clear();
        typeSeen = false;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\') {
            // An escaped character is copied with its backslash and skipped over, so an escaped
            // dot, plus or equals sign never ends a component or a type.
            component += c;
            if (i + 1 < utf8.size())
                component += utf8[++i];
        } else if (c == '=' && !typeSeen) {
            // What has been gathered so far was the type, so it is thrown away. Later equals signs
            // in the same component belong to the value: "OU=a=b" gives "a=b".
            component.clear();
            typeSeen = true;
        } else if (c == '.' || c == '+') {
            flush();
            result += c;
        } else {
            component += c;
        }
    }
    // No separator follows the last component, so it has to be added here.
    flush();
    return result;
}

std::string ProfileKey(const std::string& tree, const std::string& context,
                       const std::string& publisher, const std::string& product,
                       const std::string& version) {
    // The unit separator cannot occur in a directory name.
    const char sep = '\x1f';
    // The separator keeps neighbouring fields apart, so "ab" with "c" and "a" with "bc" give
    // different keys. Only the context loses its types, which lets "OU=Sales.O=Org" and
    // "Sales.Org" find the same row.
    return FoldName(tree) + sep + FoldName(BareName(context)) + sep + FoldName(publisher) + sep +
           FoldName(product) + sep + FoldName(version);
}

std::unique_ptr<UsageStore> UsageStore::Open(const std::string& path, Mode mode) {
    if (path.empty())
        throw UsageStoreError("usage store: no file name given");
    // SQLite would only say "disk I/O error" or "unable to open database file".
    if (std::error_code error; std::filesystem::is_directory(path, error))
        throw UsageStoreError("usage store " + path + ": it is a folder, not a store file");
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                      : mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                             : SQLITE_OPEN_READWRITE;
    sqlite3* db = nullptr;
    // Full mutex mode lets one connection be used from several threads.
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still hand back a connection that holds the error text, so the message
        // is copied before the close. Closing a null connection does nothing.
        std::string message =
            "usage store " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw UsageStoreError(message);
    }
    // From here on the store owns the connection, so every throw below closes it.
    std::unique_ptr<UsageStore> store(new UsageStore(db));
    // Waits up to five seconds for another connection's lock before giving up.
    sqlite3_busy_timeout(db, 5000);

    // A new database reports version 0. A step that gives no row also leaves 0 here, which is
    // refused below in the modes other than Create.
    int version = 0;
    try {
        Statement st(db, "PRAGMA user_version");
        if (sqlite3_step(st.stmt) == SQLITE_ROW)
            version = sqlite3_column_int(st.stmt, 0);
    } catch (const UsageStoreError& e) {
        throw UsageStoreError("usage store " + path + ": not a usage store (" + e.what() + ")");
    }
    if (version == 0 && mode == Mode::Create) {
        // The table and the version number are committed together, so a store never carries the
        // version without its table. If a step throws, closing the connection rolls the
        // transaction back. An existing store of the right version skips this branch even in
        // Create mode.
        store->Exec("BEGIN");
        store->Exec(kSchema);
        store->Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        store->Exec("COMMIT");
    } else if (version != kSchemaVersion) {
        throw UsageStoreError("usage store " + path + ": not a usage store of version " +
                              std::to_string(kSchemaVersion));
    }
    return store;
}

UsageStore::~UsageStore() {
    // SQLite refuses to close a connection that still has unfinished statements, so every
    // Statement made on it must be gone first.
    sqlite3_close(FDb);
}

void UsageStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(FDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the error text, so it is copied into the message before being freed.
        std::string message = std::string("usage store: ") + (error ? error : "unknown error");
        sqlite3_free(error);
        throw UsageStoreError(message);
    }
}

void UsageStore::PutOne(const UsageRow& row) {
    // ReadFigures rejects a row whose series differ in length, so such a row is refused before it
    // is written.
    if (row.inUseSeries.size() != row.installedSeries.size())
        throw UsageStoreError("usage store: the two series of " + row.fullName +
                              " differ in length");
    // The primary key is the folded full name, so a row whose name differs only in case replaces
    // the old one.
    Statement st(FDb, "INSERT OR REPLACE INTO containers (full_name, full_key, bare_key, "
                      "profile_key, tree, context, publisher, product, version, in_use, "
                      "installed, time, in_use_series, installed_series) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    BindText(st.stmt, 1, row.fullName);
    BindText(st.stmt, 2, FoldName(row.fullName));
    BindText(st.stmt, 3, FoldName(BareName(row.fullName)));
    BindText(st.stmt, 4,
             ProfileKey(row.tree, row.context, row.publisher, row.product, row.version));
    BindText(st.stmt, 5, row.tree);
    BindText(st.stmt, 6, row.context);
    BindText(st.stmt, 7, row.publisher);
    BindText(st.stmt, 8, row.product);
    BindText(st.stmt, 9, row.version);
    sqlite3_bind_int(st.stmt, 10, row.inUse);
    sqlite3_bind_int(st.stmt, 11, row.installed);
    sqlite3_bind_int(st.stmt, 12, row.time);
    const std::string inUse = PackSeries(row.inUseSeries);
    const std::string installed = PackSeries(row.installedSeries);
    // SQLITE_STATIC makes no copy, so both packed strings must live until the step below. An empty
    // series is still stored as a blob of length zero and not as NULL, which ReadFigures would
    // reject.
    sqlite3_bind_blob(st.stmt, 13, inUse.data(), static_cast<int>(inUse.size()), SQLITE_STATIC);
    sqlite3_bind_blob(st.stmt, 14, installed.data(), static_cast<int>(installed.size()),
                      SQLITE_STATIC);
    if (sqlite3_step(st.stmt) != SQLITE_DONE)
        throw UsageStoreError("usage store: cannot write " + row.fullName + ": " +
                              sqlite3_errmsg(FDb));
}

void UsageStore::Put(const UsageRow& row) {
    PutAll(std::span<const UsageRow>(&row, 1));
}

void UsageStore::PutAll(std::span<const UsageRow> rows) {
    // Takes the write lock at the start, so that waiting for another writer happens before any row
    // is written. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    Exec("BEGIN IMMEDIATE");
    try {
        for (const UsageRow& row : rows)
            PutOne(row);
        Exec("COMMIT");
    } catch (...) {
        // Called directly and not through Exec, whose own exception would replace the one being
        // passed on.
        sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// ---- the shared store and the two queries ----

namespace {

std::mutex gStoreMutex;
std::unique_ptr<UsageStore> gStore;
bool gStoreTried = false; // ZX_USAGE_DB is read once

// The caller must hold gStoreMutex, and may use the returned pointer only while holding it.
UsageStore* SharedStoreLocked() {
    if (!gStore && !gStoreTried) {
        // Set before the attempt, so a store that fails to open is not tried again by every query.
        gStoreTried = true;
        if (const char* path = std::getenv("ZX_USAGE_DB"); path && *path) {
            try {
                gStore = UsageStore::Open(path, UsageStore::Mode::ReadOnly);
            } catch (const UsageStoreError&) {
                // Every query then answers "no such entry".
            }
        }
    }
    return gStore.get();
}

// One container's row, checked to hold together.
struct Figures {
    std::int32_t inUse = 0, installed = 0, time = 0, count = 0;
    const unsigned char* inUseSeries = nullptr;
    const unsigned char* installedSeries = nullptr;
};

bool ColumnInt32(sqlite3_stmt* stmt, int column, std::int32_t& out) {
    // SQLite columns can hold a value of another type than declared, and its getters convert
    // silently. Checking the type first turns NULL or text into a failure instead of a plausible
    // 0.
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
        return false;
    // Read as 64 bits so that the range can be checked; a 32-bit read would turn 4294967301 into
    // 5.
    const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// The columns ReadFigures reads, in its order, of the row that `where` picks
// (fixed text; the keys are bound).
Statement SelectFigures(sqlite3* db, const char* where) {
    const std::string sql =
        std::string("SELECT in_use, installed, time, in_use_series, installed_series "
                    "FROM containers WHERE ") +
        where;
    // Statement cannot be copied; returning it straight from its constructor call builds it in the
    // caller's variable.
    return Statement(db, sql.c_str());
}

// Reads the selected row into `f`; the series pointers stay valid until the
// statement moves on. Returns 0 or a status.
std::int32_t ReadFigures(sqlite3_stmt* stmt, Figures& f) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return kStatusNoSuchEntry;
    if (rc != SQLITE_ROW)
        return kStatusStoreFailure;
    if (!ColumnInt32(stmt, 0, f.inUse) || !ColumnInt32(stmt, 1, f.installed) ||
        !ColumnInt32(stmt, 2, f.time))
        return kStatusDamagedRow;
    for (int column : {3, 4})
        if (sqlite3_column_type(stmt, column) != SQLITE_BLOB)
            return kStatusDamagedRow;
    f.inUseSeries = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 3));
    const int inUseBytes = sqlite3_column_bytes(stmt, 3);
    f.installedSeries = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 4));
    const int installedBytes = sqlite3_column_bytes(stmt, 4);
    // Two blobs of 96 bytes give 24 entries; 98 bytes, or 96 against 92, mean a damaged row. Two
    // empty blobs pass with a count of 0, and the pointers, null in that case, are then not read.
    if (inUseBytes % 4 != 0 || inUseBytes != installedBytes)
        return kStatusDamagedRow;
    f.count = inUseBytes / 4;
    return 0;
}

// The caller makes sure that count does not exceed the stored entries and that the target has room
// for it.
void CopySeries(const unsigned char* from, std::int32_t* to, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        to[i] = Unpack(from + 4 * static_cast<std::size_t>(i));
}

std::string Arg(const char* ansi) {
    return ansi ? win::Utf8FromAnsi(ansi) : std::string();
}

} // namespace

void OpenSharedStore(const std::string& path) {
    // Opened before the lock is taken, so a failure leaves the current store in place and queries
    // do not wait for the file.
    std::unique_ptr<UsageStore> store =
        path.empty() ? nullptr : UsageStore::Open(path, UsageStore::Mode::ReadOnly);
    std::lock_guard lock(gStoreMutex);
    gStore = std::move(store);
    // Also set for an empty path, so that queries then find no store and do not fall back to
    // ZX_USAGE_DB.
    gStoreTried = true;
}

void CloseSharedStore() {
    std::lock_guard lock(gStoreMutex);
    gStore.reset();
    // Lets a later query read ZX_USAGE_DB and open a store again.
    gStoreTried = false;
}

} // namespace usagestore

using namespace usagestore;

// Works in two phases: a call with count 0 learns the number of entries from info, and a second
// one fetches the arrays. With 24 entries stored, a count of 10 copies the newest 10 and a count
// of 25 is refused. All checks come before the first write, so a failed call leaves the outputs
// untouched.
extern "C" std::int32_t UsageStoreProfileQuery(const char* tree, const char* context,
                                               const char* publisher, const char* product,
                                               const char* version, TUsageInfo* info,
                                               std::int32_t count, std::int32_t* inUse,
                                               std::int32_t* installed) {
    if (count < 0)
        return kStatusInsufficientBuffer;
    try {
        const std::string key =
            ProfileKey(Arg(tree), Arg(context), Arg(publisher), Arg(product), Arg(version));
        std::lock_guard lock(gStoreMutex);
        UsageStore* store = SharedStoreLocked();
        if (!store)
            return kStatusNoSuchEntry;
        // Declared after the lock, so the statement is finalized before the mutex is released and
        // the store can be replaced.
        Statement st = SelectFigures(store->Handle(), "profile_key = ?1 LIMIT 1");
        BindText(st.stmt, 1, key);
        Figures f;
        if (const std::int32_t status = ReadFigures(st.stmt, f))
            return status;
        // Phase 2 asks for at most what phase 1 reported.
        if (count > f.count)
            return kStatusInsufficientBuffer;
        if (info) {
            info->Time = f.time;
            info->Count = f.count;
            info->InUse = f.inUse;
            info->Installed = f.installed;
        }
        if (inUse)
            CopySeries(f.inUseSeries, inUse, count);
        if (installed)
            CopySeries(f.installedSeries, installed, count);
        return 0;
    } catch (const std::exception&) {
        // Exceptions must not cross the C interface, so they end here as a status.
        return kStatusStoreFailure;
    }
}

extern "C" std::int32_t UsageStoreSummaryQuery(const char* fullName, std::int32_t* time,
                                               std::int32_t* count, std::int32_t* inUse,
                                               std::int32_t* installed, std::int32_t arrayBytes,
                                               std::int32_t* curInUse, std::int32_t* curInstalled) {
    if (!fullName)
        return kStatusNoSuchEntry;
    try {
        const std::string name = Arg(fullName);
        const std::string fullKey = FoldName(name);
        const std::string bareKey = FoldName(BareName(name));
        std::lock_guard lock(gStoreMutex);
        UsageStore* store = SharedStoreLocked();
        if (!store)
            return kStatusNoSuchEntry;
        // The comparison in ORDER BY yields 1 or 0, so a match on the typed name comes before one
        // that matches only without types.
        Statement st = SelectFigures(store->Handle(), "full_key = ?1 OR bare_key = ?2 "
                                                      "ORDER BY full_key = ?1 DESC LIMIT 1");
        BindText(st.stmt, 1, fullKey);
        BindText(st.stmt, 2, bareKey);
        Figures f;
        if (const std::int32_t status = ReadFigures(st.stmt, f))
            return status;
        // The size is in bytes and is compared with one series, so it applies to each array: 24
        // entries need 96. It is ignored when neither array is asked for, which allows a call for
        // the count alone.
        if ((inUse || installed) &&
            static_cast<std::int64_t>(arrayBytes) < static_cast<std::int64_t>(f.count) * 4)
            return kStatusInsufficientBuffer;
        if (time)
            *time = f.time;
        if (count)
            *count = f.count;
        if (inUse)
            CopySeries(f.inUseSeries, inUse, f.count);
        if (installed)
            CopySeries(f.installedSeries, installed, f.count);
        if (curInUse)
            *curInUse = f.inUse;
        if (curInstalled)
            *curInstalled = f.installed;
        return 0;
    } catch (const std::exception&) {
        return kStatusStoreFailure;
    }
}

// Stops the build if a query's signature drifts from the pointer type through which the host hands
// it out.
static_assert(std::is_same_v<decltype(&UsageStoreProfileQuery), TUsageProfileProc>);
static_assert(std::is_same_v<decltype(&UsageStoreSummaryQuery), TUsageSummaryProc>);
