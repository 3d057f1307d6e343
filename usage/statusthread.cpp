#include "usage/statusthread.h"

#include "usage/productsummaryreport.h"

namespace kls {

TThreadedStatusDlg* TThreadedStatusDlg::Create(std::uint16_t Days, std::uint16_t Offset,
                                               const vcl::TList& Summaries,
                                               std::unique_ptr<TProductSummaryReport>& Report,
                                               std::exception_ptr& Failure, TStatusEvent OnStart,
                                               TStatusEvent OnProgress, TDoneEvent OnDone) {
    // Owned by itself: it frees itself when it ends.
    auto* thread =
        new TThreadedStatusDlg(Days, Offset, Summaries, Report, Failure, std::move(OnStart),
                               std::move(OnProgress), std::move(OnDone));
    thread->FreeOnTerminate = true;
    thread->Start();
    return thread;
}

TThreadedStatusDlg::TThreadedStatusDlg(std::uint16_t Days, std::uint16_t Offset,
                                       const vcl::TList& Summaries,
                                       std::unique_ptr<TProductSummaryReport>& Report,
                                       std::exception_ptr& Failure, TStatusEvent OnStart,
                                       TStatusEvent OnProgress, TDoneEvent OnDone)
    : vcl::TThread(true), Days(Days), Offset(Offset), Summaries(Summaries), Report(Report),
      Failure(Failure), OnStart(std::move(OnStart)), OnProgress(std::move(OnProgress)),
      OnDone(std::move(OnDone)) {}

TThreadedStatusDlg::~TThreadedStatusDlg() = default;

void TThreadedStatusDlg::Execute() {
    try {
        Report = TProductSummaryReport::CreateFromSummaries(*this, Days, Offset, Summaries);
    } catch (...) {
        Failure = std::current_exception();
    }
}

void TThreadedStatusDlg::DoTerminate() {
    if (OnDone)
        Synchronize([this] { OnDone(); });
}

void TThreadedStatusDlg::SyncStart(const TStatusData& Record) {
    Status = Record;
    if (OnStart)
        Synchronize([this] { OnStart(Status); });
}

void TThreadedStatusDlg::SyncProgress(const TStatusData& Record) {
    Status = Record;
    if (OnProgress)
        Synchronize([this] { OnProgress(Status); });
}

} // namespace kls
