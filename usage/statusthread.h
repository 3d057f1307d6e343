#pragma once
// The status thread: builds a report on a worker thread while the status
// window shows its progress, hands the report to the caller's variable,
// tells the window that it has finished, and frees itself.

#include "vcl/list.h"
#include "vcl/thread.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace kls {

class TProductSummaryReport;

enum TStatusKind : std::uint8_t { skGatheringSummaryData = 0, skCheckingOverage = 1 };

struct TStatusData {
    std::uint8_t Kind = skGatheringSummaryData;
    std::string Context; // empty in stage 1
    std::string Name;
    std::int32_t Max = 0;
    std::int32_t Position = 0;
};

using TStatusEvent = std::function<void(TStatusData& Status)>;
using TDoneEvent = std::function<void()>;

class TThreadedStatusDlg : public vcl::TThread {
public:
    // Starts the build of a report over Summaries (a list of TBriefSummary,
    // not owned) and returns at once; the thread frees itself when it ends.
    // When the build succeeds Report receives the report; when it fails
    // Failure receives its exception. Either is set before OnDone, which
    // runs on the main thread in both cases.
    static TThreadedStatusDlg* Create(std::uint16_t Days, std::uint16_t Offset,
                                      const vcl::TList& Summaries,
                                      std::unique_ptr<TProductSummaryReport>& Report,
                                      std::exception_ptr& Failure, TStatusEvent OnStart,
                                      TStatusEvent OnProgress, TDoneEvent OnDone);

    // Called by the build on the worker thread: the main thread runs
    // OnStart, respectively OnProgress, with a copy of Record, and the
    // worker waits for it. An exception there is raised again here.
    void SyncStart(const TStatusData& Record);
    void SyncProgress(const TStatusData& Record);

protected:
    void Execute() override;
    void DoTerminate() override;

private:
    TThreadedStatusDlg(std::uint16_t Days, std::uint16_t Offset, const vcl::TList& Summaries,
                       std::unique_ptr<TProductSummaryReport>& Report, std::exception_ptr& Failure,
                       TStatusEvent OnStart, TStatusEvent OnProgress, TDoneEvent OnDone);
    ~TThreadedStatusDlg() override;

    TStatusData Status;
    std::uint16_t Days;
    std::uint16_t Offset;
    const vcl::TList& Summaries;
    std::unique_ptr<TProductSummaryReport>& Report;
    std::exception_ptr& Failure;
    TStatusEvent OnStart;
    TStatusEvent OnProgress;
    TDoneEvent OnDone;
};

} // namespace kls
