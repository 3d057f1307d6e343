#pragma once
// The run's long-lived objects. Each reference is empty outside a run and is
// cleared as its object is freed, so it either names a live object or none.
// LaunchKLSReporting sets and clears them; forms and dialogs only read them.
//
// The run's directory context and product list are reached through RunKDS()
// (usage/runkds.h) and RunProductList() (discovery/productlist.h), which the
// lower layers read as well.

#include "discovery/productlist.h"
#include "usage/runkds.h"

namespace kls {

class TFormKLSAuditMain;
class TFormAuditReport;
class TFormAuWizard;
class TFormOptions;
class TFormErrObectsNotFound;
class TAuProject;

extern TFormKLSAuditMain* FormKLSAuditMain;
extern TFormAuditReport* FormAuditReport;
extern TFormAuWizard* FormAuWizard;
extern TFormOptions* FormOptions;
extern TFormErrObectsNotFound* FormErrObectsNotFound;
extern TAuProject* RunProject;

} // namespace kls
