#pragma once
// The licensing service's store: one row per product container with its
// current figures and its hourly series. The console answers the two usage
// queries from it; the demo-data tool writes it.

#include "host/usagequeries.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace usagestore {

// Bumped whenever the table below changes; a store of another version is refused.
constexpr int kSchemaVersion = 1;

// The whole schema. The *_key columns hold the case-folded forms the queries
// match on (see README.md); the series are packed little-endian 32-bit arrays,
// newest hour first, -1 installed meaning unlimited.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS containers (
    full_name        TEXT NOT NULL,
    full_key         TEXT NOT NULL PRIMARY KEY,
    bare_key         TEXT NOT NULL,
    profile_key      TEXT NOT NULL,
    tree             TEXT NOT NULL,
    context          TEXT NOT NULL,
    publisher        TEXT NOT NULL,
    product          TEXT NOT NULL,
    version          TEXT NOT NULL,
    in_use           INTEGER,
    installed        INTEGER,
    time             INTEGER,
    in_use_series    BLOB,
    installed_series BLOB
);
CREATE INDEX IF NOT EXISTS containers_bare ON containers (bare_key);
CREATE INDEX IF NOT EXISTS containers_profile ON containers (profile_key);
)sql";

// Statuses of the two queries besides 0 (success); the values are the
// directory client's codes for the same conditions.
constexpr std::int32_t kStatusNoSuchEntry = -601;        // no store, or no such container
constexpr std::int32_t kStatusInsufficientBuffer = -649; // arrays too small, bad count
constexpr std::int32_t kStatusDamagedRow = -618;         // a row that does not hold together
constexpr std::int32_t kStatusStoreFailure = -710;       // the store could not be read

// One product container. Texts are UTF-8.
struct UsageRow {
    std::string fullName; // typed full name, e.g. "Publisher=A+Product=B+Version=1.OU=Sales.O=Org"
    std::string tree;
    std::string context; // the container above the product container
    std::string publisher;
    std::string product;
    std::string version;
    std::int32_t inUse = 0;                // current figures
    std::int32_t installed = 0;            // -1 = unlimited
    std::int32_t time = 0;                 // UTC seconds of the figures, also the time of entry 0
    std::vector<std::int32_t> inUseSeries; // newest hour first
    std::vector<std::int32_t> installedSeries;
};

class UsageStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The case-folded keys the queries match on.
std::string FoldName(const std::string& utf8);
std::string BareName(const std::string& utf8); // attribute types removed
std::string ProfileKey(const std::string& tree, const std::string& context,
                       const std::string& publisher, const std::string& product,
                       const std::string& version);

class UsageStore {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    // Opens the store at `path`; Create makes the file and the table when
    // missing. Throws UsageStoreError with a clear message.
    static std::unique_ptr<UsageStore> Open(const std::string& path, Mode mode);
    ~UsageStore();
    UsageStore(const UsageStore&) = delete;
    UsageStore& operator=(const UsageStore&) = delete;

    // Adds or replaces the row of one container (matched by its full name).
    void Put(const UsageRow& row);
    // The same for many rows in one transaction: all of them or none.
    void PutAll(std::span<const UsageRow> rows);

    sqlite3* Handle() const { return FDb; }

private:
    explicit UsageStore(sqlite3* db) : FDb(db) {}
    void PutOne(const UsageRow& row);
    void Exec(const char* sql);

    sqlite3* FDb;
};

// The store the queries read: opened once, shared by every thread.
// OpenSharedStore replaces it (an empty path closes it); without a call the
// first query opens the store that ZX_USAGE_DB names.
void OpenSharedStore(const std::string& path);
void CloseSharedStore();

} // namespace usagestore

// The two usage queries of the host, answered from the shared store.
// Names are in the current ANSI code page.
extern "C" {
std::int32_t UsageStoreProfileQuery(const char* tree, const char* context, const char* publisher,
                                    const char* product, const char* version, TUsageInfo* info,
                                    std::int32_t count, std::int32_t* inUse,
                                    std::int32_t* installed);
std::int32_t UsageStoreSummaryQuery(const char* fullName, std::int32_t* time, std::int32_t* count,
                                    std::int32_t* inUse, std::int32_t* installed,
                                    std::int32_t arrayBytes, std::int32_t* curInUse,
                                    std::int32_t* curInstalled);
}
