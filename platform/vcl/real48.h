#pragma once
// The class library's 6-byte real: an 8-bit exponent biased by 129 (0 for
// the value zero), a 39-bit fraction below an implied leading 1, and a sign
// bit, little-endian. It keeps about 12 significant digits.

#include "vcl/export.h"

#include <array>
#include <cstdint>

namespace vcl {

class KLSVCL_EXPORT TReal48 {
public:
    TReal48() = default;
    // Rounds to the nearest 6-byte real (halves to even). Values too small
    // for it become 0; values too large for it, infinities and NaNs raise
    // EConvertError "Floating point overflow" rather than wrap.
    TReal48(double value); // NOLINT(google-explicit-constructor)

    operator double() const; // NOLINT(google-explicit-constructor)

    static TReal48 FromBytes(const std::array<std::uint8_t, 6>& bytes);
    const std::array<std::uint8_t, 6>& Bytes() const { return FBytes; }

private:
    std::array<std::uint8_t, 6> FBytes{};
};

// `value` as the nearest 6-byte real would hold it.
KLSVCL_EXPORT double RoundToReal48(double value);

} // namespace vcl
