/*
 * Exercises forms through real Qt widgets: modal runs, closing, keys, posted messages, nesting,
 * destruction, placement and the cursor. A test that needs a modal run queues its actions with
 * whenShown before it calls ShowModal, because that call blocks until the run ends; the queued
 * action then works from inside the run. Exceptions raised in handlers arrive in
 * Application()->OnException, which is pointed at a list before each test. The lambdas hold
 * references to locals of the test function, which stay alive while ShowModal blocks.
 */
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"
#include "win/messages.h"

#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <stdexcept>

using namespace vcl;

namespace {

// A small dialog made in code: OK (result 1, default), Cancel (result 2,
// cancel) and a button that raises.
struct Dialog {
    // Must stay the first member: the controls below are constructed with Form.get(), and members
    // are initialised in the order of their declaration. The form owns the controls, so plain
    // pointers are enough here; they dangle once Form is gone.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TButton* Ok = new TButton(Form.get());
    TButton* Cancel = new TButton(Form.get());
    TButton* Fail = new TButton(Form.get());
    TEdit* Edit = new TEdit(Form.get());
    Dialog() {
        Form->SetBounds(0, 0, 300, 120);
        // The casts give the braced list a single element type, without which the range-for could
        // not deduce it.
        for (TControl* c : {static_cast<TControl*>(Ok), static_cast<TControl*>(Cancel),
                            static_cast<TControl*>(Fail), static_cast<TControl*>(Edit)})
            c->SetParent(Form.get());
        Edit->SetBounds(8, 8, 200, 21);
        Ok->SetBounds(8, 60, 75, 25);
        Cancel->SetBounds(90, 60, 75, 25);
        Fail->SetBounds(172, 60, 75, 25);
        Ok->SetModalResult(mrOk);
        Ok->SetDefault(true);
        Cancel->SetModalResult(mrCancel);
        Cancel->SetCancel(true);
    }
};

// Runs `action` once the event loop of a modal run is going. A run that a
// failed check left open is ended later, so that the test fails, not hangs.
void whenShown(TForm* form, std::function<void()> action) {
    // Turns null when the widget is destroyed. The late timer looks at it first, since `form` is a
    // plain pointer and its test may have ended long before.
    QPointer<QWidget> widget = form->Widget();
    // A zero delay means the next turn of an event loop, here the one that ShowModal starts. If
    // the form does not become visible, QTRY_VERIFY returns from this lambda alone, the action is
    // skipped and the timer below has to end the run.
    QTimer::singleShot(0, [form, action] {
        QTRY_VERIFY(form->Widget()->isVisible());
        action();
    });
    // The result -1 differs from mrOk, mrCancel and the 99 used further down, so a run ended here
    // cannot match an expected result.
    QTimer::singleShot(20000, [form, widget] {
        if (widget && form->IsModal())
            form->SetModalResult(-1);
    });
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private:
    std::vector<std::string> FReported;

private slots:
    void init() {
        FReported.clear();
        // Set again before each test because one test below replaces it with a handler that
        // throws.
        Application()->OnException = [this](TObject*, Exception& e) {
            FReported.push_back(e.Message());
        };
    }

    // The form must already hold mrOk when OnClick runs, so the button stores its result first and
    // calls the handler second. The start value -1 gives away a handler that was not called.
    void buttonEndsModalRunWithItsResultSetBeforeItsHandler() {
        Dialog d;
        int resultSeenInHandler = -1;
        d.Ok->OnClick = [&](TObject*) { resultSeenInHandler = d.Form->ModalResult(); };
        whenShown(d.Form.get(), [&] { QTest::mouseClick(d.Ok->Widget(), Qt::LeftButton); });
        QCOMPARE(d.Form->ShowModal(), mrOk);
        QCOMPARE(resultSeenInHandler, mrOk);
        QVERIFY(!d.Form->Visible());
        QVERIFY(!d.Form->Widget()->isVisible());
    }

    // Uses QWidget::close, so no button is pressed and no modal result is set by the test;
    // mrCancel has to come from the form's own handling of the close.
    void closingAModalFormGivesCancel() {
        Dialog d;
        whenShown(d.Form.get(), [&] { d.Form->Widget()->close(); });
        QCOMPARE(d.Form->ShowModal(), mrCancel);
    }

    void handlerExceptionIsReportedAndTheRunGoesOn() {
        Dialog d;
        d.Fail->OnClick = [](TObject*) { throw EConvertError("bad number"); };
        whenShown(d.Form.get(), [&] {
            QTest::mouseClick(d.Fail->Widget(), Qt::LeftButton);
            // A failed check leaves this lambda before Cancel is clicked; the timer in whenShown
            // then ends the run with -1, and the comparison after ShowModal fails as well.
            QVERIFY(d.Form->Widget()->isVisible());
            QTest::mouseClick(d.Cancel->Widget(), Qt::LeftButton);
        });
        QCOMPARE(d.Form->ShowModal(), mrCancel);
        const std::vector<std::string> expected{"bad number"};
        QCOMPARE(FReported, expected);
    }

    // EAbort stops the handler but does not reach OnException. Fail has no modal result of its
    // own, so the run has to be ended by hand.
    void silentAbortInAHandlerShowsNothing() {
        Dialog d;
        d.Fail->OnClick = [](TObject*) { throw EAbort(); };
        whenShown(d.Form.get(), [&] {
            QTest::mouseClick(d.Fail->Widget(), Qt::LeftButton);
            d.Form->SetModalResult(mrOk);
        });
        QCOMPARE(d.Form->ShowModal(), mrOk);
        QVERIFY(FReported.empty());
    }

    void closeHandlerCanKeepTheFormOpen() {
        Dialog d;
        int asked = 0;
        // Refuses the first request and lets the second pass, so `asked` counts how often a modal
        // result led to the close handler.
        d.Form->OnClose = [&](TObject*, TCloseAction& action) {
            if (++asked == 1)
                action = TCloseAction::caNone;
        };
        whenShown(d.Form.get(), [&] {
            d.Form->SetModalResult(mrOk);
            // The second result is set from a later event, which lets the close handler refuse
            // mrOk before mrCancel takes its place.
            QTimer::singleShot(0, [&] { d.Form->SetModalResult(mrCancel); });
        });
        QCOMPARE(d.Form->ShowModal(), mrCancel);
        QCOMPARE(asked, 2);
    }

    // In the last column mrNone means that the key must not end the run.
    void enterPressesTheDefaultButtonAndEscapeTheCancelButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<int>("expected");
        QTest::newRow("enter") << int(Qt::Key_Return) << true << mrOk;
        QTest::newRow("escape") << int(Qt::Key_Escape) << true << mrCancel;
        QTest::newRow("enter, default disabled") << int(Qt::Key_Return) << false << mrNone;
    }
    void enterPressesTheDefaultButtonAndEscapeTheCancelButton() {
        QFETCH(int, key);
        QFETCH(bool, defaultEnabled);
        QFETCH(int, expected);
        Dialog d;
        d.Ok->SetEnabled(defaultEnabled);
        whenShown(d.Form.get(), [&] {
            d.Edit->SetFocus();
            QTest::keyClick(d.Edit->Widget(), Qt::Key(key));
            // Still mrNone here means that the key pressed no button. The run is then ended with
            // 99, a value no button gives: the row with OK disabled expects it, while in the other
            // rows it fails the comparison with mrOk or mrCancel.
            if (d.Form->ModalResult() == mrNone) {
                QVERIFY(d.Form->Widget()->isVisible());
                d.Form->SetModalResult(99);
            }
        });
        const int result = d.Form->ShowModal();
        QCOMPARE(result, expected == mrNone ? 99 : expected);
    }

    void visibleFormCannotBeShownModally() {
        Dialog d;
        d.Form->Show();
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, d.Form->ShowModal());
    }

    // Hiding comes after OnClose because a close handler may still keep the form open.
    void showEventsRunInOrder() {
        Dialog d;
        std::vector<std::string> events;
        d.Form->OnShow = [&](TObject*) { events.push_back("show"); };
        d.Form->OnClose = [&](TObject*, TCloseAction&) { events.push_back("close"); };
        d.Form->OnHide = [&](TObject*) { events.push_back("hide"); };
        whenShown(d.Form.get(), [&] { d.Form->Close(); });
        d.Form->ShowModal();
        const std::vector<std::string> expected{"show", "close", "hide"};
        QCOMPARE(events, expected);
    }

    // Messages posted from the GUI thread and from a worker both have to be handled on the GUI
    // thread, in the order of posting. The handler can therefore fill `received` without a lock.
    void postedMessageReachesTheFormHandlerByNumber() {
        Dialog d;
        std::vector<std::pair<win::WPARAM, win::LPARAM>> received;
        QThread* handledOn = nullptr;
        d.Form->SetMessageHandler(win::WM_USER + 12, [&](TMessage& m) {
            received.emplace_back(m.WParam, m.LParam);
            handledOn = QThread::currentThread();
        });
        QVERIFY(win::PostMessageA(d.Form->Handle(), win::WM_USER + 12, 3, 4));
        std::unique_ptr<QThread> worker(
            QThread::create([&] { win::PostMessageA(d.Form->Handle(), win::WM_USER + 12, 5, 6); }));
        worker->start();
        // Blocks without running the event loop, so nothing can be delivered before the check for
        // an empty list. It also makes sure the thread has finished before its unique_ptr deletes
        // it.
        worker->wait();
        QVERIFY(received.empty()); // posted, not sent
        QTRY_COMPARE(received.size(), std::size_t(2));
        QCOMPARE(received[0].first, win::WPARAM(3));
        QCOMPARE(received[1].second, win::LPARAM(6));
        QCOMPARE(handledOn, QCoreApplication::instance()->thread());
    }

    // The handle is a plain value that outlives the form; posting to it must report failure by its
    // return value.
    void postingToAFreedWindowFails() {
        win::HWND handle;
        {
            Dialog d;
            handle = d.Form->Handle();
        }
        QVERIFY(!win::PostMessageA(handle, win::WM_USER + 8, 0, 0));
    }

    void exceptionInAMessageHandlerIsReported() {
        Dialog d;
        d.Form->SetMessageHandler(win::WM_USER + 9,
                                  [](TMessage&) { throw Exception("object lost"); });
        win::PostMessageA(d.Form->Handle(), win::WM_USER + 9, 0, 0);
        // The handler runs when the event loop takes up the posted message, so the report has to
        // be waited for.
        QTRY_COMPARE(FReported.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(FReported[0]), QStringLiteral("object lost"));
    }

    void formLivesInsideAnotherFormsPanel() {
        TForm host(nullptr);
        host.SetBounds(0, 0, 500, 400);
        auto* panel = new TPanel(&host);
        panel->SetParent(&host);
        panel->SetBounds(10, 10, 400, 300);
        // Declared after `host`, so it is destroyed first, while the panel it sits in still
        // exists.
        TForm child(nullptr);
        child.SetBorderStyle(TFormBorderStyle::bsNone);
        child.SetBounds(0, 0, 250, 100);
        child.SetParent(panel);
        // The panel is 300 high and the child is expected to be 300 as well, so the panel's client
        // area must not lose height to a border.
        child.SetBounds(0, 0, 250, panel->ClientHeight());
        child.Show();
        host.Show();
        QVERIFY(QTest::qWaitForWindowExposed(host.Widget()));
        QCOMPARE(child.Widget()->parentWidget(), panel->Widget());
        QVERIFY(!child.Widget()->isWindow());
        QVERIFY(child.Widget()->isVisible());
        QCOMPARE(child.Width(), 250);
        QCOMPARE(child.Height(), 300);
    }

    void destroyingAFormFreesItsControlsAndRunsOnDestroyOnce() {
        int destroyed = 0;
        QPointer<QWidget> buttonWidget;
        {
            Dialog d;
            d.Form->OnDestroy = [&](TObject*) { ++destroyed; };
            buttonWidget = d.Ok->Widget();
            // Called ahead of the destructor, which follows at the end of the block; OnDestroy
            // must run once for the two together.
            d.Form->BeforeDestruction();
        }
        QCOMPARE(destroyed, 1);
        QVERIFY(buttonWidget.isNull());
    }

    void closingAShownFormAsksAndHidesOrFreesIt() {
        auto* form = new TForm(nullptr); // freed by its close action below
        form->SetBounds(0, 0, 200, 100);
        bool canClose = false;
        form->OnCloseQuery = [&](TObject*, bool& allowed) { allowed = canClose; };
        form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
        form->Show();
        // Watches the widget because `form` must not be touched after the second Close: its close
        // action frees it.
        QPointer<QWidget> widget = form->Widget();
        form->Close();
        QVERIFY(form->Visible());
        canClose = true;
        form->Close();
        QTRY_VERIFY(widget.isNull());
    }

    void screenCenterPlacesTheFormOnItsFirstShow() {
        Dialog d;
        d.Form->SetPosition(TPosition::poScreenCenter);
        d.Form->Show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The form is 300 by 120. On an available area of 1920 by 1080 starting at 0, 0 it lands
        // at (1920 - 300) / 2 = 810 and (1080 - 120) / 2 = 480.
        QCOMPARE(d.Form->Left(), screen.x() + (screen.width() - 300) / 2);
        QCOMPARE(d.Form->Top(), screen.y() + (screen.height() - 120) / 2);
    }

    // Exceptions must not travel through Qt's event delivery, not even one thrown by the exception
    // handler itself. The second click shows that events still arrive after the first double
    // failure.
    void failingExceptionHandlerDoesNotEscapeIntoQt() {
        Dialog d;
        Application()->OnException = [](TObject*, Exception&) {
            throw std::runtime_error("the handler failed as well");
        };
        int clicks = 0;
        d.Fail->OnClick = [&](TObject*) {
            ++clicks;
            throw Exception("first failure");
        };
        d.Form->Show();
        QTest::mouseClick(d.Fail->Widget(), Qt::LeftButton);
        QTest::mouseClick(d.Fail->Widget(), Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }

    void hourglassCursorIsSetAndRestored() {
        Screen()->SetCursor(crHourGlass);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The default cursor has to remove Qt's override, not push an arrow on top, or
        // overrideCursor would still return a cursor.
        Screen()->SetCursor(crDefault);
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
