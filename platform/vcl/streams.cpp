/*
 * Moves bytes between callers, growable memory and POSIX file descriptors behind one interface.
 * The base class builds exact transfers, copying and size queries from the virtual Read, Write and
 * Seek, so a new stream kind needs little more than those three. Memory streams keep a buffer and
 * a position that may lie outside it, and check it when bytes move. File streams leave the
 * position to the kernel and report a failed transfer as a short count, which ReadBuffer and
 * WriteBuffer turn into an exception.
 */
#include "vcl/streams.h"

#include "vcl/errors.h"
#include "vcl/format.h"
#include "win/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

TStream::~TStream() = default;

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    // A zero count never reaches Read, so an empty transfer succeeds even at the end of the
    // stream.
    if (count != 0 && Read(buffer, count) != count) {
        throw EReadError(SReadError);
    }
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count != 0 && Write(buffer, count) != count) {
        throw EWriteError(SWriteError);
    }
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr std::int64_t kBlock = 0xF000;
    // The buffer is no larger than the copy needs. A negative count gives an empty buffer, skips
    // the loop and returns 0.
    std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kBlock)));
    std::int64_t copied = 0;
    while (copied < count) {
        // The last block takes the remainder: 100000 bytes go as 61440 and then 38560.
        std::int64_t n = std::min(kBlock, count - copied);
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        copied += n;
    }
    return copied;
}

std::int64_t TStream::Size() {
    // The size is found by seeking to the end, so the old position is saved first and restored
    // afterwards.
    std::int64_t position = Seek(0, soFromCurrent);
    std::int64_t size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

// Does nothing by default; a stream that can be resized overrides it.
void TStream::SetSize(std::int64_t) {}

TCustomMemoryStream::~TCustomMemoryStream() = default;

std::int64_t TCustomMemoryStream::Read(void* buffer, std::int64_t count) {
    std::int64_t size = Size();
    if (FPosition < 0 || count <= 0 || FPosition >= size) {
        return 0;
    }
    // Cuts the request to what is left: with 10 bytes held and the position at 8, a read of 5
    // returns 2 and leaves the position at 10.
    std::int64_t n = std::min(count, size - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

// The result is not clamped: a position before the start or past the end is kept, and Read returns
// 0 there. An unknown origin leaves the position alone.
std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, int origin) {
    switch (origin) {
    case soFromBeginning:
        FPosition = offset;
        break;
    case soFromCurrent:
        FPosition += offset;
        break;
    case soFromEnd:
        FPosition = Size() + offset;
        break;
    default:
        break;
    }
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

TMemoryStream::~TMemoryStream() = default;

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (FPosition < 0 || count <= 0) {
        return 0;
    }
    // Writing past the end grows the buffer first, and resize fills the gap with zeros: 2 bytes
    // written at position 10 of a 4-byte stream make it 12 long, with bytes 4 to 9 zero.
    std::int64_t end = FPosition + count;
    if (end > Size()) {
        SetSize(end);
    }
    std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition = end;
    return count;
}

// A negative size counts as 0. Both ways the vector can refuse to grow come out as EOutOfMemory.
void TMemoryStream::SetSize(std::int64_t size) {
    try {
        FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(SMemoryStreamError);
    } catch (const std::length_error&) {
        throw EOutOfMemory(SMemoryStreamError);
    }
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
    FData.clear();
    // Clearing a vector keeps its capacity, so this asks for the memory to be given back too.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    std::int64_t size = stream.Size();
    // The buffer must have its full size before ReadBuffer writes straight into it.
    SetSize(size);
    stream.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

TFileStream::TFileStream(const std::string& fileName, unsigned mode) : FFileName(fileName) {
    std::string path = win::Utf8FromAnsi(fileName);
    // Tested before the access bits: fmCreate has both low bits set, so masking it with 3 gives 3,
    // which matches neither write mode and would open read-only.
    bool create = (mode & 0xFFFF) == fmCreate;
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else if ((mode & 3) == fmOpenWrite) {
        flags |= O_WRONLY;
    } else if ((mode & 3) == fmOpenReadWrite) {
        flags |= O_RDWR;
    } else {
        flags |= O_RDONLY;
    }
    do {
        FHandle = ::open(path.c_str(), flags, 0666);
    } while (FHandle < 0 && errno == EINTR);
    // Saved at once, because the later calls may overwrite errno.
    int error = FHandle < 0 ? errno : 0;
    struct stat info {};
    // The system lets a directory be opened for reading, so it is turned away here. The handle is
    // closed by hand because the destructor does not run when a constructor throws.
    if (FHandle >= 0 && ::fstat(FHandle, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        error = EISDIR;
    }
    if (FHandle < 0) {
        std::string reason = std::strerror(error);
        if (create) {
            throw EFCreateError(Format(SFCreateError, {fileName, reason}));
        }
        throw EFOpenError(Format(SFOpenError, {fileName, reason}));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        ::close(FHandle);
    }
}

namespace {

// Moves up to `count` bytes with read(2) or write(2), retrying interrupted and
// partial transfers; returns the bytes moved (short only at the end or on an
// error).
template <typename Byte, typename Transfer>
std::int64_t TransferAll(int handle, Byte* bytes, std::int64_t count, Transfer transfer) {
    std::int64_t done = 0;
    while (done < count) {
        // Continues where the last call stopped: if 60 of 100 bytes went through, the next call
        // asks for 40 from offset 60.
        const ssize_t n = transfer(handle, bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of a file being read, a negative value an error; either way the caller
        // sees only the short count.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    return TransferAll(FHandle, static_cast<char*>(buffer), count, ::read);
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    return TransferAll(FHandle, static_cast<const char*>(buffer), count, ::write);
}

std::int64_t TFileStream::Seek(std::int64_t offset, int origin) {
    int whence = origin == soFromCurrent ? SEEK_CUR : origin == soFromEnd ? SEEK_END : SEEK_SET;
    return ::lseek(FHandle, offset, whence);
}

void TFileStream::SetSize(std::int64_t size) {
    std::int64_t position = Position();
    if (::ftruncate(FHandle, size) != 0) {
        throw EStreamError(Format(SStreamSizeError, {FFileName, std::strerror(errno)}));
    }
    // ftruncate does not move the file offset, so an offset past the new end is brought back: at
    // 500, cutting to 200 leaves it at 200.
    SetPosition(std::min(position, size));
}

} // namespace vcl
