#include "ui/uinotfound.h"

#include "dirlib/kds.h"
#include "host/textids.h"
#include "host/texts.h"
#include "ui/runobjects.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messages.h"

#include <cstring>

namespace kls {

win::LPARAM NewNotFoundName(const std::string& fullName) {
    auto copy = std::make_unique<char[]>(fullName.size() + 1);
    std::memcpy(copy.get(), fullName.c_str(), fullName.size() + 1);
    return reinterpret_cast<win::LPARAM>(copy.release());
}

std::string TakeNotFoundName(win::LPARAM name) {
    std::unique_ptr<char[]> copy(reinterpret_cast<char*>(name));
    return copy ? std::string(copy.get()) : std::string();
}

bool PostObjectError(win::HWND window, std::int32_t code, const std::string& fullName) {
    const win::LPARAM name = NewNotFoundName(fullName);
    if (win::PostMessageA(window, UMObjectError, static_cast<win::WPARAM>(code), name))
        return true;
    TakeNotFoundName(name);
    return false;
}

bool ForwardNotFound(win::WPARAM code, win::LPARAM name) {
    if (FormErrObectsNotFound &&
        win::PostMessageA(FormErrObectsNotFound->Handle(), UMAddNotFound, code, name))
        return true;
    TakeNotFoundName(name);
    return false;
}

void DrawProductItem(vcl::TListBox& listBox, int index, const vcl::TRect& rect,
                     const vcl::TBitmap& bitmap) {
    vcl::TCanvas& canvas = *listBox.Canvas();
    canvas.FillRect(rect);
    if (!bitmap.Empty()) {
        const int left = rect.Left + 2;
        canvas.BrushCopy(
            vcl::Rect(left, rect.Top, left + bitmap.Width(), rect.Top + bitmap.Height()), &bitmap,
            vcl::Rect(0, 0, bitmap.Width(), bitmap.Height()), vcl::clPurple);
    }
    canvas.TextOut(rect.Left + bitmap.Width() + 6, rect.Top, listBox.Items()->Strings(index));
}

namespace {

void PublishNotFoundHandlers() {
    static const bool published = [] {
        vcl::PublishHandler("ButtonCancelClick", &TFormErrObectsNotFound::ButtonCancelClick);
        vcl::PublishHandler("ListBoxDrawItem", &TFormErrObectsNotFound::ListBoxDrawItem);
        vcl::PublishHandler("FormActivate", &TFormErrObectsNotFound::FormActivate);
        return true;
    }();
    (void)published;
}

} // namespace

TFormErrObectsNotFound::TFormErrObectsNotFound(vcl::TComponent* AOwner)
    : TFormInDLL(AOwner), FProductBitmap(std::make_unique<vcl::TBitmap>()) {}

TFormErrObectsNotFound::~TFormErrObectsNotFound() {
    BeforeDestruction();
}

void TFormErrObectsNotFound::Create() {
    PublishNotFoundHandlers();
    TFormInDLL::Create();
    CheckBoxHide()->SetChecked(false);
    FSearchFinished = false;
    // A module without the picture leaves it empty; entries are drawn without one.
    FProductBitmap->LoadFromResource(TextModule, "PRODUCTCONTAINER");

    SetMessageHandler(UMClearNotFound, [this](vcl::TMessage& m) { UMClearNotFoundMessage(m); });
    SetMessageHandler(UMAddNotFound, [this](vcl::TMessage& m) { UMAddNotFoundMessage(m); });
    SetMessageHandler(UMSetOwnerWindow, [this](vcl::TMessage& m) { UMSetOwnerWindowMessage(m); });
    SetMessageHandler(UMSearchDone, [this](vcl::TMessage& m) { UMSearchDoneMessage(m); });
}

vcl::TListBox* TFormErrObectsNotFound::ListBox() const {
    return vcl::RequireComponent<vcl::TListBox>(this, "ListBox");
}

vcl::TCheckBox* TFormErrObectsNotFound::CheckBoxHide() const {
    return vcl::RequireComponent<vcl::TCheckBox>(this, "CheckBoxHide");
}

vcl::TMemo* TFormErrObectsNotFound::MemoExplan() const {
    return vcl::RequireComponent<vcl::TMemo>(this, "MemoExplan");
}

void TFormErrObectsNotFound::UMClearNotFoundMessage(vcl::TMessage&) {
    ListBox()->Items()->Clear();
    CheckBoxHide()->SetEnabled(true);
    CheckBoxHide()->SetChecked(false);
}

void TFormErrObectsNotFound::UMAddNotFoundMessage(vcl::TMessage& Message) {
    // The copy is released before anything can fail; the error code is not shown.
    const std::string fullName = TakeNotFoundName(Message.LParam);
    if (FSearchFinished) {
        ListBox()->Items()->Clear();
        FSearchFinished = false;
    }
    ListBox()->Items()->Add(RunKDS().RemoveTypes(fullName));
    if (!CheckBoxHide()->Checked())
        SetVisibleDeferred(true);
}

void TFormErrObectsNotFound::UMSetOwnerWindowMessage(vcl::TMessage& Message) {
    // Only a live window control is taken as the parent.
    if (auto* owner = vcl::TWinControl::FromHandle(reinterpret_cast<win::HWND>(Message.LParam)))
        SetParent(owner);
}

void TFormErrObectsNotFound::UMSearchDoneMessage(vcl::TMessage&) {
    FSearchFinished = true;
    CheckBoxHide()->SetEnabled(false);
    if (ListBox()->Items()->Count() > 0)
        SetVisibleDeferred(true);
}

void TFormErrObectsNotFound::ButtonCancelClick(vcl::TObject*) {
    SetVisibleDeferred(false);
}

void TFormErrObectsNotFound::FormActivate(vcl::TObject*) {
    MemoExplan()->Lines()->Add(LoadText(txNoUsageDataExplanation));
}

void TFormErrObectsNotFound::ListBoxDrawItem(vcl::TWinControl*, int Index, vcl::TRect Rect,
                                             vcl::TOwnerDrawState) {
    DrawProductItem(*ListBox(), Index, Rect, *FProductBitmap);
}

} // namespace kls
