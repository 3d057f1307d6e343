/*
 * Drives the report window through its real controls and checks what the user would see: pickers,
 * chart, summary memo, message boxes, saved files and printed pages. One environment serves the
 * whole run and records messages and help topics, while a new window is made for each test and
 * each data row. Most tests build a report file in memory, put it in the window with Show and then
 * act on pickers, buttons or menu items. Dialogs stands in for the user at the save, open and
 * print dialogs, and EndModalRuns ends the modal runs and counts them. Hooks on shared objects
 * such as the printer or the application are put back before the checks, because a failed check
 * returns from the test at once.
 */
#include "chart/chart.h"
#include "chart/series.h"
#include "dirlib/mbstring.h"
#include "host/settings.h"
#include "host/textids.h"
#include "host/texts.h"
#include "reportfixture.h"
#include "tests/support/filesizelimit.h"
#include "ui/runobjects.h"
#include "ui/uioptions.h"
#include "ui/uireport.h"
#include "usage/briefsummary.h"
#include "vcl/application.h"
#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "vcl/format.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/printers.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"
#include "win/locale.h"
#include "win/resources.h"

#include <QCalendarWidget>
#include <QChart>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cerrno>
#include <cmath>
#include <cstring>

using namespace kls;
using reporttest::EndModalRuns;
using reporttest::ReportFile;

namespace {

// `hours` samples: in use i % 50 (so each hour differs), installed 100.
QByteArray HourlyFile(int hours) {
    std::vector<std::int32_t> inUse, installed;
    for (int i = 0; i < hours; ++i) {
        // Index 0 is the newest sample and each later index lies one hour further back. With i %
        // 50 hour 49 holds 49 and hour 50 starts again at 0, so a value tells which hours a point
        // was made from.
        inUse.push_back(i % 50);
        installed.push_back(100);
    }
    return ReportFile(inUse, installed);
}

QDateEdit* EditOf(vcl::TDateTimePicker* picker) {
    // The Qt editor is looked up below the picker's own widget on each call. The result is null if
    // the picker has no such child, and the callers use it unchecked.
    return picker->Widget()->findChild<QDateEdit*>();
}

// What the user does to change a picker's day: a key first, then the day.
void TypeDay(vcl::TDateTimePicker* picker, double day) {
    QDateEdit* edit = EditOf(picker);
    // The key leaves the date alone but marks the change as typed. Tests of changes made without a
    // key, by wheel or step, work on the QDateEdit directly instead.
    QTest::keyClick(edit, Qt::Key_Right);
    // Only the calendar day of the value is used, so its time of day has no effect. Setting the
    // day already shown changes nothing in a QDateEdit and so starts no validation.
    edit->setDate(vcl::DateTimeToQDateTime(day).date());
}

// Captures the save and print dialogs' questions and answers them.
struct Dialogs {
    std::vector<std::string> OfferedNames;
    std::string Answer;
    int Copies = 1;
    bool Collate = false;
    bool Accept = true;
    vcl::TDialogAnswerer Previous;

    // The answerer holds this object's address and reads the fields when a dialog comes up. A test
    // can therefore change Answer between two dialogs, but the object must not be moved or copied
    // while it is installed.
    Dialogs() {
        Previous = vcl::SetDialogAnswerer([this](vcl::TCommonDialog& dialog) {
            if (auto* open = dynamic_cast<vcl::TOpenDialog*>(&dialog)) {
                // The name is noted before the answer replaces it, so OfferedNames shows what the
                // window itself proposed.
                OfferedNames.push_back(open->FileName);
                open->FileName = Answer;
            } else if (auto* print = dynamic_cast<vcl::TPrintDialog*>(&dialog)) {
                print->Copies = Copies;
                print->Collate = Collate;
            }
            // Also the answer for kinds of dialog not named above. False stands for Cancel; the
            // fields have been filled in by then all the same.
            return Accept;
        });
    }
    // Runs on an exception too, so a failing open or save does not leave an answerer pointing at a
    // dead object. Nested instances must end in reverse order, as scopes do, for the right one to
    // come back.
    ~Dialogs() { vcl::SetDialogAnswerer(std::move(Previous)); }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name. init and cleanup run around each row, not just around each slot.
class TestReportWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<reporttest::Environment> FEnv;
    // Declared after FEnv and so destroyed before it. Tests may replace or reset it, since cleanup
    // accepts an empty pointer.
    std::unique_ptr<TFormAuditReport> FForm;

    // Finds the component by its name in the layout on each call and keeps no pointer, so the
    // accessors below stay right after a test has replaced FForm. Renaming a component in the
    // layout means changing the name here.
    template <class T> T* Control(const char* name) const {
        return vcl::RequireComponent<T>(FForm.get(), name);
    }
    chart::TChart* Chart() const { return Control<chart::TChart>("ChartLicenseUsage"); }
    chart::TLineSeries* Used() const { return Control<chart::TLineSeries>("SeriesUsed"); }
    chart::TLineSeries* Installed() const { return Control<chart::TLineSeries>("SeriesInstalled"); }
    vcl::TDateTimePicker* From() const {
        return Control<vcl::TDateTimePicker>("DateTimePickerFrom");
    }
    vcl::TDateTimePicker* To() const { return Control<vcl::TDateTimePicker>("DateTimePickerTo"); }
    // In days, with the time of day as the fraction, so one hour is 1 / 24.0. It goes through
    // Report and may be called only once a report is in the window.
    double FetchTime() const { return FForm->Report->Data->FetchTime(); }

    // Puts a report of that period in the window, as a build would.
    void Show(const QByteArray& file, std::uint16_t days = 31) {
        FForm->Report = reporttest::LoadReport(file, days);
        FForm->ResetDateRange();
    }
    // A good file ends in a modal run of the window, so callers wrap this in EndModalRuns. A file
    // that cannot be opened throws before that.
    void OpenFile(const std::string& path) {
        Dialogs dialogs;
        dialogs.Answer = path;
        FForm->OpenReport();
    }

private slots:
    void initTestCase() { FEnv = std::make_unique<reporttest::Environment>(); }
    void cleanupTestCase() { FEnv.reset(); }
    void init() {
        // DataPoints is a global that optionsRebuildOnlyOnOk sets to 100. Without the reset, the
        // point counts in later tests would depend on the order of the tests.
        DataPoints = 500;
        // The environment outlives the single test, and many checks compare the exact number of
        // messages.
        FEnv->Messages.clear();
        FEnv->HelpTopics.clear();
        FForm = CreateForm<TFormAuditReport>();
    }
    void cleanup() {
        FForm.reset();
        // optionsRebuildOnlyOnOk points this global at a form it owns itself, which is gone by
        // now. Qt Test calls cleanup after a failed test too, so the pointer does not survive into
        // the next one.
        FormOptions = nullptr;
    }

    // ---- helpers of the window ----

    void timeZoneHours_data() {
        // The bias is in minutes and is cut to whole hours toward zero: -330 / 60 gives -5, not
        // -6. The plus sign goes by the bias and the minus sign comes from the number, which is
        // why 30 gives "+0" while -30, cut to 0, gives "0" with no sign.
        QTest::addColumn<int>("bias");
        QTest::addColumn<QString>("text");
        QTest::newRow("-60") << -60 << "-1";
        QTest::newRow("0") << 0 << "+0";
        QTest::newRow("300") << 300 << "+5";
        QTest::newRow("30") << 30 << "+0";
        QTest::newRow("-30") << -30 << "0";
        QTest::newRow("-330") << -330 << "-5";
    }
    void timeZoneHours() {
        QFETCH(int, bias);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(TimeZoneHoursText(bias)), text);
    }

    void axisFollowsTheShortDateOrder_data() {
        // Whichever of day and month comes first in the short date decides, in either case of
        // letter. The year and the separators play no part, and quoted text is skipped: in "'d'
        // M/d/yyyy" the first d is a literal, so the month comes first.
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("axis");
        QTest::newRow("month first") << "M/d/yyyy"
                                     << "M/d hh:mm";
        QTest::newRow("day first") << "dd.MM.yyyy"
                                   << "d/M hh:mm";
        QTest::newRow("year first") << "yyyy-MM-dd"
                                    << "M/d hh:mm";
        QTest::newRow("lower case day first") << "d/m/yy"
                                              << "d/M hh:mm";
        QTest::newRow("quoted day") << "'d' M/d/yyyy"
                                    << "M/d hh:mm";
    }
    void axisFollowsTheShortDateOrder() {
        QFETCH(QString, shortDate);
        QFETCH(QString, axis);
        QCOMPARE(QString::fromStdString(AxisDateTimeFormat(shortDate.toStdString())), axis);
    }

    void groupSize_data() {
        // The size is the hours of the period divided by the points wanted, rounded up, and at
        // least 1. For 31 days that is 744 / 500 = 1.488, so 2, and 744 / 100 = 7.44, so 8. Whole
        // days count here, as the last row shows: 2 days over one point give 48, although only 25
        // samples are plotted for such a period.
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("size");
        QTest::newRow("31 days, 500 points") << 500 << 31 << 2;
        QTest::newRow("31 days, 100 points") << 100 << 31 << 8;
        QTest::newRow("1 day, 24 points") << 24 << 1 << 1;
        QTest::newRow("1 day, 500 points") << 500 << 1 << 1;
        QTest::newRow("no points counts as one") << 0 << 2 << 48;
    }
    void groupSize() {
        QFETCH(int, points);
        QFETCH(int, days);
        QFETCH(int, size);
        QCOMPARE(ChartGroupSize(points, days), size);
    }

    void printSequence_data() {
        // Page 1 is the graph and page 2 the summary. Collated repeats the whole range, not
        // collated repeats each page in turn; with a single page both give the same list.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<std::vector<int>>("pages");
        QTest::newRow("both, collated") << 1 << 2 << 2 << true << std::vector<int>{1, 2, 1, 2};
        QTest::newRow("both, not collated") << 1 << 2 << 2 << false << std::vector<int>{1, 1, 2, 2};
        QTest::newRow("graph only") << 1 << 1 << 2 << true << std::vector<int>{1, 1};
        QTest::newRow("summary only") << 2 << 2 << 1 << false << std::vector<int>{2};
    }
    void printSequence() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(std::vector<int>, pages);
        QCOMPARE(PrintSequence(from, to, copies, collate), pages);
    }

    // ---- the window and its chart ----

    void createdWithTitlesAndTheLastMonth() {
        QCOMPARE(Used()->Title(), LoadText(txSeriesInUse));
        QCOMPARE(Installed()->Title(), LoadText(txSeriesInstalled));
        QCOMPARE(Chart()->LeftAxis()->Title()->Caption(), LoadText(txLicencesAxis));
        const std::string axis = Chart()->BottomAxis()->Title()->Caption();
        // The axis title is a format text whose placeholder is filled in with the time zone. Only
        // the part before the percent sign is fixed, so only that is compared; a text without one
        // would be compared whole.
        const std::string head =
            LoadText(txLocalTimeAxis).substr(0, LoadText(txLocalTimeAxis).find('%'));
        QVERIFY2(axis.rfind(head, 0) == 0, axis.c_str());
        // Truncation drops the time of day, since only the day has to match.
        QCOMPARE(std::trunc(To()->DateTime()), std::trunc(vcl::Date()));
        // Without a report the range is 30 days. Once a report is in the window, ResetDateRange
        // makes it 31, which other tests rely on.
        QCOMPARE(FForm->DaysInRange(), 30);
        QCOMPARE(FForm->DaysBeforeLast(), 0);
        QVERIFY(!FForm->Report);
    }

    void layoutWithoutTheSummaryNamesIt() {
        const win::HMODULE host = TextModule;
        // The form's layout comes from the text module, so another module gives the window another
        // layout. Both ways out of the try block put the host's module back before they check
        // anything, or the following tests would create their windows from this layout.
        SetTextModule(
            win::RegisterResourceModule(qEnvironmentVariable("KLS_TEST_DATA") + "/ui/report"));
        try {
            CreateForm<TFormAuditReport>();
            SetTextModule(host);
            QFAIL("a layout without the summary memo was accepted");
        } catch (const vcl::Exception& e) {
            SetTextModule(host);
            QVERIFY2(e.Message().find("MemoSummary") != std::string::npos, e.Message().c_str());
        }
    }

    void toolButtonsOpenTheirMenusBelowThem_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("menu");
        QTest::newRow("print") << "SpeedButtonPrint"
                               << "PopupMenuPrint";
        QTest::newRow("save") << "SpeedButtonSave"
                              << "PopupMenuSave";
    }
    void toolButtonsOpenTheirMenusBelowThem() {
        QFETCH(QString, button);
        QFETCH(QString, menu);
        Show(HourlyFile(50));
        // The window has to be on screen for the menu's position to be comparable with the
        // button's. Show does not wait for the user, so no EndModalRuns is needed.
        FForm->Show();
        auto* control = Control<vcl::TControl>(button.toLatin1().constData());
        auto* popup = Control<vcl::TPopupMenu>(menu.toLatin1().constData());
        control->Click();
        // Waits while events are handled, since the menu need not be visible when Click returns.
        QTRY_VERIFY(popup->Menu()->isVisible());
        // The lower left corner of the button in screen coordinates, which is the frame a popup
        // menu's pos is given in.
        const vcl::TPoint corner = control->ClientToScreen({0, control->Height()});
        QCOMPARE(popup->Menu()->pos(), QPoint(corner.X, corner.Y));
        popup->Menu()->hide();
        FForm->Hide();
    }

    void chartFoldsHoursIntoGroups() {
        Show(HourlyFile(800));
        // 721 samples in pairs: 360 points, the last single sample left out.
        QCOMPARE(Used()->Count(), 360);
        QCOMPARE(Installed()->Count(), 360);
        const double fetch = FetchTime();
        // A point stands at the older hour of its group. Point 0 covers hours 0 and 1 and lies 1
        // hour before the fetch; point 359 covers hours 718 and 719 and lies 719 hours before it.
        QCOMPARE(Used()->XValues()->Value(0), fetch - 1 / 24.0);
        QCOMPARE(Used()->YValues()->Value(0), 1.0); // max of hours 0 and 1
        QCOMPARE(Used()->XValues()->Value(359), fetch - 719 / 24.0);
        QCOMPARE(Used()->YValues()->Value(24), 49.0); // hours 48 and 49
        QCOMPARE(Chart()->Title()->Text()->Strings(0),
                 vcl::Format(LoadText(txChartTitle), {ShortObjectName(reporttest::kSales)}));
        QCOMPARE(Chart()->Foot()->Text()->Count(), 0);
        QVERIFY(Control<vcl::TMemo>("MemoSummary")->Lines()->Count() > 0);
    }

    // The summary reaches the memo as one change, not as one per line.
    void summaryIsShownAsOneChange() {
        Show(HourlyFile(800));
        auto* memo = Control<vcl::TMemo>("MemoSummary");
        int changes = 0;
        // Set after Show, so that only the refresh is counted and not the first filling of the
        // memo.
        memo->OnChange = [&](vcl::TObject*) { ++changes; };
        FForm->RefreshReport();
        QCOMPARE(changes, 1);
        QVERIFY(memo->Lines()->Count() > 10);
        QVERIFY(QByteArray::fromStdString(memo->GetText()).endsWith("\r\n"));
    }

    void oneDayPlotsOnePoint() {
        Show(HourlyFile(800), 1);
        QCOMPARE(Used()->Count(), 1);
        // With one sample per group there is no older hour to move to, so the point lies on the
        // fetch itself.
        QCOMPARE(Used()->XValues()->Value(0), FetchTime());
    }

    void leftAxisRunsJustBelowZero() {
        // The highest value plotted is the 100 installed, not the 60 put in below. The axis goes
        // 1.8 past both ends, from 0 - 1.8 to 100 + 1.8, so that lines at zero and at the top stay
        // clear of the frame.
        std::vector<std::int32_t> inUse(49, 10), installed(49, 100);
        inUse[3] = 60;
        Show(ReportFile(inUse, installed), 2);
        QCOMPARE(Chart()->LeftAxis()->Minimum(), -1.8);
        QCOMPARE(Chart()->LeftAxis()->Maximum(), 101.8);
    }

    void unlimitedIsDrawnAsZeroAndNamedInTheFoot() {
        // -1 installed means unlimited. One day plots sample 0 alone, so the point checked below
        // is one of the unlimited hours.
        Show(ReportFile({0, 0, 0}, {-1, -1, 4}), 1);
        QCOMPARE(Installed()->YValues()->Value(0), 0.0);
        QCOMPARE(Chart()->Foot()->Text()->Text(), LoadText(txUnlimitedHours) + "\r\n");
        // The same window gets a second report without unlimited hours, which shows that the foot
        // text is taken away again and not merely left unset.
        Show(ReportFile({0, 0, 0}, {4, 4, 4}), 1);
        QCOMPARE(Chart()->Foot()->Text()->Count(), 0);
    }

    void periodLongerThanTheSeriesPlotsWhatItHolds() {
        Show(HourlyFile(10));
        // The period asks for 721 samples but the file has 10, which make 5 pairs. The group size
        // still follows the period and not the samples at hand.
        QCOMPARE(Used()->Count(), 5);
    }

    void optionsRebuildOnlyOnOk_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("points");
        QTest::newRow("ok") << int(vcl::mrOk) << 90;          // 721 hours by 8
        QTest::newRow("cancel") << int(vcl::mrCancel) << 360; // unchanged
    }
    void optionsRebuildOnlyOnOk() {
        QFETCH(int, result);
        QFETCH(int, points);
        Show(HourlyFile(800));
        auto options = CreateForm<TFormOptions>();
        // The button's handler reaches the options window through this global, so it must be set
        // before the click. The local pointer keeps ownership.
        FormOptions = options.get();
        // The window's OK stores the value; the chart reads it when rebuilt.
        DataPoints = 100;
        // The comparison with 1 makes sure the options window really ran. Otherwise the cancel
        // row, which expects an unchanged chart, would pass without a dialog.
        QCOMPARE(EndModalRuns(*options, result, [&] { FForm->SpeedButtonOptionsClick(nullptr); }),
                 1);
        QCOMPARE(Used()->Count(), points);
    }

    void helpFollowsThePage() {
        auto* notebook = Control<vcl::TTabbedNotebook>("TabbedNotebook1");
        // The button and the menu command are two ways to the same help. Using one on each page
        // shows that the page shown picks the topic.
        notebook->SetPageIndex(0);
        FForm->ButtonHelpClick(nullptr);
        notebook->SetPageIndex(1);
        FForm->Help1Click(nullptr);
        QCOMPARE(FEnv->HelpTopics, (std::vector<int>{80003, 80004}));
    }

    void firstShowSetsFontsAndPlacementOnce() {
        SaveWindowPlacement(pkReportWindow, 30, 40, 520, 410);
        Show(HourlyFile(50));
        // The first show reads the stored placement, hence 520 by 410.
        QCOMPARE(EndModalRuns(*FForm, vcl::mrOk, [&] { FForm->ShowModal(); }), 1);
        QCOMPARE(FForm->Width(), 520);
        QCOMPARE(FForm->Height(), 410);
        QCOMPARE(Control<vcl::TMemo>("MemoSummary")->Font()->Name(), std::string("FixedSys"));
        QCOMPARE(Chart()->Legend()->Font()->Name(), FForm->Font()->Name());
        // The stored width is now 600 and the window's own is 480. If the second show read the
        // placement again the width would be 600, so 480 proves it is read just once.
        SaveWindowPlacement(pkReportWindow, 30, 40, 600, 500);
        FForm->SetWidth(480);
        EndModalRuns(*FForm, vcl::mrOk, [&] { FForm->ShowModal(); });
        QCOMPARE(FForm->Width(), 480);
        // Destroying the window keeps its placement.
        FForm.reset();
        int l = 0, t = 0, w = 0, h = 0;
        LoadWindowPlacement(pkReportWindow, l, t, w, h);
        QCOMPARE(w, 480);
        FForm = CreateForm<TFormAuditReport>();
    }

    void windowNeverShownKeepsThePlacement() {
        SaveWindowPlacement(pkReportWindow, 30, 40, 520, 410);
        // A run that builds no report still creates and destroys the window.
        Show(HourlyFile(50));
        FForm.reset();
        int l = 0, t = 0, w = 0, h = 0;
        LoadWindowPlacement(pkReportWindow, l, t, w, h);
        // The window was created with a size of its own, yet all four numbers are as stored: a
        // window that was not shown must not write its placement.
        QCOMPARE((std::vector<int>{l, t, w, h}), (std::vector<int>{30, 40, 520, 410}));
        FForm = CreateForm<TFormAuditReport>();
    }

    // ---- building and opening reports ----

    void createReportShowsTheLastMonthOfTheNewReport() {
        FEnv->Store({5, 6, 7}, {9, 9, 9});
        TBriefSummary summary("CORP", reporttest::kSales);
        // The list takes the address of a local object, so the summary has to outlive the call to
        // CreateReport.
        vcl::TList list;
        list.Add(&summary);
        // Both end days count, so going 2 days back makes a span of 3. The span is read when the
        // report is built, and the pickers then move to the last month of the new report.
        From()->SetDate(To()->DateTime() - 2);
        int result = 0;
        QCOMPARE(EndModalRuns(*FForm, vcl::mrOk, [&] { result = FForm->CreateReport(list); }), 1);
        QCOMPARE(result, int(vcl::mrOk));
        QVERIFY(FForm->Report);
        QCOMPARE(int(FForm->Report->Days), 3); // the pickers' span when it was built
        QCOMPARE(std::trunc(To()->DateTime()), std::trunc(FetchTime()));
        QCOMPARE(FForm->DaysInRange(), 31);
        // Three days ask for 72 / 500 hours to a point, which rounds up to 1, so each of the three
        // samples is a point.
        QCOMPARE(Used()->Count(), 3); // the three hours of the series
    }

    void createReportThatFailsShowsNothing() {
        TBriefSummary summary("CORP", reporttest::kUnknown);
        vcl::TList list;
        list.Add(&summary);
        std::vector<std::string> reported;
        vcl::TExceptionEvent previous = vcl::Application()->OnException;
        // CreateReport does not throw to its caller on failure: it hands the exception to the
        // application's handler and returns mrCancel. The handler here catches it for the checks.
        vcl::Application()->OnException = [&](vcl::TObject*, vcl::Exception& e) {
            reported.push_back(e.Message());
        };
        int result = 0;
        const int runs =
            EndModalRuns(*FForm, vcl::mrOk, [&] { result = FForm->CreateReport(list); });
        // Put back before the first check, since the handler refers to locals of this test.
        vcl::Application()->OnException = previous;
        // No modal run means the window did not come up with an empty or old report.
        QCOMPARE(runs, 0);
        QCOMPARE(result, int(vcl::mrCancel));
        QCOMPARE(reported.size(), std::size_t(1));
        QVERIFY(!reported[0].empty());
        QVERIFY(!FForm->Report);
    }

    void openedReportTakesThePickersSpan() {
        const std::string path = FEnv->Path("month.dat");
        reporttest::WriteFile(path, HourlyFile(400));
        From()->SetDate(To()->DateTime() - 6);
        QCOMPARE(EndModalRuns(*FForm, vcl::mrOk, [&] { OpenFile(path); }), 1);
        QVERIFY(FForm->Report);
        // 6 days back plus the last day itself. The span comes from the pickers as they stood
        // before opening; afterwards they show the new report's last month again.
        QCOMPARE(int(FForm->Report->Days), 7);
        QCOMPARE(int(FForm->Report->Offset), 0);
        QCOMPARE(std::trunc(To()->DateTime()), std::trunc(FetchTime()));
        QCOMPARE(FForm->DaysInRange(), 31);
    }

    void damagedDataFileLeavesTheWindowUsable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Still a good file at this point despite its name. badTag is copied from it before the
        // version is changed, so it passes the version check and fails only at the tag after it.
        QByteArray otherVersion = HourlyFile(5);
        // The version follows the header text as a tagged small integer.
        const qsizetype at =
            otherVersion.indexOf(kReportMagic) + qsizetype(std::strlen(kReportMagic));
        // Makes sure that the byte about to be changed really is the version: the byte at `at` is
        // the tag and the next one the value. If the layout of the file changes, this fails first
        // and not the rows below.
        QCOMPARE(otherVersion.at(at + 1), char(kReportVersion));
        QByteArray badTag = otherVersion;
        otherVersion[at + 1] = 2;
        // The brief summary's first integer, with a tag no value has.
        badTag[at + 2] = 0x7F;
        const auto text = [](std::uint16_t id) { return QString::fromStdString(LoadText(id)); };
        // The length is given, so the array holds exactly these 7 bytes without the closing zero.
        QTest::newRow("not a report") << QByteArray("\x06\x05hello", 7) << text(txNotAReportFile);
        QTest::newRow("other version") << otherVersion << text(txWrongVersion);
        QTest::newRow("wrong tag") << badTag << QString(vcl::SInvalidProperty);
        // The first 60 bytes are intact, so the reader gets past header and version and then runs
        // out of data.
        QTest::newRow("cut short") << HourlyFile(5).left(60) << QString(vcl::SReadError);
    }
    void damagedDataFileLeavesTheWindowUsable() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // A report is shown first, so that the check below sees it dropped. A file that opens but
        // cannot be read costs the old report; a file that cannot be opened does not, as
        // missingFileKeepsTheReport shows.
        Show(HourlyFile(50));
        const std::string bad = FEnv->Path("bad.dat");
        reporttest::WriteFile(bad, bytes);
        int runs = 0;
        try {
            runs = EndModalRuns(*FForm, vcl::mrOk, [&] { OpenFile(bad); });
            QFAIL("a damaged file was accepted");
        } catch (const vcl::Exception& e) {
            // The file's name, then the reason as the reader gave it.
            QCOMPARE(e.Message(), vcl::Format(vcl::SFReadError, {bad, reason.toStdString()}));
        }
        QCOMPARE(runs, 0);
        QVERIFY(!FForm->Report);
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
        // The next good file opens as if nothing had happened.
        const std::string good = FEnv->Path("good.dat");
        reporttest::WriteFile(good, HourlyFile(50));
        QCOMPARE(EndModalRuns(*FForm, vcl::mrOk, [&] { OpenFile(good); }), 1);
        QVERIFY(FForm->Report);
        // 50 samples in pairs, since the pickers still span 31 days.
        QCOMPARE(Used()->Count(), 25);
    }

    void missingFileKeepsTheReport() {
        Show(HourlyFile(50));
        TProductSummaryReport* shown = FForm->Report.get();
        // The open fails before the old report is let go, so the window still has the same object
        // and not just an equal one.
        QVERIFY_THROWS_EXCEPTION(vcl::EFOpenError, OpenFile(FEnv->Path("none.dat")));
        QCOMPARE(FForm->Report.get(), shown);
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }

    void cancelledOpenDoesNothing() {
        Show(HourlyFile(50));
        TProductSummaryReport* shown = FForm->Report.get();
        Dialogs dialogs;
        dialogs.Accept = false;
        // Needs no EndModalRuns: after a cancelled dialog the window is not shown, and the report
        // is left alone.
        FForm->OpenReport();
        QCOMPARE(FForm->Report.get(), shown);
    }

    // ---- the period pickers ----

    void refusedDates_data() {
        QTest::addColumn<bool>("from");
        QTest::addColumn<double>("daysBeforeFetch");  // of the day typed
        QTest::addColumn<int>("text");                // 0: accepted
        QTest::addColumn<double>("namedBeforeFetch"); // the date the text names
        // The days are counted back from the fetch, so a negative number is a day in the future.
        // The limits lie between neighbouring days: 396 days back is accepted and 397 is refused.
        QTest::newRow("from after to") << true << -1.0 << int(txStartAfterEnd) << 0.0;
        QTest::newRow("from 397 days back") << true << 397.0 << int(txStartBeforeEarliest) << 395.0;
        QTest::newRow("from 396 days back") << true << 396.0 << 0 << 0.0;
        QTest::newRow("to after the newest sample")
            << false << -1.0 << int(txEndAfterNewestData) << 0.0;
        // To would land 40 days back while From stands at 30, so the message names From's day.
        QTest::newRow("to before from") << false << 40.0 << int(txEndBeforeStart) << 30.0;
        QTest::newRow("to earlier, still after from") << false << 3.0 << 0 << 0.0;
    }
    void refusedDates() {
        QFETCH(bool, from);
        QFETCH(double, daysBeforeFetch);
        QFETCH(int, text);
        QFETCH(double, namedBeforeFetch);
        Show(HourlyFile(800));
        const double fetch = FetchTime();
        // The pickers carry the fetch's time of day.
        To()->SetDateTime(fetch);
        From()->SetDateTime(fetch - 30);
        vcl::TDateTimePicker* picker = from ? From() : To();
        const double before = picker->DateTime();
        TypeDay(picker, fetch - daysBeforeFetch);
        if (text == 0) {
            QVERIFY(FEnv->Messages.empty());
            QCOMPARE(std::trunc(picker->DateTime()), std::trunc(fetch - daysBeforeFetch));
        } else {
            QCOMPARE(FEnv->Messages.size(), std::size_t(1));
            const std::string named = FormatDateLocal(fetch - namedBeforeFetch);
            QCOMPARE(FEnv->Messages[0],
                     vcl::Format(LoadText(static_cast<std::uint16_t>(text)), {named}));
            // A refused picker gets its full earlier value back, time of day included, and not
            // merely the earlier day.
            QCOMPARE(picker->DateTime(), before);
        }
        // The period follows the pickers and the chart follows the period.
        QCOMPARE(int(FForm->Report->Days), FForm->DaysInRange());
        QCOMPARE(int(FForm->Report->Offset), FForm->DaysBeforeLast());
        // The file has 800 samples, numbered 0 to 799, so a longer period is capped there. For the
        // row with 396 days back the period is 397 days and the group size 9528 / 500 rounded up,
        // 20; the 800 samples then make 40 points. A last group that is not full is left out,
        // hence the whole-number division.
        const int samples =
            std::min<int>(FForm->Report->LastHour(), 799) - FForm->Report->FirstHour() + 1;
        QCOMPARE(Used()->Count(), samples / ChartGroupSize(500, FForm->Report->Days));
    }

    // The pickers keep their own time of day; the days they show are the
    // period, however the newest sample's time of day lies.
    void periodFollowsTheDaysShown_data() {
        QTest::addColumn<QTime>("fetchAt");
        QTest::addColumn<QTime>("pickersAt");
        QTest::newRow("fetch 00:30, pickers 11:07") << QTime(0, 30) << QTime(11, 7);
        QTest::newRow("fetch 23:30, pickers 11:07") << QTime(23, 30) << QTime(11, 7);
    }
    void periodFollowsTheDaysShown() {
        QFETCH(QTime, fetchAt);
        QFETCH(QTime, pickersAt);
        // Move the newest sample to that local time of day.
        const double fixture = reporttest::LoadReport(HourlyFile(1))->Data->FetchTime();
        // The shift is a fraction of a day and may be negative. If the fixture's fetch were at
        // 12:00, 23:30 would give 0.979 - 0.5 = 0.479 days, or 41400 seconds.
        const double shift = fetchAt.msecsSinceStartOfDay() / 86400000.0 - std::fmod(fixture, 1);
        // Rounded, not cut, because a fraction of a day times 86400 may come out just below the
        // whole second.
        const std::int32_t start =
            reporttest::kFetchSeconds + std::int32_t(std::lround(shift * 86400));
        std::vector<std::int32_t> inUse(800, 1), installed(800, 2);
        const double pickerTime = pickersAt.msecsSinceStartOfDay() / 86400000.0;
        // Set before Show, so that ResetDateRange has to cope with pickers whose time of day is
        // not the fetch's. A period worked out from the plain difference of the values would be a
        // day off in one of the two rows.
        From()->SetTime(pickerTime);
        To()->SetTime(pickerTime);
        Show(ReportFile(inUse, installed, start));
        const double fetch = FetchTime();
        // 1440 minutes to a day: 00:30 must give 30 and 23:30 must give 1410. This checks the
        // shift itself before anything is built on it.
        QCOMPARE(int(std::lround(std::fmod(fetch, 1) * 1440)),
                 fetchAt.msecsSinceStartOfDay() / 60000);
        const double fetchDay = std::trunc(fetch);
        QCOMPARE(To()->Date(), fetchDay);

        auto period = [&](int days, int offset) {
            // The description is worked out along with the condition, so it must not index the
            // list while that is empty.
            QVERIFY2(FEnv->Messages.empty(),
                     FEnv->Messages.empty() ? "" : FEnv->Messages[0].c_str());
            QCOMPARE(FForm->DaysInRange(), days);
            QCOMPARE(FForm->DaysBeforeLast(), offset);
            QCOMPARE(int(FForm->Report->Days), days);
            QCOMPARE(int(FForm->Report->Offset), offset);
        };
        // From stays 30 days before the fetch, so the period loses its last day: 30 days, ending 1
        // day before the newest.
        TypeDay(To(), fetchDay - 1);
        period(30, 1);
        TypeDay(To(), fetchDay);
        period(31, 0);
        TypeDay(From(), fetchDay - 396);
        period(397, 0);
        // The refusals come last because period() demands an empty message list. From here on the
        // messages add up, and the second refusal is found at index 1.
        TypeDay(To(), fetchDay + 1);
        QCOMPARE(FEnv->Messages.size(), std::size_t(1));
        QCOMPARE(FEnv->Messages[0],
                 vcl::Format(LoadText(txEndAfterNewestData), {FormatDateLocal(fetch)}));
        QCOMPARE(To()->Date(), fetchDay);
        TypeDay(From(), fetchDay - 397);
        QCOMPARE(FEnv->Messages.size(), std::size_t(2));
        QCOMPARE(FEnv->Messages[1],
                 vcl::Format(LoadText(txStartBeforeEarliest), {FormatDateLocal(fetch - 395)}));
        QCOMPARE(From()->Date(), fetchDay - 396);
    }

    // A day changed without a key or the calendar, and refused, goes back
    // to the picker's own last accepted day.
    void refusedStepGoesBackToThePickersLastDay_data() {
        QTest::addColumn<bool>("wheel");
        QTest::addColumn<bool>("keyInFromFirst");
        QTest::newRow("mouse wheel") << true << false;
        QTest::newRow("step up") << false << false;
        QTest::newRow("step up after a key in From") << false << true;
    }
    void refusedStepGoesBackToThePickersLastDay() {
        QFETCH(bool, wheel);
        QFETCH(bool, keyInFromFirst);
        Show(HourlyFile(800));
        const double fetch = FetchTime();
        // The key in From makes From the picker last typed in. The refusal in To must still bring
        // back To's own day and not the one remembered for From.
        if (keyInFromFirst)
            TypeDay(From(), fetch - 10);
        QVERIFY(FEnv->Messages.empty());
        const double from = From()->DateTime();
        const double to = To()->DateTime();
        QDateEdit* edit = EditOf(To());
        // Stepping changes the section the cursor is in, so it is put on the day for both the
        // wheel and stepUp.
        edit->setCurrentSection(QDateTimeEdit::DaySection);
        if (wheel) {
            const QPointF at(edit->width() / 2.0, edit->height() / 2.0);
            // An angle of 120 is one notch of a usual mouse wheel, which steps the editor up by
            // one day.
            QWheelEvent step(at, edit->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(edit, &step);
        } else {
            edit->stepUp();
        }
        // Later than the newest sample: refused, and To keeps its day.
        QCOMPARE(FEnv->Messages.size(), std::size_t(1));
        QCOMPARE(To()->DateTime(), to);
        QCOMPARE(From()->DateTime(), from);
        QCOMPARE(int(FForm->Report->Days), FForm->DaysInRange());
        QCOMPARE(int(FForm->Report->Offset), 0);
    }

    // Every date of the window reads as the pickers write it, in the
    // short-date setting's form: the summary, a refusal and the chart's
    // time labels, which put day and month in its order and between its
    // separator.
    void datesFollowTheShortDateSetting_data() {
        QTest::addColumn<QByteArray>("shortDate");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("axisShown");
        QTest::newRow("month first") << QByteArray("M/d/yyyy") << "M/d hh:mm"
                                     << "M/d hh:mm";
        QTest::newRow("day first") << QByteArray("dd.MM.yyyy") << "d/M hh:mm"
                                   << "d.M hh:mm";
        QTest::newRow("year first") << QByteArray("yyyy-MM-dd") << "M/d hh:mm"
                                    << "M-d hh:mm";
    }
    void datesFollowTheShortDateSetting() {
        QFETCH(QByteArray, shortDate);
        QFETCH(QString, axis);
        QFETCH(QString, axisShown);
        // The short date is a setting of the user and not of this window, so it is kept here and
        // written back below.
        char previous[80] = {};
        win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, previous,
                            sizeof previous);
        win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE,
                            shortDate.constData());
        // init made the window under the old setting. A new one is needed for its pickers and axis
        // to take the new format.
        FForm = CreateForm<TFormAuditReport>();
        Show(HourlyFile(800));
        const double fetch = FetchTime();
        // The results are gathered into locals first and compared only after the setting is back,
        // because a failed comparison returns at once and would leave the changed setting to the
        // tests that follow.
        const std::string from = EditOf(From())->text().toStdString();
        const std::string to = EditOf(To())->text().toStdString();
        const std::string fromWritten = vcl::DateToStr(fetch - 30);
        const std::string toWritten = vcl::DateToStr(fetch);
        const std::string labels = Chart()->BottomAxis()->DateTimeFormat();
        Chart()->Refresh();
        // value(0) gives null for a chart without a horizontal axis, and the cast gives null for
        // one of another kind. The format is then empty and the comparison fails instead of the
        // test crashing.
        auto* qtAxis =
            qobject_cast<QDateTimeAxis*>(Chart()->QtChart()->axes(Qt::Horizontal).value(0));
        const QString labelsShown = qtAxis ? qtAxis->format() : QString();
        const std::string summary = Control<vcl::TMemo>("MemoSummary")->Lines()->Text();
        // One day after the newest sample is refused. It has to happen before the setting is put
        // back, as the message writes its date in the form in force at that moment.
        TypeDay(To(), std::trunc(fetch) + 1);
        win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, previous);

        QCOMPARE(to, toWritten);
        QCOMPARE(from, fromWritten);
        QCOMPARE(QString::fromStdString(labels), axis);
        QCOMPARE(labelsShown, axisShown);
        // The period runs from the first picker's day to the second's.
        QVERIFY2(summary.find(from + "  ") != std::string::npos, summary.c_str());
        QVERIFY2(summary.find(to + "  ") != std::string::npos, summary.c_str());
        QCOMPARE(FEnv->Messages.size(), std::size_t(1));
        QCOMPARE(FEnv->Messages[0], vcl::Format(LoadText(txEndAfterNewestData), {to}));
    }

    void calendarValidatesOnceAfterClosing() {
        Show(HourlyFile(800));
        const double fetch = FetchTime();
        const double before = From()->DateTime();
        // The window around the calendar is the drop-down itself; showing and hiding it sets and
        // clears InDropDown as opening and closing it would.
        QWidget* calendar = EditOf(From())->calendarWidget()->window();
        calendar->show();
        QVERIFY(FForm->InDropDown);
        // Both days lie after the newest sample and would be refused, yet nothing is said while
        // the calendar is open. After closing, only the day finally chosen is judged, so one
        // message comes and not two.
        EditOf(From())->setDate(vcl::DateTimeToQDateTime(fetch + 2).date());
        EditOf(From())->setDate(vcl::DateTimeToQDateTime(fetch + 3).date());
        QVERIFY(FEnv->Messages.empty());
        calendar->hide();
        QVERIFY(!FForm->InDropDown);
        QVERIFY(FEnv->Messages.empty()); // posted, not yet taken
        QTRY_COMPARE(FEnv->Messages.size(), std::size_t(1));
        // A further round of events gives a second validation, if one were posted, the chance to
        // show itself.
        QCoreApplication::processEvents();
        QCOMPARE(FEnv->Messages.size(), std::size_t(1));
        QCOMPARE(From()->DateTime(), before);
    }

    // ---- files ----

    void exportWritesEveryHour() {
        // The report is set to one day, which plots one sample, yet all three rows are expected:
        // the export takes the whole series and not the period. -1 becomes the word for unlimited
        // in the installed column, while the negative number in use is written as it is.
        Show(ReportFile({7, 8, -5}, {4, -1, 9}), 1);
        const std::string path = FEnv->Path("hours.tab");
        FForm->ExportText(path);
        const QByteArray expected = QByteArray::fromStdString(
            LoadText(txTableInUseHeading) + "\t" + LoadText(txTableInstalledHeading) +
            "\r\n7\t4\r\n8\t" + LoadText(txUnlimited) + "\r\n-5\t9\r\n");
        QCOMPARE(reporttest::ReadFile(path), expected);
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }

    void saveAllWritesFourFilesUnderOneName() {
        Show(HourlyFile(50));
        Dialogs dialogs;
        const std::string base = FEnv->Path("report");
        // The extension typed is dropped and each file gets its own.
        dialogs.Answer = base + ".xyz";
        FForm->MenuItemSaveAllClick(nullptr);
        for (const char* ext : {".dat", ".bmp", ".txt", ".tab"})
            QVERIFY2(QFileInfo::exists(QString::fromStdString(base + ext)), ext);
        QVERIFY(reporttest::ReadFile(base + ".bmp").startsWith("BM"));
        QCOMPARE(reporttest::ReadFile(base + ".txt"),
                 QByteArray::fromStdString(Control<vcl::TMemo>("MemoSummary")->Lines()->Text()));
        // The data file reads back to the same series.
        auto again = reporttest::LoadReport(reporttest::ReadFile(base + ".dat"));
        QCOMPARE(again->Data->RollOver()->Count(), 50);
        // Sample 49 has the value 49 % 50 = 49, so both the length and the order of the series
        // survive the round trip.
        QCOMPARE(again->Data->RollOver()->InUse().Items(49), 49);
        // The next save offers the name again, without its extension.
        dialogs.Answer = base + "2.dat";
        FForm->MenuItemSaveDataClick(nullptr);
        // The offer was noted before the new answer was filled in, so it is the name of the save
        // before and not "report2".
        QCOMPARE(dialogs.OfferedNames.back(), base);
    }

    // Save all replaces its four files together or not at all: whichever of
    // them cannot be written, every old file stays as it was and no
    // temporary file is left.
    void saveAllIsWholeOrNothing_data() {
        QTest::addColumn<QString>("failing");
        for (const char* ext : {".dat", ".bmp", ".txt", ".tab"})
            QTest::newRow(ext) << ext;
    }
    void saveAllIsWholeOrNothing() {
        QFETCH(QString, failing);
        Show(HourlyFile(50));
        // A folder of its own for each row, so that the listing at the end can be compared whole.
        QTemporaryDir dir;
        const std::string base = QDir(dir.path()).filePath("set").toStdString();
        const QStringList extensions{".dat", ".bmp", ".txt", ".tab"};
        for (const QString& ext : extensions) {
            const std::string path = base + ext.toStdString();
            // A folder in its place: that file cannot be written.
            if (ext == failing)
                QVERIFY(QDir().mkpath(QString::fromStdString(path)));
            else
                reporttest::WriteFile(path, "old " + ext.toLatin1());
        }
        Dialogs dialogs;
        dialogs.Answer = base + ".xyz";
        // A text no error has, so the check of the message also fails if nothing is thrown.
        std::string message = "<no error>";
        try {
            Control<vcl::TMenuItem>("MenuItemSaveAll")->Click();
        } catch (const vcl::Exception& e) {
            message = e.Message();
        }
        const std::string blocked = base + failing.toStdString();
        // With an empty reason the format gives just the beginning of the message, up to the file
        // name. The system's own reason follows and is not compared.
        QVERIFY2(message.starts_with(vcl::Format(vcl::SFCreateError, {blocked, ""})),
                 message.c_str());
        for (const QString& ext : extensions)
            if (ext != failing)
                QCOMPARE(reporttest::ReadFile(base + ext.toStdString()), "old " + ext.toLatin1());
        // The blocked name is listed as a folder and the others as files, so four names are right
        // in each row. Hidden entries are included because a temporary file left behind could be
        // one.
        QCOMPARE(QDir(dir.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                    QDir::System,
                                QDir::Name),
                 (QStringList{"set.bmp", "set.dat", "set.tab", "set.txt"}));
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }

    // A disk that fills up while a file is written: the file it would
    // replace stays as it was, and the error names it.
    void saveThatFailsPartWayKeepsTheOldFile_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("extension");
        QTest::newRow("data") << "MenuItemSaveData"
                              << ".dat";
        QTest::newRow("graph") << "MenuItemSaveGraph"
                               << ".bmp";
        QTest::newRow("summary") << "MenuItemSaveSummary"
                                 << ".txt";
        QTest::newRow("export") << "MenuItemExport"
                                << ".tab";
        QTest::newRow("save all") << "MenuItemSaveAll"
                                  << ".dat";
    }
    void saveThatFailsPartWayKeepsTheOldFile() {
        QFETCH(QString, item);
        QFETCH(QString, extension);
        Show(HourlyFile(500));
        // For save all the target is the data file, the first of the four to be written, so the
        // error must name that one.
        const std::string target = FEnv->Path("full") + extension.toStdString();
        reporttest::WriteFile(target, "the old file");
        Dialogs dialogs;
        dialogs.Answer = target;
        std::string message = "<no error>";
        {
            // The limit holds for the block alone and is lifted before the checks read files
            // again. 64 bytes are fewer than any of these files needs, so the write starts and
            // then fails with EFBIG.
            testsupport::FileSizeLimit full(64);
            QVERIFY(full.Set());
            try {
                Control<vcl::TMenuItem>(item.toUtf8().constData())->Click();
            } catch (const vcl::Exception& e) {
                message = e.Message();
            }
        }
        QCOMPARE(message, vcl::Format(vcl::SFWriteError, {target, std::strerror(EFBIG)}));
        QCOMPARE(reporttest::ReadFile(target), QByteArray("the old file"));
        // No temporary file is left, and save all went no further.
        const QStringList left =
            QDir(FEnv->Dir.path())
                .entryList({QStringLiteral("full*")}, QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(left, QStringList{QFileInfo(QString::fromStdString(target)).fileName()});
        // The environment's folder is shared by the rows. A full.dat left here would turn up in
        // the next row's listing of full*.
        QFile::remove(QString::fromStdString(target));
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }

    // ---- printing ----

    // The copies come in the order chosen, printed to a file (one print
    // command gives one file holding every page of every job) or to a
    // printer (every job on its own).
    void printingKeepsEveryJobInOrder_data() {
        QTest::addColumn<bool>("toPrinter");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QString>("pages");
        for (bool toPrinter : {false, true}) {
            const char* path = toPrinter ? "to a printer, " : "to a file, ";
            // The dialog asks for 2 copies in both cases; only the order of the pages differs.
            QTest::addRow("%scollated", path) << toPrinter << true << "chart summary chart summary";
            QTest::addRow("%snot collated", path)
                << toPrinter << false << "chart chart summary summary";
        }
    }
    void printingKeepsEveryJobInOrder() {
        QFETCH(bool, toPrinter);
        QFETCH(bool, collate);
        QFETCH(QString, pages);
        Show(HourlyFile(50));
        vcl::TPrinter& printer = *vcl::Printer();
        const std::string pdf = FEnv->Path("both.pdf");
        std::vector<QByteArray> jobs;
        // The spooler is called once per job, and an empty string means the job was taken.
        // aRefusedJobEndsThePrinting returns a reason instead.
        const vcl::TJobSpooler previous = vcl::SetJobSpooler([&](const vcl::TSpoolJob& job) {
            jobs.push_back(reporttest::ReadFile(job.FileName));
            return std::string();
        });
        if (toPrinter)
            printer.SetPrinterName("kls-test");
        else
            printer.SetOutputFileName(pdf);
        Dialogs dialogs;
        dialogs.Copies = 2;
        dialogs.Collate = collate;
        Control<vcl::TMenuItem>("MenuItemPrintBoth")->Click();
        // The printer is one shared object, so the file name and the spooler are put back before
        // the checks.
        printer.SetOutputFileName({});
        vcl::SetJobSpooler(previous);
        // Printing to a file does not go through the spooler, so its single file is added here and
        // both cases are read in the same way below.
        if (!toPrinter)
            jobs.push_back(reporttest::ReadFile(pdf));
        // Two pages in two copies make four jobs on a printer, and one file otherwise.
        QCOMPARE(jobs.size(), std::size_t(toPrinter ? 4 : 1));
        QStringList printed;
        // The chart draws lines; the summary is text alone.
        for (const QByteArray& job : jobs)
            for (const QByteArray& page : reporttest::PdfPages(job))
                printed << (page.contains(" l\n") ? "chart" : "summary");
        QCOMPARE(printed.join(' '), pages);
        QVERIFY(!printer.Printing());
    }

    // A job the printer does not take ends the printing with the printer's
    // name and reason; the later copies are not sent.
    void aRefusedJobEndsThePrinting() {
        Show(HourlyFile(50));
        vcl::TPrinter& printer = *vcl::Printer();
        printer.SetPrinterName("kls-test");
        int sent = 0;
        const vcl::TJobSpooler previous = vcl::SetJobSpooler([&](const vcl::TSpoolJob&) {
            ++sent;
            return std::string("Destination is not accepting jobs.");
        });
        Dialogs dialogs;
        dialogs.Copies = 2;
        std::string message;
        try {
            // The handler is called directly and not through the menu item; the printer's
            // exception comes out of it to the caller.
            FForm->MenuItemPrintBothClick(nullptr);
        } catch (const vcl::EPrinter& e) {
            message = e.Message();
        }
        vcl::SetJobSpooler(previous);
        // Two copies of two pages would have been four jobs. The first refusal stops the rest.
        QCOMPARE(sent, 1);
        QCOMPARE(message, std::string("The printer \"kls-test\" did not take the job: "
                                      "Destination is not accepting jobs."));
        QVERIFY(!printer.Printing());
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }

    void printsTheChosenPages_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("summaryJobs");
        QTest::addColumn<bool>("titledByChart");
        QTest::newRow("both") << "MenuItemPrintBoth" << 2 << 2 << true;
        QTest::newRow("graph") << "MenuItemPrintGraph" << 1 << 0 << true;
        QTest::newRow("summary") << "MenuItemPrintSummary" << 2 << 2 << false;
    }
    void printsTheChosenPages() {
        QFETCH(QString, item);
        QFETCH(int, copies);
        QFETCH(int, summaryJobs);
        QFETCH(bool, titledByChart);
        Show(HourlyFile(50));
        vcl::TPrinter& printer = *vcl::Printer();
        printer.SetOutputFileName(FEnv->Path("print.pdf"));
        // The title is emptied first, so that one left by an earlier row cannot satisfy the check
        // below.
        printer.SetTitle({});
        const std::string firstLine = Control<vcl::TMemo>("MemoSummary")->Lines()->Strings(0);
        int summaryStarts = 0;
        printer.OnPrintText = [&](int page, int, int, const std::string& text) {
            // Each summary copy is a job that starts again at page 1, so its first line on page 1
            // marks one start. The same text on a later page does not count.
            if (page == 1 && text == firstLine)
                ++summaryStarts;
        };
        Dialogs dialogs;
        dialogs.Copies = copies;
        vcl::RequireComponent<vcl::TMenuItem>(FForm.get(), item.toStdString())->Click();
        // The printer outlives this test, and the handler refers to its locals.
        printer.OnPrintText = nullptr;
        QCOMPARE(summaryStarts, summaryJobs);
        // Printing both leaves the chart's title on the printer; the summary's own title appears
        // only when it is printed alone.
        QCOMPARE(printer.Title(),
                 titledByChart ? std::string("ChartLicenseUsage") : LoadText(txReportPrintTitle));
        // The copies are made by sending the pages again and not by the printer's own count, which
        // therefore stays at 1 even when 2 were asked for.
        QCOMPARE(printer.Copies(), 1);
        QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestReportWindow)
#include "test_uireport.moc"
