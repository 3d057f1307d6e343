/*
 * Runs LaunchKLSReporting from start to end against a demo tree and checks its result, the windows
 * it opened and the messages it raised. A launch blocks in modal loops, so a ModalWatcher callback
 * plays the user: it gets the form now open with its name and confirms, cancels or closes it. The
 * callback reads what it needs into locals of the test, because the run's windows and lists are
 * gone once the launch returns. The demo files and the library are set up once for all the tests,
 * while the message list starts empty for each of them.
 */
#include "console/usagestore/usagestore.h"
#include "host/libinit.h"
#include "host/textids.h"
#include "host/texts.h"
#include "mainfixture.h"
#include "tests/support/demosetup.h"
#include "ui/runobjects.h"
#include "ui/uiaudit.h"
#include "ui/uilaunch.h"
#include "ui/uimain.h"
#include "ui/uireport.h"
#include "ui/uiwizard.h"
#include "usage/briefsummary.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"
#include "win/codepage.h"
#include "win/resources.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

using namespace kls;
using namespace kls::test;

namespace {

// Confirms a tree walk below the start context with the given publisher pattern.
void ConfirmWalk(vcl::TForm& dialog, const std::string& publisher) {
    vcl::RequireComponent<vcl::TTabbedNotebook>(&dialog, "Notebook")->SetPageIndex(0);
    vcl::RequireComponent<vcl::TEdit>(&dialog, "EditWalkScope")->SetText("[Root]");
    vcl::RequireComponent<vcl::TRadioButton>(&dialog, "RadioButtonReadSubtree")->SetChecked(true);
    vcl::RequireComponent<vcl::TEdit>(&dialog, "EditPublisher")->SetText(publisher);
    // The click comes last: scope, subtree choice and publisher must be in the controls when the
    // dialog is confirmed.
    vcl::RequireComponent<vcl::TButton>(&dialog, "ButtonOk")->Click();
}

// Every reference of a run is empty.
bool RunIsOver() {
    // Meant for after Launch() has returned. While a run is on, FormKLSAuditMain is already set at
    // the first dialog, so this gives false.
    return FormKLSAuditMain == nullptr && FormAuditReport == nullptr && FormAuWizard == nullptr &&
           FormOptions == nullptr && FormErrObectsNotFound == nullptr && RunProject == nullptr &&
           RunProductList() == nullptr && FormAudit == nullptr;
}

} // namespace

class TestLaunch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void walkAuditReportAndClose();
    void cancelAtTheFirstDialogEndsTheRun();
    void walkFindingNothingStillShowsTheWindow();
    void secondLaunchStartsAfresh();
    void brokenLayoutEndsTheRunWithAMessage_data();
    void brokenLayoutEndsTheRunWithAMessage();

private:
    // Returns only when the run has ended, so the ModalWatcher that answers its windows must exist
    // before the call.
    std::int32_t Launch() { return LaunchKLSReporting(FTreeName.c_str(), "[Root]"); }

    std::unique_ptr<testsupport::DemoFiles> FDemo;
    std::string FTreeName;
    // Texts of the message boxes raised since init(), in order. Empty after a launch means the run
    // raised none.
    std::vector<std::string> FMessages;
};

void TestLaunch::initTestCase() {
    FDemo = std::make_unique<testsupport::DemoFiles>(1, 12);
    // A check that fails in initTestCase makes Qt Test skip the test functions, so none of them
    // runs without the demo folder or the resource module.
    QVERIFY(FDemo->folder.isValid());
    FTreeName = FDemo->model.treeName;
    const win::HMODULE module = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
    QVERIFY(module != 0);
    // Done once only, so a test that swaps the text module has to put it back for the tests after
    // it.
    InitLibrary(UsageStoreProfileQuery, UsageStoreSummaryQuery, module, "KLS Reporting Tool");
}

void TestLaunch::init() {
    FMessages.clear();
    // Answering in code keeps a message box from blocking the test. The lambda holds this, which
    // is why cleanupTestCase takes it out again.
    vcl::SetMessageBoxAnswerer([this](const vcl::TMessageBoxRequest& request) {
        FMessages.push_back(request.Text);
        return 1;
    });
}

void TestLaunch::cleanupTestCase() {
    vcl::SetMessageBoxAnswerer({});
    FDemo.reset();
}

void TestLaunch::walkAuditReportAndClose() {
    QString summary;
    QString productName;
    int auditRows = 0;
    ModalWatcher watcher([&](vcl::TForm& form, const std::string& name) {
        if (name == "TFormPickFindLicenseMethod") {
            ConfirmWalk(form, "*");
        } else if (name == "TFormKLSAuditMain") {
            // The main window can be reported more than once. This starts the report only while
            // the wizard is hidden and no summary has been read, so one run makes one report.
            if (!FormAuWizard->Visible() && summary.isEmpty()) {
                // The report of the first container, through the wizard.
                vcl::TStringGrid* grid = FormAudit->StringGridProducts();
                auditRows = grid->RowCount();
                // Row 2 needs a grid of at least three rows, which the check auditRows > 2
                // confirms after the run.
                grid->SetRow(2);
                const auto* chosen =
                    static_cast<const TBriefSummary*>(FormAudit->SelectedSummaries(2)->Items(0));
                // Copied into a local because FormAudit is null again by the time the checks run.
                productName = win::ToQString(BuildProductName(*chosen->Version));
                // Posted, not called: the click leads to the modal wizard, and a direct call would
                // keep this callback from returning until that closed.
                QTimer::singleShot(0, [] { FormAudit->ButtonCreateReportClick(nullptr); });
            }
        } else if (name == "TFormAuWizard") {
            // Finish runs the report window modally: from a timer of its own.
            auto* wizard = static_cast<TFormAuWizard*>(&form);
            QTimer::singleShot(0, [wizard] { wizard->FinishButton()->Click(); });
        } else if (name == "TFormAuditReport") {
            // Read before the window is told to close. The filled summary also stops the main
            // window's branch from starting a second report.
            summary =
                win::ToQString(vcl::RequireComponent<vcl::TMemo>(&form, "MemoSummary")->GetText());
            form.SetModalResult(vcl::mrCancel);
            // Back in the main window, which ends the run with its own result.
            QTimer::singleShot(0, [] { FormKLSAuditMain->SetModalResult(vcl::mrOk); });
        }
    });
    // mrOk can be told from the mrCancel of a plain close, so it shows that the result set on the
    // main window is what the launch returns.
    QCOMPARE(Launch(), vcl::mrOk);
    QCOMPARE(watcher.Seen.first(), "TFormPickFindLicenseMethod");
    QVERIFY(watcher.Seen.contains("TFormUILicenseSearch"));
    QVERIFY(watcher.Seen.contains("TFormAuWizard"));
    QVERIFY(watcher.Seen.contains("TFormUIStatus"));
    QVERIFY(watcher.Seen.contains("TFormAuditReport"));
    QVERIFY2(auditRows > 2, "the walk found product containers");
    QVERIFY2(!productName.isEmpty() && summary.contains(productName),
             qPrintable("the summary names the chosen product: " + summary));
    QCOMPARE(FMessages, std::vector<std::string>{});
    QVERIFY(RunIsOver());
}

void TestLaunch::cancelAtTheFirstDialogEndsTheRun() {
    ModalWatcher watcher([](vcl::TForm& form, const std::string&) {
        QVERIFY(FormKLSAuditMain != nullptr && !FormKLSAuditMain->Visible());
        form.SetModalResult(vcl::mrCancel);
    });
    QCOMPARE(Launch(), vcl::mrCancel);
    // A cancel and a failed start both return mrCancel; this value tells them apart, 0 here and 1
    // in brokenLayoutEndsTheRunWithAMessage.
    QCOMPARE(LaunchKLSReportingFailed(), 0);
    QCOMPARE(watcher.Seen, QStringList{"TFormPickFindLicenseMethod"});
    QVERIFY(RunIsOver());
}

void TestLaunch::walkFindingNothingStillShowsTheWindow() {
    QString firstCell;
    // Starts as the opposite of what is expected, so the test fails if the main window's branch is
    // never reached.
    bool catalogInfoEnabled = true;
    ModalWatcher watcher([&](vcl::TForm& form, const std::string& name) {
        if (name == "TFormPickFindLicenseMethod") {
            ConfirmWalk(form, "NoSuchPublisher*");
        } else if (name == "TFormKLSAuditMain") {
            // Cells takes the column first, then the row: (0, 1) is the first cell below the top
            // row.
            firstCell = win::ToQString(FormAudit->StringGridProducts()->Cells(0, 1));
            catalogInfoEnabled =
                vcl::RequireComponent<vcl::TMenuItem>(&form, "MenuItemCatalogInformation1")
                    ->Enabled();
            form.Close();
        }
    });
    QCOMPARE(Launch(), vcl::mrCancel); // the window's own result of a close
    QCOMPARE(LaunchKLSReportingFailed(), 0);
    QVERIFY(watcher.Seen.contains("TFormKLSAuditMain"));
    QCOMPARE(firstCell, Text(txNothingFound));
    QVERIFY(!catalogInfoEnabled);
    QVERIFY(RunIsOver());
}

void TestLaunch::secondLaunchStartsAfresh() {
    {
        // The inner block ends this watcher before the second one is made, so the two never answer
        // the same launch.
        ModalWatcher first([](vcl::TForm& form, const std::string& name) {
            if (name == "TFormPickFindLicenseMethod")
                ConfirmWalk(form, "*");
            else if (name == "TFormKLSAuditMain")
                form.Close();
        });
        Launch();
        QVERIFY(RunIsOver());
    }

    // Both start values would fail the checks below, so a second launch that opens no dialog
    // cannot pass.
    int productsAtStart = -1;
    bool tableAtStart = true;
    ModalWatcher second([&](vcl::TForm& form, const std::string&) {
        productsAtStart = RunProductList()->Count();
        tableAtStart = FormAudit != nullptr;
        form.SetModalResult(vcl::mrCancel);
    });
    QCOMPARE(Launch(), vcl::mrCancel);
    QCOMPARE(productsAtStart, 0);
    QVERIFY(!tableAtStart);
    QVERIFY(RunIsOver());
}

// A main window whose layout cannot be built ends the run before any window
// opens, with a message naming what is missing; the launch's result is the
// one of a cancel, and the host learns that an error ended the run.
void TestLaunch::brokenLayoutEndsTheRunWithAMessage_data() {
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("named");
    QTest::newRow("no layouts at all") << QString() << "TFormKLSAuditMain";
    for (const char* panel : {"PanelMain", "PanelMaint", "PanelAudit"})
        QTest::newRow(panel) << panel << "PanelAudit";
}

void TestLaunch::brokenLayoutEndsTheRunWithAMessage() {
    QFETCH(QString, removed);
    QFETCH(QString, named);
    QTemporaryDir folder;
    // Kept to be put back straight after the launch, ahead of the checks: a failing check leaves
    // the function and would hand the broken module to later tests.
    const win::HMODULE module = TextModule;
    SetTextModule(removed.isEmpty() ? win::RegisterResourceModule(folder.path())
                                    : HostModuleWithout(folder.path(), removed));
    // No window should open. If one does, it is cancelled, so the test fails on Seen instead of
    // waiting for a user.
    ModalWatcher watcher(
        [](vcl::TForm& form, const std::string&) { form.SetModalResult(vcl::mrCancel); });
    const std::int32_t result = Launch();
    SetTextModule(module);
    QCOMPARE(result, vcl::mrCancel);
    QCOMPARE(LaunchKLSReportingFailed(), 1);
    QCOMPARE(watcher.Seen, QStringList{});
    // Must come before FMessages[0] is read: on a mismatch QCOMPARE returns, so the index is valid
    // below.
    QCOMPARE(FMessages.size(), std::size_t(1));
    QVERIFY2(FMessages[0].find(named.toStdString()) != std::string::npos, FMessages[0].c_str());
    QVERIFY(RunIsOver());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLaunch)
#include "test_uilaunch.moc"
