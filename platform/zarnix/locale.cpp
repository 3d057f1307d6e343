// The client's locale calls: date and time texts, the locale's name and
// conventions, and the Unicode tables.

#include "vcl/datetime.h"
#include "win/codepage.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxloc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr int32_t kCountryUnitedStates = 1;

// Names handed out stay valid and unchanged, whichever thread selects next.
std::mutex localeMutex;
std::set<std::string> localeNames{"C"};
const char* localeName = localeNames.begin()->c_str();
std::atomic<bool> tablesLoaded{false};

std::string EnvironmentLocale() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

// Appends text when it fits; false when it does not.
bool Append(char* buf, size_t size, size_t& used, const char* text, size_t len) {
    if (used + len + 1 > size)
        return false;
    std::memcpy(buf + used, text, len);
    used += len;
    return true;
}

} // namespace

extern "C" {

size_t ZXLstrftime(char* buf, size_t size, const char* format, const ZXTimeRecord* t) {
    if (buf == nullptr || size == 0)
        return 0;
    buf[0] = '\0';
    if (format == nullptr || t == nullptr)
        return 0;
    size_t used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        std::string piece;
        bool written = true;
        if (p[0] == '%' && p[1] == 'v') {
            // The user's short date, as the pickers and the format routine write it.
            vcl::TDateTime day = 0;
            written =
                vcl::TryEncodeDate(t->yearMinus1900 + 1900, t->monthMinus1 + 1, t->dayOfMonth, day);
            if (written)
                piece = vcl::DateToStr(day);
            ++p;
        } else if (p[0] == '%' && p[1] == 'X') {
            char hms[64];
            std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", t->hours, t->minutes, t->seconds);
            piece = hms;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            piece = "%";
            ++p;
        } else {
            piece = *p;
        }
        if (!written || !Append(buf, size, used, piece.data(), piece.size())) {
            buf[0] = '\0';
            return 0;
        }
    }
    buf[used] = '\0';
    return used;
}

const char* ZXLsetlocale(int /*category*/, const char* name) {
    std::lock_guard lock(localeMutex);
    if (name != nullptr)
        localeName = localeNames.insert(*name == '\0' ? EnvironmentLocale() : name).first->c_str();
    return localeName;
}

ZXLocaleConv* ZXLlocaleconv(ZXLocaleConv* record) {
    if (record == nullptr)
        return nullptr;
    std::memset(record, 0, sizeof *record);
    record->codePage = static_cast<int32_t>(win::GetACP());
    record->country = kCountryUnitedStates;
    return record;
}

int32_t ZXInitUnicodeTables(int32_t /*country*/, int32_t codePage) {
    if (codePage != static_cast<int32_t>(win::GetACP()))
        return ZX_ERR_UNICODE_FILE_NOT_FOUND;
    bool expected = false;
    return tablesLoaded.compare_exchange_strong(expected, true) ? ZX_SUCCESS
                                                                : ZX_ERR_TABLES_ALREADY_LOADED;
}

int32_t ZXFreeUnicodeTables(void) {
    tablesLoaded = false;
    return ZX_SUCCESS;
}

} // extern "C"

static_assert(sizeof(ZXLocaleConv) == 128);
static_assert(offsetof(ZXLocaleConv, codePage) == 56 && offsetof(ZXLocaleConv, country) == 60);
