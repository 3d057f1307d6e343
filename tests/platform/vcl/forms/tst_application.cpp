/*
 * Checks how the application object reports exceptions, words its message boxes and passes on help
 * requests. Most tests install an answerer that stands in for the user: a box request goes to it,
 * is recorded in FShown, and its return value becomes the answer. The application object is shared
 * by all tests, so init resets its event and title, and cleanup removes the answerer. The last two
 * tests call the Windows-style function directly, one from a worker thread and one with a real box
 * on screen.
 */
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/dialogs.h"
#include "win/messagebox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

using namespace vcl;

class TestApplication : public QObject {
    Q_OBJECT
private:
    std::vector<TMessageBoxRequest> FShown;

private slots:
    void init() {
        FShown.clear();
        Application()->OnException = nullptr;
        Application()->SetTitle("Reporting Tool");
        // Recording each request lets a test also prove that no box was shown, by finding the list
        // empty.
        SetMessageBoxAnswerer([this](const TMessageBoxRequest& r) {
            FShown.push_back(r);
            return win::IDOK;
        });
    }
    void cleanup() { SetMessageBoxAnswerer(nullptr); }

    void handleExceptionPassesTheExceptionToTheEvent() {
        TObject sender;
        TObject* seenSender = nullptr;
        std::string seenMessage;
        Application()->OnException = [&](TObject* s, Exception& e) {
            seenSender = s;
            seenMessage = e.Message();
        };
        try {
            throw EConvertError("'x' is not a valid integer value");
        } catch (...) {
            // The exception is not passed along, so this must be called inside a catch block,
            // where it is still the current one.
            Application()->HandleException(&sender);
        }
        QCOMPARE(seenSender, &sender);
        QCOMPARE(QString::fromStdString(seenMessage),
                 QStringLiteral("'x' is not a valid integer value"));
        // An installed event takes the place of the message box.
        QVERIFY(FShown.empty());
    }

    void withoutHandlerTheMessageIsShownUnderTheTitle() {
        try {
            throw std::runtime_error("disk full");
        } catch (...) {
            Application()->HandleException(nullptr);
        }
        QCOMPARE(FShown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(FShown[0].Text), QStringLiteral("disk full"));
        QCOMPARE(QString::fromStdString(FShown[0].Caption), QStringLiteral("Reporting Tool"));
        // The flags also carry button bits, so the icon part is masked out before comparing.
        QCOMPARE(FShown[0].Flags & win::MB_ICONMASK, win::MB_ICONSTOP);
    }

    void silentAbortIsDropped() {
        bool called = false;
        // The event is set here to show that EAbort reaches neither it nor the message box.
        Application()->OnException = [&](TObject*, Exception&) { called = true; };
        try {
            throw EAbort();
        } catch (...) {
            Application()->HandleException(nullptr);
        }
        QVERIFY(!called);
        QVERIFY(FShown.empty());
    }

    void messageBoxTakesTheTitleWhenNoCaptionIsGiven() {
        // Replaces the answerer from init, because a yes/no question needs a different answer than
        // IDOK.
        SetMessageBoxAnswerer([this](const TMessageBoxRequest& r) {
            FShown.push_back(r);
            return win::IDYES;
        });
        // An empty caption falls back to the title set in init; the second call shows that a given
        // one is kept.
        QCOMPARE(Application()->MessageBox("Stop the search?", "", win::MB_YESNO), win::IDYES);
        QCOMPARE(Application()->MessageBox("Done", "Own caption"), win::IDYES);
        QCOMPARE(QString::fromStdString(FShown[0].Caption), QStringLiteral("Reporting Tool"));
        QCOMPARE(QString::fromStdString(FShown[1].Caption), QStringLiteral("Own caption"));
    }

    void helpGoesToTheInstalledHandlerByTopic() {
        // With no handler installed the request reports false.
        QVERIFY(!Application()->HelpContext(80005));
        std::vector<std::pair<unsigned, std::intptr_t>> calls;
        Application()->SetHelpHandler([&](unsigned command, std::intptr_t data) {
            calls.emplace_back(command, data);
            return true;
        });
        QVERIFY(Application()->HelpContext(80005));
        // The handler refers to the local list, so it is removed before that list goes out of
        // scope.
        Application()->SetHelpHandler(nullptr);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].first, HELP_CONTEXT);
        QCOMPARE(calls[0].second, std::intptr_t(80005));
    }

    void messageBoxFromAWorkerIsAnsweredOnTheMainThread() {
        QThread* answeredOn = nullptr;
        SetMessageBoxAnswerer([&](const TMessageBoxRequest&) {
            answeredOn = QThread::currentThread();
            return win::IDNO;
        });
        int answer = 0;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            answer =
                win::MessageBoxA(nullptr, "Stop?", "Search", win::MB_YESNO | win::MB_TASKMODAL);
        }));
        worker->start();
        // Keeps the event loop running while it waits. A plain wait on the worker would block the
        // main thread, which has to answer the box, and neither side could go on.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        QCOMPARE(answer, win::IDNO);
        QCOMPARE(answeredOn, QCoreApplication::instance()->thread());
    }

    void realMessageBoxIsShownAndAnswered() {
        SetMessageBoxAnswerer(nullptr);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The call below blocks until the box is closed, so the click has to be queued first; it
        // then runs in the event loop of the box.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Copied before the click, since the box may be gone afterwards.
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(win::MessageBoxA(nullptr, "Remove the entry?", "Tool",
                                  win::MB_YESNO | win::MB_ICONQUESTION),
                 win::IDYES);
        QCOMPARE(text, QStringLiteral("Remove the entry?"));
        QCOMPARE(icon, QMessageBox::Question);
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
