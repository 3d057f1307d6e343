// A directory browser for the tests: it asks the caller for its filters as
// the console's does, then reports what the test scripted.
#include <cstdint>
#include <cstring>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Callback = std::int32_t (*)(std::int32_t, std::uint32_t, std::intptr_t, std::intptr_t);

std::int32_t Status = 1;
bool ReportRecord = false;
char Record[132 + 515];
std::string LastStart;
std::string LastFilters;
int Calls = 0;

} // namespace

// status: what the browser returns; name: the chosen object's name, or null
// for no result record at all.
FAKE_EXPORT void FakeBrowserScript(std::int32_t status, const char* name) {
    Status = status;
    ReportRecord = name != nullptr;
    std::memset(Record, 0, sizeof Record);
    if (name)
        std::strncpy(Record + 132, name, 514);
}

FAKE_EXPORT const char* FakeBrowserLastStart() {
    return LastStart.c_str();
}
// The filters the caller gave, separated by "|".
FAKE_EXPORT const char* FakeBrowserLastFilters() {
    return LastFilters.c_str();
}
FAKE_EXPORT int FakeBrowserCalls() {
    return Calls;
}

#ifndef FAKE_BROWSER_WITHOUT_ENTRY
FAKE_EXPORT std::int32_t ZXALaunchDSFlatBrowser(void*, std::int32_t, const char* start,
                                                std::int32_t, std::int32_t, std::int32_t,
                                                std::int32_t, Callback callback) {
    ++Calls;
    LastStart = start ? start : "";
    LastFilters.clear();
    std::int32_t count = -1;
    callback(0, 514, reinterpret_cast<std::intptr_t>(&count), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        char buffer[256] = {};
        callback(0, 0x10000 | 515, i, reinterpret_cast<std::intptr_t>(buffer));
        LastFilters += (i ? "|" : "") + std::string(buffer);
    }
    if (ReportRecord)
        callback(0, 513, 0, reinterpret_cast<std::intptr_t>(Record));
    return Status;
}
#endif
