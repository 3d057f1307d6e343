#pragma once
// The class library's thread object. Execute runs on a thread of its own;
// Synchronize has the main thread run a call and waits for it; the end of
// the thread runs OnTerminate on the main thread. Calls to be run on the main
// thread are carried out by its Qt event loop (QCoreApplication), by
// CheckSynchronize, and by WaitFor when the main thread waits.

#include "vcl/export.h"
#include "vcl/object.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vcl {

class KLSVCL_EXPORT TThread : public TObject {
public:
    // A thread created suspended starts with Start (or Resume).
    explicit TThread(bool CreateSuspended);
    // A running thread is told to terminate and waited for. The waiting
    // happens after the descendant's own members are gone, so an owner that
    // frees a running thread calls Terminate and WaitFor first.
    ~TThread() override;

    void Start();
    void Resume() { Start(); }
    void Terminate();
    bool Terminated() const;
    bool Suspended() const;
    bool Finished() const;

    // Waits for the end of the thread and returns ReturnValue. On the main
    // thread it carries out the thread's synchronized calls meanwhile. Not
    // for a thread that frees itself.
    int WaitFor();

    // Has the main thread run `method` and waits until it has run; on the
    // main thread itself it runs at once. An exception raised by `method` is
    // raised again in the calling thread. `thread` may be null.
    static void Synchronize(TThread* thread, const std::function<void()>& method);
    void Synchronize(const std::function<void()>& method) { Synchronize(this, method); }

    // The exception that ended Execute, kept instead of ending the process.
    std::exception_ptr FatalException() const { return FFatalException; }

    bool FreeOnTerminate = false;
    TNotifyEvent OnTerminate;
    int ReturnValue = 0;

protected:
    virtual void Execute() = 0;
    // The end-of-thread notification: OnTerminate through Synchronize.
    virtual void DoTerminate();

private:
    void Run();

    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FFinishedCondition;
    bool FStarted = false;
    bool FFinished = false;
    bool FTerminated = false;
    std::exception_ptr FFatalException;
};

// Runs the synchronized calls waiting for the main thread; true when there
// was one. Called from the main thread only.
KLSVCL_EXPORT bool CheckSynchronize();

// True on the thread that loaded the class library (the main thread).
KLSVCL_EXPORT bool IsMainThread();

} // namespace vcl
