#include "host/kit/PrnStuff.h"

#include "vcl/forms/printers.h"
#include "vcl/stringlist.h"
#include "zarnix/zxloc.h"

#include <cstdlib>
#include <string>

namespace kls {
namespace {

// The longest head of Line narrower than Width, cut by whole characters so
// that a double-byte character is never split.
std::string CutToWidth(vcl::TCanvas& Canvas, std::string Line, int Width) {
    while (!Line.empty() && Canvas.TextWidth(Line) >= Width) {
        const char* start = Line.c_str();
        Line.resize(static_cast<std::size_t>(ZXPrevChar(start, start + Line.size()) - start));
    }
    return Line;
}

void PrintJob(vcl::TPrinter& Printer, const vcl::TFont& Font, const vcl::TStrings& Lines) {
    vcl::TCanvas& canvas = *Printer.Canvas();
    canvas.Font()->Assign(Font);
    canvas.Brush()->Color = vcl::clWhite;
    canvas.Pen()->Color = vcl::clBlack;

    const int margin = canvas.Font()->PixelsPerInch();
    const int pitch = std::abs(canvas.Font()->Height());
    const int pageHeight = Printer.PageHeight();
    const vcl::TRect printable{margin, margin, Printer.PageWidth() - margin, pageHeight - margin};
    // Without room for one line every page would stay empty, or a new page
    // would be started for ever.
    if (printable.Width() <= 0 || printable.Top + pitch > printable.Bottom)
        throw vcl::EPrinter("The page is too small to print on inside one-inch margins");

    int line = 0;
    int row = 0;
    while (line < Lines.Count()) {
        if (printable.Top + row * pitch > pageHeight - margin - pitch) {
            Printer.NewPage();
            row = 0;
            continue;
        }
        canvas.TextOut(printable.Left, printable.Top + row * pitch,
                       CutToWidth(canvas, Lines.Strings(line), printable.Width()));
        ++row;
        ++line;
    }
}

} // namespace

void PrintStrings(const vcl::TFont& Font, const vcl::TStrings& Lines) {
    vcl::TPrinter& printer = *vcl::Printer();
    printer.BeginDoc();
    try {
        PrintJob(printer, Font, Lines);
    } catch (...) {
        // A job left open would refuse every later one.
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

} // namespace kls
