#include "vcl/filer.h"

#include "vcl/errors.h"
#include "vcl/littleendian.h"
#include "vcl/streams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace vcl {

namespace {

[[noreturn]] void ReadError() {
    throw EReadError(SReadError);
}
[[noreturn]] void PropertyError() {
    throw EReadError(SInvalidProperty);
}

} // namespace

std::array<std::uint8_t, 10> ExtendedFromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    std::uint64_t mantissa = 0;
    int e80 = 0;
    if (exponent == 0x7FF) { // infinity or NaN
        e80 = 0x7FFF;
        mantissa = (std::uint64_t(1) << 63) | (fraction << 11);
    } else if (exponent != 0) {
        e80 = exponent - 1023 + 16383;
        mantissa = (std::uint64_t(1) << 63) | (fraction << 11);
    } else if (fraction != 0) { // subnormal: normalise, the extended holds it
        const int shift = std::countl_zero(fraction);
        mantissa = fraction << shift;
        e80 = 1 - 1023 + 16383 - (shift - 11);
    }
    std::array<std::uint8_t, 10> out{};
    StoreLittleEndian(out.data(), mantissa, 8);
    StoreLittleEndian(out.data() + 8, sign | static_cast<std::uint16_t>(e80), 2);
    return out;
}

double DoubleFromExtended(const std::array<std::uint8_t, 10>& bytes) {
    std::uint64_t mantissa = LoadLittleEndian(bytes.data(), 8);
    const auto top = static_cast<std::uint16_t>(LoadLittleEndian(bytes.data() + 8, 2));
    const std::uint64_t sign = std::uint64_t(top >> 15) << 63;
    const int e80 = top & 0x7FFF;
    const auto infinity = [sign] { return std::bit_cast<double>(sign | (0x7FFull << 52)); };
    if (e80 == 0x7FFF) {
        if ((mantissa << 1) == 0)
            return infinity();
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (mantissa == 0)
        return std::bit_cast<double>(sign);
    // Unbiased exponent of the mantissa's top bit, after normalising
    // denormals and unnormals.
    int e = (e80 == 0 ? 1 : e80) - 16383;
    const int shift = std::countl_zero(mantissa);
    mantissa <<= shift;
    e -= shift;
    if (e > 1023)
        return infinity();
    // Bits of the 64-bit mantissa below the double's precision.
    const int drop = e >= -1022 ? 11 : 11 + (-1022 - e);
    if (drop > 64)
        return std::bit_cast<double>(sign);
    std::uint64_t kept = drop == 64 ? 0 : mantissa >> drop;
    const std::uint64_t rest = drop == 64 ? mantissa : mantissa & ((std::uint64_t(1) << drop) - 1);
    const std::uint64_t half = std::uint64_t(1) << (drop - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    if (e >= -1022) {
        if (kept >> 53) { // rounding carried over
            kept >>= 1;
            ++e;
            if (e > 1023)
                return infinity();
        }
        const std::uint64_t biased = static_cast<std::uint64_t>(e + 1023);
        return std::bit_cast<double>(sign | (biased << 52) | (kept & ((1ull << 52) - 1)));
    }
    // Subnormal result; a carry into bit 52 gives the smallest normal, as it should.
    return std::bit_cast<double>(sign | kept);
}

TFiler::TFiler(TStream& Stream, int BufSize)
    : FStream(Stream), FBuffer(static_cast<std::size_t>(BufSize > 0 ? BufSize : 1)) {}

TFiler::~TFiler() = default;

// ---- writer ----

TWriter::TWriter(TStream& Stream, int BufSize) : TFiler(Stream, BufSize) {}

TWriter::~TWriter() {
    try {
        FlushBuffer();
    } catch (...) {
        // Nothing can be reported from here; see FlushBuffer.
    }
}

void TWriter::FlushBuffer() {
    const int pending = FBufPos;
    FBufPos = 0;
    if (pending > 0 && FStream.Write(FBuffer.data(), pending) != pending)
        throw EWriteError(SWriteError);
}

void TWriter::Write(const void* Buffer, std::int64_t Count) {
    const auto* from = static_cast<const std::uint8_t*>(Buffer);
    const auto size = static_cast<std::int64_t>(FBuffer.size());
    while (Count > 0) {
        const std::int64_t chunk = std::min(Count, size - FBufPos);
        std::memcpy(FBuffer.data() + FBufPos, from, static_cast<std::size_t>(chunk));
        FBufPos += static_cast<int>(chunk);
        from += chunk;
        Count -= chunk;
        if (FBufPos == size)
            FlushBuffer();
    }
}

void TWriter::WriteInteger(std::int32_t Value) {
    std::uint8_t bytes[5];
    int width;
    if (Value >= -128 && Value <= 127) {
        bytes[0] = vaInt8;
        width = 1;
    } else if (Value >= -32768 && Value <= 32767) {
        bytes[0] = vaInt16;
        width = 2;
    } else {
        bytes[0] = vaInt32;
        width = 4;
    }
    StoreLittleEndian(bytes + 1, static_cast<std::uint32_t>(Value), width);
    Write(bytes, 1 + width);
}

void TWriter::WriteString(const std::string& Value) {
    if (Value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EWriteError(SWriteError);
    std::uint8_t head[5];
    int width;
    if (Value.size() <= 255) {
        head[0] = vaString;
        width = 1;
    } else {
        head[0] = vaLString;
        width = 4;
    }
    StoreLittleEndian(head + 1, Value.size(), width);
    Write(head, 1 + width);
    Write(Value.data(), static_cast<std::int64_t>(Value.size()));
}

void TWriter::WriteFloat(double Value) {
    WriteValue(vaExtended);
    const auto bytes = ExtendedFromDouble(Value);
    Write(bytes.data(), bytes.size());
}

// ---- reader ----

TReader::TReader(TStream& Stream, int BufSize) : TFiler(Stream, BufSize) {}

TReader::~TReader() {
    if (FBufEnd > FBufPos) {
        try {
            FStream.Seek(FBufPos - FBufEnd, soFromCurrent);
        } catch (...) {
            // The stream cannot move back; its position is then undefined.
        }
    }
}

void TReader::ReadBuffer() {
    const std::int64_t got =
        FStream.Read(FBuffer.data(), static_cast<std::int64_t>(FBuffer.size()));
    FBufPos = 0;
    FBufEnd = got > 0 ? static_cast<int>(got) : 0;
    if (FBufEnd == 0)
        ReadError();
}

void TReader::Read(void* Buffer, std::int64_t Count) {
    auto* to = static_cast<std::uint8_t*>(Buffer);
    while (Count > 0) {
        if (FBufPos == FBufEnd)
            ReadBuffer();
        const std::int64_t chunk = std::min<std::int64_t>(Count, FBufEnd - FBufPos);
        std::memcpy(to, FBuffer.data() + FBufPos, static_cast<std::size_t>(chunk));
        FBufPos += static_cast<int>(chunk);
        to += chunk;
        Count -= chunk;
    }
}

std::int64_t TReader::BytesLeft() {
    const std::int64_t inStream = FStream.Size() - FStream.Position();
    return (FBufEnd - FBufPos) + std::max<std::int64_t>(inStream, 0);
}

void TReader::CheckBytesLeft(std::int64_t Count) {
    if (Count > BytesLeft())
        ReadError();
}

TValueType TReader::ReadValue() {
    std::uint8_t value;
    Read(&value, 1);
    return static_cast<TValueType>(value);
}

TValueType TReader::NextValue() {
    const TValueType value = ReadValue();
    --FBufPos; // the byte just read is still in the buffer
    return value;
}

std::int32_t TReader::ReadIntegerOf(TValueType Value) {
    std::uint8_t bytes[4];
    switch (Value) {
    case vaInt8:
        Read(bytes, 1);
        return static_cast<std::int8_t>(bytes[0]);
    case vaInt16:
        Read(bytes, 2);
        return static_cast<std::int16_t>(LoadLittleEndian(bytes, 2));
    case vaInt32:
        Read(bytes, 4);
        return static_cast<std::int32_t>(LoadLittleEndian(bytes, 4));
    default:
        PropertyError();
    }
}

std::int32_t TReader::ReadInteger() {
    return ReadIntegerOf(ReadValue());
}

double TReader::ReadFloat() {
    const TValueType value = ReadValue();
    if (value != vaExtended)
        return ReadIntegerOf(value);
    std::array<std::uint8_t, 10> bytes;
    Read(bytes.data(), bytes.size());
    return DoubleFromExtended(bytes);
}

std::string TReader::ReadString() {
    std::int64_t length;
    switch (ReadValue()) {
    case vaString: {
        std::uint8_t b;
        Read(&b, 1);
        length = b;
        break;
    }
    case vaLString: {
        std::uint8_t bytes[4];
        Read(bytes, 4);
        length = static_cast<std::int32_t>(LoadLittleEndian(bytes, 4));
        if (length < 0)
            PropertyError();
        break;
    }
    default:
        PropertyError();
    }
    CheckBytesLeft(length);
    std::string result(static_cast<std::size_t>(length), '\0');
    Read(result.data(), length);
    return result;
}

} // namespace vcl
