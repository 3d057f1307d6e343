#pragma once
// The full hourly usage series of one licence product container, or the
// merged series of several, with the names it covers and its over-limit
// hours.

#include "usage/recordlist.h"
#include "usage/rollover.h"
#include "usage/streamable.h"
#include "vcl/stringlist.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kls {

class TThreadedStatusDlg;

class TProductSummaryData : public TStreamable {
public:
    TProductSummaryData();
    ~TProductSummaryData() override;

    // Create, then Fetch(Name); on success the typeless Name is added to
    // Names, on a failure there are no names and no series. Status, when
    // given, receives the fetch's status.
    static std::unique_ptr<TProductSummaryData> CreateFor(const std::string& Name,
                                                          std::int32_t* Status = nullptr);

    // Status 0 on success. A failure keeps the earlier series. A host that
    // reports more than kMaxHours entries gives its newest kMaxHours.
    std::int32_t Fetch(const std::string& Name);
    std::int32_t FetchSummary(const std::string& Name);

    // The later Start; Other's series added to ours (or cloned when we have
    // none). Names and events are not merged.
    void Merge(const TProductSummaryData& Other);

    // Fill Events with the over-limit hours, newest first, and give the
    // index of the first hour with the highest in-use figure (0 when none is
    // above 0). The second reports progress through the status thread.
    int FindEvents();
    int FindEventsWithProgress(TThreadedStatusDlg& Thread);

    double FetchTime() const;
    double HourTime(int Index) const;

    TRollOver* RollOver() const { return FRollOver.get(); }
    void SetOnChange(const TRollOverChange& Event);
    void NotifyAll();

    // Integer Start; integer n; n names; the series. A series is needed to
    // write (WriteData raises without one).
    void ReadData(vcl::TReader& Reader) override;
    void WriteData(vcl::TWriter& Writer) const override;

    std::unique_ptr<TRecordList> Events;
    TRollOverChange OnChange;
    std::unique_ptr<vcl::TStringList> Names;
    std::int32_t Start = 0; // UTC seconds of the fetch

private:
    // Replaces the series and Start and tells about it; an exception leaves
    // the data without a series.
    void TakeSeries(std::vector<std::int32_t> InUse, std::vector<std::int32_t> Installed);

    std::unique_ptr<TRollOver> FRollOver;
};

} // namespace kls
