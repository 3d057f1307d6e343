#pragma once
// The status window shown while the status thread builds a report: the
// product and context at work, the stage and its progress.

#include "host/kit/DFMInDLL.h"
#include "usage/statusthread.h"

#include <exception>
#include <memory>

namespace vcl {
class TLabel;
class TList;
class TProgressBar;
} // namespace vcl

namespace kls {

class TProductSummaryReport;

class TFormUIStatus : public TFormInDLL {
    VCL_CLASS(TFormUIStatus, TFormInDLL)
public:
    using TFormInDLL::TFormInDLL;

    // Reads the layout; only the introduction stays visible.
    void Create() override;

    // Starts the status thread and runs the window modally until the thread
    // has ended; returns the modal result.
    int Run(int Days, int Offset, const vcl::TList& List,
            std::unique_ptr<TProductSummaryReport>& Report, std::exception_ptr& Failure);

    void StartStage(const TStatusData& Status);
    void ShowProgress(const TStatusData& Status);
    // The thread has ended: the window may close now, and does.
    void ThreadDone();

private:
    void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);

    vcl::TLabel* LabelProduct = nullptr;
    vcl::TLabel* LabelProductName = nullptr;
    vcl::TLabel* LabelContext = nullptr;
    vcl::TLabel* LabelContextStr = nullptr;
    vcl::TLabel* LabelTmpSummData = nullptr;
    vcl::TLabel* LabelTmpCheckingOverage = nullptr;
    vcl::TProgressBar* ProgressBar = nullptr;

    // The status thread frees itself; the window only waits for its end.
    bool FThreadDone = false;
};

// The status window while RunStatusWindow runs, else none.
extern TFormUIStatus* StatusForm;

// Builds a report over List (TBriefSummary objects) behind the status
// window. Report receives the new report, or Failure the error that ended
// the build. Returns 1.
int RunStatusWindow(int Days, int Offset, const vcl::TList& List,
                    std::unique_ptr<TProductSummaryReport>& Report, std::exception_ptr& Failure);

// The status thread's callbacks; each does nothing without a status window.
void StatusStageCallback(TStatusData& Status);
void StatusProgressCallback(TStatusData& Status);
void StatusDoneCallback();

} // namespace kls
