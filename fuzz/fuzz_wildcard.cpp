// Wildcard matching on arbitrary bytes: the first byte splits the input into
// pattern and name. Nothing may read outside the copies or run away.

#include "discovery/wildcard.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), split);
    const std::string name(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    kls::TWildcard wildcard;
    wildcard.Match(name.c_str(), pattern);
    return 0;
}
