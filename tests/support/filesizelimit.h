#pragma once
// A disk that fills up part-way, for the test process: while a
// FileSizeLimit stands, a write that would take any file past the limit
// fails with "File too large" (the signal that would end the process is
// ignored meanwhile).

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit limit = FSaved;
        limit.rlim_cur = bytes;
        FSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the process may not lower its limit.
    bool Set() const { return FSet; }

private:
    rlimit FSaved{};
    void (*FHandler)(int) = SIG_DFL;
    bool FSet = false;
};

} // namespace testsupport
