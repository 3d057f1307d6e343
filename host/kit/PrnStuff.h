#pragma once
// Prints a list of text lines on the current printer: one line per printer
// line, one-inch margins, a new page when the next line would end below the
// bottom margin. Lines too wide for the page are cut at the right.

namespace vcl {
class TFont;
class TStrings;
} // namespace vcl

namespace kls {

// One call is one print job, under the title the caller gave the printer.
// Printer faults raise EPrinter; a job that fails part-way is dropped. A page
// too small to hold one line inside its margins raises EPrinter before
// anything is printed.
void PrintStrings(const vcl::TFont& Font, const vcl::TStrings& Lines);

} // namespace kls
