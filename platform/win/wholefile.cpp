#include "win/wholefile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

// A new file beside `path`, made with the mode a plain create gives (0666
// less the umask), under a name no other file has; -1 with errno on failure.
int CreateBeside(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        temporary = path + ".new-" + std::to_string(::getpid()) + '-' + std::to_string(counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// The file that a chain of symbolic links at `path` ends in (`path` itself
// when it is no link), so that a replace writes the linked file and keeps
// the link.
std::string FileBehindLinks(const std::string& path) {
    std::filesystem::path file(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code notALink;
        const std::filesystem::path target = std::filesystem::read_symlink(file, notALink);
        if (notALink)
            break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file.string();
}

// Every byte, through short writes; false with errno at the first failure.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO; // a regular file takes at least one byte or says why not
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

} // namespace

std::optional<std::string> WriteFileWhole(const std::string& name, std::string_view bytes) {
    const std::string path = FileBehindLinks(name);
    std::string temporary;
    const int fd = CreateBeside(path, temporary);
    if (fd < 0)
        return std::string(std::strerror(errno));
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777); // as before the write; the default otherwise
    // The disk may refuse the bytes at the write, at the flush to the disk or
    // at the close (a file system that writes back late); each is a failure.
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && errno != EINTR && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (written)
        return std::nullopt;
    ::unlink(temporary.c_str());
    return std::string(std::strerror(error));
}

} // namespace win
