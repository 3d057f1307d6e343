#include "host/kit/DFMInDLL.h"
#include "host/textids.h"
#include "host/texts.h"
#include "reportfixture.h"
#include "ui/uioptions.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace kls;

class TestOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<reporttest::Environment> FEnv;
    std::unique_ptr<TFormOptions> FForm;
    int FBeeps = 0;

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
        QTimer::singleShot(0, [&] {
            edit();
            const char* button = result == vcl::mrOk ? "ButtonOk" : "ButtonCancel";
            vcl::RequireComponent<vcl::TButton>(FForm.get(), button)->Click();
        });
        return FForm->ShowModal();
    }

private slots:
    void initTestCase() {
        FEnv = std::make_unique<reporttest::Environment>();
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
        const int digits =
            Edit()->Widget()->fontMetrics().horizontalAdvance(QStringLiteral("5000"));
        QVERIFY(Edit()->Width() > digits);
        QCOMPARE(UpDown()->Left(), Edit()->Left() + Edit()->Width());
        QCOMPARE(UpDown()->Top(), Edit()->Top());
        QVERIFY(UpDown()->Width() < Edit()->Width());
    }

    void lettersBeepAndStayOut() {
        Run(vcl::mrCancel, [&] {
            auto* line = Edit()->Widget()->findChild<QLineEdit*>();
            QWidget* target = line ? static_cast<QWidget*>(line) : Edit()->Widget();
            Edit()->SetText("");
            QTest::keyClicks(target, "a1b2");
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
    void enterAndEscapeEndTheWindowFromTheEdit() {
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, stored);
        int ended = -1;
        QTimer::singleShot(0, [&] {
            Edit()->SetFocus();
            Edit()->SetText("");
            QTest::keyClicks(EditLine(), "300");
            QTest::keyClick(EditLine(), Qt::Key(key));
            ended = FForm->ModalResult();
            if (ended == vcl::mrNone)
                FForm->SetModalResult(vcl::mrCancel);
        });
        QCOMPARE(FForm->ShowModal(), result);
        QCOMPARE(ended, result);
        QCOMPARE(DataPoints, stored);
        QCOMPARE(FBeeps, 0);
        DataPoints = 500;
    }

    void tabMovesOnAndDeleteDeletes() {
        Run(vcl::mrCancel, [&] {
            Edit()->SetFocus();
            QTRY_VERIFY(Edit()->Focused());
            QTest::keyClick(EditLine(), Qt::Key_Home);
            QTest::keyClick(EditLine(), Qt::Key_Delete);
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
            FForm->EditDataPointsExit(Edit());
            const int limit = toMinimum ? UpDown()->Min() : UpDown()->Max();
            QCOMPARE(Edit()->GetText(), std::to_string(limit));
        });
        QCOMPARE(FBeeps, 1);
    }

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
        FEnv->HelpTopics.clear();
        FForm->ButtonHelpClick(FForm.get());
        QCOMPARE(FEnv->HelpTopics, std::vector<int>{FForm->HelpContext()});
        QVERIFY(FForm->HelpContext() != 0);
    }
};

QTEST_MAIN(TestOptions)
#include "test_uioptions.moc"
