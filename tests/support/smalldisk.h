#pragma once
// A real small disk for a test: a tmpfs of the given size mounted on a new
// folder, in a mount namespace of the test process's own, which the
// processes it starts share and nothing outside sees. Mounting needs the
// right to (root); Mounted() tells, so that a test can fall back on the
// file-size limit (filesizelimit.h).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        if (!OwnMountNamespace())
            return;
        const QByteArray options = "size=" + QByteArray::number(qulonglong(bytes));
        FMounted = ::mount("tmpfs", Native().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~SmallDisk() {
        if (FMounted)
            ::umount2(Native().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    QString Path() const { return FFolder.path(); }

    // Fills the disk with a file of its own until about `room` bytes are
    // left (the disk counts whole pages); false when it cannot.
    bool Fill(off_t room) {
        const QByteArray filler = QFile::encodeName(FFolder.filePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[65536] = {};
        off_t size = 0;
        for (;;) {
            const ssize_t done = ::write(fd, block, sizeof block);
            if (done <= 0)
                break;
            size += done;
        }
        const bool full = errno == ENOSPC;
        const bool left = ::ftruncate(fd, size > room ? size - room : 0) == 0;
        ::close(fd);
        return full && left;
    }

private:
    QByteArray Native() const { return QFile::encodeName(FFolder.path()); }

    // Once per process: mounts made from here on stay in this process and
    // its children.
    static bool OwnMountNamespace() {
        static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    QTemporaryDir FFolder;
    bool FMounted = false;
};

} // namespace testsupport
