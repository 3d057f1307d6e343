#include "win/hivelock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace win {
namespace {

// The two bytes of the lock file that are locked, each as an open file
// description's lock (held by this open of the file, not by the process).
// The hive's is held for a change; the gate before it only while waiting for
// the hive's. A process that has just let the hive's lock go must pass the
// gate again, behind the one waiting at the hive, so that it cannot take the
// lock back ahead of those that were waiting.
constexpr off_t kGateByte = 0;
constexpr off_t kHiveByte = 1;

struct flock ByteLock(short type, off_t byte) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = byte;
    request.l_len = 1;
    return request;
}

// The wait for a lock, on a thread of its own so that the caller can give up
// at its time limit: the lock call sleeps in the kernel's queue of waiters
// and is a cancellation point, so cancelling ends the wait.
class LockWaiter {
public:
    // 0 once the lock is held, ETIMEDOUT when `deadline` came first, else the
    // system's error.
    static int Wait(int fd, const struct flock& request,
                    std::chrono::steady_clock::time_point deadline) {
        LockWaiter waiter(fd, request);
        // The waiting thread takes none of the process's signals.
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        pthread_t thread;
        const int started = pthread_create(&thread, nullptr, &LockWaiter::Run, &waiter);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (started != 0)
            return started;
        {
            std::unique_lock lock(waiter.FMutex);
            if (!waiter.FDone.wait_until(lock, deadline, [&] { return waiter.FFinished; }))
                pthread_cancel(thread);
        }
        pthread_join(thread, nullptr);
        // Finished also when the lock came just as the time ran out.
        return waiter.FFinished ? waiter.FError : ETIMEDOUT;
    }

private:
    LockWaiter(int fd, const struct flock& request) : FFd(fd), FRequest(request) {}

    static void* Run(void* self) {
        auto& waiter = *static_cast<LockWaiter*>(self);
        int rc;
        while ((rc = ::fcntl(waiter.FFd, F_OFD_SETLKW, &waiter.FRequest)) != 0 && errno == EINTR) {
        }
        const int error = rc == 0 ? 0 : errno;
        std::lock_guard lock(waiter.FMutex);
        waiter.FError = error;
        waiter.FFinished = true;
        waiter.FDone.notify_one();
        return nullptr;
    }

    const int FFd;
    struct flock FRequest;
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    int FError = 0;
};

// 0 once `byte` of the file is locked, ETIMEDOUT when `deadline` came first,
// else the system's error.
int LockByte(int fd, off_t byte, std::chrono::steady_clock::time_point deadline) {
    const struct flock request = ByteLock(F_WRLCK, byte);
    if (::fcntl(fd, F_OFD_SETLK, &request) == 0)
        return 0;
    if (errno != EAGAIN && errno != EACCES)
        return errno;
    return LockWaiter::Wait(fd, request, deadline);
}

std::string SecondsText(std::chrono::steady_clock::duration duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(duration).count());
    return text;
}

} // namespace

std::unique_ptr<HiveLock> HiveLock::Take(const QString& lockPath, std::chrono::milliseconds wait,
                                         std::string& problem) {
    const std::string shown = QDir::toNativeSeparators(lockPath).toStdString();
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        problem = "cannot open the lock file " + shown + ": " + std::strerror(errno);
        return nullptr;
    }
    auto lock = std::unique_ptr<HiveLock>(new HiveLock(fd));
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + wait;
    int error = LockByte(fd, kGateByte, deadline);
    if (error == 0) {
        error = LockByte(fd, kHiveByte, deadline);
        const struct flock gate = ByteLock(F_UNLCK, kGateByte);
        ::fcntl(fd, F_OFD_SETLK, &gate);
    }
    if (error == 0)
        return lock;
    if (error == ETIMEDOUT)
        problem = "another process holds the lock file " + shown + "; this process waited " +
                  SecondsText(std::chrono::steady_clock::now() - start) +
                  " seconds for it and changed nothing";
    else
        problem = "cannot lock " + shown + ": " + std::strerror(error);
    return nullptr;
}

HiveLock::~HiveLock() {
    ::close(FFd);
}

} // namespace win
