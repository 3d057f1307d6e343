// The format routine on the lines the report writes most: event lines with
// a date and three integers, percentages, and the hexadecimal error codes.

#include "vcl/format.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void EventLine(benchmark::State& state) {
    const std::string when = "12/31/2026  10:00:00 PM";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vcl::Format("%-24s %8d %8d %8d", {when, 1234, 1000, 234}));
    }
}

void Percentage(benchmark::State& state) {
    double percent = 100.0 / 24;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vcl::Format(" (%.1f%%)", {percent}));
    }
}

void ErrorCode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            vcl::Format("Zarnix error: %s (%04X)", {"ERR_CONTEXT_CREATION", -328}));
    }
}

void LongText(benchmark::State& state) {
    const std::string fmt = std::string(4096, 'x') + "%s";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vcl::Format(fmt, {"end"}));
    }
}

} // namespace

BENCHMARK(EventLine);
BENCHMARK(Percentage);
BENCHMARK(ErrorCode);
BENCHMARK(LongText);
BENCHMARK_MAIN();
