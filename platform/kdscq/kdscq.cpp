// The exported calls of libkdscq32.so. Each one turns every failure into a
// status: nothing is thrown across the C boundary.

#include "kdscq/kdscq.h"

#include "kdscq/catalogquery.h"
#include "kdscq/catalogrefresh.h"
#include "kdscq/catalogstore.h"
#include "win/codepage.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#define KDSCQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace kdscq {
namespace {

std::string StorePath() {
    const char* path = std::getenv("ZX_CATALOG_DB");
    return path ? path : "";
}

// One open catalog and the query running on it.
struct Session {
    std::unique_ptr<CatalogStore> store;
    CatalogInfo catalog;
    std::string version; // ANSI
    std::optional<Query> query;
    std::map<int, const KDSCATValue**> bindings; // column index from 0
    std::unique_ptr<RowCursor> cursor;
    bool onRecord = false;
    std::vector<std::string> texts; // ANSI values of the last row
    std::vector<KDSCATValue> values;

    // Bound variables are written only by KDSCATBind and KDSCATNextRow: a
    // caller's variable may be gone once it has read its rows.
    void DropResult() {
        cursor.reset();
        onRecord = false;
    }
};

class Sessions {
public:
    std::int32_t Add(std::unique_ptr<Session> session) {
        std::lock_guard lock(mutex_);
        // Handles are positive and never reused while the library is loaded.
        std::int32_t handle = ++last_;
        sessions_.emplace(handle, std::move(session));
        return handle;
    }
    Session* Find(std::int32_t handle) {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(handle);
        return it == sessions_.end() ? nullptr : it->second.get();
    }
    bool Remove(std::int32_t handle) {
        std::unique_ptr<Session> session;
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(handle);
        if (it == sessions_.end())
            return false;
        session = std::move(it->second);
        sessions_.erase(it);
        return true;
    }

private:
    std::mutex mutex_;
    std::int32_t last_ = 0;
    std::map<std::int32_t, std::unique_ptr<Session>> sessions_;
};

Sessions& AllSessions() {
    static Sessions sessions;
    return sessions;
}

// Maps every exception of `body` to a status.
template <typename Body> std::int32_t Guarded(Body body) {
    try {
        return body();
    } catch (const StoreError& error) {
        return error.status();
    } catch (const QueryError&) {
        return KDSCAT_E_QUERY;
    } catch (...) {
        return KDSCAT_E_STORE;
    }
}

// Runs `body` on the session of `handle`.
template <typename Body> std::int32_t WithSession(std::int32_t handle, Body body) {
    Session* session = AllSessions().Find(handle);
    if (session == nullptr)
        return KDSCAT_E_HANDLE;
    return Guarded([&] { return body(*session); });
}

} // namespace
} // namespace kdscq

using namespace kdscq;

KDSCQ_EXPORT std::int32_t KDSCATOpenCatDB(std::int32_t* handle, std::int32_t context,
                                          const char* catalogName) {
    if (handle == nullptr || catalogName == nullptr)
        return KDSCAT_E_ARGUMENT;
    return Guarded([&] {
        auto session = std::make_unique<Session>();
        session->store = CatalogStore::Open(StorePath(), false);
        auto catalog = session->store->FindCatalog(win::Utf8FromAnsi(catalogName));
        if (!catalog)
            return KDSCAT_E_CATALOG;
        session->catalog = *catalog;
        session->version = win::AnsiFromUtf8(VersionText(*catalog));
        *handle = AllSessions().Add(std::move(session));
        return KDSCAT_OK;
    });
}

KDSCQ_EXPORT const char* KDSCATGetVersion(std::int32_t handle, std::int32_t selector) {
    Session* session = AllSessions().Find(handle);
    if (session == nullptr || selector != KDSCAT_VERSION_CATALOG)
        return "";
    return session->version.c_str();
}

KDSCQ_EXPORT std::int32_t KDSCATCmd(std::int32_t handle, const char* text, std::int32_t command,
                                    std::int32_t reserved1, std::int32_t reserved2) {
    return WithSession(handle, [&](Session& session) {
        session.bindings.clear();
        session.DropResult();
        session.query.reset();
        if (command != KDSCAT_CMD_QUERY)
            return KDSCAT_E_COMMAND;
        if (text == nullptr || reserved1 != 0 || reserved2 != 0)
            return KDSCAT_E_ARGUMENT;
        session.query = ParseQuery(win::Utf8FromAnsi(text));
        return KDSCAT_OK;
    });
}

KDSCQ_EXPORT std::int32_t KDSCATBind(std::int32_t handle, std::int16_t column,
                                     const KDSCATValue** variable, std::int32_t reserved) {
    return WithSession(handle, [&](Session& session) {
        if (!session.query)
            return KDSCAT_E_SEQUENCE;
        if (variable == nullptr || reserved != 0 || column < 1 ||
            column > static_cast<int>(session.query->columns.size()))
            return KDSCAT_E_ARGUMENT;
        *variable = nullptr;
        session.bindings[column - 1] = variable;
        return KDSCAT_OK;
    });
}

KDSCQ_EXPORT std::int32_t KDSCATRun(std::int32_t handle) {
    return WithSession(handle, [&](Session& session) {
        if (!session.query)
            return KDSCAT_E_SEQUENCE;
        session.DropResult();
        session.cursor =
            std::make_unique<RowCursor>(*session.store, session.catalog.id, *session.query);
        return KDSCAT_OK;
    });
}

KDSCQ_EXPORT std::int32_t KDSCATNextRecord(std::int32_t handle) {
    return WithSession(handle, [&](Session& session) {
        if (!session.cursor)
            return KDSCAT_E_SEQUENCE;
        session.onRecord = session.cursor->Next();
        if (!session.onRecord)
            session.cursor.reset(); // the result is over: release the statement
        return session.onRecord ? KDSCAT_OK : KDSCAT_END;
    });
}

KDSCQ_EXPORT std::int32_t KDSCATNextRow(std::int32_t handle) {
    return WithSession(handle, [&](Session& session) {
        if (!session.onRecord)
            return KDSCAT_END;
        session.onRecord = false; // one row per record
        const int count = session.cursor->ColumnCount();
        session.texts.assign(count, std::string());
        session.values.assign(count, KDSCATValue{});
        std::vector<bool> present(count, false);
        for (int i = 0; i < count; ++i) {
            if (const char* utf8 = session.cursor->Value(i)) {
                session.texts[i] = win::AnsiFromUtf8(utf8);
                present[i] = true;
            }
        }
        // Addresses are taken once every text is in place.
        for (int i = 0; i < count; ++i) {
            session.values[i] = {KDSCAT_VALUE_TEXT,
                                 static_cast<std::int32_t>(session.texts[i].size()),
                                 session.texts[i].c_str()};
        }
        for (auto& [column, variable] : session.bindings)
            *variable = present[column] ? &session.values[column] : nullptr;
        return KDSCAT_OK;
    });
}

KDSCQ_EXPORT std::int32_t KDSCATCloseCatDB(std::int32_t* handle) {
    if (handle == nullptr)
        return KDSCAT_E_ARGUMENT;
    if (!AllSessions().Remove(*handle))
        return KDSCAT_E_HANDLE;
    *handle = 0;
    return KDSCAT_OK;
}

KDSCQ_EXPORT std::int32_t KDSCATFindCatalog(std::int32_t context, const char* catalogName) {
    if (catalogName == nullptr)
        return KDSCAT_E_ARGUMENT;
    return Guarded([&] {
        auto store = CatalogStore::Open(StorePath(), false);
        return store->FindCatalog(win::Utf8FromAnsi(catalogName)) ? KDSCAT_OK : KDSCAT_E_CATALOG;
    });
}

KDSCQ_EXPORT std::int32_t KDSCATRefreshCatalog(std::int32_t context, const char* catalogName) {
    if (catalogName == nullptr)
        return KDSCAT_E_ARGUMENT;
    return Guarded([&] {
        auto store = CatalogStore::Open(StorePath(), true);
        auto catalog = store->FindCatalog(win::Utf8FromAnsi(catalogName));
        if (!catalog)
            return KDSCAT_E_CATALOG;
        store->ReplaceRows(catalog->id, ReadCatalogRows(context, catalog->scope),
                           static_cast<std::int64_t>(std::time(nullptr)));
        return KDSCAT_OK;
    });
}
