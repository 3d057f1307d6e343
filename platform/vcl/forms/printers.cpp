#include "vcl/forms/printers.h"

#include "win/codepage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cstdlib>

namespace vcl {

namespace {

// Ends the painter's output, the job or the print command's file.
void EndOutput(std::unique_ptr<QPainter>& painter) {
    const bool ok = painter->end();
    painter.reset();
    if (!ok)
        throw EPrinter("The printer did not take the job");
}

} // namespace

EPrinter::~EPrinter() = default;

TPrinter::TPrinter()
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FCanvas(std::make_unique<TCanvas>()) {
    FPrinter->setResolution(600);
    FPrinter->setFullPage(true);
    FPrinter->setPageSize(QPageSize(QPageSize::Letter));
    if (const char* pdf = std::getenv("KLS_PRINT_TO_PDF"); pdf && *pdf)
        SetOutputFileName(pdf);
    FCanvas->SetMeasureDevice(FPrinter.get());
    FCanvas->Font()->SetPixelsPerInch(Resolution());
    FCanvas->OnTextOut = [this](int x, int y, const std::string& text) {
        if (OnPrintText)
            OnPrintText(FPageNumber, x, y, text);
    };
}

TPrinter::~TPrinter() {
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

int TPrinter::PageWidth() const {
    return FPrinter->width();
}
int TPrinter::PageHeight() const {
    return FPrinter->height();
}
int TPrinter::Resolution() const {
    return FPrinter->resolution();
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
    if (FPainter) {
        // The next job of a print command to a file starts on a page of its own.
        if (!FPrinter->newPage())
            throw EPrinter("Printer cannot start a new page");
    } else {
        FPrinter->setDocName(win::ToQString(FTitle));
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(FPrinter.get())) {
            FPainter.reset();
            throw EPrinter("Printer selected is not valid");
        }
    }
    // Each job starts from the painter's first state, whatever the last one left.
    FPainter->save();
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    FCanvas->Font()->SetPixelsPerInch(Resolution());
    FCanvas->SetPainter(FPainter.get());
}

void TPrinter::NewPage() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    if (!FPrinter->newPage())
        throw EPrinter("Printer cannot start a new page");
    ++FPageNumber;
}

void TPrinter::EndDoc() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FCanvas->SetPainter(nullptr);
    FPrinting = false;
    FPainter->restore();
    if (FInJobs && PrintsToFile())
        return;
    EndOutput(FPainter);
}

void TPrinter::BeginJobs() {
    if (FPrinting || FInJobs)
        throw EPrinter("Printing in progress");
    FInJobs = true;
}

void TPrinter::EndJobs() {
    FInJobs = false;
    if (!FPainter || FPrinting)
        return;
    EndOutput(FPainter);
}

void TPrinter::Abort() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FCanvas->SetPainter(nullptr);
    FPainter->restore();
    FPrinter->abort();
    FPainter->end();
    FPainter.reset();
    FPrinting = false;
    FAborted = true;
}

TPrinter* Printer() {
    static TPrinter printer;
    return &printer;
}

TPrintCommand::TPrintCommand(TPrinter& printer) : FPrinter(printer) {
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
    FEnded = true;
    FPrinter.EndJobs();
}

} // namespace vcl
