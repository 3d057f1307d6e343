/*
 * Runs thread bodies given as lambdas and checks what the main thread sees of them: return values,
 * start order, calls handed over to it, exceptions and self-deletion. TWorker carries the lambda
 * into Execute, and the lambda reports back through locals captured by reference. Those locals
 * must outlive the thread, so the tests wait for its end or for its destruction before they read
 * them. A call handed to the main thread runs only while that thread spins its event loop or sits
 * in WaitFor, which is why the tests wait in one of these two ways.
 */
#include "vcl/thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>

using namespace vcl;

namespace {

// A thread whose work is a function; it reports its destruction.
class TWorker : public TThread {
public:
    // The base is constructed suspended whatever the caller asked for. A thread running before
    // FWork is initialised would call an empty or half-built function.
    TWorker(bool suspended, std::function<void(TWorker&)> work,
            std::atomic<bool>* destroyed = nullptr)
        : TThread(true), FWork(std::move(work)), FDestroyed(destroyed) {
        if (!suspended)
            Start();
    }
    // This body runs before the base destructor, so a true flag means that destruction has begun.
    ~TWorker() override {
        if (FDestroyed)
            *FDestroyed = true;
    }
    using TThread::Synchronize;
    bool IsTerminated() const { return Terminated(); }

protected:
    void Execute() override { FWork(*this); }

private:
    std::function<void(TWorker&)> FWork;
    std::atomic<bool>* FDestroyed; // set on the worker thread
};

// Needs the application object to exist, which QTEST_GUILESS_MAIN creates before the first test.
bool OnMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

class TestThread : public QObject {
    Q_OBJECT

private slots:
    void runsAndReturnsItsValue() {
        std::atomic<bool> onWorker = false;
        TWorker thread(false, [&](TWorker& self) {
            onWorker = !OnMainThread();
            self.ReturnValue = 42;
        });
        // WaitFor hands back the ReturnValue that the body set, so 42 also proves that the body
        // ran to its end.
        QCOMPARE(thread.WaitFor(), 42);
        QVERIFY(onWorker);
        QVERIFY(thread.Finished());
        QVERIFY(!thread.FatalException());
    }

    void suspendedThreadWaitsForStart() {
        std::atomic<int> runs = 0;
        TWorker thread(true, [&](TWorker&) { ++runs; });
        QVERIFY(thread.Suspended());
        QCOMPARE(runs.load(), 0);
        thread.Resume();
        thread.WaitFor();
        QCOMPARE(runs.load(), 1);
    }

    void synchronizeRunsOnTheMainThreadAndWaits() {
        int seen = 0;
        bool mainThread = false;
        // The -1 tells a body that did not get this far from one that read too early: an early
        // read would give 0, a correct one 7.
        int afterwards = -1;
        TWorker thread(false, [&](TWorker& self) {
            self.Synchronize([&] {
                mainThread = OnMainThread();
                seen = 7;
            });
            afterwards = seen; // the call has run by now
        });
        // The event loop carries out the call.
        QTRY_VERIFY_WITH_TIMEOUT(thread.Finished(), 10000);
        thread.WaitFor();
        QVERIFY(mainThread);
        QCOMPARE(afterwards, 7);
    }

    void waitForOnTheMainThreadCarriesOutCalls() {
        int calls = 0;
        TWorker thread(false, [&](TWorker& self) {
            for (int i = 0; i < 3; ++i)
                self.Synchronize([&] { ++calls; });
        });
        thread.WaitFor(); // no event loop here: WaitFor runs them
        QCOMPARE(calls, 3);
    }

    void synchronizeOnTheMainThreadRunsAtOnce() {
        bool ran = false;
        // No event loop turns before the check, so a call that was merely queued would leave ran
        // false.
        TThread::Synchronize(nullptr, [&] { ran = true; });
        QVERIFY(ran);
    }

    void exceptionOfASynchronizedCallReachesTheWorker() {
        std::string caught;
        TWorker thread(false, [&](TWorker& self) {
            try {
                // The exception crosses from the main thread back into the worker's own try block.
                // As the body handles it there, FatalException stays empty.
                self.Synchronize([] { throw std::runtime_error("from the main thread"); });
            } catch (const std::runtime_error& e) {
                caught = e.what();
            }
        });
        thread.WaitFor();
        QCOMPARE(caught, std::string("from the main thread"));
        QVERIFY(!thread.FatalException());
    }

    void exceptionOfExecuteIsKept() {
        TWorker thread(false, [](TWorker&) { throw std::runtime_error("build failed"); });
        thread.WaitFor();
        QVERIFY(thread.FatalException());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 std::rethrow_exception(thread.FatalException()));
    }

    void onTerminateRunsOnTheMainThreadThenTheThreadFreesItself() {
        std::atomic<bool> destroyed = false;
        bool terminatedOnMain = false;
        // Created suspended so that both properties are set before the body can end. After Start
        // the thread deletes itself, so the pointer must not be used again.
        auto* thread = new TWorker(
            true, [](TWorker&) {}, &destroyed);
        thread->FreeOnTerminate = true;
        thread->OnTerminate = [&](TObject* sender) {
            terminatedOnMain = OnMainThread() && sender == thread;
        };
        thread->Start();
        QTRY_VERIFY_WITH_TIMEOUT(destroyed.load(), 10000);
        QVERIFY(terminatedOnMain);
    }

    void onTerminateRunsAfterAFailedExecute() {
        std::atomic<bool> destroyed = false;
        bool terminated = false;
        auto* thread = new TWorker(
            true, [](TWorker&) { throw std::runtime_error("x"); }, &destroyed);
        thread->FreeOnTerminate = true;
        thread->OnTerminate = [&](TObject*) { terminated = true; };
        thread->Start();
        QTRY_VERIFY_WITH_TIMEOUT(destroyed.load(), 10000);
        QVERIFY(terminated);
    }

    void terminateEndsAWorkerThatAsksForIt() {
        std::atomic<bool> started = false;
        TWorker thread(false, [&](TWorker& self) {
            started = true;
            while (!self.IsTerminated())
                std::this_thread::yield();
        });
        // Waiting for the start makes sure that Terminate meets a running loop and not a thread
        // that has yet to begin.
        QTRY_VERIFY_WITH_TIMEOUT(started.load(), 10000);
        thread.Terminate();
        thread.WaitFor();
        QVERIFY(thread.Finished());
    }

    void aThreadNeverStartedIsFreedWithoutRunning() {
        bool ran = false;
        {
            // The inner scope destroys the suspended thread before the check.
            TWorker thread(true, [&](TWorker&) { ran = true; });
        }
        QVERIFY(!ran);
    }
};

QTEST_GUILESS_MAIN(TestThread)
#include "test_thread.moc"
