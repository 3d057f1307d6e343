/*
 * Operates the options window as a user would, with keys, clipboard, buttons and modal runs, and
 * checks the number of chart points it keeps in the global DataPoints. Each test gets a new form,
 * while the environment and the beep counter's hook last for the whole class. Most tests go
 * through Run, which acts on the window from inside its modal loop and then presses a button.
 * Tests that store a value put DataPoints back to 500, since later ones start from it. Beeps are
 * counted because they are how the window signals a refused character or a corrected number.
 */
#include "host/kit/DFMInDLL.h"
#include "host/textids.h"
#include "host/texts.h"
#include "reportfixture.h"
#include "ui/uioptions.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/codepage.h"
#include "win/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace kls;

class TestOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<reporttest::Environment> FEnv;
    std::unique_ptr<TFormOptions> FForm;
    int FBeeps = 0;

    // Looked up by name on each call instead of being kept, because the form is replaced for every
    // test.
    vcl::TEdit* Edit() const {
        return vcl::RequireComponent<vcl::TEdit>(FForm.get(), "EditDataPoints");
    }
    QWidget* EditLine() const { return Edit()->Widget(); }
    vcl::TUpDown* UpDown() const {
        return vcl::RequireComponent<vcl::TUpDown>(FForm.get(), "UpDownDataPoints");
    }
    // Shows the window, lets `edit` act on it and ends the run with the
    // OK or the Cancel button.
    int Run(int result, const std::function<void()>& edit) {
        // Queued before ShowModal blocks and run by its event loop. The references captured stay
        // valid, as this function does not return until the window has closed.
        QTimer::singleShot(0, [&] {
            edit();
            const char* button = result == vcl::mrOk ? "ButtonOk" : "ButtonCancel";
            // A failed check inside the edit function returns only from that function, so the
            // button is still pressed and the window does not stay open.
            vcl::RequireComponent<vcl::TButton>(FForm.get(), button)->Click();
        });
        return FForm->ShowModal();
    }

private slots:
    void initTestCase() {
        FEnv = std::make_unique<reporttest::Environment>();
        // The hook refers to this object and is removed in cleanupTestCase. Counting replaces the
        // sound.
        win::SetMessageBeepBackend([this](win::UINT) { ++FBeeps; });
    }
    void cleanupTestCase() {
        win::SetMessageBeepBackend({});
        FEnv.reset();
    }
    void init() {
        FBeeps = 0;
        FForm = CreateForm<TFormOptions>();
    }
    void cleanup() { FForm.reset(); }

    // Qt Test runs the slots in the order they are declared, so this one sees the starting value
    // before another test has stored anything.
    void startsAtFiveHundredAndExplains() {
        QCOMPARE(DataPoints, 500);
        QCOMPARE(GetDataPoints(), 500);
        auto* explain =
            vcl::RequireComponent<vcl::TControl>(FForm.get(), "MIRLLabelDataPointsExplain");
        QCOMPARE(explain->GetText(), LoadText(txChartPointsExplanation));
        Run(vcl::mrCancel, [&] { QCOMPARE(UpDown()->Position(), 500); });
    }

    // The arrows sit at the right end of the edit and leave it room for the number.
    void arrowsLeaveTheEditVisible() {
        // Measured in the edit's own font with a four-digit number, so the check holds whatever
        // font the platform picks.
        const int digits =
            Edit()->Widget()->fontMetrics().horizontalAdvance(QStringLiteral("5000"));
        QVERIFY(Edit()->Width() > digits);
        QCOMPARE(UpDown()->Left(), Edit()->Left() + Edit()->Width());
        QCOMPARE(UpDown()->Top(), Edit()->Top());
        QVERIFY(UpDown()->Width() < Edit()->Width());
    }

    void lettersBeepAndStayOut() {
        Run(vcl::mrCancel, [&] {
            // The edit's widget may contain the line edit or be the input itself; the keys go to
            // whichever one takes them.
            auto* line = Edit()->Widget()->findChild<QLineEdit*>();
            QWidget* target = line ? static_cast<QWidget*>(line) : Edit()->Widget();
            Edit()->SetText("");
            QTest::keyClicks(target, "a1b2");
            // Of "a1b2" only the digits arrive, and each of the two letters causes one beep.
            QCOMPARE(Edit()->GetText(), std::string("12"));
        });
        QCOMPARE(FBeeps, 2);
    }

    // The digit filter leaves the dialog's keys alone: a keyboard alone
    // can accept, cancel and leave the window.
    void enterAndEscapeEndTheWindowFromTheEdit_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("stored");
        QTest::newRow("enter presses OK") << int(Qt::Key_Return) << int(vcl::mrOk) << 300;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(vcl::mrOk) << 300;
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << int(vcl::mrCancel) << 500;
    }
    // Does not use Run, since its button click would hide whether the key itself closed the
    // window.
    void enterAndEscapeEndTheWindowFromTheEdit() {
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, stored);
        // Stays -1 if the queued function never runs, which matches no expected result.
        int ended = -1;
        QTimer::singleShot(0, [&] {
            Edit()->SetFocus();
            Edit()->SetText("");
            QTest::keyClicks(EditLine(), "300");
            QTest::keyClick(EditLine(), Qt::Key(key));
            // Read straight after the key press. If the key did nothing, the window is cancelled
            // by hand so that the test fails instead of hanging.
            ended = FForm->ModalResult();
            if (ended == vcl::mrNone)
                FForm->SetModalResult(vcl::mrCancel);
        });
        QCOMPARE(FForm->ShowModal(), result);
        QCOMPARE(ended, result);
        // Enter stores the typed 300; Escape leaves the earlier 500 although 300 was typed as
        // well.
        QCOMPARE(DataPoints, stored);
        QCOMPARE(FBeeps, 0);
        DataPoints = 500;
    }

    void tabMovesOnAndDeleteDeletes() {
        Run(vcl::mrCancel, [&] {
            Edit()->SetFocus();
            // Focus may arrive only after the window has been activated, so this waits for it; the
            // Tab check below means nothing unless the edit had the focus.
            QTRY_VERIFY(Edit()->Focused());
            QTest::keyClick(EditLine(), Qt::Key_Home);
            QTest::keyClick(EditLine(), Qt::Key_Delete);
            // Home moves in front of the 5 of "500" and Delete removes it, leaving "00". The text
            // is not corrected while the edit still has the focus.
            QCOMPARE(Edit()->GetText(), std::string("00"));
            QCOMPARE(FBeeps, 0);
            QTest::keyClick(EditLine(), Qt::Key_Tab);
            QVERIFY(!Edit()->Focused());
            QVERIFY(vcl::RequireComponent<vcl::TButton>(FForm.get(), "ButtonOk")->Focused());
            // Leaving the edit clamps it, as leaving it with the mouse does.
            QCOMPARE(Edit()->GetText(), std::to_string(UpDown()->Min()));
        });
        QCOMPARE(FBeeps, 1); // the clamp's
    }

    // Keys held with Ctrl are the field's editing commands, not typed
    // characters: the digit filter lets them through. Text pasted in is
    // filtered as typed text is.
    void editingCommandsPassTheDigitFilter_data() {
        // The expected text and beeps are those before the edit is left, so "500500" stands even
        // though it may exceed the limit. Refused characters are counted one by one: "1a2-3" loses
        // "a" and "-", and "4 5x6" loses the space and "x", for two beeps each.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("select all, then type") << "select all"
                                               << ""
                                               << "50" << 0;
        QTest::newRow("cut, then paste twice") << "cut"
                                               << ""
                                               << "500500" << 0;
        QTest::newRow("copy, then paste at the end") << "copy"
                                                     << ""
                                                     << "500500" << 0;
        QTest::newRow("undo what was typed") << "undo"
                                             << ""
                                             << "500" << 0;
        QTest::newRow("paste with Ctrl+V") << "paste"
                                           << "1a2-3"
                                           << "123" << 2;
        QTest::newRow("paste from the menu") << "menu paste"
                                             << "4 5x6"
                                             << "456" << 2;
    }
    void editingCommandsPassTheDigitFilter() {
        QFETCH(QString, command);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        // Set for every row, also with empty text, so that nothing copied by an earlier row can be
        // pasted in this one.
        QGuiApplication::clipboard()->setText(clipboard);
        const auto ctrl = [this](Qt::Key key) {
            QTest::keyClick(EditLine(), key, Qt::ControlModifier);
        };
        Run(vcl::mrCancel, [&] {
            Edit()->SetFocus();
            QTRY_VERIFY(Edit()->Focused());
            QCOMPARE(Edit()->GetText(), std::string("500"));
            if (command == "select all") {
                // The selection is what makes the typed "50" replace the old text; without it the
                // digits would be added to "500".
                ctrl(Qt::Key_A);
                QTest::keyClicks(EditLine(), "50");
            } else if (command == "cut") {
                ctrl(Qt::Key_A);
                ctrl(Qt::Key_X);
                QCOMPARE(Edit()->GetText(), std::string());
                ctrl(Qt::Key_V);
                ctrl(Qt::Key_V);
            } else if (command == "copy") {
                ctrl(Qt::Key_A);
                ctrl(Qt::Key_C);
                // Drops the selection and moves to the end. Otherwise the paste would replace
                // "500" by itself and the result would look unchanged.
                QTest::keyClick(EditLine(), Qt::Key_End);
                ctrl(Qt::Key_V);
            } else if (command == "undo") {
                QTest::keyClick(EditLine(), Qt::Key_End);
                QTest::keyClick(EditLine(), Qt::Key_7);
                // Confirms that the 7 was accepted, so that the return to "500" really shows an
                // undo.
                QCOMPARE(Edit()->GetText(), std::string("5007"));
                ctrl(Qt::Key_Z);
            } else if (command == "paste") {
                ctrl(Qt::Key_A);
                ctrl(Qt::Key_V);
            } else if (command == "menu paste") {
                Edit()->SelectAll();
                // Opens the field's own context menu, which takes a different route to the paste
                // than Ctrl+V and must be filtered the same way.
                QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4),
                                        EditLine()->mapToGlobal(QPoint(4, 4)));
                QCoreApplication::sendEvent(EditLine(), &click);
                QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                const QList<QAction*> actions = menu->actions();
                // Compares only the start of the text, because the menu entry may show its
                // shortcut after the name.
                const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
                    return a->text().startsWith(QStringLiteral("&Paste"));
                });
                QVERIFY(paste != actions.end());
                (*paste)->trigger();
                menu->close();
            }
            // Checked inside the run, before leaving the edit can clamp the number.
            QCOMPARE(win::ToQString(Edit()->GetText()), text);
            QCOMPARE(FBeeps, beeps);
        });
    }

    void leavingTheFieldClampsToTheLimits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("toMinimum");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("below") << QStringLiteral("1") << true;
        QTest::newRow("above") << QStringLiteral("99999") << false;
    }
    void leavingTheFieldClampsToTheLimits() {
        QFETCH(QString, typed);
        QFETCH(bool, toMinimum);
        Run(vcl::mrCancel, [&] {
            Edit()->SetText(typed.toStdString());
            // Calls the exit handler directly, so the clamp is tested without depending on focus
            // changes. The limits are read from the arrows, not written here, and so follow the
            // form's layout.
            FForm->EditDataPointsExit(Edit());
            const int limit = toMinimum ? UpDown()->Min() : UpDown()->Max();
            QCOMPARE(Edit()->GetText(), std::to_string(limit));
        });
        // One beep for each correction, an empty field included.
        QCOMPARE(FBeeps, 1);
    }

    // Runs the same form twice. The second run has to open at the stored 100, and Cancel must then
    // discard 300; the different values show which run wrote DataPoints.
    void okStoresAndCancelForgets() {
        QCOMPARE(Run(vcl::mrOk, [&] { UpDown()->SetPosition(100); }), int(vcl::mrOk));
        QCOMPARE(DataPoints, 100);
        QCOMPARE(Run(vcl::mrCancel,
                     [&] {
                         QCOMPARE(UpDown()->Position(), 100);
                         UpDown()->SetPosition(300);
                     }),
                 int(vcl::mrCancel));
        QCOMPARE(DataPoints, 100);
        DataPoints = 500;
    }

    void helpOpensTheWindowsTopic() {
        // The environment is shared by all tests, so topics recorded earlier are dropped first.
        FEnv->HelpTopics.clear();
        FForm->ButtonHelpClick(FForm.get());
        QCOMPARE(FEnv->HelpTopics, std::vector<int>{FForm->HelpContext()});
        // Without this, a form that has no help topic could pass the comparison above with 0 on
        // both sides.
        QVERIFY(FForm->HelpContext() != 0);
    }
};

QTEST_MAIN(TestOptions)
#include "test_uioptions.moc"
