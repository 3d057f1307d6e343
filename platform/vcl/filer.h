#pragma once
// The filer: TWriter and TReader put tagged values on a stream through a
// buffer of their own. Encodings (little-endian):
//   integer   0x02 + 1 byte, 0x03 + 2 bytes, 0x04 + 4 bytes (the writer
//             picks the shortest; the reader takes any)
//   string    0x06 + 1-byte length, or 0x0C + 4-byte length, then the bytes
//   float     0x05 + 10-byte 80-bit extended (the reader also takes an
//             integer where a float stands)
//   raw block the bytes alone
// A wrong tag raises EReadError "Invalid property value", the end of the
// stream inside a value EReadError "Stream read error", a short write
// EWriteError "Stream write error".

#include "vcl/export.h"
#include "vcl/object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

class TStream;

enum TValueType : std::uint8_t {
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaLString = 0x0C,
};

// The 80-bit extended form of a double (exact) and the double nearest to an
// extended (halves to even; beyond the range of a double: an infinity).
KLSVCL_EXPORT std::array<std::uint8_t, 10> ExtendedFromDouble(double value);
KLSVCL_EXPORT double DoubleFromExtended(const std::array<std::uint8_t, 10>& bytes);

class KLSVCL_EXPORT TFiler : public TObject {
public:
    TFiler(TStream& Stream, int BufSize);
    ~TFiler() override;

protected:
    TStream& FStream;
    std::vector<std::uint8_t> FBuffer;
    int FBufPos = 0;
    int FBufEnd = 0;
};

class KLSVCL_EXPORT TWriter : public TFiler {
public:
    TWriter(TStream& Stream, int BufSize);
    // Passes what is left in the buffer to the stream; a failure there is
    // lost, so a caller that must know calls FlushBuffer first.
    ~TWriter() override;

    void Write(const void* Buffer, std::int64_t Count);
    void WriteInteger(std::int32_t Value);
    void WriteString(const std::string& Value);
    void WriteFloat(double Value);
    void FlushBuffer();

private:
    void WriteValue(TValueType Value) { Write(&Value, 1); }
};

class KLSVCL_EXPORT TReader : public TFiler {
public:
    TReader(TStream& Stream, int BufSize);
    // Moves the stream back by the bytes fetched but not used, so that it
    // stands right after the last value read.
    ~TReader() override;

    void Read(void* Buffer, std::int64_t Count);
    std::int32_t ReadInteger();
    std::string ReadString();
    double ReadFloat();
    TValueType NextValue();

    // Bytes that can still be read (buffered and left in the stream): a
    // length read from the stream is checked against it before anything of
    // that size is allocated.
    std::int64_t BytesLeft();
    // Raises the end-of-stream error unless `Count` bytes are left.
    void CheckBytesLeft(std::int64_t Count);

private:
    void ReadBuffer();
    TValueType ReadValue();
    std::int32_t ReadIntegerOf(TValueType Value);
};

} // namespace vcl
