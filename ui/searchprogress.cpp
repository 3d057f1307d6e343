/*
 * Runs the dialog side of a product search and keeps it open until every failed object it has
 * posted to itself has been passed on. ReportObject lists a match, or posts its error back to this
 * window and counts it; UMObjectErrorMessage forwards the error and counts down. SearchDone and
 * the last of these messages may come in either order, and the later one calls FinishSearch.
 * BeginSearch must come first, as it raises the flag that blocks closing.
 */
#include "ui/searchprogress.h"

#include "dirlib/kds.h"
#include "discovery/founddata.h"
#include "host/textids.h"
#include "ui/runobjects.h"
#include "ui/toolmessage.h"
#include "ui/uinotfound.h"
#include "usage/briefsummary.h"
#include "usage/runkds.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/controls.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"
#include "win/messages.h"

#include <cstdint>

namespace kls {
namespace {

void PublishHandlers() {
    // Runs once per process, on the first Create.
    static const bool published = [] {
        using F = TFormSearchProgress;
        vcl::PublishHandler("ButtonCancelClick", &F::ButtonCancelClick);
        vcl::PublishHandler("ListBoxDrawItem", &F::ListBoxDrawItem);
        return true;
    }();
    (void)published;
}

} // namespace

TFormSearchProgress::TFormSearchProgress(vcl::TComponent* AOwner) : TFormInDLL(AOwner) {}

TFormSearchProgress::~TFormSearchProgress() {
    BeforeDestruction();
}

void TFormSearchProgress::Create() {
    PublishHandlers();
    TFormInDLL::Create();
    FListBox = vcl::RequireComponent<vcl::TListBox>(this, "ListBox");
    FButtonCancel = vcl::RequireComponent<vcl::TButton>(this, "ButtonCancel");
    FParts.Create(*this, "PRODUCTCONTAINER");
    SetMessageHandler(UMObjectError,
                      [this](vcl::TMessage& Message) { UMObjectErrorMessage(Message); });
    OnCloseQuery = [this](vcl::TObject*, bool& CanClose) { CanClose = !FSearching; };
}

void TFormSearchProgress::BeginSearch() {
    FCancelRequested = false;
    FSearching = true;
    FDonePending = false;
    FParts.HideStopping();
}

void TFormSearchProgress::SearchDone() {
    FDonePending = true;
    if (FPendingObjectErrors == 0)
        FinishSearch();
}

void TFormSearchProgress::FinishSearch() {
    FDonePending = false;
    FSearching = false;
    if (FormErrObectsNotFound)
        win::PostMessageA(FormErrObectsNotFound->Handle(), UMSearchDone, 0, 0);
    SetModalResult(vcl::mrOk);
}

void TFormSearchProgress::ReportObject(TFoundData& Found) {
    // Takes ownership, so the error path frees the summary on return; a match without a summary is
    // dropped.
    std::unique_ptr<TBriefSummary> summary(Found.Summary);
    if (!summary)
        return;
    if (summary->ErrorCode == 0) {
        (void)summary.release(); // the product list's, or the add callback's
        FListBox->Items()->Add(RunKDS().RemoveTypes(Found.FullName));
        return;
    }
    // Counted only when the post succeeds; a count for a message that never comes would keep
    // FinishSearch from running.
    if (PostObjectError(Handle(), summary->ErrorCode, Found.FullName))
        ++FPendingObjectErrors;
}

void TFormSearchProgress::UMObjectErrorMessage(vcl::TMessage& Message) {
    ForwardNotFound(Message.WParam, Message.LParam);
    // Stops at 0, since a negative count would never meet the == 0 tests.
    if (FPendingObjectErrors > 0)
        --FPendingObjectErrors;
    if (FDonePending && FPendingObjectErrors == 0)
        FinishSearch();
}

void TFormSearchProgress::ButtonCancelClick(vcl::TObject*) {
    if (ShowToolMessage(Handle(), txStopSearchQuestion, win::MB_YESNO) != win::IDYES)
        return;
    FParts.ShowStopping();
    FButtonCancel->SetEnabled(false);
    // Only raises the flag; the dialog stays open until SearchDone reports the end.
    FCancelRequested = true;
}

void TFormSearchProgress::ListBoxDrawItem(vcl::TWinControl*, int Index, vcl::TRect Rect,
                                          vcl::TOwnerDrawState) {
    DrawProductItem(*FListBox, Index, Rect, FParts.Bitmap());
}

} // namespace kls
