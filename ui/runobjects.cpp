/*
 * Defines the run's shared references, which start out null so that readers can test them.
 */
#include "ui/runobjects.h"

namespace kls {

TFormKLSAuditMain* FormKLSAuditMain = nullptr;
TFormAuditReport* FormAuditReport = nullptr;
TFormAuWizard* FormAuWizard = nullptr;
TFormOptions* FormOptions = nullptr;
TFormErrObectsNotFound* FormErrObectsNotFound = nullptr;
TAuProject* RunProject = nullptr;

} // namespace kls
