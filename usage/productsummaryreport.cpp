#include "usage/productsummaryreport.h"

#include "dirlib/kds.h"
#include "dirlib/mbstring.h"
#include "dirlib/zxerror.h"
#include "host/settings.h"
#include "host/textids.h"
#include "host/texts.h"
#include "usage/runkds.h"
#include "usage/statusthread.h"
#include "vcl/errors.h"
#include "vcl/format.h"

#include <algorithm>

namespace kls {

namespace {

constexpr int kFilerBufferSize = 2048;
// A report made empty and never built or read; no form shows one.
constexpr const char* SNoUsageData = "The report holds no usage data";

// Part as a percentage of Whole. The product is taken in 64 bits: in 32 it
// wraps from about 21.5 million licences on.
long double PercentOf(std::int64_t Part, std::int64_t Whole) {
    return static_cast<long double>(Part * 100) / static_cast<long double>(Whole);
}

bool Limited(std::int64_t installed) {
    return installed != 0 && installed != -1;
}

// A container's usage, or the client error of its fetch's status.
std::unique_ptr<TProductSummaryData> FetchContainer(const std::string& Name) {
    std::int32_t status = 0;
    auto data = TProductSummaryData::CreateFor(Name, &status);
    if (status != 0)
        throw EZarnix::CreateCode(status);
    return data;
}

} // namespace

TProductSummaryReport::TProductSummaryReport(std::uint16_t Days, std::uint16_t Offset)
    : PerObject(std::make_unique<vcl::TStringList>()), Days(Days), Offset(Offset) {}

TProductSummaryReport::~TProductSummaryReport() {
    FreeListAndObjects(PerObject);
}

std::unique_ptr<TProductSummaryReport>
TProductSummaryReport::CreateFromSummaries(TThreadedStatusDlg& Thread, std::uint16_t Days,
                                           std::uint16_t Offset, const vcl::TList& Summaries) {
    if (Summaries.Count() == 0)
        throw vcl::EListError(vcl::Format(vcl::SListIndexError, {0}));
    auto report = std::make_unique<TProductSummaryReport>(Days, Offset);
    if (Summaries.Count() == 1) {
        report->Summary = static_cast<TBriefSummary*>(Summaries.Items(0));
        report->Data = report->FetchProduct(Thread, ContainerNameOf(*report->Summary));
    } else {
        report->FOwnedSummary = std::make_unique<TBriefSummary>();
        TBriefSummary& sum = *report->FOwnedSummary;
        report->Summary = &sum;
        vcl::TStringList names;
        // The sums may pass 32 bits: the text and the percentage show them
        // whole, and saving refuses what the data file cannot hold.
        for (int i = 0; i < Summaries.Count(); ++i) {
            const auto& s = *static_cast<const TBriefSummary*>(Summaries.Items(i));
            sum.InUse += s.InUse;
            if (sum.Installed != -1)
                sum.Installed = s.Installed == -1 ? -1 : sum.Installed + s.Installed;
            sum.Start = i == 0 ? s.Start : std::max(sum.Start, s.Start);
            names.Add(ContainerNameOf(s));
        }
        sum.Percent = UsagePercent(double(sum.InUse), double(sum.Installed));
        report->Data = report->FetchProducts(Thread, names);
    }
    report->Data->FindEventsWithProgress(Thread);
    return report;
}

std::unique_ptr<TProductSummaryData>
TProductSummaryReport::FetchProduct(TThreadedStatusDlg& Thread, const std::string& ContainerName) {
    TStatusData status;
    status.Kind = skGatheringSummaryData;
    status.Max = 1;
    Thread.SyncStart(status);
    auto data = FetchContainer(ContainerName);
    status.Context = TKDS::ParentName(ContainerName);
    status.Name = RunKDS().LeafName(ContainerName);
    status.Position = 1;
    Thread.SyncProgress(status);
    return data;
}

std::unique_ptr<TProductSummaryData>
TProductSummaryReport::FetchProducts(TThreadedStatusDlg& Thread,
                                     const vcl::TStrings& ContainerNames) {
    auto merged = std::make_unique<TProductSummaryData>();
    merged->Names->Assign(ContainerNames);
    TStatusData status;
    status.Kind = skGatheringSummaryData;
    status.Max = ContainerNames.Count();
    Thread.SyncStart(status);
    for (int i = 0; i < ContainerNames.Count(); ++i) {
        const std::string name = ContainerNames.Strings(i);
        auto data = FetchContainer(name);
        data->FindEvents();
        PerObject->AddObject(name, data->Events.get());
        data->Events.release(); // the report's list owns it now
        data->Events = std::make_unique<TRecordList>();
        merged->Merge(*data);
        status.Context = TKDS::ParentName(name);
        status.Name = RunKDS().LeafName(RunKDS().RemoveTypes(name));
        status.Position = i + 1;
        Thread.SyncProgress(status);
    }
    return merged;
}

int TProductSummaryReport::LastHourInSeries() const {
    const TRollOver* series = Data ? Data->RollOver() : nullptr;
    if (!series)
        return -1;
    return std::min<int>(LastHour(), series->Count() - 1);
}

void TProductSummaryReport::Analyse() {
    Installed = Summary ? Summary->Installed : 0;
    InUse = Summary ? Summary->InUse : 0;
    Start = Data ? Data->FetchTime() : 0;
    int peak = 0;
    int overHours = 0;
    TPercFinder finder;
    const TRollOver* series = Data ? Data->RollOver() : nullptr;
    const int last = LastHourInSeries();
    for (int h = FirstHour(); h <= last; ++h)
        if (finder.Check(series->InUse().Items(h), series->Installed().Items(h), h, peak))
            ++overHours;
    const bool peakInSeries = series && peak < series->Count();
    PeakInstalled = peakInSeries ? series->Installed().Items(peak) : 0;
    PeakInUse = peakInSeries ? series->InUse().Items(peak) : 0;
    PeakTime = Data ? Data->HourTime(peak) : 0;
    OverPercent = Days == 0 ? 0.0L : static_cast<long double>(overHours) * 100 / (Days * 24);
}

bool TProductSummaryReport::HasUnlimited() const {
    const int last = LastHourInSeries();
    for (int h = FirstHour(); h <= last; ++h)
        if (Data->RollOver()->Installed().Items(h) == -1)
            return true;
    return false;
}

void TProductSummaryReport::NamesText(vcl::TStrings& Lines) const {
    Lines.Add(LoadText(txProduct));
    if (Data->Names->Count() > 0)
        Lines.Add("  " + ShortObjectName(Data->Names->Strings(0)));
    Lines.Add("");
    Lines.Add(LoadText(txContexts));
    for (int i = 0; i < Data->Names->Count(); ++i)
        Lines.Add("  " + TKDS::ParentName(Data->Names->Strings(i)));
    Lines.Add("");
}

void TProductSummaryReport::EventLines(vcl::TStrings& Lines, const TRecordList& Events,
                                       bool unlimited) const {
    const std::string format = LoadText(txEventLine);
    for (int i = Events.Count() - 1; i >= 0; --i) {
        const TOverageRecord& r = *Events.Records(i);
        if (r.Hour < FirstHour() || r.Hour > LastHour())
            continue;
        // Wrapping 32-bit difference: the figures of a file are not checked.
        const auto excess =
            unlimited ? 0
                      : static_cast<std::int32_t>(static_cast<std::uint32_t>(r.InUse) -
                                                  static_cast<std::uint32_t>(r.Installed));
        Lines.Add(vcl::Format(format, {FormatDateTimeLocal(r.When), r.InUse, r.Installed, excess}));
    }
}

void TProductSummaryReport::BuildSummaryLines(vcl::TStrings& Lines) {
    if (!Data || !Data->RollOver())
        throw vcl::EInvalidOperation(SNoUsageData);
    Analyse();
    const bool unlimited = HasUnlimited();
    // A control showing the lines shows them once, at the end, also when a
    // client error cuts the build short.
    Lines.BeginUpdate();
    struct UpdateBracket {
        vcl::TStrings& Lines;
        ~UpdateBracket() { Lines.EndUpdate(); }
    } bracket{Lines};
    Lines.Clear();
    Lines.Add(LoadText(txReportTitle));
    Lines.Add(vcl::Format(LoadText(txReportTaken), {FormatDateTimeLocal(Data->FetchTime())}));
    Lines.Add("");
    NamesText(Lines);

    const std::string usage = Limited(Installed)
                                  ? vcl::Format(" (%.1f%%)", {PercentOf(InUse, Installed)})
                                  : std::string();
    Lines.Add(vcl::Format(LoadText(txUsage), {usage}));
    Lines.Add(vcl::Format(LoadText(txInUse), {InUse}));
    Lines.Add(vcl::Format(LoadText(txInstalled), {InstalledText(Installed)}));
    Lines.Add("");
    Lines.Add(vcl::Format(LoadText(txPeriod), {FormatDateTimeLocal(Start - Offset - Days + 1),
                                               FormatDateTimeLocal(Start - Offset)}));
    if (OverPercent > 0)
        Lines.Add(vcl::Format(LoadText(txOverPercent), {OverPercent}));
    const std::string peak = Limited(PeakInstalled)
                                 ? vcl::Format("%.1f%% ", {PercentOf(PeakInUse, PeakInstalled)})
                                 : vcl::Format("%d ", {PeakInUse});
    Lines.Add(vcl::Format(LoadText(txPeak), {peak, FormatDateLocal(PeakTime)}));
    Lines.Add(vcl::Format("  " + LoadText(txInUse), {PeakInUse}));
    Lines.Add(vcl::Format("  " + LoadText(txInstalled), {InstalledText(PeakInstalled)}));
    if (unlimited && PeakInstalled != -1)
        Lines.Add("    " + LoadText(txUnlimitedHours));
    Lines.Add("");
    Lines.Add(LoadText(txEventsTitle));
    if (PerObject->Count() > 0)
        Lines.Add(LoadText(txMergedEvents));
    const std::string heading =
        vcl::Format(LoadText(txColumns), {LoadText(txColumnTime), LoadText(txColumnInUse),
                                          LoadText(txColumnInstalled), LoadText(txColumnExcess)});
    Lines.Add(heading);
    EventLines(Lines, *Data->Events, unlimited);
    for (int i = 0; i < PerObject->Count(); ++i) {
        Lines.Add("");
        Lines.Add(
            vcl::Format(LoadText(txObjectEvents), {RunKDS().RemoveTypes(PerObject->Strings(i))}));
        Lines.Add(heading);
        EventLines(Lines, *static_cast<const TRecordList*>(PerObject->Objects(i)), unlimited);
    }
}

// ---- the data file ----

std::unique_ptr<TProductSummaryReport>
TProductSummaryReport::CreateFromStream(std::uint16_t Days, std::uint16_t Offset,
                                        vcl::TStream& Stream) {
    auto report = std::make_unique<TProductSummaryReport>(Days, Offset);
    {
        vcl::TReader reader(Stream, kFilerBufferSize);
        report->ReadData(reader);
    }
    report->Data->FindEvents();
    return report;
}

void TProductSummaryReport::SaveToStream(vcl::TStream& Stream) const {
    // Nothing is written for a report that could not be read back.
    if (!Summary || !Data || !Data->RollOver())
        throw vcl::EInvalidOperation(SNoUsageData);
    Summary->CheckStorable();
    vcl::TWriter writer(Stream, kFilerBufferSize);
    WriteData(writer);
    writer.FlushBuffer();
}

void TProductSummaryReport::ReadData(vcl::TReader& Reader) {
    std::string magic;
    try {
        magic = Reader.ReadString();
    } catch (const vcl::Exception&) {
        throw vcl::Exception(LoadText(txNotAReportFile));
    }
    if (magic != kReportMagic)
        throw vcl::Exception(LoadText(txNotAReportFile));
    if (Reader.ReadInteger() != kReportVersion)
        throw vcl::Exception(LoadText(txWrongVersion));

    FOwnedSummary = CreateFromReader<TBriefSummary>(Reader);
    Summary = FOwnedSummary.get();
    Data = CreateFromReader<TProductSummaryData>(Reader);
    const std::int32_t m = Reader.ReadInteger();
    if (m < 0)
        throw vcl::EReadError(vcl::SInvalidProperty);
    // A name and a count take at least four bytes.
    Reader.CheckBytesLeft(std::int64_t(m) * 4);
    for (std::int32_t i = 0; i < m; ++i) {
        const std::string name = Reader.ReadString();
        auto events = TRecordList::CreateFromReader(Reader);
        PerObject->AddObject(name, events.get());
        events.release(); // owned through PerObject
    }
}

void TProductSummaryReport::WriteData(vcl::TWriter& Writer) const {
    Writer.WriteString(kReportMagic);
    Writer.WriteInteger(kReportVersion);
    Summary->WriteData(Writer);
    Data->WriteData(Writer);
    Writer.WriteInteger(PerObject->Count());
    for (int i = 0; i < PerObject->Count(); ++i) {
        Writer.WriteString(PerObject->Strings(i));
        static_cast<const TRecordList*>(PerObject->Objects(i))->WriteData(Writer);
    }
}

} // namespace kls
