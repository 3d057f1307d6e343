#pragma once
// The lock that keeps processes sharing the settings hive from changing its
// file at the same time: an advisory lock on a lock file beside it. The
// kernel drops it with the process, so a crash leaves no stale lock; the file
// itself stays, as removing it would let two processes lock different files.
// Waiters sleep in the kernel's queues until the lock is let go, and take it
// in turn: a process that has just let it go cannot take it back ahead of
// one that was waiting.

#include <QString>
#include <chrono>
#include <memory>
#include <string>

namespace win {

class HiveLock {
public:
    // The lock of the file `lockPath` (made when missing), waited for up to
    // `wait`; none, with `problem` saying why, when it cannot be had.
    static std::unique_ptr<HiveLock> Take(const QString& lockPath, std::chrono::milliseconds wait,
                                          std::string& problem);
    ~HiveLock(); // lets the lock go
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

private:
    explicit HiveLock(int fd) : FFd(fd) {}
    int FFd;
};

} // namespace win
