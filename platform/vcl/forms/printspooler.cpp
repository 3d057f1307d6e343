#include "vcl/forms/printspooler.h"

#include "win/codepage.h"

#include <QString>
#include <cstring>
#include <cups/cups.h>
#include <memory>

namespace vcl {

namespace {

// The print service speaks UTF-8; the tool's texts are in its code page.
std::string ToService(const std::string& text) {
    return win::ToQString(text).toUtf8().toStdString();
}

std::string FromService(const char* text) {
    return text ? win::FromQString(QString::fromUtf8(text)) : std::string();
}

// What the printer says of itself while it refuses jobs (the reason given
// when it was set to), if anything.
std::string RefusingPrinterMessage(const std::string& printer) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest)
        return {};
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> owned(
        dest, [](cups_dest_t* d) { cupsFreeDests(1, d); });
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (!accepting || std::strcmp(accepting, "false") != 0)
        return {};
    return FromService(cupsGetOption("printer-state-message", dest->num_options, dest->options));
}

} // namespace

std::string SpoolToPrintService(const TSpoolJob& job) {
    int count = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : job.Options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    const std::string printer = ToService(job.Printer);
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), job.FileName.c_str(),
                                  ToService(job.Title).c_str(), count, options);
    cupsFreeOptions(count, options);
    if (id > 0)
        return {};
    // Read before the next request of the service replaces it.
    const bool unreachable = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    std::string reason = FromService(cupsLastErrorString());
    if (reason.empty())
        reason = "the print service gave no reason";
    if (unreachable)
        return "the print service cannot be reached (" + reason + ")";
    const std::string message = RefusingPrinterMessage(printer);
    if (!message.empty() && reason.find(message) == std::string::npos)
        reason += " (" + message + ")";
    return reason;
}

} // namespace vcl
