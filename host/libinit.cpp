#include "host/libinit.h"

#include "host/texts.h"
#include "vcl/application.h"
#include "win/locale.h"
#include "zarnix/zxloc.h"

#include <cstring>
#include <vector>

namespace kls {

TUsageProfileProc UsageProfileProc = nullptr;
TUsageSummaryProc UsageSummaryProc = nullptr;

namespace {
constexpr int kShortDateSize = 25;
}

void SetAppTitle(const char* Title) {
    if (Title != nullptr && Title[0] != '\0')
        vcl::Application()->SetTitle(Title);
}

bool WidenYearFormat(char* Format, int MaxLen) {
    if (Format == nullptr || MaxLen <= 0)
        return false;
    const std::size_t length = strnlen(Format, static_cast<std::size_t>(MaxLen));
    if (length == static_cast<std::size_t>(MaxLen))
        return false;
    std::vector<char> work(static_cast<std::size_t>(MaxLen) + 3, '\0');
    std::memcpy(work.data(), Format, length);
    if (ZXLstrstr(work.data(), "yyyy") != nullptr)
        return true;
    char* found = ZXLstrstr(work.data(), "yy");
    if (found == nullptr)
        return true;
    if (length + 2 >= static_cast<std::size_t>(MaxLen))
        return false;
    std::memmove(found + 2, found, length - static_cast<std::size_t>(found - work.data()) + 1);
    found[0] = found[1] = 'y';
    std::memcpy(Format, work.data(), length + 3);
    return true;
}

bool FixShortDateFormat() {
    char format[kShortDateSize] = {};
    if (win::GetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE, format,
                            kShortDateSize) == 0)
        return false;
    if (!WidenYearFormat(format, kShortDateSize))
        return false;
    return win::SetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE, format) != 0;
}

} // namespace kls

std::int32_t InitLibrary(TUsageProfileProc profileProc, TUsageSummaryProc summaryProc,
                         win::HMODULE resourceModule, const char* title) {
    kls::UsageProfileProc = profileProc;
    kls::UsageSummaryProc = summaryProc;
    kls::SetTextModule(resourceModule);
    kls::SetAppTitle(title);
    return kls::FixShortDateFormat() ? 1 : 0;
}
