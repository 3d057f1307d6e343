#include "dirlib/zxconnection.h"

#include "dirlib/utctime.h"
#include "dirlib/zxerror.h"
#include "vcl/errors.h"
#include "zarnix/zxconn.h"
#include "zarnix/zxdir.h"

#include <cstring>
#include <limits>

namespace kls {

TZXConnectionManager* ConnectionManager = nullptr;
TZXConnection* ServerConnection = nullptr;

TZXConnection::TZXConnection(const std::string& serverName) {
    try {
        if (serverName.empty()) {
            // The primary connection belongs to the client; it is not closed here.
            std::uint32_t reference = 0;
            CheckZXError(ZXCCGetPrimConnRef(&reference));
            CheckZXError(ZXCCOpenConnByRef(reference, 1, 0, &Handle));
        } else {
            char name[ZX_SERVER_NAME_BYTES];
            ZXLstrbcpy(name, serverName.c_str(), sizeof name);
            const bool directoryName = std::strpbrk(name, "=.") != nullptr;
            CheckZXError(ZXCCOpenConnByName(
                0, name, directoryName ? ZX_NAME_FORM_DIRECTORY : ZX_NAME_FORM_SERVER, 1, 0,
                &Handle));
            OpenedHere = true;
        }
        ConnectionNumber = static_cast<std::uint16_t>(InfoValue(ZX_CONN_INFO_CONNECTION_NUMBER));
        DirectoryAuthenticated =
            (InfoValue(ZX_CONN_INFO_AUTHENTICATION) & 0xFF) == ZX_AUTHENTICATED_DIRECTORY;
        if (DirectoryAuthenticated)
            EnsureUnicodeTables();
    } catch (...) {
        CleanUp();
        throw;
    }
}

std::uint32_t TZXConnection::InfoValue(std::uint32_t item) const {
    std::uint32_t value = 0;
    CheckZXError(ZXCCGetConnInfo(Handle, item, sizeof value, &value));
    return value;
}

std::string TZXConnection::ServerName() const {
    char buffer[ZX_SERVER_NAME_BYTES] = {};
    CheckZXError(ZXCCGetConnInfo(Handle, ZX_CONN_INFO_SERVER_NAME, sizeof buffer, buffer));
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

void TZXConnection::Close() {
    if (OpenedHere)
        ZXCCCloseConn(Handle); // its status tells nothing the caller could act on
}

void TZXConnection::CleanUp() {
    if (Handle != 0)
        Close();
    TZXRoot::CleanUp();
}

TZXConnectionManager::TZXConnectionManager() : Connections(new TZXList(this)) {}

TZXConnection* TZXConnectionManager::GetConnection(const std::string& serverName) {
    for (TZXRoot* item : Connections->Items) {
        auto* connection = dynamic_cast<TZXConnection*>(item);
        if (connection == nullptr)
            throw vcl::EInvalidCast(vcl::SInvalidCast);
        if (!serverName.empty() && connection->ServerName() == serverName) {
            connection->AddRef();
            return connection;
        }
    }
    auto* connection = new TZXConnection(serverName);
    Connections->Add(connection);
    return connection;
}

void TZXConnectionManager::ChildDestroying(TZXRoot* child) {
    if (Connections != nullptr)
        Connections->ChildDestroying(child);
}

void TZXConnectionManager::CleanUp() {
    if (Connections != nullptr) {
        TZXList* list = Connections;
        Connections = nullptr;
        list->Destroy();
    }
    TZXRoot::CleanUp();
}

void MeasureServerClockOffset() {
    ServerClockOffset = 0;
    if (ServerConnection == nullptr)
        return;
    std::int32_t serverSeconds = 0;
    if (ZXGetFileServerUTCTime(ServerConnection->Handle, &serverSeconds) != 0)
        return;
    // The server's clock counts whole seconds, so the local reading drops its
    // milliseconds too: rounded, a reading late in its second would put every
    // time of the run one second later than a reading early in it.
    const vcl::TDateTime now = vcl::Now();
    int hour, minute, second, msec;
    vcl::DecodeTime(now, hour, minute, second, msec);
    // An offset beyond 32 bits is no clock error that times could be placed
    // by: it is taken as an unreadable server time.
    const std::int64_t offset =
        static_cast<std::int64_t>(DateTimeToUTCSeconds(now - msec / 86400000.0)) - serverSeconds;
    if (offset >= std::numeric_limits<std::int32_t>::min() &&
        offset <= std::numeric_limits<std::int32_t>::max())
        ServerClockOffset = static_cast<std::int32_t>(offset);
}

} // namespace kls
