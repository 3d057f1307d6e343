/*
 * Drives the main window directly, without a launch, and checks when its commands act, how its
 * placement is kept and what an update does to the table and the product list. Before each test a
 * fresh run fixture and then a window are made, and the global FormKLSAuditMain is pointed at it;
 * afterwards they go in reverse order. The first Show creates the audit table in FormAudit and
 * makes the window ready, which update and print depend on. Watched modal forms and counted
 * dialogs tell a command that was ignored from one that ran.
 */
#include "host/kit/DFMInDLL.h"
#include "host/settings.h"
#include "host/texts.h"
#include "mainfixture.h"
#include "ui/runobjects.h"
#include "ui/uiaudit.h"
#include "ui/uimain.h"
#include "ui/uinotfound.h"
#include "ui/uireport.h"
#include "usage/briefsummary.h"
#include "usage/runkds.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/resources.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace kls;
using namespace kls::test;

namespace {

// The -1 defaults match no placement saved by the tests, so a field that is not filled in fails
// its comparison.
struct Placement {
    int Left = -1, Top = -1, Width = -1, Height = -1;
};

// Reads the saved placement, not the window's present bounds, so it shows what a close or an exit
// has written.
Placement Stored() {
    Placement p;
    LoadWindowPlacement(pkMainWindow, p.Left, p.Top, p.Width, p.Height);
    return p;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsWaitForTheFirstShow();
    void showCreatesOneTableAndAppliesPlacement();
    void showTakesInTheNotFoundWindow();
    void closeSavesPlacementAlsoBeforeReady();
    void hiddenPanelStopsUpdateAndPrint();
    void updateSearchesAndRefills();
    void updateFreesTheSummariesNothingShows();
    void commandsWaitWhileAnUpdateRuns();
    void failedUpdateLeavesTheWindowUsable();
    void exitEndsTheModalRun();
    void layoutWithoutTheTablesPanelIsRefused_data();
    void layoutWithoutTheTablesPanelIsRefused();

private:
    // Looked up by name at each call, so it belongs to the window that init() made for the running
    // test.
    vcl::TPanel* PanelAudit() {
        return vcl::RequireComponent<vcl::TPanel>(FMain.get(), "PanelAudit");
    }

    std::unique_ptr<RunFixture> FRun;
    std::unique_ptr<TFormKLSAuditMain> FMain;
    std::vector<int> FHelpTopics;
    // Counts every common dialog that asks for an answer. The tests read it as the sign that the
    // print command got past its guards.
    int FPrintDialogs = 0;
};

void TestMainWindow::initTestCase() {
    UseHostModule();
    UseDirectory("audit.ldif");
    // The same tree name that init() gives to the product list's context.
    SetLaunchTreeName("MAIN_TREE");
}

void TestMainWindow::init() {
    FRun = std::make_unique<RunFixture>();
    FRun->Products().SetContext("MAIN_TREE", "O=Acme");
    FMain = CreateForm<TFormKLSAuditMain>();
    // A plain pointer beside the owning FMain. In a launch the global is set as well, so the
    // window's code finds it here too.
    FormKLSAuditMain = FMain.get();
    FHelpTopics.clear();
    FPrintDialogs = 0;
    vcl::Application()->SetHelpHandler([this](unsigned, std::intptr_t topic) {
        FHelpTopics.push_back(int(topic));
        return true;
    });
    vcl::SetDialogAnswerer([this](vcl::TCommonDialog&) {
        ++FPrintDialogs;
        // False answers the dialog as cancelled: the count goes up, but the command does not go on
        // to print.
        return false;
    });
}

void TestMainWindow::cleanup() {
    // Both handlers hold this and are taken out before anything they could report on is torn down.
    vcl::SetDialogAnswerer({});
    vcl::Application()->SetHelpHandler({});
    // Cleared before the window is freed, so the global never points to a dead form. The run
    // fixture goes last, because the window's table is filled from its product list.
    FormKLSAuditMain = nullptr;
    FMain.reset();
    QCOMPARE(FormAudit, nullptr); // freed with the window
    FRun.reset();
}

void TestMainWindow::commandsWaitForTheFirstShow() {
    QCOMPARE(vcl::Application()->Title(), std::string("KLS Reporting Tool"));
    QVERIFY(!FMain->Ready());
    QVERIFY(!FMain->Visible());
    ModalWatcher watcher([](vcl::TForm&, const std::string&) {});
    FMain->MenuItemUpdateClick(nullptr);
    FMain->MenuItemPrintClick(nullptr);
    FMain->SpeedButtonCreateReportClick(nullptr);
    FMain->MenuItemOpenReportClick(nullptr);
    // Lets posted events run, so a window opened from a timer would be seen as well as one opened
    // at once.
    QTest::qWait(20);
    QCOMPARE(watcher.Seen, QStringList());
    QCOMPARE(FPrintDialogs, 0);
    QVERIFY(!FMain->AuditCreated());
    // Help works in every state.
    FMain->MenuHelpClick(nullptr);
    FMain->SpeedButtonHelpClick(nullptr);
    QCOMPARE(FHelpTopics, (std::vector<int>{80005, 80005}));
}

void TestMainWindow::showCreatesOneTableAndAppliesPlacement() {
    FRun->Add(kWidgetLab, 1, 2);
    // Saved ahead of Show, which is the moment the placement is read and applied.
    SaveWindowPlacement(pkMainWindow, 30, 40, 500, 380);
    FMain->Show();
    QVERIFY(FMain->Ready());
    QVERIFY(FMain->AuditCreated());
    TFormAudit* audit = FormAudit;
    QVERIFY(audit != nullptr);
    QCOMPARE(audit->Parent(), static_cast<vcl::TWinControl*>(PanelAudit()));
    // One container gives 3 rows; an empty list gives 2, as updateSearchesAndRefills shows.
    QCOMPARE(audit->StringGridProducts()->RowCount(), 3);
    QCOMPARE(FMain->Left(), 30);
    QCOMPARE(FMain->Top(), 40);
    QCOMPARE(FMain->Width(), 500);
    QCOMPARE(FMain->Height(), 380);

    FMain->Hide();
    SaveWindowPlacement(pkMainWindow, 50, 60, 520, 390);
    FMain->Show();
    // The second Show keeps the same table object but reads the placement again: Left goes from 30
    // to 50 and Width from 500 to 520.
    QCOMPARE(FormAudit, audit);
    QCOMPARE(FMain->Left(), 50);
    QCOMPARE(FMain->Width(), 520);
}

void TestMainWindow::showTakesInTheNotFoundWindow() {
    std::unique_ptr<TFormErrObectsNotFound> notFound = CreateForm<TFormErrObectsNotFound>();
    FormErrObectsNotFound = notFound.get();
    FMain->Show();
    // Retried while events are processed, since the window may be taken in only after Show has
    // returned.
    QTRY_COMPARE(notFound->Parent(), static_cast<vcl::TWinControl*>(FMain.get()));
    // Inside the main window it leaves the tool bar free.
    auto* toolBar = vcl::RequireComponent<vcl::TControl>(FMain.get(), "PanelToolBar");
    QVERIFY(notFound->Top() >= toolBar->Top() + toolBar->Height());
    // The local owner frees the window when the test ends, so the global is cleared first. That
    // also happens before cleanup() frees the main window, its parent by now.
    FormErrObectsNotFound = nullptr;
}

void TestMainWindow::closeSavesPlacementAlsoBeforeReady() {
    // The window has not been shown here. Four different numbers make a mix-up of two fields
    // visible.
    FMain->SetBounds(11, 12, 413, 314);
    FMain->Close();
    const Placement p = Stored();
    QCOMPARE(p.Left, 11);
    QCOMPARE(p.Top, 12);
    QCOMPARE(p.Width, 413);
    QCOMPARE(p.Height, 314);
}

void TestMainWindow::hiddenPanelStopsUpdateAndPrint() {
    FMain->Show();
    PanelAudit()->Hide();
    ModalWatcher watcher([](vcl::TForm&, const std::string&) {});
    FMain->MenuItemUpdateClick(nullptr);
    FMain->MenuItemPrintClick(nullptr);
    QTest::qWait(20);
    QCOMPARE(watcher.Seen, QStringList());
    QCOMPARE(FPrintDialogs, 0);
    // Ready stays true, so it is the hidden panel alone that holds the commands back.
    QVERIFY(FMain->Ready());

    // The counterpart: with the panel visible again the same print call raises the count from 0 to
    // 1.
    PanelAudit()->Show();
    FMain->MenuItemPrintClick(nullptr);
    QCOMPARE(FPrintDialogs, 1);
}

void TestMainWindow::updateSearchesAndRefills() {
    FMain->Show();
    QCOMPARE(FormAudit->StringGridProducts()->RowCount(), 2); // nothing found yet
    // Added after the table was filled, so only the refill by the update can bring the grid from 2
    // rows to 3.
    FRun->Add(kWidgetLab, 1, 2);
    // The search is cancelled: the list stays, the table is refilled from it.
    ModalWatcher watcher(
        [](vcl::TForm& form, const std::string&) { form.SetModalResult(vcl::mrCancel); });
    FMain->MenuItemUpdateClick(nullptr);
    QCOMPARE(watcher.Seen, QStringList{"TFormPickFindLicenseMethod"});
    QCOMPARE(FRun->Products().Count(), 1);
    QCOMPARE(FormAudit->StringGridProducts()->RowCount(), 3);
    QVERIFY(FMain->Ready());
}

void TestMainWindow::updateFreesTheSummariesNothingShows() {
    FRun->Add(kWidgetLab, 1, 2);
    // The pointer is kept to read the summary again after the list has been cleared.
    TBriefSummary* reported = FRun->Add(kWidgetSales, 3, 4);
    FMain->Show();
    // The last report, on one container, refers to that container's summary.
    std::unique_ptr<TFormAuditReport> reportWindow = CreateForm<TFormAuditReport>();
    FormAuditReport = reportWindow.get();
    reportWindow->Report = std::make_unique<TProductSummaryReport>(1, 0);
    reportWindow->Report->Summary = reported;
    // What a confirmed search does before it fills the list again.
    FRun->Products().Clear();
    FRun->Add(kToolAcme, 1, 2);
    // Clear sets summaries aside instead of freeing them at once. Traced through: two are dropped
    // here, the first update frees the one nobody refers to and leaves 1, and the second, with the
    // report gone, leaves 0.
    QCOMPARE(FRun->Products().DroppedSummaryCount(), std::size_t(2));
    ModalWatcher watcher(
        [](vcl::TForm& form, const std::string&) { form.SetModalResult(vcl::mrCancel); });

    FMain->MenuItemUpdateClick(nullptr);
    QCOMPARE(FormAudit->StringGridProducts()->RowCount(), 3);
    // Only the report's summary is left, and it is still whole.
    QCOMPARE(FRun->Products().DroppedSummaryCount(), std::size_t(1));
    // Reads through the old pointer: 3 is the value passed to Add, so the summary has outlived the
    // clearing and the update.
    QCOMPARE(reported->InUse, 3);

    reportWindow->Report.reset();
    FMain->MenuItemUpdateClick(nullptr);
    QCOMPARE(FRun->Products().DroppedSummaryCount(), std::size_t(0));
    QCOMPARE(watcher.Seen.size(), 2);
    // Cleared while reportWindow still owns the form, which is freed at the end of the test.
    FormAuditReport = nullptr;
}

void TestMainWindow::commandsWaitWhileAnUpdateRuns() {
    FMain->Show();
    bool readyDuring = true;
    // Runs inside the update's own modal search, so the three commands below are nested calls into
    // a window that is busy. Each has to return without effect: one search seen, no print dialog,
    // window still visible.
    ModalWatcher watcher([&](vcl::TForm& form, const std::string&) {
        readyDuring = FMain->Ready();
        FMain->MenuItemUpdateClick(nullptr); // would open a second search
        FMain->MenuItemPrintClick(nullptr);
        FMain->MenuItemExitClick(nullptr);
        form.SetModalResult(vcl::mrCancel);
    });
    FMain->MenuItemUpdateClick(nullptr);
    QCOMPARE(watcher.Seen, QStringList{"TFormPickFindLicenseMethod"});
    QVERIFY(!readyDuring);
    QCOMPARE(FPrintDialogs, 0);
    QVERIFY(FMain->Visible());
    QVERIFY(FMain->Ready());
}

void TestMainWindow::failedUpdateLeavesTheWindowUsable() {
    FRun->Add(kWidgetLab, 1, 2);
    FMain->Show();
    // Without the run's directory context the refill fails on the names.
    SetRunKDS(nullptr);
    ModalWatcher watcher(
        [](vcl::TForm& form, const std::string&) { form.SetModalResult(vcl::mrCancel); });
    QVERIFY_THROWS_EXCEPTION(vcl::Exception, FMain->MenuItemUpdateClick(nullptr));
    // The command has to restore Ready on the way out of an exception too, or every later command
    // would be ignored.
    QVERIFY(FMain->Ready());
    SetRunKDS(&FRun->KDS());
    FMain->MenuItemUpdateClick(nullptr);
    // One dialog for each update: the failed one also got through its search and broke only at the
    // refill.
    QCOMPARE(watcher.Seen.size(), 2);
    QCOMPARE(FormAudit->StringGridProducts()->RowCount(), 3);
}

void TestMainWindow::exitEndsTheModalRun() {
    // Set up before ShowModal, which blocks until the exit command ends it. The action waits for a
    // window that is both modal and ready, as exit is ignored while Ready is false during an
    // update.
    const auto pending = WhenShown([this] { return FMain->IsModal() && FMain->Ready(); },
                                   [this] {
                                       FMain->SetBounds(21, 22, 423, 324);
                                       FMain->MenuItemExitClick(nullptr);
                                   });
    QCOMPARE(FMain->ShowModal(), vcl::mrCancel);
    // The width set just before the exit was stored, so leaving by the menu saves the placement as
    // Close does.
    QCOMPARE(Stored().Width, 423);
}

// The audit table's panel, or a panel holding it, missing from the layout:
// the window is not made, and the error names the panel.
void TestMainWindow::layoutWithoutTheTablesPanelIsRefused_data() {
    QTest::addColumn<QString>("removed");
    for (const char* panel : {"PanelMain", "PanelMaint", "PanelAudit"})
        QTest::newRow(panel) << panel;
}

void TestMainWindow::layoutWithoutTheTablesPanelIsRefused() {
    QFETCH(QString, removed);
    QTemporaryDir folder;
    const win::HMODULE host = TextModule;
    SetTextModule(HostModuleWithout(folder.path(), removed));
    // Stays as it is when no exception comes, so the check fails and prints it.
    std::string message = "<made>";
    try {
        CreateForm<TFormKLSAuditMain>();
    } catch (const vcl::Exception& e) {
        message = e.Message();
    }
    // Put back before the check, which may leave the function early.
    SetTextModule(host);
    QVERIFY2(message.find("PanelAudit") != std::string::npos, message.c_str());
}

QTEST_MAIN(TestMainWindow)
#include "test_uimain.moc"
