/*
 * Checks bitmaps, fonts, canvas drawing, printing and the common dialogs by their results: pixels,
 * files, PDF pages and values handed back. Dialogs are driven in two ways: an answerer set with
 * SetDialogAnswerer replies in place of the dialog, or a timer queued before Execute operates the
 * real Qt dialog from inside its modal loop. Print jobs end in a PDF file or go to a job spooler
 * that a test puts in place. Printer() is shared by the tests, so its output file, copies, page
 * layout and spooler carry over unless a test puts them back.
 */
#include "vcl/forms/dialogs.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/printers.h"
#include "win/resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vcl;

class TestGraphics : public QObject {
    Q_OBJECT
private:
    // Holds the files the tests write and is removed with its content when the test object is
    // destroyed.
    QTemporaryDir FDir;

    QString path(const char* name) const { return FDir.filePath(QLatin1String(name)); }

    // Counts page objects in the raw bytes of a PDF. The line break in the pattern keeps "/Type
    // /Pages", the page tree, out of the count. A file that cannot be opened gives -1, which
    // matches no expected number.
    static int PagesOf(const QString& pdf) {
        QFile file(pdf);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray content = file.readAll();
        return int(content.count("/Type /Page\n"));
    }
    // BeginDoc already opens page 1, so NewPage is called one time less than there are pages: 3
    // pages take two calls, 1 page takes none.
    static void PrintJob(TPrinter& printer, int pages) {
        printer.BeginDoc();
        for (int page = 1; page < pages; ++page)
            printer.NewPage();
        printer.EndDoc();
    }

private slots:
    // Runs after each test. The answerers capture locals of their test by reference and must not
    // stay set once that test has returned.
    void cleanup() { SetDialogAnswerer(nullptr); }

    void bitmapSurvivesABmpFile() {
        TBitmap bitmap;
        bitmap.SetSize(22, 15);
        bitmap.Canvas()->Brush()->Color = clRed;
        bitmap.Canvas()->FillRect(Rect(0, 0, 22, 15));
        bitmap.Canvas()->Brush()->Color = clBlue;
        // Right and bottom edges are exclusive, so this rectangle covers the single pixel (3, 4).
        // A file read back upside down or shifted would put the blue pixel elsewhere.
        bitmap.Canvas()->FillRect(Rect(3, 4, 4, 5));
        const std::string file = path("glyph.bmp").toStdString();
        bitmap.SaveToFile(file);
        QFile saved(QString::fromStdString(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.read(2), QByteArray("BM"));

        TBitmap loaded;
        loaded.LoadFromFile(file);
        QCOMPARE(loaded.Width(), 22);
        QCOMPARE(loaded.Height(), 15);
        QCOMPARE(QColor(loaded.Image().pixel(3, 4)), QColor(Qt::blue));
        QCOMPARE(QColor(loaded.Image().pixel(0, 0)), QColor(Qt::red));
    }

    void unreadableOrUnwritableFilesRaiseAndLoseNothing() {
        QFile junk(path("junk.bmp"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Starts with the right signature, so a look at the first two bytes is not enough to
        // reject it.
        junk.write("BM not really a bitmap");
        junk.close();
        TBitmap bitmap;
        bitmap.SetSize(4, 4);
        QVERIFY_THROWS_EXCEPTION(Exception, bitmap.LoadFromFile(path("junk.bmp").toStdString()));
        QCOMPARE(bitmap.Width(), 4); // the image it had stays
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 bitmap.SaveToFile(path("no/such/folder/x.bmp").toStdString()));
        // A bitmap that was given no size has no image to write, and saving it must raise.
        TBitmap empty;
        QVERIFY_THROWS_EXCEPTION(Exception, empty.SaveToFile(path("empty.bmp").toStdString()));
    }

    // A resource module is a folder here, with its bitmaps as files named after the resource. The
    // file is SB_REPORT.bmp and the request says sb_report, so the lookup must ignore case.
    void bitmapLoadsByResourceNameOfAModule() {
        QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("module/bitmaps")));
        QImage image(36, 15, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(path("module/bitmaps/SB_REPORT.bmp"), "BMP"));
        const win::HMODULE module = win::RegisterResourceModule(path("module"));
        TBitmap bitmap;
        QVERIFY(bitmap.LoadFromResource(module, "sb_report"));
        QCOMPARE(bitmap.Width(), 36);
        // A missing resource is told by the return value and leaves the bitmap empty, whereas a
        // failed LoadFromFile raises and keeps the old image.
        QVERIFY(!bitmap.LoadFromResource(module, "SB_MISSING"));
        QVERIFY(bitmap.Empty());
    }

    void brushCopyGivesTheTransparentColourThePlaceOfTheBrush() {
        TBitmap glyph;
        glyph.SetSize(2, 1);
        glyph.Canvas()->Brush()->Color = clPurple;
        glyph.Canvas()->FillRect(Rect(0, 0, 1, 1));
        glyph.Canvas()->Brush()->Color = clBlack;
        glyph.Canvas()->FillRect(Rect(1, 0, 2, 1));
        TBitmap target;
        target.SetSize(10, 10);
        target.Canvas()->Brush()->Color = clLime;
        // Copies two pixels to (2, 2) and (3, 2). The purple one matches the transparent colour
        // and takes the target's brush colour, lime; the black one is copied as it is. Pixel (0,
        // 0) lies outside and keeps the white of a new bitmap.
        target.Canvas()->BrushCopy(Rect(2, 2, 4, 3), &glyph, Rect(0, 0, 2, 1), clPurple);
        QCOMPARE(QColor(target.Image().pixel(2, 2)), QColor(Qt::green));
        QCOMPARE(QColor(target.Image().pixel(3, 2)), QColor(Qt::black));
        QCOMPARE(QColor(target.Image().pixel(0, 0)), QColor(Qt::white));
    }

    void fontKeepsItsPointSizeAcrossResolutions() {
        TFont screen;
        screen.SetPixelsPerInch(96);
        // A negative height is the character height in pixels: 16 * 72 / 96 = 12 points.
        screen.SetHeight(-16); // 12 points
        screen.SetStyle(fsBold);
        TFont printer;
        printer.SetPixelsPerInch(600);
        printer.Assign(screen);
        // 12 points at 600 pixels per inch are 12 * 600 / 72 = 100 pixels. Assign keeps the
        // target's resolution and converts the height; copying -16 would give tiny print.
        QCOMPARE(printer.Height(), -100);
        QCOMPARE(printer.Style(), TFontStyles(fsBold));
        TFont same;
        same.SetPixelsPerInch(600);
        same.SetHeight(-50);
        printer.Assign(same);
        // With equal resolutions the height is taken over without conversion.
        QCOMPARE(printer.Height(), -50);
    }

    // Compares measures with one another and not with fixed numbers, since the fonts differ from
    // system to system.
    void canvasMeasuresText() {
        TBitmap bitmap;
        bitmap.SetSize(100, 20);
        TCanvas* canvas = bitmap.Canvas();
        QVERIFY(canvas->TextWidth("") == 0);
        QVERIFY(canvas->TextWidth("WWWW") > canvas->TextWidth("WW"));
        QVERIFY(canvas->TextHeight("W") > 0);
    }

    void printerPrintsPagesAtSixHundredPixelsPerInch() {
        TPrinter* printer = Printer();
        const QString pdf = path("job.pdf");
        printer->SetOutputFileName(pdf.toStdString());
        printer->SetTitle("Audit");
        std::vector<std::tuple<int, int, int, std::string>> printed;
        printer->OnPrintText = [&](int page, int x, int y, const std::string& text) {
            printed.emplace_back(page, x, y, text);
        };
        printer->BeginDoc();
        QVERIFY(printer->Printing());
        QCOMPARE(printer->Canvas()->Font()->PixelsPerInch(), 600);
        // Letter paper at 600 pixels per inch: 8.5 * 600 = 5100 wide and 11 * 600 = 6600 high.
        QCOMPARE(printer->PageWidth(), 5100);
        QCOMPARE(printer->PageHeight(), 6600);
        printer->Canvas()->TextOut(600, 600, "first");
        printer->NewPage();
        printer->Canvas()->TextOut(600, 650, "second");
        // A second BeginDoc inside a job raises and must leave the running job intact, since
        // EndDoc below still has to finish it.
        QVERIFY_THROWS_EXCEPTION(EPrinter, printer->BeginDoc());
        printer->EndDoc();
        // The printer outlives this test and the handler refers to `printed`, so it is taken off
        // before that list goes.
        printer->OnPrintText = nullptr;
        QVERIFY(!printer->Printing());
        QVERIFY_THROWS_EXCEPTION(EPrinter, printer->EndDoc());
        QCOMPARE(printed.size(), std::size_t(2));
        // Page numbers count from 1, and the position arrives in the units given to TextOut.
        QCOMPARE(printed[1], std::make_tuple(2, 600, 650, std::string("second")));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(4), QByteArray("%PDF"));
    }

    // Between the construction of a TPrintCommand and its End, jobs are gathered into one file: 2
    // + 1 = 3 pages.
    void jobsOfOnePrintCommandShareTheFile() {
        TPrinter* printer = Printer();
        const QString pdf = path("command.pdf");
        printer->SetOutputFileName(pdf.toStdString());
        QVERIFY(printer->PrintsToFile());
        {
            TPrintCommand command(*printer);
            PrintJob(*printer, 2);
            PrintJob(*printer, 1);
            // Page numbers start again with each job, so after the one-page second job this is 1
            // and not 3.
            QCOMPARE(printer->PageNumber(), 1);
            command.End();
        }
        QCOMPARE(PagesOf(pdf), 3);
        // Outside a command every job writes the file anew.
        PrintJob(*printer, 1);
        QCOMPARE(PagesOf(pdf), 1);
        printer->SetOutputFileName({});
        QVERIFY(!printer->PrintsToFile());
    }

    void printCommandLeftByAnErrorEndsQuietly() {
        TPrinter* printer = Printer();
        const QString pdf = path("failed.pdf");
        printer->SetOutputFileName(pdf.toStdString());
        try {
            TPrintCommand command(*printer);
            PrintJob(*printer, 1);
            printer->BeginDoc();
            // Ends the open job without printing it, so the exception below is thrown with a
            // command open but no job running.
            printer->Abort();
            // Leaves the block without End, so the command's destructor runs while the exception
            // is under way. It must not throw there, as that would terminate the program.
            throw EPrinter("out of paper");
        } catch (const EPrinter& e) {
            QCOMPARE(e.Message(), std::string("out of paper"));
        }
        QVERIFY(!printer->Printing());
        // The next command starts afresh.
        {
            TPrintCommand command(*printer);
            PrintJob(*printer, 2);
            command.End();
        }
        // Just the 2 pages of the new command: the page printed by the failed one must not be
        // carried over.
        QCOMPARE(PagesOf(pdf), 2);
        printer->SetOutputFileName({});
    }

    void fileDialogsAreAnsweredByTheTestAndTakeTheDefaultExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no extension") << "/tmp/report" << true << "/tmp/report.dat";
        QTest::newRow("own extension") << "/tmp/report.txt" << true << "/tmp/report.txt";
        QTest::newRow("cancelled") << "/tmp/report" << false << "";
    }
    // The default extension is added to a name that has none. FilterIndex 2 picks the *.txt filter
    // and the name still gets .dat, so DefaultExt counts here and not the chosen filter.
    void fileDialogsAreAnsweredByTheTestAndTakeTheDefaultExtension() {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, expected);
        TSaveDialog dialog(nullptr);
        dialog.DefaultExt = "dat";
        dialog.Filter = "Report data (*.dat)|*.dat|Text (*.txt)|*.txt";
        // Called in place of showing the dialog; what it returns becomes the result of Execute.
        // The cast to a reference throws if a dialog of another kind asks.
        SetDialogAnswerer([&](TCommonDialog& d) {
            auto& save = dynamic_cast<TSaveDialog&>(d);
            save.FileName = typed.toStdString();
            save.FilterIndex = 2;
            return accept;
        });
        QCOMPARE(dialog.Execute(), accept);
        if (accept) {
            QCOMPARE(QString::fromStdString(dialog.FileName), expected);
            QCOMPARE(dialog.FilterIndex, 2);
        }
    }

    void realOpenDialogIsShownWithTheFilters() {
        TOpenDialog dialog(nullptr);
        dialog.Filter = "Report data (*.dat)|*.dat|All files|*.*";
        dialog.InitialDir = FDir.path().toStdString();
        QStringList shownFilters;
        // Has to be queued before Execute, which blocks in the dialog's own event loop; the timer
        // fires inside that loop.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            shownFilters = box->nameFilters();
            box->selectFile(path("saved.dat"));
            // Called by name because QFileDialog::accept is protected.
            QMetaObject::invokeMethod(box, "accept");
        });
        QVERIFY(dialog.Execute());
        // The filter string holds pairs of description and pattern. The pattern is appended where
        // the description lacks it, so "All files" becomes "All files (*.*)", while the first
        // entry already has it and is not given a second one.
        const QStringList expected{QStringLiteral("Report data (*.dat)"),
                                   QStringLiteral("All files (*.*)")};
        QCOMPARE(shownFilters, expected);
        QCOMPARE(QString::fromStdString(dialog.FileName), path("saved.dat"));
    }

    void printDialogHandsCopiesToThePrinter() {
        TPrintDialog dialog(nullptr);
        dialog.FromPage = 1;
        dialog.ToPage = 2;
        // Records what the answerer finds, to show that values preset by the caller reach the
        // dialog before it is answered.
        int toPageSeen = 0;
        SetDialogAnswerer([&](TCommonDialog& d) {
            auto& print = dynamic_cast<TPrintDialog&>(d);
            toPageSeen = print.ToPage;
            print.Copies = 3;
            print.Collate = true;
            return true;
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(toPageSeen, 2);
        QCOMPARE(Printer()->Copies(), 3);
        QVERIFY(dialog.Collate);
        QVERIFY(Printer()->Device()->collateCopies());
        // Copies and collation are kept on the shared printer and would change later print jobs.
        Printer()->SetCopies(1);
        Printer()->Device()->setCollateCopies(false);
    }

    // The real dialog offers the copies' order and the printer's properties,
    // whose paper and orientation the jobs are printed on, and which stay
    // for the next print.
    void realPrintDialogOffersCollateAndPageSetUp() {
        QPrinter* device = Printer()->Device();
        const QPageLayout before = device->pageLayout();
        TPrintDialog dialog(nullptr);
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            // The controls are found by the object names they have inside Qt's own print dialog,
            // so these lookups depend on Qt's implementation.
            auto* collate = box->findChild<QCheckBox*>(QStringLiteral("collate"));
            QVERIFY(collate && !collate->isHidden());
            collate->setChecked(true);
            box->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
            auto* properties = box->findChild<QPushButton*>(QStringLiteral("properties"));
            QVERIFY(properties && !properties->isHidden());
            // Queued before the click, because the click blocks until the properties dialog is
            // closed. The wait is for a modal widget other than the print dialog, which is still
            // the active one at first.
            QTimer::singleShot(0, [&] {
                QTRY_VERIFY(QApplication::activeModalWidget() != box);
                QWidget* tab = QApplication::activeModalWidget();
                auto* size = tab->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                size->setCurrentIndex(size->findText(QPageSize(QPageSize::Legal).name()));
                tab->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
                QMetaObject::invokeMethod(tab, "accept");
            });
            properties->click();
            // Reached once the properties dialog has closed, so its paper and orientation are
            // already taken over when the print dialog is accepted.
            QMetaObject::invokeMethod(box, "accept");
        });
        QVERIFY(dialog.Execute());
        QVERIFY(dialog.Collate);
        QCOMPARE(dialog.Copies, 2);
        // Reads the layout afresh on each call, so the same lambda can check the state after both
        // runs.
        const auto chosen = [device] {
            return std::make_pair(device->pageLayout().pageSize().id(),
                                  device->pageLayout().orientation());
        };
        QCOMPARE(chosen(), std::make_pair(QPageSize::Legal, QPageLayout::Landscape));
        // Legal is taller than wide, so a page wider than high shows that the orientation also
        // reaches the sizes TPrinter reports.
        QVERIFY(Printer()->PageWidth() > Printer()->PageHeight());

        // Printed again without a look at the properties: the same paper.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()));
            QMetaObject::invokeMethod(QApplication::activeModalWidget(), "accept");
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(chosen(), std::make_pair(QPageSize::Legal, QPageLayout::Landscape));
        device->setPageLayout(before);
        Printer()->SetCopies(1);
        Printer()->SetOutputFileName({}); // without printers the dialog chose a file
    }

    // A job to a printer goes to the print system as a PDF of its pages,
    // stating its paper and orientation (a queue whose default is
    // landscape would otherwise turn a portrait page).
    void jobsToAPrinterGoToThePrintSystem_data() {
        // The texts are values of the standard IPP attribute orientation-requested, where 3 stands
        // for portrait and 4 for landscape.
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("orientation");
        QTest::newRow("portrait") << false << "3";
        QTest::newRow("landscape") << true << "4";
    }
    void jobsToAPrinterGoToThePrintSystem() {
        QFETCH(bool, landscape);
        QFETCH(QString, orientation);
        TPrinter* printer = Printer();
        const QPageLayout before = printer->Device()->pageLayout();
        printer->Device()->setPageOrientation(landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
        printer->SetPrinterName("kls-test");
        printer->SetTitle("Audit");
        std::vector<TSpoolJob> jobs;
        int pages = 0;
        // Takes the place of the print system and returns the earlier spooler so that it can be
        // put back. Returning no text means that the job was taken. The pages have to be counted
        // inside the call, since the PDF is gone once the job is done.
        const TJobSpooler previous = SetJobSpooler([&](const TSpoolJob& job) {
            jobs.push_back(job);
            pages = PagesOf(QFile::decodeName(job.FileName.c_str()));
            return std::string();
        });
        // Holds if no output file is set; with one, the job would be written there and not reach
        // the spooler.
        QVERIFY(!printer->PrintsToFile());
        PrintJob(*printer, 2);
        // Spooler and layout are put back before the comparisons, because a failed comparison
        // leaves the function at once and later tests use the same printer.
        SetJobSpooler(previous);
        printer->Device()->setPageLayout(before);

        QCOMPARE(jobs.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(jobs[0].Printer), QStringLiteral("kls-test"));
        QCOMPARE(QString::fromStdString(jobs[0].Title), QStringLiteral("Audit"));
        QCOMPARE(pages, 2);
        QVERIFY(!QFile::exists(QString::fromStdString(jobs[0].FileName)));
        // Gives a null string for an option that is not in the list, so a missing one fails the
        // comparison.
        const auto option = [&](const char* name) {
            for (const auto& [key, value] : jobs[0].Options)
                if (key == name)
                    return QString::fromStdString(value);
            return QString();
        };
        QCOMPARE(option("orientation-requested"), orientation);
        QCOMPARE(option("media"), QStringLiteral("Letter"));
    }

    // A job the print system does not take is an error that names the
    // printer and the print system's reason; the printer takes the next job.
    void aJobThePrintSystemRefusesIsReported() {
        TPrinter* printer = Printer();
        printer->SetPrinterName("kls-test");
        bool refuse = true;
        int taken = 0;
        // Text returned by the spooler is the reason for a refusal and becomes the end of the
        // error message. The flag is read at each call, so one spooler serves the refused and the
        // accepted job.
        const TJobSpooler previous = SetJobSpooler([&](const TSpoolJob&) {
            if (refuse)
                return std::string("The printer is not accepting jobs.");
            ++taken;
            return std::string();
        });
        QString message;
        try {
            PrintJob(*printer, 1);
        } catch (const EPrinter& e) {
            message = QString::fromStdString(e.Message());
        }
        QCOMPARE(message, QStringLiteral("The printer \"kls-test\" did not take the job: The "
                                         "printer is not accepting jobs."));
        // The failed job must leave the printing state, or the BeginDoc of the next job would
        // raise.
        QVERIFY(!printer->Printing());
        refuse = false;
        PrintJob(*printer, 1);
        SetJobSpooler(previous);
        // The refused job returns before the count, so just the second one is counted.
        QCOMPARE(taken, 1);
    }

    // "All pages" in the real dialog keeps the page numbers the caller preset
    // (Qt itself reports 0 to 0, which would print nothing).
    void realPrintDialogKeepsPresetPagesForAllPages() {
        TPrintDialog dialog(nullptr);
        dialog.MinPage = 1;
        dialog.MaxPage = 3;
        dialog.FromPage = 1;
        dialog.ToPage = 3;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            // Chosen explicitly in the dialog, so the result does not hang on which range it
            // preselects for the preset pages.
            box->setPrintRange(QAbstractPrintDialog::AllPages);
            QMetaObject::invokeMethod(box, "accept");
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.PrintRange, TPrintRange::prAllPages);
        QCOMPARE(dialog.FromPage, 1);
        QCOMPARE(dialog.ToPage, 3);
    }
};

QTEST_MAIN(TestGraphics)
#include "tst_graphics.moc"
