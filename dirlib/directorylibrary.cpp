/*
 * Brings up the directory client's shared objects and takes them down again, with one flag turning
 * repeated calls into no-ops. Order matters when loading: the client's calls are initialised
 * first, and the manager must exist before a connection is asked of it. A failed connection only
 * skips the clock measurement.
 */
#include "dirlib/directorylibrary.h"

#include "dirlib/mbstring.h"
#include "dirlib/utctime.h"
#include "dirlib/zxconnection.h"
#include "dirlib/zxerror.h"
#include "zarnix/zxcall.h"

namespace kls {

TDSSchema* Schema = nullptr;

namespace {

bool loaded = false;

void OpenServerConnection() {
    ServerConnection = nullptr;
    ConnectionManager = new TZXConnectionManager();
    try {
        ServerConnection = ConnectionManager->GetConnection("");
    } catch (const EZarnix&) {
        return; // no primary connection: local time is taken as the server's
    }
    MeasureServerClockOffset();
}

} // namespace

void LoadDirectoryLibrary() {
    if (loaded)
        return;
    loaded = true;
    ZXCallsInit(nullptr, nullptr);
    IsDBCSCodePage();
    ServerClockOffset = 0;
    OpenServerConnection();
    Schema = new TDSSchema();
}

void UnloadDirectoryLibrary() {
    if (!loaded)
        return;
    loaded = false;
    if (ServerConnection != nullptr) {
        TZXConnection* connection = ServerConnection;
        // Here and below, the global is cleared before its object is destroyed, so code reached
        // from Destroy cannot pick up a dying object.
        ServerConnection = nullptr;
        connection->Destroy();
    }
    if (ConnectionManager != nullptr) {
        TZXConnectionManager* manager = ConnectionManager;
        ConnectionManager = nullptr;
        manager->Destroy();
    }
    if (UnicodeTables != nullptr) {
        TZXUnicodeTables* tables = UnicodeTables;
        UnicodeTables = nullptr;
        tables->Destroy();
    }
    if (Schema != nullptr) {
        TDSSchema* schema = Schema;
        Schema = nullptr;
        schema->Destroy();
    }
}

} // namespace kls
