#include "vcl/forms/printers.h"

#include "win/codepage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cstdlib>

namespace vcl {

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

void TPrinter::BeginDoc() {
    if (FPrinting)
        throw EPrinter("Printing in progress");
    FPrinter->setDocName(win::ToQString(FTitle));
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FPrinter.get())) {
        FPainter.reset();
        throw EPrinter("Printer selected is not valid");
    }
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
    const bool ok = FPainter->end();
    FPainter.reset();
    if (!ok)
        throw EPrinter("The printer did not take the job");
}

void TPrinter::Abort() {
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FCanvas->SetPainter(nullptr);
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

} // namespace vcl
