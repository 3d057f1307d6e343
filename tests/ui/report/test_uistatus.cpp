/*
 * Checks the status window in two ways: by calling StartStage, ShowProgress and ThreadDone on a
 * form the test creates itself, and through RunStatusWindow, which gets a list of summaries and
 * hands back either a report or an exception. The direct tests read the outcome from the form's
 * named components, without a worker thread. StatusForm is the shared state: it is expected to be
 * null whenever no run is in progress. One reporting environment serves all tests, from
 * initTestCase to cleanupTestCase.
 */
#include "reportfixture.h"
#include "ui/uistatus.h"
#include "usage/briefsummary.h"
#include "usage/productsummaryreport.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <initializer_list>

using namespace kls;

namespace {

// LabelIntro is left out because it is the one label that must show at first. QVERIFY2 also prints
// the name as its failure message.
const char* const kHidden[] = {"LabelProduct",    "LabelContext",     "LabelProductName",
                               "LabelContextStr", "LabelTmpSummData", "LabelTmpCheckingOverage",
                               "ProgressBar"};

// The name is fixed because stagesAndProgress compares LabelProductName with "Widget 2". Kind
// picks the caption above the bar: 0 goes with LabelTmpSummData, 1 with LabelTmpCheckingOverage.
TStatusData Status(std::uint8_t kind, const std::string& context, int max, int position) {
    TStatusData s;
    s.Kind = kind;
    s.Context = context;
    s.Name = "Widget 2";
    s.Max = max;
    s.Position = position;
    return s;
}

// Counts the paints of some widgets and keeps what the bar and the label
// among them showed at their last paint.
class PaintWatch : public QObject {
public:
    // Qt drops a filter whose object is destroyed, so the watch may go before the widgets it was
    // installed on.
    explicit PaintWatch(std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    int Paints = 0;
    // Starts outside the bar's range of 0 to 100, so a bar that was never painted cannot pass for
    // one painted at 0.
    int BarValue = -1;
    QString LabelText;

    // A filter runs before the widget handles the event, so the values kept here are those about
    // to be drawn. Returning false lets the widget paint as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        ++Paints;
        if (auto* bar = qobject_cast<QProgressBar*>(watched))
            BarValue = bar->value();
        else if (auto* label = qobject_cast<QLabel*>(watched))
            LabelText = label->text();
        return false;
    }
};

} // namespace

class TestStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<reporttest::Environment> FEnv;

    // Reads the control's own Visible property. stagesAndProgress expects true from it although
    // that form is never shown, so it does not tell whether the control is on screen.
    static bool Visible(vcl::TForm& form, const char* name) {
        return vcl::RequireComponent<vcl::TControl>(&form, name)->Visible();
    }

private slots:
    void initTestCase() { FEnv = std::make_unique<reporttest::Environment>(); }
    // Reset here rather than left to the member's destructor, so that the environment goes as the
    // last step of the test run itself.
    void cleanupTestCase() { FEnv.reset(); }

    void onlyTheIntroductionAtFirst() {
        auto form = CreateForm<TFormUIStatus>();
        QVERIFY(Visible(*form, "LabelIntro"));
        for (const char* name : kHidden)
            QVERIFY2(!Visible(*form, name), name);
        QCOMPARE(vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelProductName")->Caption(),
                 std::string());
    }

    // Each row names the caption that must stand above the bar and the one that must be hidden.
    // Between them the rows cover both kinds and both a filled and an empty context.
    void stagesAndProgress_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("captionAbove");
        QTest::addColumn<QString>("otherCaption");
        QTest::newRow("gathering, with context") << 0 << "OU=Sales.O=Acme"
                                                 << "LabelTmpSummData"
                                                 << "LabelTmpCheckingOverage";
        QTest::newRow("checking, no context") << 1 << ""
                                              << "LabelTmpCheckingOverage"
                                              << "LabelTmpSummData";
    }
    void stagesAndProgress() {
        QFETCH(int, kind);
        QFETCH(QString, context);
        QFETCH(QString, captionAbove);
        QFETCH(QString, otherCaption);
        auto form = CreateForm<TFormUIStatus>();
        // The other stage ran first, so its caption was showing.
        form->StartStage(Status(std::uint8_t(1 - kind), "x", 3, 0));
        form->ShowProgress(Status(std::uint8_t(1 - kind), "x", 3, 1));
        // Maximum and position differ from the first stage's 3 and 1, so values left over from it
        // would fail the comparisons with 5 and 2 below.
        form->StartStage(Status(std::uint8_t(kind), context.toStdString(), 5, 0));
        form->ShowProgress(Status(std::uint8_t(kind), context.toStdString(), 5, 2));

        auto* bar = vcl::RequireComponent<vcl::TProgressBar>(form.get(), "ProgressBar");
        auto* above = vcl::RequireComponent<vcl::TLabel>(form.get(), captionAbove.toStdString());
        // The caption in use is placed 16 above the bar's top and flush with its left edge,
        // whichever of the two it is.
        QCOMPARE(above->Top(), bar->Top() - 16);
        QCOMPARE(above->Left(), bar->Left());
        QVERIFY(above->Visible());
        QVERIFY(!Visible(*form, otherCaption.toLatin1().constData()));
        QCOMPARE(bar->Min(), 0);
        QCOMPARE(bar->Max(), 5);
        QCOMPARE(bar->Position(), 2);
        QVERIFY(Visible(*form, "LabelProduct") && Visible(*form, "LabelProductName"));
        // The first stage had the context "x", so for the row without context both labels must
        // have been hidden again, not merely left hidden.
        QCOMPARE(Visible(*form, "LabelContext"), !context.isEmpty());
        QCOMPARE(Visible(*form, "LabelContextStr"), !context.isEmpty());
        QCOMPARE(vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelContextStr")->Caption(),
                 context.toStdString());
        QCOMPARE(vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelProductName")->Caption(),
                 std::string("Widget 2"));
    }

    // Handling a report paints nothing: the window shows the last report
    // at its next paint, so that the thread does not wait for the display.
    void progressIsShownAtTheNextPaint() {
        auto form = CreateForm<TFormUIStatus>();
        form->Show();
        // A window that is not exposed gets no paint events, and the count of 0 below would then
        // prove nothing.
        QVERIFY(QTest::qWaitForWindowExposed(form->Widget()));
        form->StartStage(Status(0, "OU=Unit0.O=Acme", 100, 0));
        form->ShowProgress(Status(0, "OU=Unit0.O=Acme", 100, 0));
        // Lets the paints caused by showing the form and starting the stage run out before the
        // watch begins to count.
        QTest::qWait(100);
        auto* bar = static_cast<QProgressBar*>(
            vcl::RequireComponent<vcl::TProgressBar>(form.get(), "ProgressBar")->Widget());
        auto* context = static_cast<QLabel*>(
            vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelContextStr")->Widget());
        PaintWatch watch({bar, context});
        // The loop never returns to the event loop, so requested updates can only queue up. A
        // paint counted here would have to come from a direct repaint inside ShowProgress.
        for (int i = 1; i <= 100; ++i) {
            const std::string unit = "OU=Unit" + std::to_string(i) + ".O=Acme";
            form->ShowProgress(Status(0, unit, 100, i));
        }
        QCOMPARE(watch.Paints, 0);
        // QTRY_COMPARE runs the event loop until the value matches or time runs out. Only the last
        // of the 100 reports has position 100 and Unit100.
        QTRY_COMPARE(watch.BarValue, 100);
        QTRY_COMPARE(watch.LabelText, QStringLiteral("OU=Unit100.O=Acme"));
        form->ThreadDone();
    }

    // A callback can arrive when no window exists. It must then return without using StatusForm
    // and without creating a form.
    void callbacksWithoutAWindowDoNothing() {
        QCOMPARE(StatusForm, nullptr);
        TStatusData s = Status(0, "c", 1, 1);
        StatusStageCallback(s);
        StatusProgressCallback(s);
        StatusDoneCallback();
        QCOMPARE(StatusForm, nullptr);
    }

    void staysOpenUntilTheThreadHasEnded() {
        auto form = CreateForm<TFormUIStatus>();
        form->Show();
        // Close is refused while the thread has not reported its end. ThreadDone is what makes the
        // form disappear.
        form->Close();
        QVERIFY(form->Visible());
        form->ThreadDone();
        QVERIFY(!form->Visible());
    }

    void runBuildsTheReportAndFreesTheWindow() {
        TBriefSummary summary("CORP", reporttest::kSales);
        QCOMPARE(summary.ErrorCode, 0);
        vcl::TList list;
        // The list gets the address of a local, which is declared first and so outlives it.
        list.Add(&summary);
        std::unique_ptr<TProductSummaryReport> report;
        std::exception_ptr failure;
        // The result is 1 here and also in aFailedBuildIsHandedBack, so it does not tell success
        // from failure. Callers have to look at failure and report, of which exactly one is set in
        // these two tests.
        QCOMPARE(RunStatusWindow(1, 0, list, report, failure), 1);
        QVERIFY(!failure);
        QVERIFY(report);
        QCOMPARE(report->Data->RollOver()->Count(), 3);
        QCOMPARE(StatusForm, nullptr);
    }

    void aFailedBuildIsHandedBack() {
        TBriefSummary summary("CORP", reporttest::kUnknown);
        vcl::TList list;
        list.Add(&summary);
        std::unique_ptr<TProductSummaryReport> report;
        std::exception_ptr failure;
        QCOMPARE(RunStatusWindow(1, 0, list, report, failure), 1);
        // The exception of the failed build arrives as an exception_ptr instead of being thrown
        // out of RunStatusWindow, and the window is gone in this case too.
        QVERIFY(failure);
        QVERIFY(!report);
        QCOMPARE(StatusForm, nullptr);
    }
};

QTEST_MAIN(TestStatus)
#include "test_uistatus.moc"
