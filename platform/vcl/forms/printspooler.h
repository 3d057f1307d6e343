#pragma once
// The system's print service, which takes the jobs printed to a printer.
// Internal to the forms layer.

#include "vcl/forms/printers.h"

#include <string>

namespace vcl {

// Hands the job to the print service: an empty text when it took the job,
// else the service's reason for not taking it (the printer refuses jobs,
// the service cannot be reached), with the printer's own word on its state
// where it has one.
std::string SpoolToPrintService(const TSpoolJob& job);

} // namespace vcl
