/*
 * Prints lists of lines into a PDF file and checks where each line lands, where long lines are cut
 * and how a job fails. All tests share the one printer: init sets its file, resolution and paper
 * and hooks OnPrintText, which records every piece of text as PrintStrings draws it. The tests
 * then compare the records with positions in printer pixels, at 600 to the inch.
 */
#include "host/kit/PrnStuff.h"
#include "vcl/forms/printers.h"
#include "vcl/stringlist.h"
#include "win/codepage.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

namespace {

struct PrintedText {
    int Page, X, Y;
    std::string Text;
    // True if the text fits the printable width but would not with one more "W". A short line that
    // was not cut gives false.
    bool FitsAndIsLongest;
};

} // namespace

// Printing a list of lines, recorded as the printer draws it into a PDF file.
class TestPrnStuff : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesAndPages();
    void wideLinesAreCut();
    void emptyListGivesOneEmptyPage();
    void tooSmallPageIsRefused();
    void printerThatCannotStart();

private:
    // Sets the paper size without device margins and works out FPrintableWidth from it, which the
    // recording handler reads.
    void SetPage(double widthInches, double heightInches);

    QTemporaryDir FDir;
    std::vector<PrintedText> FPrinted;
    vcl::TFont FFont;
    int FPrintableWidth = 0;
};

void TestPrnStuff::init() {
    FPrinted.clear();
    vcl::TPrinter* printer = vcl::Printer();
    // Set again for each test, as printerThatCannotStart leaves a path that can't be written.
    printer->SetOutputFileName(FDir.filePath("job.pdf").toStdString());
    // The resolution comes before SetPage, which reads the page width in pixels.
    printer->Device()->setResolution(600);
    printer->Device()->setFullPage(true);
    SetPage(8.5, 11); // 5100 x 6600 printer pixels
    printer->OnPrintText = [this, printer](int page, int x, int y, const std::string& text) {
        vcl::TCanvas* canvas = printer->Canvas();
        // Measured while the job runs, with the font that the canvas has at that moment.
        const bool fits = canvas->TextWidth(text) < FPrintableWidth;
        const bool longest = canvas->TextWidth(text + "W") >= FPrintableWidth;
        FPrinted.push_back({page, x, y, text, fits && longest});
    };
    FFont.SetPixelsPerInch(600);
    // Gives the step of 50 pixels from line to line that linesAndPages expects.
    FFont.SetHeight(-50);
}

void TestPrnStuff::cleanup() {
    // The printer outlives the test object, and the handler holds a pointer to it.
    vcl::Printer()->OnPrintText = nullptr;
}

void TestPrnStuff::SetPage(double widthInches, double heightInches) {
    QPrinter* device = vcl::Printer()->Device();
    device->setPageSize(QPageSize(QSizeF(widthInches, heightInches), QPageSize::Inch));
    device->setPageMargins(QMarginsF(0, 0, 0, 0));
    // One inch is kept free on either side: 5100 - 1200 = 3900 pixels on letter paper.
    FPrintableWidth = vcl::Printer()->PageWidth() - 2 * 600;
}

void TestPrnStuff::linesAndPages() {
    QCOMPARE(vcl::Printer()->PageHeight(), 6600);
    vcl::TStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.Add("line " + std::to_string(i));
    kls::PrintStrings(FFont, lines);

    QCOMPARE(FPrinted.size(), std::size_t(120));
    QCOMPARE(FPrinted[0].X, 600);
    QCOMPARE(FPrinted[0].Y, 600);
    QCOMPARE(FPrinted[1].Y, 650);
    // 108 lines a page, the last at 5950.
    QCOMPARE(FPrinted[107].Page, 1);
    QCOMPARE(FPrinted[107].Y, 5950);
    QCOMPARE(FPrinted[108].Page, 2);
    QCOMPARE(FPrinted[108].Y, 600);
    QCOMPARE(FPrinted[119].Text, std::string("line 119"));
    QVERIFY(!vcl::Printer()->Printing());
    QVERIFY(QFileInfo(FDir.filePath("job.pdf")).size() > 0);
}

void TestPrnStuff::wideLinesAreCut() {
    vcl::TStringList lines;
    const std::string wide(2000, 'W');
    // In a double-byte code page these are 300 two-byte characters.
    const std::string doubleByte = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += "\x82\xa0";
        return s;
    }();
    lines.Add(wide);
    lines.Add("short");
    lines.Add(doubleByte);
    kls::PrintStrings(FFont, lines);

    QCOMPARE(FPrinted.size(), std::size_t(3));
    QVERIFY(FPrinted[0].Text.size() < wide.size());
    QVERIFY(!FPrinted[0].Text.empty());
    // What is printed is the beginning of the line: the cut drops its end and adds nothing.
    QCOMPARE(FPrinted[0].Text, wide.substr(0, FPrinted[0].Text.size()));
    QVERIFY(FPrinted[0].FitsAndIsLongest);
    QCOMPARE(FPrinted[1].Text, std::string("short"));
    const std::string& cut = FPrinted[2].Text;
    QVERIFY(cut.size() < doubleByte.size());
    QCOMPARE(cut, doubleByte.substr(0, cut.size()));
    // Only in a double-byte code page do two bytes make one character. Elsewhere an odd length is
    // right.
    if (win::IsDBCSCodePage())
        QVERIFY2(cut.size() % 2 == 0, "a double-byte character was split");
}

void TestPrnStuff::emptyListGivesOneEmptyPage() {
    vcl::TStringList lines;
    kls::PrintStrings(FFont, lines);
    QVERIFY(FPrinted.empty());
    // The job still starts its first page, though no text is drawn on it.
    QCOMPARE(vcl::Printer()->PageNumber(), 1);
    QVERIFY(QFileInfo(FDir.filePath("job.pdf")).size() > 0);
}

void TestPrnStuff::tooSmallPageIsRefused() {
    vcl::TStringList lines;
    lines.Add("text");
    // 1.5 inches are 900 pixels, less than the two side margins of 600. 2 inches are 1200, which
    // leaves no height at all between top and bottom.
    for (const auto& [width, height] : {std::pair{1.5, 11.0}, std::pair{8.5, 2.0}}) {
        SetPage(width, height);
        QVERIFY_THROWS_EXCEPTION(vcl::EPrinter, kls::PrintStrings(FFont, lines));
        QVERIFY(FPrinted.empty());
        QVERIFY(!vcl::Printer()->Printing());
    }
    // The printer takes the next job.
    SetPage(8.5, 11);
    kls::PrintStrings(FFont, lines);
    QCOMPARE(FPrinted.size(), std::size_t(1));
}

void TestPrnStuff::printerThatCannotStart() {
    // The folder does not exist, so the job fails at its start. It must not leave the printer in
    // the printing state.
    vcl::Printer()->SetOutputFileName(FDir.filePath("missing/folder/job.pdf").toStdString());
    vcl::TStringList lines;
    lines.Add("text");
    QVERIFY_THROWS_EXCEPTION(vcl::EPrinter, kls::PrintStrings(FFont, lines));
    QVERIFY(FPrinted.empty());
    QVERIFY(!vcl::Printer()->Printing());
}

QTEST_MAIN(TestPrnStuff)
#include "test_prnstuff.moc"
