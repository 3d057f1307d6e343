/*
 * Reads and writes typed values under one open key at a time. SetRootKey picks where OpenKey
 * starts, the value methods then work on the handle in FCurrentKey, and the destructor closes it.
 * OpenKey and ValueExists report failure by returning false, while failed writes and reads of the
 * wrong type raise ERegistryException.
 */
#include "vcl/registry.h"

#include <cstring>

namespace vcl {
namespace {

std::string Quoted(const char* pattern, const std::string& name) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, name);
    return text;
}

// The class library's wording, followed by the hive's reason when it gave one.
[[noreturn]] void Raise(const char* pattern, const std::string& name) {
    std::string message = Quoted(pattern, name);
    const std::string reason = win::RegLastErrorText();
    if (!reason.empty())
        message += " (" + reason + ")";
    throw ERegistryException(message);
}

constexpr const char* SRegGetDataFailed = "Failed to get data for '%s'";
constexpr const char* SRegSetDataFailed = "Failed to set data for '%s'";
constexpr const char* SInvalidRegType = "Invalid data type for '%s'";

} // namespace

ERegistryException::~ERegistryException() = default;

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() {
    CloseKey();
}

void TRegistry::SetRootKey(win::HKEY key) {
    // The open key was reached from the old root; closing it makes the next relative path start at
    // the new one.
    CloseKey();
    FRootKey = key;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
    const bool absolute = !Key.empty() && Key.front() == '\\';
    // A leading backslash is skipped and the path starts at the root. Without one it is relative
    // to the open key, or to the root when none is open.
    const win::HKEY parent = absolute || FCurrentKey == 0 ? FRootKey : FCurrentKey;
    const char* path = Key.c_str() + (absolute ? 1 : 0);
    win::HKEY opened = 0;
    const win::LONG rc = CanCreate ? win::RegCreateKeyExA(parent, path, &opened)
                                   : win::RegOpenKeyExA(parent, path, &opened);
    if (rc != win::ERROR_SUCCESS)
        return false;
    // The old key closes only now because it may be the parent of the new one, and so that a
    // failed open leaves it current.
    CloseKey();
    FCurrentKey = opened;
    return true;
}

void TRegistry::CloseKey() {
    if (FCurrentKey != 0)
        win::RegCloseKey(FCurrentKey);
    FCurrentKey = 0;
}

bool TRegistry::ValueExists(const std::string& Name) const {
    return FCurrentKey != 0 && win::RegQueryValueExA(FCurrentKey, Name.c_str(), nullptr, nullptr,
                                                     nullptr) == win::ERROR_SUCCESS;
}

int TRegistry::ReadInteger(const std::string& Name) const {
    win::DWORD type = win::REG_NONE;
    win::DWORD value = 0;
    win::DWORD size = sizeof value;
    const win::LONG rc = win::RegQueryValueExA(FCurrentKey, Name.c_str(), &type,
                                               reinterpret_cast<win::BYTE*>(&value), &size);
    if (rc == win::ERROR_SUCCESS && type == win::REG_DWORD)
        return static_cast<int>(value);
    // ERROR_MORE_DATA means the value is larger than the 4 bytes offered, so it cannot be a DWORD
    // and counts as a wrong type.
    if (rc == win::ERROR_SUCCESS || rc == win::ERROR_MORE_DATA)
        throw ERegistryException(Quoted(SInvalidRegType, Name));
    Raise(SRegGetDataFailed, Name);
}

void TRegistry::WriteInteger(const std::string& Name, int Value) {
    const auto value = static_cast<win::DWORD>(Value);
    if (win::RegSetValueExA(FCurrentKey, Name.c_str(), win::REG_DWORD,
                            reinterpret_cast<const win::BYTE*>(&value),
                            sizeof value) != win::ERROR_SUCCESS)
        Raise(SRegSetDataFailed, Name);
}

std::string TRegistry::ReadString(const std::string& Name) const {
    win::DWORD type = win::REG_NONE;
    win::DWORD size = 0;
    // This first call asks only for the type and size. A missing or zero-length value gives an
    // empty string, whereas ReadInteger raises for a missing one.
    if (win::RegQueryValueExA(FCurrentKey, Name.c_str(), &type, nullptr, &size) !=
            win::ERROR_SUCCESS ||
        size == 0)
        return {};
    if (type != win::REG_SZ && type != win::REG_EXPAND_SZ)
        throw ERegistryException(Quoted(SInvalidRegType, Name));
    std::string text(size, '\0');
    if (win::RegQueryValueExA(FCurrentKey, Name.c_str(), &type,
                              reinterpret_cast<win::BYTE*>(text.data()),
                              &size) != win::ERROR_SUCCESS)
        Raise(SRegGetDataFailed, Name);
    // The size includes the stored terminator when there is one; cutting at the first zero byte
    // drops it and whatever follows. Data stored without one still ends correctly, since
    // std::string keeps its own.
    text.resize(std::strlen(text.c_str()));
    return text;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
    // The byte count includes the terminating zero, so "abc" is written as 4 bytes.
    if (win::RegSetValueExA(FCurrentKey, Name.c_str(), win::REG_SZ,
                            reinterpret_cast<const win::BYTE*>(Value.c_str()),
                            static_cast<win::DWORD>(Value.size() + 1)) != win::ERROR_SUCCESS)
        Raise(SRegSetDataFailed, Name);
}

} // namespace vcl
