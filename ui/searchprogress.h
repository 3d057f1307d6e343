#pragma once
// What the two progress dialogs of a product search share: the found list
// drawn behind the product container bitmap, the running animation, the stop
// question and its flag, the hand-over of failed objects to the
// objects-not-found window, and the end of the modal run when the search
// thread reports its end. The dialog cannot be closed before that report:
// the thread's callbacks need it until then.

#include "host/kit/DFMInDLL.h"
#include "ui/progressparts.h"
#include "vcl/forms/types.h"

#include <atomic>

namespace vcl {
class TBitmap;
class TButton;
class TListBox;
struct TMessage;
} // namespace vcl

namespace kls {

class TFoundData;

class TFormSearchProgress : public TFormInDLL {
    VCL_CLASS(TFormSearchProgress, TFormInDLL)
public:
    explicit TFormSearchProgress(vcl::TComponent* AOwner);
    ~TFormSearchProgress() override;

    // Reads the layout, loads the bitmap and starts the animation; raises
    // "Cannot open AVI" when the clip is missing.
    void Create() override;

    // Read by the search thread's cancel query, on the thread's side.
    bool CancelRequested() const { return FCancelRequested.load(); }
    const vcl::TBitmap& ProductBitmap() const { return FParts.Bitmap(); }

    // The search thread has ended: once the failed objects posted so far
    // have been passed on, tells the objects-not-found window and ends the
    // modal run with 1.
    void SearchDone();

    void ButtonCancelClick(vcl::TObject* Sender);
    void ListBoxDrawItem(vcl::TWinControl* Control, int Index, vcl::TRect Rect,
                         vcl::TOwnerDrawState State);

protected:
    // Before the thread starts: no stop asked for, the label hidden.
    void BeginSearch();
    // A matched object: listed when its summary is usable, otherwise passed
    // to the objects-not-found window and its summary freed.
    void ReportObject(TFoundData& Found);

private:
    void UMObjectErrorMessage(vcl::TMessage& Message);
    void FinishSearch();

    vcl::TListBox* FListBox = nullptr;
    vcl::TButton* FButtonCancel = nullptr;
    TProgressParts FParts;
    std::atomic<bool> FCancelRequested = false;
    bool FSearching = false;
    // Failed objects posted to this dialog and not yet passed on; the end
    // waits for them, so that none is lost with the dialog.
    int FPendingObjectErrors = 0;
    bool FDonePending = false;
};

} // namespace kls
