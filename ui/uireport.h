#pragma once
// The report window: one usage report at a time, shown as a chart of the
// hourly licences in use and installed and as the report's summary text,
// over a period the user picks with two date pickers; the chart and the
// summary are printed and saved from here.

#include "host/kit/DFMInDLL.h"
#include "usage/productsummaryreport.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {
class TDateTimePicker;
class TList;
class TMemo;
class TOpenDialog;
class TPopupMenu;
class TPrintDialog;
class TSaveDialog;
class TStream;
class TTabbedNotebook;
struct TMessage;
} // namespace vcl

namespace chart {
class TChart;
class TLineSeries;
} // namespace chart

namespace kls {

// Posted by a period picker's close-up; lParam is the picker.
inline constexpr win::UINT UMDateChanged = win::WM_USER + 13;

// The hours of a time-zone bias for the chart's axis title: the bias in
// minutes divided by 60 toward zero, with "+" in front of a bias of 0 or more.
std::string TimeZoneHoursText(long Bias);

// The chart's time labels: day and month in the order of the short-date
// format (month first unless the day comes first), then the hour.
std::string AxisDateTimeFormat(const std::string& ShortDate);

// The hourly samples folded into one chart point, so that a series gets at
// most about Points points over Days days (at least 1).
int ChartGroupSize(int Points, int Days);

// The pages printed, in order, for the print dialog's page range and copies:
// collated copies repeat the whole range, uncollated ones repeat each page.
std::vector<int> PrintSequence(int FromPage, int ToPage, int Copies, bool Collate);

class TFormAuditReport : public TFormInDLL {
    VCL_CLASS(TFormAuditReport, TFormInDLL)
public:
    explicit TFormAuditReport(vcl::TComponent* AOwner);
    ~TFormAuditReport() override;

    void Create() override;
    void Loaded() override;

    // Builds a report over List (TBriefSummary objects) behind the status
    // window, then shows it modally; returns the modal result. A build that
    // fails goes to the application's exception handler, shows nothing and
    // gives mrCancel.
    int CreateReport(const vcl::TList& List);
    // Asks for a report data file, reads it and shows it modally.
    void OpenReport();

    void RefreshReport();
    void BuildGraph();
    // 0: the licences in use; 1: the licences installed.
    void FillSeries(int Which);
    void BuildSummary();
    int DaysInRange() const;
    int DaysBeforeLast() const;
    void ResetDateRange();

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    void ButtonCloseClick(vcl::TObject* Sender);
    void Exit1Click(vcl::TObject* Sender);
    void ButtonHelpClick(vcl::TObject* Sender);
    void Help1Click(vcl::TObject* Sender);
    void SpeedButtonOptionsClick(vcl::TObject* Sender);

    // The period pickers.
    void DateTimePickerKeyDown(vcl::TObject* Sender, win::WORD& Key, unsigned Shift);
    void PickerDropDown(vcl::TObject* Sender);
    void PickerCloseUp(vcl::TObject* Sender);
    void DateTimePickerChange(vcl::TObject* Sender);
    void ValidateDateChange(vcl::TDateTimePicker* Picker);
    void ShowDateError(const std::string& Text, vcl::TDateTimePicker* Picker);

    // Printing.
    void MenuItemPrintBothClick(vcl::TObject* Sender);
    void MenuItemPrintGraphClick(vcl::TObject* Sender);
    void MenuItemPrintSummaryClick(vcl::TObject* Sender);
    void SpeedButtonPrintClick(vcl::TObject* Sender);
    void PrintReport();

    // Saving.
    void SpeedButtonSaveClick(vcl::TObject* Sender);
    void MenuItemSaveDataClick(vcl::TObject* Sender);
    void MenuItemSaveGraphClick(vcl::TObject* Sender);
    void MenuItemSaveSummaryClick(vcl::TObject* Sender);
    void MenuItemExportClick(vcl::TObject* Sender);
    void MenuItemSaveAllClick(vcl::TObject* Sender);
    void ChooseDataFile();
    void ChooseGraphFile();
    void ChooseSummaryFile();
    void ChooseExportFile();
    void ChooseSaveAllFile();
    void SaveData(const std::string& Name);
    void SaveGraph(const std::string& Name);
    void SaveSummary(const std::string& Name);
    void ExportText(const std::string& Name);

    // The first show's one-time set-up has run.
    bool ShownOnce = false;
    // A picker's calendar is open.
    bool InDropDown = false;
    // A picker's value before the change under way: the value it had when
    // last accepted, which a refused date brings back.
    double PreviousDate = 0;
    // The report shown; none before the first and after a failed open.
    std::unique_ptr<TProductSummaryReport> Report;

private:
    void UMDateChangedMessage(vcl::TMessage& Message);
    // The checks of ValidateDateChange and the report's new period.
    void CheckPickedDate(vcl::TDateTimePicker* Picker);
    // Both pickers' values as they stand are the accepted ones.
    void AcceptPickedDates();
    double& AcceptedDate(const vcl::TDateTimePicker* Picker);
    void SetPrintRange(int FromPage, int ToPage, bool AllPages);
    // Runs the save dialog with the filter and title texts; true with a name.
    bool ChooseFile(std::uint16_t FilterText, std::uint16_t TitleText);
    void PopupBelow(vcl::TPopupMenu* Menu, const char* ButtonName);
    double FetchTime() const;
    // The contents of the data file and of the export file.
    void WriteReportData(vcl::TStream& File) const;
    void WriteExport(vcl::TStream& File);
    void WriteLine(vcl::TStream& File, const std::string& Text);

    chart::TChart* ChartLicenseUsage = nullptr;
    chart::TLineSeries* SeriesUsed = nullptr;
    chart::TLineSeries* SeriesInstalled = nullptr;
    vcl::TMemo* MemoSummary = nullptr;
    vcl::TTabbedNotebook* TabbedNotebook1 = nullptr;
    vcl::TDateTimePicker* DateTimePickerFrom = nullptr;
    vcl::TDateTimePicker* DateTimePickerTo = nullptr;
    vcl::TOpenDialog* OpenDialog = nullptr;
    vcl::TSaveDialog* SaveDialog = nullptr;
    vcl::TPrintDialog* PrintDialog = nullptr;
    vcl::TPopupMenu* PopupMenuPrint = nullptr;
    vcl::TPopupMenu* PopupMenuSave = nullptr;
    // Hourly samples per chart point of the build under way.
    int FGroupSize = 1;
    // Each picker's last accepted value: a date can change without a key
    // or the calendar (the mouse wheel, the edit's steps).
    double FAcceptedFrom = 0;
    double FAcceptedTo = 0;
};

} // namespace kls
