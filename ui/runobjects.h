#pragma once
// The run's long-lived objects. Each reference is empty outside a run and is
// cleared as its object is freed, so it either names a live object or none.
// LaunchKLSReporting sets and clears them; forms and dialogs only read them.

namespace kls {

class TFormKLSAuditMain;
class TFormAuditReport;
class TFormAuWizard;
class TFormOptions;
class TFormErrObectsNotFound;
class TKDS;
class TProductList;
class TAuProject;

extern TFormKLSAuditMain* FormKLSAuditMain;
extern TFormAuditReport* FormAuditReport;
extern TFormAuWizard* FormAuWizard;
extern TFormOptions* FormOptions;
extern TFormErrObectsNotFound* FormErrObectsNotFound;
extern TKDS* RunKDS;
extern TProductList* RunProductList;
extern TAuProject* RunProject;

} // namespace kls
