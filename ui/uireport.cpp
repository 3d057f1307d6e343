#include "ui/uireport.h"

#include "chart/chart.h"
#include "chart/series.h"
#include "dirlib/mbstring.h"
#include "host/settings.h"
#include "host/textids.h"
#include "host/texts.h"
#include "ui/busycursor.h"
#include "ui/runobjects.h"
#include "ui/toolmessage.h"
#include "ui/uioptions.h"
#include "ui/uistatus.h"
#include "usage/productname.h"
#include "vcl/application.h"
#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "vcl/format.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/streams.h"
#include "win/codepage.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/timezone.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace kls {

namespace {

void PublishReportHandlers() {
    static const bool published = [] {
        using F = TFormAuditReport;
        vcl::PublishHandler("FormCreate", &F::FormCreate);
        vcl::PublishHandler("FormShow", &F::FormShow);
        vcl::PublishHandler("FormDestroy", &F::FormDestroy);
        vcl::PublishHandler("ButtonCloseClick", &F::ButtonCloseClick);
        vcl::PublishHandler("Exit1Click", &F::Exit1Click);
        vcl::PublishHandler("ButtonHelpClick", &F::ButtonHelpClick);
        vcl::PublishHandler("Help1Click", &F::Help1Click);
        vcl::PublishHandler("SpeedButtonOptionsClick", &F::SpeedButtonOptionsClick);
        vcl::PublishHandler("DateTimePickerKeyDown", &F::DateTimePickerKeyDown);
        vcl::PublishHandler("PickerDropDown", &F::PickerDropDown);
        vcl::PublishHandler("PickerCloseUp", &F::PickerCloseUp);
        vcl::PublishHandler("DateTimePickerChange", &F::DateTimePickerChange);
        vcl::PublishHandler("MenuItemPrintBothClick", &F::MenuItemPrintBothClick);
        vcl::PublishHandler("MenuItemPrintGraphClick", &F::MenuItemPrintGraphClick);
        vcl::PublishHandler("MenuItemPrintSummaryClick", &F::MenuItemPrintSummaryClick);
        vcl::PublishHandler("SpeedButtonPrintClick", &F::SpeedButtonPrintClick);
        vcl::PublishHandler("SpeedButtonSaveClick", &F::SpeedButtonSaveClick);
        vcl::PublishHandler("MenuItemSaveDataClick", &F::MenuItemSaveDataClick);
        vcl::PublishHandler("MenuItemSaveGraphClick", &F::MenuItemSaveGraphClick);
        vcl::PublishHandler("MenuItemSaveSummaryClick", &F::MenuItemSaveSummaryClick);
        vcl::PublishHandler("MenuItemExportClick", &F::MenuItemExportClick);
        vcl::PublishHandler("MenuItemSaveAllClick", &F::MenuItemSaveAllClick);
        return true;
    }();
    (void)published;
}

std::string ZoneName(const char16_t* Name) {
    return win::FromQString(QString::fromUtf16(Name));
}

// Help topics of the chart page and of the summary page.
constexpr int kHelpChartPage = 80003;
constexpr int kHelpSummaryPage = 80004;

} // namespace

std::string TimeZoneHoursText(long Bias) {
    const std::string hours = std::to_string(Bias / 60);
    return Bias >= 0 ? "+" + hours : hours;
}

std::string AxisDateTimeFormat(const std::string& ShortDate) {
    char quote = 0;
    for (std::size_t i = 0; i < ShortDate.size(); ++i) {
        const char c = ShortDate[i];
        if (win::IsDBCSLeadByte(static_cast<unsigned char>(c))) {
            ++i; // a trail byte is no letter of the format
        } else if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == 'd' || c == 'D') {
            return "d/M hh:mm";
        } else if (c == 'm' || c == 'M') {
            break;
        }
    }
    return "M/d hh:mm";
}

int ChartGroupSize(int Points, int Days) {
    Points = std::max(1, Points);
    return std::max(1, (Points + Days * 24 - 1) / Points);
}

std::vector<int> PrintSequence(int FromPage, int ToPage, int Copies, bool Collate) {
    std::vector<int> pages;
    for (int page : {1, 2})
        if (FromPage <= page && ToPage >= page)
            pages.push_back(page);
    std::vector<int> sequence;
    const int rounds = Collate ? Copies : 1;
    const int repeats = Collate ? 1 : Copies;
    for (int round = 0; round < rounds; ++round)
        for (int page : pages)
            sequence.insert(sequence.end(), static_cast<std::size_t>(std::max(0, repeats)), page);
    return sequence;
}

TFormAuditReport::TFormAuditReport(vcl::TComponent* AOwner) : TFormInDLL(AOwner) {}

TFormAuditReport::~TFormAuditReport() {
    // FormDestroy uses the report and the window's own members.
    BeforeDestruction();
}

void TFormAuditReport::Create() {
    PublishReportHandlers();
    chart::RegisterChartClasses();
    TFormInDLL::Create();
    TabbedNotebook1->TabFont()->Assign(*TabbedNotebook1->Font());
    SetPosition(vcl::TPosition::poDefault);
    for (vcl::TDateTimePicker* picker : {DateTimePickerFrom, DateTimePickerTo}) {
        picker->OnDropDown = [this](vcl::TObject* Sender) { PickerDropDown(Sender); };
        picker->OnCloseUp = [this](vcl::TObject* Sender) { PickerCloseUp(Sender); };
    }
    SetMessageHandler(UMDateChanged,
                      [this](vcl::TMessage& Message) { UMDateChangedMessage(Message); });
}

void TFormAuditReport::Loaded() {
    TFormInDLL::Loaded();
    // The controls the code uses; FormCreate, run next, needs them.
    ChartLicenseUsage = vcl::RequireComponent<chart::TChart>(this, "ChartLicenseUsage");
    SeriesUsed = vcl::RequireComponent<chart::TLineSeries>(this, "SeriesUsed");
    SeriesInstalled = vcl::RequireComponent<chart::TLineSeries>(this, "SeriesInstalled");
    MemoSummary = vcl::RequireComponent<vcl::TMemo>(this, "MemoSummary");
    TabbedNotebook1 = vcl::RequireComponent<vcl::TTabbedNotebook>(this, "TabbedNotebook1");
    DateTimePickerFrom = vcl::RequireComponent<vcl::TDateTimePicker>(this, "DateTimePickerFrom");
    DateTimePickerTo = vcl::RequireComponent<vcl::TDateTimePicker>(this, "DateTimePickerTo");
    OpenDialog = vcl::RequireComponent<vcl::TOpenDialog>(this, "OpenDialog");
    SaveDialog = vcl::RequireComponent<vcl::TSaveDialog>(this, "SaveDialog");
    PrintDialog = vcl::RequireComponent<vcl::TPrintDialog>(this, "PrintDialog");
    PopupMenuPrint = vcl::RequireComponent<vcl::TPopupMenu>(this, "PopupMenuPrint");
    PopupMenuSave = vcl::RequireComponent<vcl::TPopupMenu>(this, "PopupMenuSave");
    // Set here, not in the layout: the chart takes only its own properties
    // from a layout.
    ChartLicenseUsage->SetAlign(vcl::TAlign::alClient);
    ChartLicenseUsage->SetPopupMenu(vcl::RequireComponent<vcl::TPopupMenu>(this, "PopupMenuGraph"));
}

// ---- the window ----

void TFormAuditReport::FormCreate(vcl::TObject*) {
    const double today = vcl::Date();
    DateTimePickerFrom->SetDate(today - 30 + 1);
    DateTimePickerTo->SetDate(today);
    AcceptPickedDates();
    SeriesUsed->SetTitle(LoadText(txSeriesInUse));
    SeriesInstalled->SetTitle(LoadText(txSeriesInstalled));

    win::TIME_ZONE_INFORMATION zone{};
    const bool daylight = win::GetTimeZoneInformation(&zone) == win::TIME_ZONE_ID_DAYLIGHT;
    const std::string zoneName = ZoneName(daylight ? zone.DaylightName : zone.StandardName);
    ChartLicenseUsage->BottomAxis()->Title()->SetCaption(
        vcl::Format(LoadText(txLocalTimeAxis), {zoneName, TimeZoneHoursText(zone.Bias)}));
    ChartLicenseUsage->LeftAxis()->Title()->SetCaption(LoadText(txLicencesAxis));
    ChartLicenseUsage->BottomAxis()->SetDateTimeFormat(AxisDateTimeFormat(vcl::ShortDateFormat()));
}

void TFormAuditReport::FormShow(vcl::TObject*) {
    if (ShownOnce)
        return;
    ShownOnce = true;
    chart::TChart& c = *ChartLicenseUsage;
    const vcl::TFont& font = *Font();
    for (vcl::TFont* target :
         {c.LeftAxis()->Title()->Font(), c.TopAxis()->Title()->Font(),
          c.RightAxis()->Title()->Font(), c.BottomAxis()->Title()->Font(),
          c.LeftAxis()->LabelsFont(), c.TopAxis()->LabelsFont(), c.RightAxis()->LabelsFont(),
          c.BottomAxis()->LabelsFont(), c.Foot()->Font(), c.Legend()->Font(), c.Title()->Font()}) {
        target->SetName(font.Name());
        target->SetSize(font.Size());
    }
    MemoSummary->Font()->SetName("FixedSys");

    int left = Left(), top = Top(), width = Width(), height = Height();
    LoadWindowPlacement(pkReportWindow, left, top, width, height);
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

void TFormAuditReport::FormDestroy(vcl::TObject*) {
    Report.reset();
    // A window never shown has only its default bounds, not the user's.
    if (ShownOnce)
        SaveWindowPlacement(pkReportWindow, Left(), Top(), Width(), Height());
}

void TFormAuditReport::ButtonCloseClick(vcl::TObject*) {
    Close();
}

void TFormAuditReport::Exit1Click(vcl::TObject*) {
    Close();
}

void TFormAuditReport::ButtonHelpClick(vcl::TObject*) {
    switch (TabbedNotebook1->PageIndex()) {
    case 0:
        vcl::Application()->HelpContext(kHelpChartPage);
        break;
    case 1:
        vcl::Application()->HelpContext(kHelpSummaryPage);
        break;
    default:
        break;
    }
}

void TFormAuditReport::Help1Click(vcl::TObject* Sender) {
    ButtonHelpClick(Sender);
}

void TFormAuditReport::SpeedButtonOptionsClick(vcl::TObject*) {
    if (FormOptions != nullptr && FormOptions->ShowModal() == vcl::mrOk)
        RefreshReport();
}

// ---- reports ----

int TFormAuditReport::CreateReport(const vcl::TList& List) {
    Report.reset();
    std::exception_ptr failure;
    RunStatusWindow(DaysInRange(), DaysBeforeLast(), List, Report, failure);
    // A build that failed is reported like any other error, and the caller
    // (the wizard's finish) goes on as after a report closed with Cancel.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            vcl::Application()->HandleException(this);
        }
    }
    if (!Report)
        return vcl::mrCancel;
    ResetDateRange();
    return ShowModal();
}

void TFormAuditReport::OpenReport() {
    if (!OpenDialog->Execute())
        return;
    {
        TBusyCursor busy;
        const std::string& name = OpenDialog->FileName;
        vcl::TFileStream file(name, vcl::fmOpenRead | vcl::fmShareDenyWrite);
        Report.reset();
        try {
            Report = TProductSummaryReport::CreateFromStream(
                static_cast<std::uint16_t>(DaysInRange()),
                static_cast<std::uint16_t>(DaysBeforeLast()), file);
        } catch (vcl::Exception& e) {
            // A bare "Stream read error" would not say which file is damaged.
            e.SetMessage(vcl::Format(vcl::SFReadError, {name, e.Message()}));
            throw;
        }
    }
    ResetDateRange();
    ShowModal();
}

double TFormAuditReport::FetchTime() const {
    return Report && Report->Data ? Report->Data->FetchTime() : 0;
}

void TFormAuditReport::RefreshReport() {
    TBusyCursor busy;
    BuildGraph();
    BuildSummary();
}

void TFormAuditReport::BuildGraph() {
    TBusyCursor busy;
    chart::TChart& c = *ChartLicenseUsage;
    c.Foot()->Text()->Clear();
    if (!Report || !Report->Data) {
        SeriesUsed->Clear();
        SeriesInstalled->Clear();
        return;
    }
    const TProductSummaryData& data = *Report->Data;
    const std::string first = data.Names->Count() > 0 ? data.Names->Strings(0) : std::string();
    vcl::TStrings& title = *c.Title()->Text();
    const std::string heading = vcl::Format(LoadText(txChartTitle), {ShortObjectName(first)});
    if (title.Count() == 0)
        title.Add(heading);
    else
        title.SetStrings(0, heading);

    c.BottomAxis()->SetAutomatic(false);
    c.LeftAxis()->SetAutomaticMaximum(false);
    FGroupSize = ChartGroupSize(GetDataPoints(), Report->Days);
    FillSeries(1);
    FillSeries(0);

    const double top = std::max(SeriesUsed->MaxYValue(), SeriesInstalled->MaxYValue());
    const double bottom = std::min(SeriesUsed->MinYValue(), SeriesInstalled->MinYValue());
    const double margin = (top - bottom) * 0.02;
    c.BottomAxis()->SetAutomatic(true);
    c.LeftAxis()->SetMinimum(-margin);
    c.LeftAxis()->SetMaximum(top + margin);
    if (Report->HasUnlimited())
        c.Foot()->Text()->Add(LoadText(txUnlimitedHours));
}

void TFormAuditReport::FillSeries(int Which) {
    chart::TLineSeries& series = Which == 0 ? *SeriesUsed : *SeriesInstalled;
    series.Clear();
    if (!Report || !Report->Data || !Report->Data->RollOver())
        return;
    const TRollOver& records = *Report->Data->RollOver();
    const TRollOverArray& values = Which == 0 ? records.InUse() : records.Installed();
    const double fetchTime = Report->Data->FetchTime();
    // A period reaching past the oldest sample plots what the series holds.
    const int last = std::min<int>(Report->LastHour(), values.Count() - 1);
    std::int32_t groupMax = 0;
    int count = 0;
    for (int i = Report->FirstHour(); i <= last; ++i) {
        std::int32_t value = values.Items(i);
        if (Which == 1 && value == -1)
            value = 0;
        groupMax = std::max(groupMax, value);
        if (++count == FGroupSize) {
            series.AddXY(fetchTime - i / 24.0, groupMax, {}, chart::clTeeColor);
            groupMax = 0;
            count = 0;
        }
    }
}

void TFormAuditReport::BuildSummary() {
    vcl::TStrings& lines = *MemoSummary->Lines();
    if (!Report) {
        lines.Clear();
        return;
    }
    Report->BuildSummaryLines(lines);
}

// The pickers show days: the period and its checks count whole days, so
// that the pickers' time of day, which need not be the newest sample's,
// never moves the period off the days shown.
int TFormAuditReport::DaysInRange() const {
    return static_cast<int>(DateTimePickerTo->Date() - DateTimePickerFrom->Date() + 1);
}

int TFormAuditReport::DaysBeforeLast() const {
    if (!Report)
        return 0;
    return static_cast<int>(std::trunc(FetchTime()) - DateTimePickerTo->Date());
}

void TFormAuditReport::ResetDateRange() {
    DateTimePickerTo->SetDate(FetchTime());
    DateTimePickerFrom->SetDate(DateTimePickerTo->DateTime() - 30);
    AcceptPickedDates();
    RefreshReport();
}

void TFormAuditReport::AcceptPickedDates() {
    FAcceptedFrom = DateTimePickerFrom->DateTime();
    FAcceptedTo = DateTimePickerTo->DateTime();
}

double& TFormAuditReport::AcceptedDate(const vcl::TDateTimePicker* Picker) {
    return Picker == DateTimePickerFrom ? FAcceptedFrom : FAcceptedTo;
}

// ---- the period pickers ----

// Layouts name this handler. The value a refusal brings back is taken when
// the change is checked (ValidateDateChange), so a key needs nothing here.
void TFormAuditReport::DateTimePickerKeyDown(vcl::TObject*, win::WORD&, unsigned) {}

void TFormAuditReport::PickerDropDown(vcl::TObject*) {
    InDropDown = true;
}

void TFormAuditReport::PickerCloseUp(vcl::TObject* Sender) {
    InDropDown = false;
    // The days clicked through in the open calendar are checked once, when
    // the window takes this message from its queue.
    win::PostMessageA(Handle(), UMDateChanged, 0, reinterpret_cast<win::LPARAM>(Sender));
}

void TFormAuditReport::DateTimePickerChange(vcl::TObject* Sender) {
    auto* picker = dynamic_cast<vcl::TDateTimePicker*>(Sender);
    if (picker && !InDropDown)
        ValidateDateChange(picker);
}

void TFormAuditReport::UMDateChangedMessage(vcl::TMessage& Message) {
    // Only the window's own pickers are validated, whatever lParam holds.
    auto* sender = reinterpret_cast<vcl::TObject*>(Message.LParam);
    for (vcl::TDateTimePicker* picker : {DateTimePickerFrom, DateTimePickerTo})
        if (sender == picker)
            ValidateDateChange(picker);
}

void TFormAuditReport::ValidateDateChange(vcl::TDateTimePicker* Picker) {
    auto refresh = [this, Picker] {
        RefreshReport();
        if (Picker->CanFocus())
            Picker->SetFocus();
    };
    // Whatever changed the date, a refusal brings back this picker's last
    // accepted value, not another picker's or one older than that.
    PreviousDate = AcceptedDate(Picker);
    try {
        CheckPickedDate(Picker);
        AcceptedDate(Picker) = Picker->DateTime();
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TFormAuditReport::CheckPickedDate(vcl::TDateTimePicker* Picker) {
    if (!Report)
        return;
    const double fetchTime = FetchTime();
    const double fetchDay = std::trunc(fetchTime);
    if (Picker == DateTimePickerFrom) {
        const double to = DateTimePickerTo->DateTime();
        const double earliest = fetchTime - 395;
        if (Picker->Date() > DateTimePickerTo->Date())
            ShowDateError(vcl::Format(LoadText(txStartAfterEnd), {FormatDateLocal(to)}), Picker);
        // Read again: the first check may have put the old value back.
        if (Picker->Date() < fetchDay - 396)
            ShowDateError(vcl::Format(LoadText(txStartBeforeEarliest), {FormatDateLocal(earliest)}),
                          Picker);
    } else if (Picker == DateTimePickerTo) {
        const double from = DateTimePickerFrom->DateTime();
        if (Picker->Date() > fetchDay)
            ShowDateError(vcl::Format(LoadText(txEndAfterNewestData), {FormatDateLocal(fetchTime)}),
                          Picker);
        if (Picker->Date() < DateTimePickerFrom->Date())
            ShowDateError(vcl::Format(LoadText(txEndBeforeStart), {FormatDateLocal(from)}), Picker);
    }
    Report->Days = static_cast<std::uint16_t>(DaysInRange());
    Report->Offset = static_cast<std::uint16_t>(DaysBeforeLast());
}

void TFormAuditReport::ShowDateError(const std::string& Text, vcl::TDateTimePicker* Picker) {
    ShowToolMessage(Handle(), Text, win::MB_OK);
    try {
        Picker->SetDate(PreviousDate);
    } catch (const vcl::Exception&) {
        // A value the picker refuses unchecked goes in with its box ticked.
        Picker->SetChecked(true);
        try {
            Picker->SetDate(PreviousDate);
        } catch (...) {
            Picker->SetChecked(false);
            throw;
        }
        Picker->SetChecked(false);
    }
}

} // namespace kls
