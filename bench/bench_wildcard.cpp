// Wildcard matching: the everyday patterns and the worst case, a 48-byte
// pattern of stars against a 258-byte name that no spread of them matches.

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

std::string RepeatedStarA(int times) {
    std::string pattern;
    for (int i = 0; i < times; ++i) {
        pattern += "*a";
    }
    return pattern;
}

const std::string kNoMatchName = std::string(257, 'a') + "b";

} // namespace

BENCHMARK_CAPTURE(MatchName, star, std::string("*"), std::string("Widget"));
BENCHMARK_CAPTURE(MatchName, word_with_stars, std::string("*Office*"),
                  std::string("Productivity Office Suite Professional"));
BENCHMARK_CAPTURE(MatchName, eight_stars_no_match, RepeatedStarA(8), kNoMatchName);
BENCHMARK_CAPTURE(MatchName, hostile_48_bytes, RepeatedStarA(24), kNoMatchName);

BENCHMARK_MAIN();
