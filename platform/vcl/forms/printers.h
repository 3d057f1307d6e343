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
#include <utility>
#include <vector>

class QPrinter;
class QTemporaryFile;

namespace vcl {

// A job for a printer as the print system takes it: its pages as a PDF
// file, and the job's options for the print system (paper, orientation,
// sides, copies and what the print dialog chose besides).
struct TSpoolJob {
    std::string Printer;
    std::string Title;
    std::string FileName; // in the file system's encoding
    std::vector<std::pair<std::string, std::string>> Options;
};
// Hands a job to the print system: returns an empty text when it took the
// job, else why it did not.
using TJobSpooler = std::function<std::string(const TSpoolJob& job)>;
// Installs a spooler in place of the system's print service (tests; an
// empty one restores the service); returns the previous one.
KLSVCLFORMS_EXPORT TJobSpooler SetJobSpooler(TJobSpooler spooler);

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
    // Ends the job and sends its pages; raises EPrinter when that fails, or
    // when the printer's print system does not take the job (naming the
    // printer and the reason).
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

    // The printer's settings as the print dialog edits them (printer,
    // paper, orientation, copies); a job to a printer is drawn on a PDF
    // device of its own with the same page.
    QPrinter* Device() const { return FPrinter.get(); }
    // The jobs go to a file: the one set below, or one chosen in the print
    // dialog.
    bool PrintsToFile() const;
    // The printer that jobs not printed to a file go to: the system's
    // default one, or the one chosen in the print dialog.
    const std::string& PrinterName() const { return FPrinterName; }
    void SetPrinterName(const std::string& name) { FPrinterName = name; }

    // Jobs go to this PDF file instead of a printer (tests, or the
    // environment variable KLS_PRINT_TO_PDF); empty: the system's printer.
    void SetOutputFileName(const std::string& fileName);
    // Receives every text drawn: page number (from 1), position and text.
    std::function<void(int page, int x, int y, const std::string& text)> OnPrintText;

private:
    // The device being drawn on: the job's own, else the settings' one.
    QPrinter* Target() const;
    void StartSpoolJob();
    // Sends the job drawn to the printer and drops its file.
    void SpoolJob();

    std::unique_ptr<QPrinter> FPrinter;
    // A job to a printer: its PDF device and file, while it is drawn.
    std::unique_ptr<QPrinter> FJob;
    std::unique_ptr<QTemporaryFile> FJobFile;
    std::string FPrinterName;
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
