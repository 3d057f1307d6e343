#include "reportfixture.h"
#include "ui/uistatus.h"
#include "usage/briefsummary.h"
#include "usage/productsummaryreport.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"

#include <QTest>

using namespace kls;

namespace {

const char* const kHidden[] = {"LabelProduct",    "LabelContext",     "LabelProductName",
                               "LabelContextStr", "LabelTmpSummData", "LabelTmpCheckingOverage",
                               "ProgressBar"};

TStatusData Status(std::uint8_t kind, const std::string& context, int max, int position) {
    TStatusData s;
    s.Kind = kind;
    s.Context = context;
    s.Name = "Widget 2";
    s.Max = max;
    s.Position = position;
    return s;
}

} // namespace

class TestStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<reporttest::Environment> FEnv;

    static bool Visible(vcl::TForm& form, const char* name) {
        return vcl::RequireComponent<vcl::TControl>(&form, name)->Visible();
    }

private slots:
    void initTestCase() { FEnv = std::make_unique<reporttest::Environment>(); }
    void cleanupTestCase() { FEnv.reset(); }

    void onlyTheIntroductionAtFirst() {
        auto form = CreateForm<TFormUIStatus>();
        QVERIFY(Visible(*form, "LabelIntro"));
        for (const char* name : kHidden)
            QVERIFY2(!Visible(*form, name), name);
        QCOMPARE(vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelProductName")->Caption(),
                 std::string());
    }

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
        form->StartStage(Status(std::uint8_t(kind), context.toStdString(), 5, 0));
        form->ShowProgress(Status(std::uint8_t(kind), context.toStdString(), 5, 2));

        auto* bar = vcl::RequireComponent<vcl::TProgressBar>(form.get(), "ProgressBar");
        auto* above = vcl::RequireComponent<vcl::TLabel>(form.get(), captionAbove.toStdString());
        QCOMPARE(above->Top(), bar->Top() - 16);
        QCOMPARE(above->Left(), bar->Left());
        QVERIFY(above->Visible());
        QVERIFY(!Visible(*form, otherCaption.toLatin1().constData()));
        QCOMPARE(bar->Min(), 0);
        QCOMPARE(bar->Max(), 5);
        QCOMPARE(bar->Position(), 2);
        QVERIFY(Visible(*form, "LabelProduct") && Visible(*form, "LabelProductName"));
        QCOMPARE(Visible(*form, "LabelContext"), !context.isEmpty());
        QCOMPARE(Visible(*form, "LabelContextStr"), !context.isEmpty());
        QCOMPARE(vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelContextStr")->Caption(),
                 context.toStdString());
        QCOMPARE(vcl::RequireComponent<vcl::TLabel>(form.get(), "LabelProductName")->Caption(),
                 std::string("Widget 2"));
    }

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
        form->Close();
        QVERIFY(form->Visible());
        form->ThreadDone();
        QVERIFY(!form->Visible());
    }

    void runBuildsTheReportAndFreesTheWindow() {
        TBriefSummary summary("CORP", reporttest::kSales);
        QCOMPARE(summary.ErrorCode, 0);
        vcl::TList list;
        list.Add(&summary);
        std::unique_ptr<TProductSummaryReport> report;
        std::exception_ptr failure;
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
        QVERIFY(failure);
        QVERIFY(!report);
        QCOMPARE(StatusForm, nullptr);
    }
};

QTEST_MAIN(TestStatus)
#include "test_uistatus.moc"
