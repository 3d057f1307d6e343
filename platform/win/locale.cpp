#include "win/locale.h"

#include "win/codepage.h"
#include "win/registry.h"

#include <cstring>
#include <optional>
#include <string>

namespace win {
namespace {

constexpr const char* kInternationalKey = "Control Panel\\International";
constexpr const char* kShortDateValue = "sShortDate";
constexpr const char* kShortDateDefault = "M/d/yy";

bool KnownLocale(DWORD locale) {
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT;
}

// The stored short-date format, the default when none is stored, or
// nothing when the hive cannot be read or holds something other than a
// string. A format with characters the current code page lacks is not
// handed out either: it would come back with '?' and be written so.
std::optional<std::string> ReadShortDate() {
    HKEY key = 0;
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kInternationalKey, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return kShortDateDefault;
    if (rc != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = REG_NONE;
    std::string utf8;
    rc = RegQueryValueUtf8(key, kShortDateValue, &type, &utf8);
    RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return kShortDateDefault;
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    std::string format = AnsiFromUtf8(utf8);
    if (Utf8FromAnsi(format) != utf8)
        return std::nullopt;
    return format;
}

} // namespace

int GetLocaleInfoA(DWORD Locale, DWORD LCType, char* lpLCData, int cchData) {
    if (!KnownLocale(Locale) || LCType != LOCALE_SSHORTDATE || cchData < 0 ||
        (cchData > 0 && lpLCData == nullptr))
        return 0;
    const auto format = ReadShortDate();
    if (!format)
        return 0;
    const int needed = static_cast<int>(format->size()) + 1;
    if (cchData == 0)
        return needed;
    if (cchData < needed)
        return 0;
    std::memcpy(lpLCData, format->c_str(), static_cast<std::size_t>(needed));
    return needed;
}

BOOL SetLocaleInfoA(DWORD Locale, DWORD LCType, const char* lpLCData) {
    if (!KnownLocale(Locale) || LCType != LOCALE_SSHORTDATE || lpLCData == nullptr)
        return 0;
    HKEY key = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kInternationalKey, &key) != ERROR_SUCCESS)
        return 0;
    const LONG rc =
        RegSetValueExA(key, kShortDateValue, REG_SZ, reinterpret_cast<const BYTE*>(lpLCData),
                       static_cast<DWORD>(std::strlen(lpLCData) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 1 : 0;
}

} // namespace win
