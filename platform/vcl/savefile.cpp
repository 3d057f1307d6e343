#include "vcl/savefile.h"

#include "vcl/errors.h"
#include "vcl/format.h"
#include "vcl/streams.h"
#include "win/codepage.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vcl {

namespace {

// The writing side of a QSaveFile as a stream. Unbuffered, so that a write
// the device refuses fails at once, with the system's reason.
class TSaveFileStream final : public TStream {
public:
    explicit TSaveFileStream(QSaveFile& file) : FFile(file) {}

    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        errno = 0;
        const std::int64_t done = FFile.write(static_cast<const char*>(buffer), count);
        if (done < count && FReason.empty())
            FReason = FFile.error() != QFileDevice::NoError ? win::FromQString(FFile.errorString())
                      : errno != 0                          ? std::strerror(errno)
                                                            : std::string();
        return std::max<std::int64_t>(0, done);
    }
    std::int64_t Seek(std::int64_t offset, int origin) override {
        const std::int64_t base = origin == soFromCurrent ? FFile.pos()
                                  : origin == soFromEnd   ? FFile.size()
                                                          : 0;
        return FFile.seek(base + offset) ? FFile.pos() : -1;
    }

    // Why the first short write fell short; empty when the device gave no reason.
    const std::string& Reason() const { return FReason; }

private:
    QSaveFile& FFile;
    std::string FReason;
};

} // namespace

void SaveFileWhole(const std::string& fileName, const std::function<void(TStream&)>& write) {
    QSaveFile file(win::ToQString(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(
            Format(SFCreateError, {fileName, win::FromQString(file.errorString())}));
    TSaveFileStream stream(file);
    try {
        write(stream);
    } catch (const EWriteError& e) {
        const std::string& reason = stream.Reason();
        throw EWriteError(Format(SFWriteError, {fileName, reason.empty() ? e.Message() : reason}));
    }
    if (!file.commit())
        throw EWriteError(Format(SFWriteError, {fileName, win::FromQString(file.errorString())}));
}

} // namespace vcl
