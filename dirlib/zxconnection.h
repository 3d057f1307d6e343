#pragma once
// Connections to servers and the manager that keeps them. The library opens
// the workstation's primary connection at load; nothing else does.

#include "dirlib/zxroot.h"

#include <cstdint>
#include <string>

namespace kls {

class TZXConnection : public TZXRoot {
public:
    // An empty name opens the primary connection. A failure raises EZarnix
    // and closes what was opened.
    explicit TZXConnection(const std::string& serverName);
    const char* ClassName() const override { return "TZXConnection"; }

    std::uint32_t Handle = 0;
    std::uint16_t ConnectionNumber = 0;
    bool OpenedHere = false;
    bool DirectoryAuthenticated = false;

    std::string ServerName() const;
    std::uint32_t InfoValue(std::uint32_t item) const;
    void Close();

protected:
    void CleanUp() override;
};

class TZXConnectionManager : public TZXRoot {
public:
    TZXConnectionManager();
    const char* ClassName() const override { return "TZXConnectionManager"; }

    TZXList* Connections = nullptr;

    // An open connection to that server (with one more reference), or a new one.
    TZXConnection* GetConnection(const std::string& serverName);
    void ChildDestroying(TZXRoot* child) override;

protected:
    void CleanUp() override;
};

extern TZXConnectionManager* ConnectionManager;
extern TZXConnection* ServerConnection; // the primary connection, none until opened

// ServerClockOffset from the primary server's clock; 0 when it cannot be read.
void MeasureServerClockOffset();

} // namespace kls
