// The report window's printing, saving and hourly table export.
#include "chart/chart.h"
#include "host/kit/PrnStuff.h"
#include "host/textids.h"
#include "host/texts.h"
#include "ui/busycursor.h"
#include "ui/uireport.h"
#include "vcl/format.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/printers.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/savefile.h"
#include "vcl/streams.h"
#include "vcl/sysutils.h"

#include <QPrinter>
#include <cstring>

namespace kls {

// ---- printing ----

void TFormAuditReport::SetPrintRange(int FromPage, int ToPage, bool AllPages) {
    // Page 1 is the chart, page 2 the summary. PrintReport builds its page list from FromPage and
    // ToPage and does not read PrintRange, so both numbers must be right for all pages too.
    PrintDialog->FromPage = FromPage;
    PrintDialog->ToPage = ToPage;
    PrintDialog->PrintRange =
        AllPages ? vcl::TPrintRange::prAllPages : vcl::TPrintRange::prPageNums;
}

void TFormAuditReport::MenuItemPrintBothClick(vcl::TObject*) {
    SetPrintRange(1, 2, true);
    PrintReport();
}

void TFormAuditReport::MenuItemPrintGraphClick(vcl::TObject*) {
    SetPrintRange(1, 1, false);
    PrintReport();
}

void TFormAuditReport::MenuItemPrintSummaryClick(vcl::TObject*) {
    SetPrintRange(2, 2, false);
    PrintReport();
}

void TFormAuditReport::PopupBelow(vcl::TPopupMenu* Menu, const char* ButtonName) {
    auto* button = vcl::RequireComponent<vcl::TControl>(this, ButtonName);
    // The button's lower left corner, so the menu opens directly under it: a button 25 pixels high
    // with its top left at 100, 40 on the screen gives 100, 65.
    const vcl::TPoint corner = button->ClientToScreen({0, button->Height()});
    Menu->Popup(corner.X, corner.Y);
}

void TFormAuditReport::SpeedButtonPrintClick(vcl::TObject*) {
    PopupBelow(PopupMenuPrint, "SpeedButtonPrint");
}

void TFormAuditReport::PrintReport() {
    if (!PrintDialog->Execute())
        return;
    TBusyCursor busy;
    vcl::TPrinter& printer = *vcl::Printer();
    printer.SetTitle(LoadText(txReportPrintTitle));
    // Read after the dialog has closed, so the user's entries count, and before Copies goes back
    // to 1 below. Pages 1 to 2 in two copies give 1, 2, 1, 2 when collated and 1, 1, 2, 2 when
    // not.
    const std::vector<int> pages = PrintSequence(PrintDialog->FromPage, PrintDialog->ToPage,
                                                 PrintDialog->Copies, PrintDialog->Collate);
    // Every copy is a job of its own; printed to a file, all of them go into
    // that one file.
    PrintDialog->Copies = 1;
    // The page list already holds the copies; a printer still set to two would turn those four
    // pages into eight.
    printer.SetCopies(1);
    vcl::TPrintCommand command(printer);
    for (int page : pages) {
        if (page == 1)
            ChartLicenseUsage->Print();
        else
            PrintStrings(*MemoSummary->Font(), *MemoSummary->Lines());
    }
    // Reached only when every page went through; an exception from a page skips it and leaves
    // through the destructor of command.
    command.End();
}

// ---- saving ----
//
// Every file is written whole or not at all (SaveFileWhole), so a save that
// fails part-way leaves the file it would replace as it was; save all
// replaces its four files together (SaveFilesWhole).

void TFormAuditReport::SpeedButtonSaveClick(vcl::TObject*) {
    PopupBelow(PopupMenuSave, "SpeedButtonSave");
}

void TFormAuditReport::MenuItemSaveDataClick(vcl::TObject*) {
    ChooseDataFile();
}

void TFormAuditReport::MenuItemSaveGraphClick(vcl::TObject*) {
    ChooseGraphFile();
}

void TFormAuditReport::MenuItemSaveSummaryClick(vcl::TObject*) {
    ChooseSummaryFile();
}

void TFormAuditReport::MenuItemExportClick(vcl::TObject*) {
    ChooseExportFile();
}

void TFormAuditReport::MenuItemSaveAllClick(vcl::TObject*) {
    ChooseSaveAllFile();
}

// The five save commands share this one dialog object, so the name picked for one kind of file is
// the suggestion for the next: after june.dat, the chart's dialog offers june.
bool TFormAuditReport::ChooseFile(std::uint16_t FilterText, std::uint16_t TitleText) {
    SaveDialog->Filter = LoadText(FilterText);
    SaveDialog->Title = LoadText(TitleText);
    // The name chosen last time is offered again without its extension.
    SaveDialog->FileName = vcl::ChangeFileExt(SaveDialog->FileName, "");
    return SaveDialog->Execute();
}

void TFormAuditReport::ChooseDataFile() {
    if (ChooseFile(txDataFileFilter, txDataFileTitle))
        SaveData(SaveDialog->FileName);
}

void TFormAuditReport::ChooseGraphFile() {
    if (ChooseFile(txChartFileFilter, txChartFileTitle))
        SaveGraph(SaveDialog->FileName);
}

void TFormAuditReport::ChooseSummaryFile() {
    if (ChooseFile(txSummaryFileFilter, txSummaryFileTitle))
        SaveSummary(SaveDialog->FileName);
}

void TFormAuditReport::ChooseExportFile() {
    if (ChooseFile(txTableFileFilter, txTableFileTitle))
        ExportText(SaveDialog->FileName);
}

void TFormAuditReport::ChooseSaveAllFile() {
    if (!ChooseFile(txReportFilesFilter, txReportFilesTitle))
        return;
    // The chosen name is only a stem for the four files: june.dat and june.txt both lead to
    // june.dat, june.bmp, june.txt and june.tab.
    const std::string base = SaveDialog->FileName;
    TBusyCursor busy;
    // All four or none: a set mixing new and old files never existed.
    vcl::SaveFilesWhole(
        {{vcl::ChangeFileExt(base, ".dat"), [this](vcl::TStream& file) { WriteReportData(file); }},
         {vcl::ChangeFileExt(base, ".bmp"),
          [this](vcl::TStream& file) { ChartLicenseUsage->SaveToBitmapStream(file); }},
         {vcl::ChangeFileExt(base, ".txt"),
          [this](vcl::TStream& file) { MemoSummary->Lines()->SaveToStream(file); }},
         {vcl::ChangeFileExt(base, ".tab"), [this](vcl::TStream& file) { WriteExport(file); }}});
}

void TFormAuditReport::SaveData(const std::string& Name) {
    vcl::SaveFileWhole(Name, [this](vcl::TStream& file) { WriteReportData(file); });
}

void TFormAuditReport::SaveGraph(const std::string& Name) {
    ChartLicenseUsage->SaveToBitmapFile(Name);
}

void TFormAuditReport::SaveSummary(const std::string& Name) {
    MemoSummary->Lines()->SaveToFile(Name);
}

void TFormAuditReport::ExportText(const std::string& Name) {
    TBusyCursor busy;
    vcl::SaveFileWhole(Name, [this](vcl::TStream& file) { WriteExport(file); });
}

void TFormAuditReport::WriteReportData(vcl::TStream& File) const {
    // Without a report the exception leaves the writer before it has written a byte. In a save of
    // all files this stops the other three as well.
    if (!Report)
        throw vcl::EInvalidOperation("There is no report to save");
    Report->SaveToStream(File);
}

void TFormAuditReport::WriteLine(vcl::TStream& File, const std::string& Text) {
    // The length comes from strlen, so the text ends at its first null character, and the
    // terminator itself is not written.
    File.WriteBuffer(Text.c_str(), static_cast<std::int64_t>(std::strlen(Text.c_str())));
    File.WriteBuffer("\r\n", 2);
}

void TFormAuditReport::WriteExport(vcl::TStream& File) {
    // The headings go out before the report is checked, so an export without data still gives a
    // file with its two column names.
    WriteLine(File, LoadText(txTableInUseHeading) + "\t" + LoadText(txTableInstalledHeading));
    if (!Report || !Report->Data || !Report->Data->RollOver())
        return;
    const TRollOver& records = *Report->Data->RollOver();
    const std::string unlimited = LoadText(txUnlimited);
    // Both columns are read at the same index, so each needs at least Count() entries.
    for (int k = 0; k < records.Count(); ++k) {
        const std::int32_t inUse = records.InUse().Items(k);
        const std::int32_t installed = records.Installed().Items(k);
        // An installed count of -1 stands for unlimited and is written as text. With 12 in use, 20
        // installed gives 12, a tab and 20; -1 gives 12, a tab and the unlimited text; 0 stays a
        // number.
        WriteLine(File, installed == -1 ? vcl::Format("%d\t%s", {inUse, unlimited})
                                        : vcl::Format("%d\t%d", {inUse, installed}));
    }
}

} // namespace kls
