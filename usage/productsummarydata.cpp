#include "usage/productsummarydata.h"

#include "dirlib/kds.h"
#include "dirlib/utctime.h"
#include "host/libinit.h"
#include "host/settings.h"
#include "usage/profilequery.h"
#include "usage/runkds.h"
#include "usage/statusthread.h"
#include "vcl/datetime.h"
#include "vcl/errors.h"

#include <algorithm>
#include <limits>

namespace kls {

TProductSummaryData::TProductSummaryData()
    : Events(std::make_unique<TRecordList>()), Names(std::make_unique<vcl::TStringList>()) {}

TProductSummaryData::~TProductSummaryData() {
    FreeListAndObjects(Names);
}

std::unique_ptr<TProductSummaryData> TProductSummaryData::CreateFor(const std::string& Name,
                                                                    std::int32_t* Status) {
    auto data = std::make_unique<TProductSummaryData>();
    const std::int32_t status = data->Fetch(Name);
    if (status == 0)
        data->Names->Add(RunKDS().RemoveTypes(Name));
    if (Status)
        *Status = status;
    return data;
}

void TProductSummaryData::TakeSeries(std::vector<std::int32_t> InUse,
                                     std::vector<std::int32_t> Installed) {
    // Hour indices are 16-bit: keep the newest hours that they can reach.
    const std::size_t kept = std::min<std::size_t>(InUse.size(), kMaxHours);
    InUse.resize(kept);
    Installed.resize(kept);
    Start = DateTimeToUTCSeconds(vcl::Now());
    FRollOver.reset();
    try {
        FRollOver = std::make_unique<TRollOver>(static_cast<std::int32_t>(kept * 4),
                                                std::move(InUse), std::move(Installed));
        FRollOver->SetOnChange(OnChange);
        NotifyAll();
    } catch (...) {
        // A fetch that fails here leaves no series behind.
        FRollOver.reset();
        throw;
    }
}

std::int32_t TProductSummaryData::Fetch(const std::string& Name) {
    const TPublisherProductVersion names(Name);
    auto answer = QueryProfile(TProfileTexts(GetLaunchTreeName(), Name, names));
    if (!answer)
        return FetchSummary(Name);
    if (answer->Status != 0)
        return answer->Status;
    TakeSeries(std::move(answer->InUse), std::move(answer->Installed));
    return 0;
}

std::int32_t TProductSummaryData::FetchSummary(const std::string& Name) {
    if (!UsageSummaryProc)
        return kNoUsageQuery;
    const TQueryText<kUsageFullNameSize> name(Name);
    std::int32_t count = 0;
    const std::int32_t status =
        UsageSummaryProc(name.c_str(), nullptr, &count, nullptr, nullptr, 0, nullptr, nullptr);
    if (status != 0)
        return status;
    if (count <= 0 || count > std::numeric_limits<std::int32_t>::max() / 4)
        return -1;
    try {
        std::vector<std::int32_t> inUse(static_cast<std::size_t>(count));
        std::vector<std::int32_t> installed(inUse.size());
        if (UsageSummaryProc(name.c_str(), nullptr, nullptr, inUse.data(), installed.data(),
                             count * 4, nullptr, nullptr) != 0)
            return -1;
        TakeSeries(std::move(inUse), std::move(installed));
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

void TProductSummaryData::Merge(const TProductSummaryData& Other) {
    Start = std::max(Start, Other.Start);
    if (!Other.FRollOver)
        return;
    if (!FRollOver)
        FRollOver = Other.FRollOver->Clone();
    else
        FRollOver->Add(*Other.FRollOver);
}

namespace {

// Runs the event search, calling `afterHour(i)` after each hour.
template <class AfterHour>
int FindOverLimitHours(const TProductSummaryData& data, TRecordList& events, AfterHour afterHour) {
    events.Clear();
    int peak = 0;
    TRollOver* series = data.RollOver();
    if (!series)
        return peak;
    TPercFinder finder;
    const int count = series->Count();
    for (int i = 0; i < count; ++i) {
        const std::int32_t inUse = series->InUse().Items(i);
        const std::int32_t installed = series->Installed().Items(i);
        if (finder.Check(inUse, installed, i, peak))
            events.Add(std::make_unique<TOverageRecord>(
                TOverageRecord{installed, inUse, data.HourTime(i), i}));
        afterHour(i);
    }
    return peak;
}

} // namespace

int TProductSummaryData::FindEvents() {
    return FindOverLimitHours(*this, *Events, [](int) {});
}

int TProductSummaryData::FindEventsWithProgress(TThreadedStatusDlg& Thread) {
    TStatusData status;
    status.Kind = skCheckingOverage;
    status.Max = FRollOver ? FRollOver->Count() : 0;
    Thread.SyncStart(status);
    return FindOverLimitHours(*this, *Events, [&](int i) {
        // The name is the same for every hour: work it out once.
        if (i == 0 && Names->Count() > 0)
            status.Name = RunKDS().LeafName(RunKDS().RemoveTypes(Names->Strings(0)));
        status.Position = i + 1;
        Thread.SyncProgress(status);
    });
}

double TProductSummaryData::FetchTime() const {
    return UTCSecondsToDateTime(Start);
}

double TProductSummaryData::HourTime(int Index) const {
    // One hour as an 80-bit constant, as the platform computes it.
    constexpr long double kHour = 1.0L / 24;
    return static_cast<double>(static_cast<long double>(FetchTime()) - Index * kHour);
}

void TProductSummaryData::SetOnChange(const TRollOverChange& Event) {
    OnChange = Event;
    if (FRollOver)
        FRollOver->SetOnChange(Event);
}

void TProductSummaryData::NotifyAll() {
    if (FRollOver && FRollOver->OnChange())
        FRollOver->OnChange()(this, -1);
}

void TProductSummaryData::ReadData(vcl::TReader& Reader) {
    Start = Reader.ReadInteger();
    const std::int32_t n = Reader.ReadInteger();
    if (n < 0)
        throw vcl::EReadError(vcl::SInvalidProperty);
    // Each name takes at least two bytes.
    Reader.CheckBytesLeft(std::int64_t(n) * 2);
    for (std::int32_t i = 0; i < n; ++i)
        Names->Add(RunKDS().RemoveTypes(Reader.ReadString()));
    FRollOver = CreateFromReader<TRollOver>(Reader);
    FRollOver->SetOnChange(OnChange);
}

void TProductSummaryData::WriteData(vcl::TWriter& Writer) const {
    if (!FRollOver)
        throw vcl::EInvalidOperation("No usage data to write");
    Writer.WriteInteger(Start);
    Writer.WriteInteger(Names->Count());
    for (int i = 0; i < Names->Count(); ++i)
        Writer.WriteString(Names->Strings(i));
    FRollOver->WriteData(Writer);
}

} // namespace kls
