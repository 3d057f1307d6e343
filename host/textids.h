#pragma once
// The numbers of the host module's texts (resources/host/strings/texts.rc),
// each named after what it says. Read them with LoadText (host/texts.h).

#include <cstdint>

namespace kls {

enum TextId : std::uint16_t {
    // Period pickers of the report window: the date that limits the choice.
    txStartAfterEnd = 28678,
    txEndAfterNewestData = 28679,
    txStartBeforeEarliest = 28680,
    txEndBeforeStart = 28681,

    // Report data files.
    txNotAReportFile = 28683,
    txWrongVersion = 28684,

    // Report wizard and catalog scan.
    txNoProducts = 28685,
    txNoCatalogLibrary = 28686,

    // Directory listing during a search: the client status, then the container.
    txDirectoryListFailed = 28688,     // one integer: the status
    txContainerListFailedGoOn = 28754, // one string: the container's name

    // Licensing service errors by code; txServiceError is followed by the code.
    txServiceErrorC0001002 = 28704,
    txServiceErrorC0001001 = 28705,
    txServiceError = 28706,
    txServiceErrorC0001003Or8 = 28707,
    txServiceErrorC0001004 = 28709,
    txServiceErrorC0001005 = 28710,
    txServiceErrorC0001006 = 28711,
    txServiceErrorC0001007 = 28712,
    txServiceWarning80001009 = 28713,
    txServiceErrorC000100B = 28714,
    txServiceWarning8000100C = 28715,
    txServiceErrorC000100D = 28716,

    // The tool's title: caption of its message boxes and the application title.
    txToolTitle = 33024,

    // Wizard buttons: captions and hints.
    txWizardBackCaption = 33026,
    txWizardHelpCaption = 33027,
    txWizardCancelCaption = 33028,
    txWizardBackHint = 33029,
    txWizardNextHint = 33030,
    txWizardFinishHint = 33031,
    txWizardCancelHint = 33032,
    txWizardHelpHint = 33033,
    txWizardNextCaption = 33034,
    txWizardFinishCaption = 33035,

    // Audit table: print job, printed row (five cells), column headings in
    // column order.
    txAuditTitle = 33036,
    txAuditLine = 33037,
    txAuditProductHeading = 33038,
    txAuditInUseHeading = 33039,
    txAuditInstalledHeading = 33040,
    txAuditPercentHeading = 33041,
    txAuditFetchedHeading = 33042,

    // Report window: print job, chart title and series, bottom axis (zone
    // name, hours to add to local time for UTC).
    txReportPrintTitle = 33043,
    txChartTitle = 33044,
    txSeriesInUse = 33045,
    txSeriesInstalled = 33046,
    txLocalTimeAxis = 33047,

    // Export of the hourly table: file dialog filter and title, column headings.
    txTableFileFilter = 33048,
    txTableFileTitle = 33049,
    txTableInUseHeading = 33050,
    txTableInstalledHeading = 33051,

    // Saving the report data: file dialog filter and title.
    txDataFileFilter = 33052,
    txDataFileTitle = 33053,

    // Report wizard: product label and the final list.
    txProductName = 33054,
    txFinalProduct = 33055,
    txFinalContext = 33056,
    txFinalContexts = 33057,

    // Summary text of a report.
    txReportTitle = 33058,
    txReportTaken = 33059,
    txUsage = 33060,
    txInUse = 33061,
    txInstalled = 33062,
    txPeriod = 33063,
    txOverPercent = 33064,
    txPeak = 33065,
    txEventsTitle = 33066,
    txColumns = 33067,
    txColumnTime = 33068,
    txColumnInUse = 33069,
    txColumnInstalled = 33070,
    txColumnExcess = 33071,
    txEventLine = 33072,
    txProduct = 33073,
    txContexts = 33074,

    // Audit table: nothing found.
    txNothingFound = 33075,

    // Saving the chart, the summary and everything: file dialog filters and titles.
    txChartFileFilter = 33076,
    txChartFileTitle = 33077,
    txSummaryFileFilter = 33078,
    txSummaryFileTitle = 33079,
    txReportFilesFilter = 33080,
    txReportFilesTitle = 33081,

    // Summary text: the per-container sections.
    txMergedEvents = 33082,
    txObjectEvents = 33083,

    // Report wizard texts.
    txGreeting = 33087,
    txSelectContexts = 33088,
    txVerify = 33089,

    // Report options, audit table, chart axis, unlimited count.
    txChartPointsExplanation = 33090,
    txAuditExplanation = 33091,
    txLicencesAxis = 33092,
    txUnlimited = 33093,
    txUnlimitedHours = 33094,

    // Searches: stopping, objects without usage data, catalogs; the wizard's
    // note on the chosen contexts.
    txStopSearchQuestion = 33095,
    txNoUsageDataExplanation = 33096,
    txStoppingSearch = 33098,
    txChooseCatalog = 33099,
    txNoCatalogFound = 33100,
    txToMakeOne = 33101,
    txToMakeSeveral = 33102,
    txStopCatalogSearchQuestion = 33103,
};

} // namespace kls
