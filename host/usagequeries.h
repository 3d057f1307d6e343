#pragma once
// The host's two usage queries, handed to the library by InitLibrary. Both
// return 0 on success and are called twice: first for the number of hourly
// entries, then with two caller-owned arrays of that many entries (entry 0
// the newest hour; an installed value of -1 means unlimited).
//
// The platform's standard calling convention (callee pops) has no meaning
// on x86-64, where every C function uses the one System V convention.

#include <cstdint>

extern "C" {

#pragma pack(push, 1)
// The record the profile query fills: the caller reserves 69 bytes and reads
// the first four fields.
struct TUsageInfo {
    std::int32_t Time;      // UTC seconds since 1970 of the figures
    std::int32_t Count;     // hourly entries available
    std::int32_t InUse;     // current figures
    std::int32_t Installed;
    std::uint8_t Reserved[53];
};
#pragma pack(pop)
static_assert(sizeof(TUsageInfo) == 69, "the caller reserves 69 bytes");

// Buffer sizes of the profile query's text arguments, terminating zero included.
constexpr int kUsageTreeSize = 33;
constexpr int kUsageContextSize = 515;
constexpr int kUsageNamePartSize = 129;
// Buffer size of the summary query's full name, terminating zero included.
constexpr int kUsageFullNameSize = 514;

// Usage query by product: tree, context, publisher, product, version, info,
// count (0 in phase 1), in-use array, installed array (both null in phase 1).
typedef std::int32_t (*TUsageProfileProc)(const char* tree, const char* context,
                                          const char* publisher, const char* product,
                                          const char* version, TUsageInfo* info,
                                          std::int32_t count, std::int32_t* inUse,
                                          std::int32_t* installed);

// Usage query by full name: every out or array argument may be null; the host
// fills only what is given. `arrayBytes` is the size of each array in bytes.
typedef std::int32_t (*TUsageSummaryProc)(const char* fullName, std::int32_t* time,
                                          std::int32_t* count, std::int32_t* inUse,
                                          std::int32_t* installed, std::int32_t arrayBytes,
                                          std::int32_t* curInUse, std::int32_t* curInstalled);
}
