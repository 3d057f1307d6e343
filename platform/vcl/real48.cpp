/*
 * Converts between the IEEE double and the 6-byte real by taking the bits apart and moving the
 * exponent from one bias to the other. Narrowing may round, fall to zero or raise, while widening
 * back is exact. Byte 0 holds the exponent, bytes 1 to 5 the fraction, and the top bit of byte 5
 * the sign.
 */
#include "vcl/real48.h"

#include "vcl/errors.h"
#include "vcl/littleendian.h"

#include <bit>
#include <cmath>

namespace vcl {

namespace {

constexpr const char* SFloatOverflow = "Floating point overflow";
constexpr int kBias48 = 129;
constexpr int kBias64 = 1023;

} // namespace

TReal48::TReal48(double value) {
    if (!std::isfinite(value))
        throw EConvertError(SFloatOverflow);
    // FBytes starts as zeros, so an early return yields zero; negative zero loses its sign.
    if (value == 0)
        return;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (exponent == 0) {
        // A subnormal double lies far below the 6-byte real's range.
        return;
    }
    // 52 fraction bits down to 39, halves to even.
    const std::uint64_t dropped = mantissa & 0x1FFF;
    mantissa >>= 13;
    // 0x1000 is half of the 13 dropped bits, and such a tie rounds up only when the kept fraction
    // is odd.
    if (dropped > 0x1000 || (dropped == 0x1000 && (mantissa & 1)))
        ++mantissa;
    if (mantissa >> 39) { // the rounding carried into the integer bit
        mantissa = 0;
        ++exponent;
    }
    // For 1.0 the exponent 1023 becomes 129; the largest that fits, 255, stands for 2 to the power
    // 126.
    const int e48 = exponent - kBias64 + kBias48;
    if (e48 <= 0)
        return; // below the smallest 6-byte real: zero
    if (e48 > 255)
        throw EConvertError(SFloatOverflow);
    FBytes[0] = static_cast<std::uint8_t>(e48);
    StoreLittleEndian(&FBytes[1], mantissa, 5);
    if (negative)
        FBytes[5] |= 0x80;
}

TReal48::operator double() const {
    if (FBytes[0] == 0)
        return 0.0;
    std::uint64_t mantissa = LoadLittleEndian(&FBytes[1], 5);
    const bool negative = mantissa >> 39;
    mantissa &= (std::uint64_t(1) << 39) - 1;
    // Stored exponents 1 to 255 become 895 to 1149, well inside the range of normal doubles.
    const std::uint64_t exponent = std::uint64_t(FBytes[0] - kBias48 + kBias64);
    return std::bit_cast<double>((std::uint64_t(negative) << 63) | (exponent << 52) |
                                 (mantissa << 13));
}

TReal48 TReal48::FromBytes(const std::array<std::uint8_t, 6>& bytes) {
    TReal48 r;
    r.FBytes = bytes;
    return r;
}

double RoundToReal48(double value) {
    return TReal48(value);
}

} // namespace vcl
