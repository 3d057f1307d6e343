#pragma once
// Little-endian values of 1 to 8 bytes, as streams and data files hold
// them whatever the machine's own byte order.

#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace vcl {

// The Width bytes (1 to 8) at From as an unsigned value.
inline std::uint64_t LoadLittleEndian(const std::uint8_t* From, int Width) {
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, From, static_cast<std::size_t>(Width));
    return qFromLittleEndian<quint64>(bytes);
}

// The low Width bytes (1 to 8) of Value at To; the bytes after them stay.
inline void StoreLittleEndian(std::uint8_t* To, std::uint64_t Value, int Width) {
    std::uint8_t bytes[8];
    qToLittleEndian<quint64>(Value, bytes);
    std::memcpy(To, bytes, static_cast<std::size_t>(Width));
}

} // namespace vcl
