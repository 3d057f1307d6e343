#pragma once
// Registry access in the class library's manner: one open key at a time
// below a root key, typed reads that raise ERegistryException when a value
// is missing or of another type, and writes that raise when the hive
// refuses them.

#include "vcl/exception.h"
#include "vcl/export.h"
#include "vcl/object.h"
#include "win/registry.h"

#include <string>

namespace vcl {

class KLSVCL_EXPORT ERegistryException : public Exception {
public:
    using Exception::Exception;
    ~ERegistryException() override;
};

class KLSVCL_EXPORT TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override; // closes the open key

    win::HKEY RootKey() const { return FRootKey; }
    void SetRootKey(win::HKEY key);
    win::HKEY CurrentKey() const { return FCurrentKey; }

    // Opens Key below the root (a leading '\') or below the open key, and
    // makes it the open key; CanCreate creates it and its parents as needed.
    bool OpenKey(const std::string& Key, bool CanCreate);
    void CloseKey();

    bool ValueExists(const std::string& Name) const;

    int ReadInteger(const std::string& Name) const;
    void WriteInteger(const std::string& Name, int Value);
    bool ReadBool(const std::string& Name) const { return ReadInteger(Name) != 0; }
    void WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
    // REG_SZ or REG_EXPAND_SZ; a missing value reads as the empty string.
    std::string ReadString(const std::string& Name) const;
    void WriteString(const std::string& Name, const std::string& Value);

private:
    win::HKEY FRootKey = win::HKEY_CURRENT_USER;
    win::HKEY FCurrentKey = 0;
};

} // namespace vcl
