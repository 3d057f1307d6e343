#pragma once
// Streams: TStream and its memory and file forms. Read and Write move as many
// bytes as they can and return the count; ReadBuffer and WriteBuffer insist
// on the whole count and raise EReadError "Stream read error" or EWriteError
// "Stream write error" on a short transfer. Positions and sizes are 64-bit.

#include "vcl/export.h"
#include "vcl/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

enum TSeekOrigin : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class KLSVCL_EXPORT TStream : public TObject {
public:
    ~TStream() override;

    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;

    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    // Copies `count` bytes from the source's position; 0 copies the whole
    // source from its start. Returns the bytes copied.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);

    std::int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, soFromBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t size);
};

// A stream over a block of memory that it holds. Reading past the end gives
// a short count; the position may be set beyond the end.
class KLSVCL_EXPORT TCustomMemoryStream : public TStream {
public:
    ~TCustomMemoryStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }

    const void* Memory() const { return FData.data(); }
    void SaveToStream(TStream& stream) const;
    // The file name is in the ANSI code page.
    void SaveToFile(const std::string& fileName) const;

protected:
    std::vector<char> FData;
    std::int64_t FPosition = 0;
};

class KLSVCL_EXPORT TMemoryStream : public TCustomMemoryStream {
public:
    ~TMemoryStream() override;

    std::int64_t Write(const void* buffer, std::int64_t count) override;
    void SetSize(std::int64_t size) override;

    void* Memory() { return FData.data(); }
    void Clear();
    // Replaces the contents with the whole source (from its start) or file;
    // the position goes to 0.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
};

enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    // Creates the file, or empties an existing one, for reading and writing.
    fmCreate = 0xFFFF,
};

// A file opened by name (ANSI code page). Share flags are accepted and have
// no effect. A failure to open raises EFOpenError, to create EFCreateError,
// each naming the file and the system's reason.
class KLSVCL_EXPORT TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, unsigned mode);
    ~TFileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    void SetSize(std::int64_t size) override;

    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    int FHandle = -1;
};

} // namespace vcl
