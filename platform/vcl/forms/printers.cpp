/*
 * Print jobs are drawn with a QPainter on one of two devices. Output to a file is drawn directly
 * on the settings device; a job for a printer is drawn on a temporary PDF device, and EndDoc hands
 * the finished PDF with its options to the spooler. BeginDoc chooses the path and opens the
 * painter, NewPage advances it, and EndDoc or Abort closes the job. Between BeginJobs and EndJobs,
 * the painter for a file stays open after EndDoc, so the next job continues in the same file.
 */
#include "vcl/forms/printers.h"

#include "vcl/forms/printspooler.h"
#include "win/codepage.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>
#include <cstdlib>

namespace vcl {

namespace {

// Ends the painter's output, the job or the print command's file.
void EndOutput(std::unique_ptr<QPainter>& painter) {
    // The result is kept so that the painter can be dropped before raising; the next BeginDoc then
    // starts with a new one.
    const bool ok = painter->end();
    painter.reset();
    if (!ok)
        throw EPrinter("The printer did not take the job");
}

TJobSpooler& jobSpooler() {
    static TJobSpooler spooler;
    return spooler;
}

// Where Qt's print dialog keeps the job options it chose for the print
// system (page set, pages per sheet, the printer's own options), as name
// and value in turn.
constexpr auto kDialogJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The options a job to a printer goes with. The job states its paper and
// orientation: a job without an orientation of its own is turned by a
// queue whose default is landscape, which prints a portrait page upside
// down.
std::vector<std::pair<std::string, std::string>> SpoolOptions(QPrinter& printer) {
    std::vector<std::pair<std::string, std::string>> options;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QStringList chosen =
            printer.printEngine()->property(kDialogJobOptions).toStringList();
        // Steps over pairs; a last name without a value is dropped, so five entries give two
        // options.
        for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
            options.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
    }
    const QPageLayout layout = printer.pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    std::vector<std::pair<std::string, std::string>> own{
        {"media", layout.pageSize().key().toStdString()},
        {"orientation-requested", landscape ? "4" : "3"},
    };
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        own.emplace_back("sides", "one-sided");
        break;
    // Automatic duplex follows the orientation: portrait turns on the long edge, landscape on the
    // short one.
    case QPrinter::DuplexAuto:
        own.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        own.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        own.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    // A single copy is not stated, so a "copies" option from the dialog would then stand.
    if (printer.copyCount() > 1) {
        own.emplace_back("copies", std::to_string(printer.copyCount()));
        own.emplace_back("collate", printer.collateCopies() ? "true" : "false");
    }
    // The job's own options stand over the dialog's of the same name.
    for (const auto& option : own) {
        // If the dialog chose "sides" as "one-sided" and the job says "two-sided-long-edge", the
        // first is erased and only the job's remains.
        std::erase_if(options, [&](const auto& o) { return o.first == option.first; });
        options.push_back(option);
    }
    return options;
}

} // namespace

EPrinter::~EPrinter() = default;

TJobSpooler SetJobSpooler(TJobSpooler spooler) {
    TJobSpooler previous = std::move(jobSpooler());
    jobSpooler() = std::move(spooler);
    return previous;
}

TPrinter::TPrinter()
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FCanvas(std::make_unique<TCanvas>()) {
    FPrinter->setResolution(600);
    // Page sizes cover the whole sheet, margins included: Letter, 8.5 by 11 inches, is 5100 by
    // 6600 pixels at 600 per inch.
    FPrinter->setFullPage(true);
    FPrinter->setPageSize(QPageSize(QPageSize::Letter));
    FPrinterName = win::FromQString(FPrinter->printerName());
    if (const char* pdf = std::getenv("KLS_PRINT_TO_PDF"); pdf && *pdf)
        SetOutputFileName(pdf);
    FCanvas->SetMeasureDevice(FPrinter.get());
    FCanvas->Font()->SetPixelsPerInch(Resolution());
    // OnPrintText is looked up at each call, so it can be set or replaced at any time after
    // construction.
    FCanvas->OnTextOut = [this](int x, int y, const std::string& text) {
        if (OnPrintText)
            OnPrintText(FPageNumber, x, y, text);
    };
}

TPrinter::~TPrinter() {
    // A painter open without a job belongs to an unfinished print command; its file is ended
    // without raising.
    if (FPrinting)
        Abort();
    else if (FPainter)
        FPainter->end();
}

void TPrinter::SetOutputFileName(const std::string& fileName) {
    if (fileName.empty()) {
        FPrinter->setOutputFormat(QPrinter::NativeFormat);
        FPrinter->setOutputFileName(QString());
    } else {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setOutputFileName(win::ToQString(fileName));
    }
}

QPrinter* TPrinter::Target() const {
    // FJob exists only while a job to a printer is being drawn; otherwise sizes come from the
    // settings device.
    return FJob ? FJob.get() : FPrinter.get();
}

int TPrinter::PageWidth() const {
    return Target()->width();
}
int TPrinter::PageHeight() const {
    return Target()->height();
}
int TPrinter::Resolution() const {
    return Target()->resolution();
}
int TPrinter::Copies() const {
    return FPrinter->copyCount();
}
void TPrinter::SetCopies(int copies) {
    FPrinter->setCopyCount(std::max(1, copies));
}

bool TPrinter::PrintsToFile() const {
    return !FPrinter->outputFileName().isEmpty();
}

void TPrinter::BeginDoc() {
    if (FPrinting)
        throw EPrinter("Printing in progress");
    // A painter can be open here only when an earlier job of the same command went to a file.
    if (FPainter) {
        // The next job of a print command to a file starts on a page of its own.
        if (!FPrinter->newPage())
            throw EPrinter("Printer cannot start a new page");
    } else {
        if (!PrintsToFile())
            StartSpoolJob();
        Target()->setDocName(win::ToQString(FTitle));
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(Target())) {
            FPainter.reset();
            FJob.reset();
            FJobFile.reset();
            throw EPrinter("Printer selected is not valid");
        }
    }
    // Each job starts from the painter's first state, whatever the last one left.
    FPainter->save();
    // Set after every step that can raise, so a failed BeginDoc leaves the printer not printing.
    FPrinting = true;
    FAborted = false;
    // Numbering restarts with each job: after a job of three pages in a shared file, the file's
    // fourth page is reported as page 1.
    FPageNumber = 1;
    FCanvas->Font()->SetPixelsPerInch(Resolution());
    FCanvas->SetPainter(FPainter.get());
}

void TPrinter::StartSpoolJob() {
    FJobFile =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/klsprint-XXXXXX.pdf"));
    if (!FJobFile->open()) {
        FJobFile.reset();
        throw EPrinter("Printer selected is not valid");
    }
    // Opening created the file and its unique name. It stays on disk after closing, for QPrinter
    // to write, until FJobFile is destroyed.
    FJobFile->close();
    FJob = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FJob->setOutputFormat(QPrinter::PdfFormat);
    FJob->setOutputFileName(FJobFile->fileName());
    // Resolution and layout match the settings device. Copies and duplex are not set here, as
    // SpoolOptions reads them from FPrinter.
    FJob->setResolution(FPrinter->resolution());
    FJob->setPageLayout(FPrinter->pageLayout());
    FJob->setFullPage(true);
    FJob->setColorMode(FPrinter->colorMode());
}

void TPrinter::SpoolJob() {
    // Local ownership clears the members at once, so a job that fails below leaves nothing behind
    // for the next one.
    std::unique_ptr<QPrinter> job = std::move(FJob);
    std::unique_ptr<QTemporaryFile> file = std::move(FJobFile);
    // The painter must end first: that completes the PDF the spooler reads.
    EndOutput(FPainter);
    TSpoolJob spool{FPrinterName, FTitle, QFile::encodeName(file->fileName()).toStdString(),
                    SpoolOptions(*FPrinter)};
    const TJobSpooler& spooler = jobSpooler();
    // The temporary file is deleted when this method returns or raises, so a spooler must have
    // finished with it by then.
    const std::string refusal = spooler ? spooler(spool) : SpoolToPrintService(spool);
    if (!refusal.empty())
        throw EPrinter("The printer \"" + FPrinterName + "\" did not take the job: " + refusal);
}

void TPrinter::NewPage() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    if (!Target()->newPage())
        throw EPrinter("Printer cannot start a new page");
    ++FPageNumber;
}

void TPrinter::EndDoc() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FCanvas->SetPainter(nullptr);
    // Cleared before the output is ended, so after an error there a new job can begin.
    FPrinting = false;
    FPainter->restore();
    // A job to a printer is spooled even inside a print command; only a file waits for EndJobs.
    if (FJob)
        SpoolJob();
    else if (!FInJobs)
        EndOutput(FPainter);
}

void TPrinter::BeginJobs() {
    if (FPrinting || FInJobs)
        throw EPrinter("Printing in progress");
    FInJobs = true;
}

void TPrinter::EndJobs() {
    FInJobs = false;
    // No painter means there is no open file to finish. If a job is still under way, its own
    // EndDoc ends the file, since FInJobs is now false.
    if (!FPainter || FPrinting)
        return;
    EndOutput(FPainter);
}

void TPrinter::Abort() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FCanvas->SetPainter(nullptr);
    FPainter->restore();
    Target()->abort();
    FPainter->end();
    FPainter.reset();
    // Dropping the device and its file here means nothing reaches the spooler.
    FJob.reset();
    FJobFile.reset();
    FPrinting = false;
    FAborted = true;
}

TPrinter* Printer() {
    // Built at the first call, which is when KLS_PRINT_TO_PDF is read.
    static TPrinter printer;
    return &printer;
}

TPrintCommand::TPrintCommand(TPrinter& printer) : FPrinter(printer) {
    // If this raises because a command is already open, the destructor does not run, so the outer
    // command is not ended.
    FPrinter.BeginJobs();
}

TPrintCommand::~TPrintCommand() {
    if (FEnded)
        return;
    try {
        FPrinter.EndJobs();
    } catch (const EPrinter&) {
        // The error that ended the command is the one to report.
    }
}

void TPrintCommand::End() {
    // Set first, so that when EndJobs raises, the destructor does not call it again.
    FEnded = true;
    FPrinter.EndJobs();
}

} // namespace vcl
