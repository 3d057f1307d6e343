/*
 * Checks the audit table: group and container rows, sums, selection, red figures, printout and
 * dates. A test adds summaries with known figures to the run's product list, then MakeAudit shows
 * the form, which fills its grid from that list; summaries therefore have to be added first. Row 0
 * holds the headings, and a group row stands directly above its containers. Printing is watched
 * through the global printer's text callback, with an answerer standing in for the user at the
 * print dialog.
 */
#include "dirlib/mbstring.h"
#include "host/kit/DFMInDLL.h"
#include "host/kit/MiLabel.h"
#include "host/textids.h"
#include "host/texts.h"
#include "mainfixture.h"
#include "ui/runobjects.h"
#include "ui/uiaudit.h"
#include "ui/uiwizard.h"
#include "usage/briefsummary.h"
#include "vcl/datetime.h"
#include "vcl/format.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/printers.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"
#include "win/codepage.h"
#include "win/locale.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace kls;
using namespace kls::test;

namespace {

// The grid holds text in the ANSI code page, the expected values are QStrings.
QString Cell(const vcl::TStringGrid* grid, int col, int row) {
    return win::ToQString(grid->Cells(col, row));
}

// A pixel of the grid's picture in pure red text, or any of the bitmaps'
// transparent purple.
bool IsRed(QRgb p) {
    // Leaves some room around pure red, because smoothed letter edges blend into the background:
    // (200, 60, 60) still counts, (255, 128, 128) does not.
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}
bool IsPurple(QRgb p) {
    // An exact match, since a bitmap's background is a flat colour.
    return p == qRgb(0x80, 0x00, 0x80);
}

// The red pixels of one cell in a picture of the grid.
int RedPixelsIn(const QImage& picture, const vcl::TStringGrid* grid, int col, int row) {
    // The rectangle is in the grid's own coordinates, so the picture has to be of the whole grid
    // widget. Right and Bottom lie just outside the cell.
    const vcl::TRect r = grid->CellRect(col, row);
    int red = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            red += IsRed(picture.pixel(x, y));
    return red;
}

// The table printed into a PDF file with the print dialog confirmed: each
// text the printer wrote, without its padding.
QStringList PrintedTexts(TFormAudit* audit, const QString& pdf) {
    // With a file name set, the printer writes there and no real printer is needed.
    vcl::Printer()->SetOutputFileName(pdf.toStdString());
    QStringList texts;
    vcl::Printer()->OnPrintText = [&](int, int, int, const std::string& text) {
        texts << win::ToQString(text).trimmed();
    };
    // True confirms the dialog. The answerer stays in place until cleanup takes it away.
    vcl::SetDialogAnswerer([](vcl::TCommonDialog&) { return true; });
    audit->PrintAudit();
    // The callback refers to the local list, so it must be gone before this function returns.
    vcl::Printer()->OnPrintText = nullptr;
    vcl::Printer()->SetOutputFileName({});
    return texts;
}

} // namespace

// The run, the host form and the panel are made anew for every test function and every data row,
// so no summary or selection carries over.
class TestAudit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyListShowsNothingFound();
    void oneContainerFigures_data();
    void oneContainerFigures();
    void groupSumsUnlimitedAndLatestTime();
    void groupSumsBeyond32Bits_data();
    void groupSumsBeyond32Bits();
    void sameNameApartFormsTwoGroups();
    void selectedSummaries();
    void createReportStartsTheWizardOnTheSelection_data();
    void createReportStartsTheWizardOnTheSelection();
    void drawsOverLimitRedAndBitmapsTransparent();
    void printsHeaderFirstAndGroupsAfterEmptyLine();
    void datesFollowTheShortDateSetting_data();
    void datesFollowTheShortDateSetting();
    void printedColumnsLineUp();
    void cancelledPrintPrintsNothing();

private:
    TFormAudit* MakeAudit();

    std::unique_ptr<RunFixture> FRun;
    std::unique_ptr<vcl::TForm> FHost;
    // Belongs to FHost and is valid as long as that form is.
    vcl::TPanel* FPanel = nullptr;
};

void TestAudit::initTestCase() {
    UseHostModule();
    UseDirectory("audit.ldif");
}

// Qt Test calls this before each row of a data-driven test too. The run comes first because the
// audit form reads its product list.
void TestAudit::init() {
    FRun = std::make_unique<RunFixture>();
    FHost = std::make_unique<vcl::TForm>(nullptr);
    FHost->SetBounds(0, 0, 700, 400);
    FPanel = new vcl::TPanel(FHost.get()); // owned by the host form
    FPanel->SetParent(FHost.get());
    FPanel->SetAlign(vcl::TAlign::alClient);
}

void TestAudit::cleanup() {
    // The host form goes first: it owns the audit form, whose grid points to summaries that the
    // run's product list owns.
    FHost.reset();
    FRun.reset();
    // Keeps one test's answer to the print dialog from reaching the next.
    vcl::SetDialogAnswerer({});
}

TFormAudit* TestAudit::MakeAudit() {
    // Owned by the host form; showing it fills the table.
    return CreateOwnedForm<TFormAudit>(*FHost, FPanel);
}

void TestAudit::emptyListShowsNothingFound() {
    TFormAudit* audit = MakeAudit();
    const vcl::TStringGrid* grid = audit->StringGridProducts();
    // The heading row and the one that says nothing was found.
    QCOMPARE(grid->RowCount(), 2);
    QCOMPARE(grid->ColCount(), 5);
    QCOMPARE(Cell(grid, 0, 0), Text(txAuditProductHeading));
    QCOMPARE(Cell(grid, 4, 0), Text(txAuditFetchedHeading));
    QCOMPARE(Cell(grid, 0, 1), Text(txNothingFound));
    // Drawn as a group row, bold, but it stands for no summary.
    QVERIFY(audit->IsGroupRow(1));
    // The row must select nothing, although it counts as a group row.
    QCOMPARE(audit->SelectedSummaries(1)->Count(), 0);
    QVERIFY(!audit->ProductBitmap()->Empty());
    QVERIFY(!audit->OrgUnitBitmap()->Empty());
}

// The percentage is in use over installed with one decimal: 3 of 8 gives 37.5, 3 of 2 gives 150.0.
// With nothing installed it is 0.0 rather than a division by zero, and -1, unlimited, has no
// percentage at all.
void TestAudit::oneContainerFigures_data() {
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("installed");
    QTest::addColumn<QString>("installedText");
    QTest::addColumn<QString>("percent");
    QTest::newRow("none of none") << 0 << 0 << "0"
                                  << "0.0 %";
    QTest::newRow("some of none") << 5 << 0 << "0"
                                  << "0.0 %";
    QTest::newRow("over the limit") << 3 << 2 << "2"
                                    << "150.0 %";
    QTest::newRow("within") << 3 << 8 << "8"
                            << "37.5 %";
    QTest::newRow("unlimited") << 7 << -1 << Text(txUnlimited) << "";
}

void TestAudit::oneContainerFigures() {
    QFETCH(int, inUse);
    QFETCH(int, installed);
    QFETCH(QString, installedText);
    QFETCH(QString, percent);
    TBriefSummary* summary = FRun->Add(kWidgetSales, inUse, installed);
    TFormAudit* audit = MakeAudit();
    const vcl::TStringGrid* grid = audit->StringGridProducts();
    // Heading, group and container: even a single container gets a group row above it.
    QCOMPARE(grid->RowCount(), 3);
    QVERIFY(audit->IsGroupRow(1));
    QVERIFY(!audit->IsGroupRow(2));
    QCOMPARE(Cell(grid, 0, 1), win::ToQString(ShortObjectName(kWidgetSales)));
    // Containers are indented under their group and named by where they are.
    QVERIFY(Cell(grid, 0, 2).startsWith("   "));
    QVERIFY(Cell(grid, 0, 2).contains("Sales"));
    // The group and its one container show the same figures.
    for (int row : {1, 2}) {
        QCOMPARE(Cell(grid, 1, row), QString::number(inUse));
        QCOMPARE(Cell(grid, 2, row), installedText);
        QCOMPARE(Cell(grid, 3, row), percent);
        QCOMPARE(Cell(grid, 4, row), win::ToQString(FormatDateTimeLocal(summary->FetchTime())));
    }
    // A container row carries its summary as the object of its first cell; a group row has none
    // there.
    QCOMPARE(grid->Objects(0, 2), static_cast<vcl::TObject*>(summary));
    QCOMPARE(grid->Objects(0, 1), nullptr);
}

void TestAudit::groupSumsUnlimitedAndLatestTime() {
    // Added first but with the later time, so taking the last member's time for the group would
    // fail.
    TBriefSummary* lab = FRun->Add(kWidgetLab, 2, 10, 1'780'000'000);
    FRun->Add(kWidgetSales, 3, -1, 1'770'000'000);
    FRun->Add(kToolAcme, 1, 4);
    TFormAudit* audit = MakeAudit();
    const vcl::TStringGrid* grid = audit->StringGridProducts();
    // Widget (Lab, Sales), then Tool: 1 + 2 groups + 3 entries.
    QCOMPARE(grid->RowCount(), 6);
    QCOMPARE(Cell(grid, 1, 1), "5"); // the unlimited member still counts in use
    // One unlimited member makes the whole group unlimited, so there is no percentage either.
    QCOMPARE(Cell(grid, 2, 1), Text(txUnlimited));
    QCOMPARE(Cell(grid, 3, 1), "");
    // The later of the two fetch times, although it came first.
    QCOMPARE(Cell(grid, 4, 1), win::ToQString(FormatDateTimeLocal(lab->FetchTime())));
    QVERIFY(audit->IsGroupRow(4));
    // Tool is a group of its own, with 1 of 4 in use.
    QCOMPARE(Cell(grid, 3, 4), "25.0 %");

    // A refill gives the same table, not a longer one.
    audit->FillProductGrid();
    QCOMPARE(grid->RowCount(), 6);
    QCOMPARE(Cell(grid, 1, 1), "5");
}

// Each figure fits a signed 32-bit integer, whose highest value is 2147483647, but the sums do
// not: 3 * 1000000000 is 3000000000. The percentage and the red colour have to come from the full
// sums, here 3000000000 of 4500000000 and 3000000000 of 2700000000.
void TestAudit::groupSumsBeyond32Bits_data() {
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("installed");
    QTest::addColumn<QString>("inUseSum");
    QTest::addColumn<QString>("installedSum");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("red");
    // Three members, so that a sum read back in 32 bits would be lost.
    QTest::newRow("within the limit") << 1'000'000'000 << 1'500'000'000 << "3000000000"
                                      << "4500000000"
                                      << "66.7 %" << false;
    QTest::newRow("over the limit") << 1'000'000'000 << 900'000'000 << "3000000000"
                                    << "2700000000"
                                    << "111.1 %" << true;
}

void TestAudit::groupSumsBeyond32Bits() {
    QFETCH(int, inUse);
    QFETCH(int, installed);
    QFETCH(QString, inUseSum);
    QFETCH(QString, installedSum);
    QFETCH(QString, percent);
    QFETCH(bool, red);
    // All three names have the same publisher, product and version, so they form one group: five
    // rows with the heading.
    for (const std::string& name : {kWidgetBeta, kWidgetLab, kWidgetSales})
        FRun->Add(name, inUse, installed);
    // The host must be visible for the grid to be painted and its picture taken.
    FHost->Show();
    TFormAudit* audit = MakeAudit();
    vcl::TStringGrid* grid = audit->StringGridProducts();
    QCOMPARE(grid->RowCount(), 5);
    QCOMPARE(Cell(grid, 1, 1), inUseSum);
    QCOMPARE(Cell(grid, 2, 1), installedSum);
    QCOMPARE(Cell(grid, 3, 1), percent);
    // Moves the selection to the last row, so its highlight does not cover the group row that is
    // measured.
    grid->SetRow(4);
    // The picture is taken only after the window system has shown the window.
    QVERIFY(QTest::qWaitForWindowExposed(FHost->Widget()));
    const QImage picture = grid->Widget()->grab().toImage();
    // Compares whether there is any red, as the number of red pixels depends on the font.
    QCOMPARE(RedPixelsIn(picture, grid, 1, 1) > 0, red);
}

void TestAudit::sameNameApartFormsTwoGroups() {
    // Typed keys sort before the plain ones, with the other product between.
    FRun->Add(kWidgetBeta, 1, 2);
    FRun->Add(kToolAcme, 1, 2);
    FRun->Add(kPlainWidgetBeta, 1, 2);
    TFormAudit* audit = MakeAudit();
    const vcl::TStringGrid* grid = audit->StringGridProducts();
    // The heading, three groups and three containers.
    QCOMPARE(grid->RowCount(), 7);
    QStringList groups;
    for (int row = 1; row < grid->RowCount(); ++row) {
        if (audit->IsGroupRow(row))
            groups << Cell(grid, 0, row);
    }
    QCOMPARE(groups.size(), 3);
    // Both Widget groups show the same name but stay apart, because another group lies between
    // them.
    QCOMPARE(groups[0], groups[2]);
    QVERIFY(groups[0] != groups[1]);
}

void TestAudit::selectedSummaries() {
    TBriefSummary* lab = FRun->Add(kWidgetLab, 1, 2);
    TBriefSummary* sales = FRun->Add(kWidgetSales, 1, 2);
    TBriefSummary* tool = FRun->Add(kToolAcme, 1, 2);
    TFormAudit* audit = MakeAudit();
    // Returns the plain pointers for comparison. The list object is freed here, while the
    // summaries still belong to the product list.
    const auto list = [&](int row) {
        std::vector<void*> items;
        std::unique_ptr<vcl::TList> selected = audit->SelectedSummaries(row);
        for (int i = 0; i < selected->Count(); ++i)
            items.push_back(selected->Items(i));
        return items;
    };
    // Rows 1 to 5 are the Widget group, Lab, Sales, the Tool group and Tool. A group row selects
    // all its members in the table's order, a container row just itself, and the heading nothing.
    QCOMPARE(list(1), (std::vector<void*>{lab, sales}));
    QCOMPARE(list(3), (std::vector<void*>{sales}));
    QCOMPARE(list(4), (std::vector<void*>{tool}));
    QCOMPARE(list(0), std::vector<void*>{});
}

// A selection of several containers opens the wizard on page 0, a single one on page 2. A group
// with one member counts as a single container.
void TestAudit::createReportStartsTheWizardOnTheSelection_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("contexts");
    QTest::addColumn<int>("toMakeText");
    QTest::newRow("group of two") << 1 << 0 << 2 << int{txToMakeSeveral};
    QTest::newRow("one container") << 3 << 2 << 1 << int{txToMakeOne};
    QTest::newRow("group of one") << 4 << 2 << 1 << int{txToMakeOne};
}

void TestAudit::createReportStartsTheWizardOnTheSelection() {
    QFETCH(int, row);
    QFETCH(int, firstPage);
    QFETCH(int, contexts);
    QFETCH(int, toMakeText);
    FRun->Add(kWidgetLab, 1, 2);
    FRun->Add(kWidgetSales, 1, 2);
    FRun->Add(kToolAcme, 1, 2);
    TFormAudit* audit = MakeAudit();
    std::unique_ptr<TFormAuWizard> wizard = CreateForm<TFormAuWizard>();
    // The audit form reaches the wizard through this global pointer, so it is set before the
    // button is clicked.
    FormAuWizard = wizard.get();
    audit->StringGridProducts()->SetRow(row);
    // Values that no row expects, so the checks fail if the step below never runs.
    int page = -1, listed = -1;
    QString toMake;
    // Set up before the click, which does not return until the wizard's modal run is over. The
    // timer needs a name to live that long; a discarded one would be destroyed at once.
    const auto pending = WhenShown(
        [&] { return wizard->IsModal(); },
        [&] {
            // Read while the wizard is open, and kept in locals for the checks after it has
            // closed.
            page = wizard->Notebook()->PageIndex();
            listed = wizard->CheckListBoxDNAdded()->Items()->Count();
            toMake = win::ToQString(
                vcl::RequireComponent<TMIRLLabel>(wizard.get(), "LabelToMake")->GetText());
            // Ends the modal run, so that the click below can return.
            wizard->CancelButton()->Click();
        });
    audit->ButtonCreateReportClick(nullptr);
    // Cleared before the checks: a failing one returns at once, which destroys the wizard and
    // would leave the global pointing to it.
    FormAuWizard = nullptr;
    QCOMPARE(page, firstPage);
    QCOMPARE(listed, contexts);
    QCOMPARE(toMake.trimmed(), Text(std::uint16_t(toMakeText)));
}

void TestAudit::drawsOverLimitRedAndBitmapsTransparent() {
    FRun->Add(kWidgetLab, 9, 2); // over the limit
    FRun->Add(kToolAcme, 1, -1); // unlimited: never red
    FHost->Show();
    TFormAudit* audit = MakeAudit();
    vcl::TStringGrid* grid = audit->StringGridProducts();
    // The rows are the Widget group, Lab, the Tool group and Tool; the selection goes to the last.
    grid->SetRow(4);
    QVERIFY(QTest::qWaitForWindowExposed(FHost->Widget()));
    const QImage picture = grid->Widget()->grab().toImage();
    // Looks at the column of figures in use.
    const auto redIn = [&](int row) { return RedPixelsIn(picture, grid, 1, row); };
    QVERIFY(redIn(1) > 0); // the group sums are over the limit too
    QVERIFY(redIn(2) > 0);
    // One in use is more than -1 as a number, so unlimited has to be told apart before comparing.
    QCOMPARE(redIn(3), 0);
    QCOMPARE(redIn(4), 0);
    int purple = 0;
    // Searches the whole picture, because a bitmap drawn without transparency would show its
    // purple background wherever it stands.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            purple += IsPurple(picture.pixel(x, y));
    QCOMPARE(purple, 0);
}

void TestAudit::printsHeaderFirstAndGroupsAfterEmptyLine() {
    FRun->Add(kWidgetLab, 1, 2);
    FRun->Add(kToolAcme, 3, 4);
    TFormAudit* audit = MakeAudit();
    const vcl::TStringGrid* grid = audit->StringGridProducts();
    QTemporaryDir dir;
    const QStringList texts = PrintedTexts(audit, dir.filePath("audit.pdf"));

    QCOMPARE(vcl::Printer()->Title(), LoadText(txAuditTitle));
    // The default cursor must be back once printing is over.
    QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
    QVERIFY(QFileInfo(dir.filePath("audit.pdf")).size() > 0);
    // Builds a table line from the grid with the same format text as the printout, trimmed just as
    // PrintedTexts trims.
    const auto row = [&](int r) {
        return win::ToQString(vcl::Format(LoadText(txAuditLine),
                                          {grid->Cells(0, r), grid->Cells(1, r), grid->Cells(2, r),
                                           grid->Cells(3, r), grid->Cells(4, r)}))
            .trimmed();
    };
    // Title, date, two empty lines, then the table from its header row,
    // each group after an empty line.
    const QStringList expected{
        Text(txAuditTitle), texts.value(1), "", "", row(0), "", row(1), row(2), "", row(3), row(4)};
    // The date line is taken from the printout itself, since it depends on the time of the run.
    // This comparison therefore proves the number and order of the lines, and the next one looks
    // at the form of the date line.
    QCOMPARE(texts, expected);
    QVERIFY(texts[1].startsWith("(") && texts[1].endsWith(")"));
    // The empty lines exist on paper only; the grid keeps its rows.
    QCOMPARE(grid->RowCount(), 5);
}

// The rows share one moment, 1780000000 seconds after the start of 1970, which is 20:26:40 on 28
// May 2026 in UTC. Only the order, padding and separators of the date differ.
void TestAudit::datesFollowTheShortDateSetting_data() {
    QTest::addColumn<QByteArray>("shortDate");
    QTest::addColumn<QString>("fetched");
    QTest::newRow("month first") << QByteArray("M/d/yyyy") << "5/28/2026  20:26:40";
    QTest::newRow("day first") << QByteArray("dd.MM.yyyy") << "28.05.2026  20:26:40";
    QTest::newRow("year first") << QByteArray("yyyy-MM-dd") << "2026-05-28  20:26:40";
}

// The table and its printout write dates in the short-date setting's form.
void TestAudit::datesFollowTheShortDateSetting() {
    QFETCH(QByteArray, shortDate);
    QFETCH(QString, fetched);
    // Set before the form is made, because filling the table turns the times into text.
    QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE,
                                shortDate.constData()));
    FRun->Add(kWidgetLab, 1, 2, 1'780'000'000);
    TFormAudit* audit = MakeAudit();
    const vcl::TStringGrid* grid = audit->StringGridProducts();
    // The group row takes its time from its one container, so both show the same text.
    QCOMPARE(Cell(grid, 4, 1), fetched);
    QCOMPARE(Cell(grid, 4, 2), fetched);

    QTemporaryDir dir;
    const QString today = win::ToQString(vcl::DateToStr(vcl::Date()));
    const QStringList texts = PrintedTexts(audit, dir.filePath("audit.pdf"));
    // Guards the access to the second line, which holds the date.
    QVERIFY(texts.size() > 1);
    QVERIFY2(texts[1].startsWith("(" + today + "  "), qPrintable(texts[1]));
}

// Works with the raw lines instead of PrintedTexts, which trims the padding that is measured here.
void TestAudit::printedColumnsLineUp() {
    FRun->Add(kWidgetLab, 1, 2);
    // Figures with more digits than Widget's, so the padding has to make up the difference.
    FRun->Add(kToolAcme, 13, 400);
    TFormAudit* audit = MakeAudit();
    QTemporaryDir dir;
    vcl::TPrinter* printer = vcl::Printer();
    printer->SetOutputFileName(dir.filePath("audit.pdf").toStdString());
    std::vector<std::string> lines;
    printer->OnPrintText = [&](int, int, int, const std::string& text) { lines.push_back(text); };
    vcl::SetDialogAnswerer([](vcl::TCommonDialog&) { return true; });
    audit->PrintAudit();
    printer->OnPrintText = nullptr;
    printer->SetOutputFileName({});

    // The table's lines, from the header: each column starts as far to the
    // right in every line, in the font printed with.
    const std::vector<std::string> table(lines.begin() + 4, lines.end());
    // Where the cells after the first start in the line format's padding.
    const std::size_t cells[] = {41, 52, 63, 73};
    // Measures the text before each column in every line that is not empty. For the first column
    // boundary that is the width of the leading 41 characters, and all lines must agree on it.
    for (std::size_t cell : cells) {
        QStringList widths;
        for (const std::string& line : table)
            if (!line.empty())
                widths << QString::number(printer->Canvas()->TextWidth(line.substr(0, cell)));
        // If the columns line up, a single width is left; otherwise the message lists the
        // different ones.
        widths.removeDuplicates();
        QVERIFY2(widths.size() == 1, qPrintable(widths.join(' ')));
    }
}

void TestAudit::cancelledPrintPrintsNothing() {
    FRun->Add(kWidgetLab, 1, 2);
    TFormAudit* audit = MakeAudit();
    int printed = 0;
    vcl::Printer()->OnPrintText = [&](int, int, int, const std::string&) { ++printed; };
    // False stands for a cancelled print dialog.
    vcl::SetDialogAnswerer([](vcl::TCommonDialog&) { return false; });
    audit->PrintAudit();
    vcl::Printer()->OnPrintText = nullptr;
    // Not even the title may be written, since the dialog comes before the first line.
    QCOMPARE(printed, 0);
    // Cancelling must leave the default cursor too.
    QCOMPARE(vcl::Screen()->Cursor(), vcl::crDefault);
}

// These tests show real widgets, so they need a full QApplication.
QTEST_MAIN(TestAudit)
#include "test_uiaudit.moc"
