#include "vcl/savefile.h"

#include "vcl/errors.h"
#include "vcl/format.h"
#include "vcl/streams.h"
#include "win/codepage.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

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
        if (done < count && !FShort) {
            FShort = true;
            FReason = FFile.error() != QFileDevice::NoError ? win::FromQString(FFile.errorString())
                      : errno != 0                          ? std::strerror(errno)
                                                            : std::string();
        }
        return std::max<std::int64_t>(0, done);
    }
    std::int64_t Seek(std::int64_t offset, int origin) override {
        const std::int64_t base = origin == soFromCurrent ? FFile.pos()
                                  : origin == soFromEnd   ? FFile.size()
                                                          : 0;
        return FFile.seek(base + offset) ? FFile.pos() : -1;
    }

    // A write fell short: the file lacks bytes, whether or not the writer
    // noticed (a filer's last flush may run where it cannot raise).
    bool FellShort() const { return FShort; }
    // Why the first short write fell short; empty when the device gave no reason.
    const std::string& Reason() const { return FReason; }

private:
    QSaveFile& FFile;
    bool FShort = false;
    std::string FReason;
};

std::string WriteErrorText(const std::string& fileName, const std::string& reason) {
    return Format(SFWriteError, {fileName, reason});
}

// Writes one file of a set to its temporary file, which stays open (and so
// uncommitted) until the set is complete.
std::unique_ptr<QSaveFile> WriteTemporary(const TWholeFile& file) {
    auto saved = std::make_unique<QSaveFile>(win::ToQString(file.FileName));
    if (!saved->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(
            Format(SFCreateError, {file.FileName, win::FromQString(saved->errorString())}));
    TSaveFileStream stream(*saved);
    try {
        file.Write(stream);
    } catch (const EWriteError& e) {
        const std::string& reason = stream.Reason();
        throw EWriteError(WriteErrorText(file.FileName, reason.empty() ? e.Message() : reason));
    }
    if (stream.FellShort())
        throw EWriteError(
            WriteErrorText(file.FileName, stream.Reason().empty() ? SWriteError : stream.Reason()));
    // On the disk before any file of the set is replaced: the save file's own
    // commit syncs too, but passes over a sync that fails.
    if (::fsync(saved->handle()) != 0)
        throw EWriteError(WriteErrorText(file.FileName, std::strerror(errno)));
    return saved;
}

} // namespace

void SaveFileWhole(const std::string& fileName, const TWriteFile& write) {
    SaveFilesWhole({{fileName, write}});
}

void SaveFilesWhole(const std::vector<TWholeFile>& files) {
    // An uncommitted QSaveFile removes its temporary file when destroyed.
    std::vector<std::unique_ptr<QSaveFile>> written;
    written.reserve(files.size());
    for (const TWholeFile& file : files)
        written.push_back(WriteTemporary(file));
    for (std::size_t i = 0; i < written.size(); ++i)
        if (!written[i]->commit())
            throw EWriteError(
                WriteErrorText(files[i].FileName, win::FromQString(written[i]->errorString())));
}

} // namespace vcl
