// mkdemo: writes a demo directory, usage store and catalog store.
//
//   mkdemo [--out DIR] [--seed S] [--containers N]
//
// The same seed and count always give byte-identical files.

#include "tools/mkdemo/demooutput.h"
#include "tools/mkdemo/demotree.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr int kDefaultContainers = 60;
constexpr int kMaxContainers = 100000;

// Returns the exit code for main to pass on: 0 when help was asked for, 2 when a problem is given.
// Both cases print to stderr.
int Usage(const char* problem) {
    if (problem)
        std::fprintf(stderr, "mkdemo: %s\n", problem);
    std::fprintf(stderr,
                 "usage: mkdemo [--out DIR] [--seed S] [--containers N]\n"
                 "  --out DIR         folder for %s, %s and %s (default: .)\n"
                 "  --seed S          seed of the demo data, 0 to 2^64-1 (default: 1)\n"
                 "  --containers N    product containers, 1 to %d (default: %d)\n",
                 mkdemo::kDirectoryFile, mkdemo::kUsageFile, mkdemo::kCatalogFile, kMaxContainers,
                 kDefaultContainers);
    return problem ? 2 : 0;
}

// The end check refuses trailing characters, so "12x" fails although number already holds 12 by
// then; callers must not use number after false. Empty text, a leading space or plus sign, and
// values too large for Number fail as well.
template <typename Number> bool ParseNumber(std::string_view text, Number& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    std::string out = ".";
    std::uint64_t seed = 1;
    int containers = kDefaultContainers;
    // Arguments are handled from left to right: a repeated option keeps its last value, and --help
    // takes effect only if nothing before it was refused.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h")
            return Usage(nullptr);
        if (option != "--out" && option != "--seed" && option != "--containers")
            return Usage(("unknown option " + std::string(option)).c_str());
        if (i + 1 >= argc)
            return Usage(("missing value after " + std::string(option)).c_str());
        // The next argument is taken whatever it looks like, so "--out --seed" names a folder
        // "--seed".
        const std::string_view value = argv[++i];
        if (option == "--out") {
            out = std::string(value);
        } else if (option == "--seed") {
            if (!ParseNumber(value, seed))
                return Usage("--seed needs a whole number from 0 to 2^64-1");
        } else {
            // The message below spells out the upper limit and must change together with
            // kMaxContainers.
            if (!ParseNumber(value, containers) || containers < 1 || containers > kMaxContainers)
                return Usage("--containers needs a whole number from 1 to 100000");
        }
    }
    // Failures while building or writing end with 1, which keeps them apart from the 2 for bad
    // arguments.
    try {
        mkdemo::WriteDemoFiles(mkdemo::BuildDemoDirectory(seed, containers), out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mkdemo: %s\n", error.what());
        return 1;
    }
    return 0;
}
