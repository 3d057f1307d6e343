#pragma once
// The usage report over a period of whole days for one or several licence
// product containers: their summed current figures, their merged hourly
// series, the over-limit hours of the merged series and of each container,
// the peak hour, the share of over-limit hours and the summary text. It is
// saved to and read from the report data file.

#include "usage/briefsummary.h"
#include "usage/productsummarydata.h"
#include "usage/streamable.h"
#include "vcl/list.h"
#include "vcl/stringlist.h"

#include <cstdint>
#include <memory>

namespace vcl {
class TStream;
}

namespace kls {

class TThreadedStatusDlg;

// The first value of every report data file.
inline constexpr const char* kReportMagic = "Kestrane Licensing Usage Data";
inline constexpr std::int32_t kReportVersion = 1;

class TProductSummaryReport : public TStreamable {
public:
    TProductSummaryReport(std::uint16_t Days = 1, std::uint16_t Offset = 0);
    ~TProductSummaryReport() override;

    // Builds the report on the status thread over a list of at least one
    // TBriefSummary (not owned). A container whose usage cannot be fetched
    // ends the build with the client error of its status.
    static std::unique_ptr<TProductSummaryReport> CreateFromSummaries(TThreadedStatusDlg& Thread,
                                                                      std::uint16_t Days,
                                                                      std::uint16_t Offset,
                                                                      const vcl::TList& Summaries);
    std::unique_ptr<TProductSummaryData> FetchProduct(TThreadedStatusDlg& Thread,
                                                      const std::string& ContainerName);
    // Fills PerObject with each container's over-limit hours.
    std::unique_ptr<TProductSummaryData> FetchProducts(TThreadedStatusDlg& Thread,
                                                       const vcl::TStrings& ContainerNames);

    // The data file. Loading refuses a file that is not a report (txNotAReportFile)
    // or of another version (txWrongVersion); filer errors pass on. A
    // report without a series, or with figures beyond the file's 32 bits,
    // cannot be saved.
    static std::unique_ptr<TProductSummaryReport>
    CreateFromStream(std::uint16_t Days, std::uint16_t Offset, vcl::TStream& Stream);
    void SaveToStream(vcl::TStream& Stream) const;

    // The window of the period: hour indices FirstHour (the end of the
    // period) to LastHour, clipped to the series where it is shorter.
    std::uint16_t FirstHour() const { return static_cast<std::uint16_t>(Offset * 24); }
    std::uint16_t LastHour() const { return static_cast<std::uint16_t>((Offset + Days - 1) * 24); }

    void Analyse();
    bool HasUnlimited() const;
    void BuildSummaryLines(vcl::TStrings& Lines);

    void ReadData(vcl::TReader& Reader) override;
    void WriteData(vcl::TWriter& Writer) const override;

    // The caller's summary for a report on one container, else the report's own.
    TBriefSummary* Summary = nullptr;
    // The summary's figures, 64-bit as it holds them.
    std::int64_t Installed = 0;
    std::int64_t InUse = 0;
    double Start = 0;
    long double OverPercent = 0;
    // Each entry a container's name with its own TRecordList (owned).
    std::unique_ptr<vcl::TStringList> PerObject;
    std::int32_t PeakInstalled = 0;
    std::int32_t PeakInUse = 0;
    double PeakTime = 0;
    std::uint16_t Days = 1;
    std::uint16_t Offset = 0;
    std::unique_ptr<TProductSummaryData> Data;

private:
    // The last hour of the window that the series holds; -1 when none.
    int LastHourInSeries() const;
    void NamesText(vcl::TStrings& Lines) const;
    void EventLines(vcl::TStrings& Lines, const TRecordList& Events, bool unlimited) const;

    std::unique_ptr<TBriefSummary> FOwnedSummary;
};

} // namespace kls
