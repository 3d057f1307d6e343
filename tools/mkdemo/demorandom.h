#pragma once
// A small random source whose sequence depends on the seed alone (the
// standard distributions may differ between library versions, so the demo
// data draws its numbers here).

#include <cstdint>

namespace mkdemo {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    // splitmix64
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    int Between(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // A number from 0 up to, not including, 1.
    double Fraction() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    bool Chance(double probability) { return Fraction() < probability; }

private:
    std::uint64_t state_;
};

} // namespace mkdemo
