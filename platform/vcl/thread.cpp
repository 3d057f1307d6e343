/*
 * Runs Execute on a std::thread and carries calls from other threads over to the main thread.
 * Synchronize queues a pointer to a request on its own stack and sleeps until CheckSynchronize has
 * run it and marked it done. gSyncMutex guards the queue and the done flags, FMutex an object's
 * state flags; where both are needed, gSyncMutex is taken first or both are locked together.
 */
#include "vcl/thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <deque>

namespace vcl {

namespace {

const std::thread::id gMainThreadId = std::this_thread::get_id();

// A call waiting for the main thread; it lives on the waiting thread's stack.
struct SyncRequest {
    const std::function<void()>* method = nullptr;
    std::exception_ptr error;
    bool done = false;
};

// One lock and one condition for the queue and for the ends of threads, so
// that the main thread waiting in WaitFor wakes for either.
std::mutex gSyncMutex;
std::condition_variable gSyncCondition;
std::deque<SyncRequest*> gSyncQueue;

} // namespace

bool IsMainThread() {
    return std::this_thread::get_id() == gMainThreadId;
}

bool CheckSynchronize() {
    bool ran = false;
    for (;;) {
        SyncRequest* request = nullptr;
        {
            // The lock covers only the removal, so the method runs unlocked and other threads can
            // queue meanwhile.
            std::lock_guard lock(gSyncMutex);
            if (gSyncQueue.empty())
                return ran;
            request = gSyncQueue.front();
            gSyncQueue.pop_front();
        }
        try {
            (*request->method)();
        } catch (...) {
            request->error = std::current_exception();
        }
        {
            std::lock_guard lock(gSyncMutex);
            // Once done is set and the lock is free, the waiter may return and its request is
            // gone, so the error is stored before and the request is not touched after.
            request->done = true;
        }
        gSyncCondition.notify_all();
        ran = true;
    }
}

void TThread::Synchronize(TThread* /*thread*/, const std::function<void()>& method) {
    if (IsMainThread()) {
        method();
        return;
    }
    SyncRequest request;
    request.method = &method;
    {
        std::lock_guard lock(gSyncMutex);
        gSyncQueue.push_back(&request);
    }
    gSyncCondition.notify_all();
    // Without an application object the request waits for a CheckSynchronize or a WaitFor on the
    // main thread. A posted call that finds the queue already emptied does nothing.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    std::unique_lock lock(gSyncMutex);
    gSyncCondition.wait(lock, [&request] { return request.done; });
    lock.unlock();
    if (request.error)
        std::rethrow_exception(request.error);
}

TThread::TThread(bool CreateSuspended) {
    if (!CreateSuspended)
        Start();
}

TThread::~TThread() {
    // A thread that was never started is not joinable, so nothing is waited for.
    if (FThread.joinable()) {
        if (FThread.get_id() == std::this_thread::get_id()) {
            FThread.detach(); // freeing itself at its end
        } else {
            Terminate();
            WaitFor();
        }
    }
}

void TThread::Start() {
    // Held until FThread is assigned; Run begins with Terminated, which needs the same lock. A
    // second Start does nothing.
    std::lock_guard lock(FMutex);
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

void TThread::Terminate() {
    std::lock_guard lock(FMutex);
    FTerminated = true;
}

bool TThread::Terminated() const {
    std::lock_guard lock(FMutex);
    return FTerminated;
}

bool TThread::Suspended() const {
    std::lock_guard lock(FMutex);
    return !FStarted;
}

bool TThread::Finished() const {
    std::lock_guard lock(FMutex);
    return FFinished;
}

int TThread::WaitFor() {
    if (IsMainThread()) {
        for (;;) {
            CheckSynchronize();
            std::unique_lock lock(gSyncMutex);
            // Waking for a queued call leads back to CheckSynchronize. Without that, a worker
            // inside Synchronize and the main thread here would wait for each other forever.
            gSyncCondition.wait(lock, [this] { return Finished() || !gSyncQueue.empty(); });
            if (Finished())
                break;
        }
    } else {
        std::unique_lock lock(FMutex);
        FFinishedCondition.wait(lock, [this] { return FFinished; });
    }
    // FFinished is set before Run has returned, and Run still uses members after it; the join
    // waits for the real end.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
    return ReturnValue;
}

void TThread::DoTerminate() {
    if (OnTerminate)
        Synchronize([this] { OnTerminate(this); });
}

void TThread::Run() {
    try {
        // A thread terminated before it got here skips Execute, but OnTerminate still runs.
        if (!Terminated())
            Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    // Read before DoTerminate, so a change made in OnTerminate has no effect.
    const bool freeThread = FreeOnTerminate;
    try {
        DoTerminate();
    } catch (...) {
        // An exception from OnTerminate is kept only when Execute raised none.
        if (!FFatalException)
            FFatalException = std::current_exception();
    }
    {
        // Both locks, so that neither kind of waiter misses the end.
        std::scoped_lock lock(gSyncMutex, FMutex);
        FFinished = true;
    }
    FFinishedCondition.notify_all();
    gSyncCondition.notify_all();
    if (freeThread)
        delete this;
}

} // namespace vcl
