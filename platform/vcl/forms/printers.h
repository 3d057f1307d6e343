#pragma once
// The printer: one job at a time, drawn page by page on its canvas, whose
// font measures in printer pixels at the printer's resolution.

#include "vcl/component.h"
#include "vcl/errors.h"
#include "vcl/forms/export.h"
#include "vcl/forms/graphics.h"

#include <functional>
#include <memory>
#include <string>

class QPrinter;

namespace vcl {

class KLSVCLFORMS_EXPORT EPrinter : public Exception {
public:
    using Exception::Exception;
    ~EPrinter() override;
};

class KLSVCLFORMS_EXPORT TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    // Starts a job; raises EPrinter when the printer cannot start one.
    void BeginDoc();
    // Ends the job and sends its pages; raises EPrinter when that fails.
    void EndDoc();
    void NewPage();
    // Drops the job under way.
    void Abort();
    // A print command of several jobs, such as the copies of a report. On a
    // printer every job still goes to the spooler on its own; where the jobs
    // go to a file, one file holds every page of every job in order, instead
    // of each job writing the file anew; an Abort ends that file where it
    // stands. EndJobs finishes the file and raises EPrinter when it cannot.
    void BeginJobs();
    void EndJobs();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }

    TCanvas* Canvas() const { return FCanvas.get(); }
    // The page in printer pixels.
    int PageWidth() const;
    int PageHeight() const;
    int Resolution() const;
    int Copies() const;
    void SetCopies(int copies);

    QPrinter* Device() const { return FPrinter.get(); }
    // The jobs go to a file: the one set below, or one chosen in the print
    // dialog.
    bool PrintsToFile() const;

    // Jobs go to this PDF file instead of a printer (tests, or the
    // environment variable KLS_PRINT_TO_PDF); empty: the system's printer.
    void SetOutputFileName(const std::string& fileName);
    // Receives every text drawn: page number (from 1), position and text.
    std::function<void(int page, int x, int y, const std::string& text)> OnPrintText;

private:
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<class QPainter> FPainter;
    std::unique_ptr<TCanvas> FCanvas;
    std::string FTitle;
    bool FPrinting = false;
    // Inside BeginJobs/EndJobs; FPainter stays open between its jobs to a file.
    bool FInJobs = false;
    bool FAborted = false;
    int FPageNumber = 0;
};

KLSVCLFORMS_EXPORT TPrinter* Printer();

// One print command (TPrinter::BeginJobs) for the scope. End finishes it and
// raises when the file cannot be finished; a scope left without End (an
// error under way) finishes it without raising, so that error is the one
// reported.
class KLSVCLFORMS_EXPORT TPrintCommand {
public:
    explicit TPrintCommand(TPrinter& printer);
    ~TPrintCommand();
    TPrintCommand(const TPrintCommand&) = delete;
    TPrintCommand& operator=(const TPrintCommand&) = delete;

    void End();

private:
    TPrinter& FPrinter;
    bool FEnded = false;
};

} // namespace vcl
