/*
 * Keeps a modal window open while a status thread builds a usage report. RunStatusWindow creates
 * the form, Run starts the thread, and the thread's callbacks find the form through StatusForm. A
 * stage report sets the bar's range, progress reports fill in names and position, and the done
 * report lets the window close. The finished report or the error travels through the caller's
 * references, not through the window.
 */
#include "ui/uistatus.h"

#include "ui/scopedform.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"

#include <initializer_list>

namespace kls {

TFormUIStatus* StatusForm = nullptr;

void TFormUIStatus::Create() {
    TFormInDLL::Create();
    auto require = [this](const char* name) {
        return vcl::RequireComponent<vcl::TLabel>(this, name);
    };
    LabelProduct = require("LabelProduct");
    LabelProductName = require("LabelProductName");
    LabelContext = require("LabelContext");
    LabelContextStr = require("LabelContextStr");
    LabelTmpSummData = require("LabelTmpSummData");
    LabelTmpCheckingOverage = require("LabelTmpCheckingOverage");
    ProgressBar = vcl::RequireComponent<vcl::TProgressBar>(this, "ProgressBar");
    // The introduction stays as the layout shows it.
    require("LabelIntro");

    LabelProductName->SetCaption({});
    LabelContextStr->SetCaption({});
    // Hidden until the first progress report, so no empty captions or idle bar show while the
    // thread starts up.
    for (vcl::TControl* control : std::initializer_list<vcl::TControl*>{
             LabelProduct, LabelContext, LabelProductName, LabelContextStr, LabelTmpSummData,
             LabelTmpCheckingOverage, ProgressBar})
        control->Hide();
    // The callbacks and the hand-over of the report need the window until
    // the thread has ended, so the user cannot close it before.
    OnCloseQuery = [this](vcl::TObject* Sender, bool& CanClose) {
        FormCloseQuery(Sender, CanClose);
    };
}

int TFormUIStatus::Run(int Days, int Offset, const vcl::TList& List,
                       std::unique_ptr<TProductSummaryReport>& Report,
                       std::exception_ptr& Failure) {
    // Cleared before the thread starts; clearing it later could wipe out an early done report and
    // leave a window that refuses to close.
    FThreadDone = false;
    // Days and Offset have to lie within 0 to 65535, as the casts keep only the low 16 bits: 70000
    // would arrive as 4464.
    TThreadedStatusDlg::Create(static_cast<std::uint16_t>(Days), static_cast<std::uint16_t>(Offset),
                               List, Report, Failure, StatusStageCallback, StatusProgressCallback,
                               StatusDoneCallback);
    return ShowModal();
}

void TFormUIStatus::StartStage(const TStatusData& Status) {
    vcl::TLabel* caption = Status.Kind == skGatheringSummaryData ? LabelTmpSummData
                           : Status.Kind == skCheckingOverage    ? LabelTmpCheckingOverage
                                                                 : nullptr;
    // Both stage captions take the same place, 16 pixels above the top of the bar (a bar at 120
    // puts them at 104), so ShowProgress shows one and hides the other. Another kind of stage
    // moves neither.
    if (caption) {
        caption->SetTop(ProgressBar->Top() - 16);
        caption->SetLeft(ProgressBar->Left());
    }
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(Status.Max);
}

void TFormUIStatus::ShowProgress(const TStatusData& Status) {
    LabelProduct->Show();
    LabelProductName->Show();
    ProgressBar->Show();
    const bool hasContext = !Status.Context.empty();
    LabelContext->SetVisible(hasContext);
    LabelContextStr->SetVisible(hasContext);
    if (Status.Kind == skGatheringSummaryData) {
        LabelTmpSummData->Show();
        LabelTmpCheckingOverage->Hide();
    } else if (Status.Kind == skCheckingOverage) {
        LabelTmpSummData->Hide();
        LabelTmpCheckingOverage->Show();
    }
    LabelProductName->SetCaption(Status.Name);
    LabelContextStr->SetCaption(Status.Context);
    // The labels and the bar paint at the display's pace, not for every
    // report: painting each one made the thread wait for the display.
    ProgressBar->SetPosition(Status.Position);
}

void TFormUIStatus::ThreadDone() {
    // Set before Close, because closing asks FormCloseQuery, which refuses while the flag is
    // false.
    FThreadDone = true;
    Close();
}

void TFormUIStatus::FormCloseQuery(vcl::TObject*, bool& CanClose) {
    CanClose = FThreadDone;
}

int RunStatusWindow(int Days, int Offset, const vcl::TList& List,
                    std::unique_ptr<TProductSummaryReport>& Report, std::exception_ptr& Failure) {
    TScopedForm<TFormUIStatus> dialog(StatusForm);
    // The modal result is dropped: callers learn the outcome from Report and Failure. Both must
    // stay alive until Run returns, as the thread is given references to them.
    dialog->Run(Days, Offset, List, Report, Failure);
    return 1;
}

void StatusStageCallback(TStatusData& Status) {
    if (StatusForm)
        StatusForm->StartStage(Status);
}

void StatusProgressCallback(TStatusData& Status) {
    if (StatusForm)
        StatusForm->ShowProgress(Status);
}

void StatusDoneCallback() {
    if (StatusForm)
        StatusForm->ThreadDone();
}

} // namespace kls
