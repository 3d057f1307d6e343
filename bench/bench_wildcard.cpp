// Wildcard matching: the everyday patterns and the worst case, a 48-byte
// pattern of stars against a 258-byte name that no spread of them matches,
// on single-byte and on double-byte names. Run it under ZX_CODEPAGE=932 as
// well: there every tail that starts on a trail byte reads characters of its
// own.

#include "discovery/wildcard.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void MatchName(benchmark::State& state, const std::string& pattern, const std::string& name) {
    kls::TWildcard wildcard;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wildcard.Match(name.c_str(), pattern));
    }
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

std::string RepeatedStarA(int times) {
    return Repeated("*a", times);
}

const std::string kNoMatchName = std::string(257, 'a') + "b";
// 128 double-byte characters (under 932) whose trail byte looks like "a",
// then "ab": 258 bytes.
const std::string kDoubleByteNoMatchName = Repeated("\x82\x61", 128) + "ab";
// Lead bytes only, so that the trail byte of each character leads one of its
// own in the tails that start on it.
const std::string kLeadBytesName = std::string(256, '\x82') + "ab";

} // namespace

BENCHMARK_CAPTURE(MatchName, star, std::string("*"), std::string("Widget"));
BENCHMARK_CAPTURE(MatchName, word_with_stars, std::string("*Office*"),
                  std::string("Productivity Office Suite Professional"));
BENCHMARK_CAPTURE(MatchName, eight_stars_no_match, RepeatedStarA(8), kNoMatchName);
BENCHMARK_CAPTURE(MatchName, hostile_48_bytes, RepeatedStarA(24), kNoMatchName);
BENCHMARK_CAPTURE(MatchName, four_stars_double_byte_name, RepeatedStarA(4),
                  Repeated("\x82\x61", 128) + "b");
BENCHMARK_CAPTURE(MatchName, hostile_48_bytes_double_byte_name, RepeatedStarA(24),
                  kDoubleByteNoMatchName);
BENCHMARK_CAPTURE(MatchName, hostile_48_bytes_lead_bytes_name, Repeated("*\x82\x82", 16),
                  kLeadBytesName);

BENCHMARK_MAIN();
