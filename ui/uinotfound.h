#pragma once
// The window that lists the product containers a search found without a
// usable summary, and the window messages through which every search feeds
// it. All of them are posted on the user-interface thread.

#include "host/kit/DFMInDLL.h"
#include "vcl/forms/types.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {
class TBitmap;
class TCheckBox;
class TListBox;
class TMemo;
struct TMessage;
} // namespace vcl

namespace kls {

// wParam 0, lParam 0: empty the list (before a tree walk).
constexpr win::UINT UMClearNotFound = win::WM_USER + 8;
// To a progress dialog: wParam the summary's error code, lParam a name copy
// (NewNotFoundName); the dialog forwards it with ForwardNotFound.
constexpr win::UINT UMObjectError = win::WM_USER + 9;
// wParam the error code, lParam the name copy: add the object to the list.
constexpr win::UINT UMAddNotFound = win::WM_USER + 10;
// lParam the main window: the list lives inside it from then on.
constexpr win::UINT UMSetOwnerWindow = win::WM_USER + 11;
// wParam 0, lParam 0: the search has ended.
constexpr win::UINT UMSearchDone = win::WM_USER + 12;

// A zero-terminated copy of a full name that belongs to one message.
win::LPARAM NewNotFoundName(const std::string& fullName);
// The text of a message's name copy; the copy is released.
std::string TakeNotFoundName(win::LPARAM name);
// Posts UMObjectError with a copy of the name; a post that fails releases it.
bool PostObjectError(win::HWND window, std::int32_t code, const std::string& fullName);
// Passes a received UMObjectError on to the objects-not-found window as
// UMAddNotFound; without that window, or when the post fails, the name copy
// is released here.
bool ForwardNotFound(win::WPARAM code, win::LPARAM name);

// One entry of a list of product containers: the background in the brush the
// list box has chosen, the bitmap at left + 2 with purple transparent, the
// text at left + bitmap width + 6. The progress dialogs draw theirs alike.
void DrawProductItem(vcl::TListBox& listBox, int index, const vcl::TRect& rect,
                     const vcl::TBitmap& bitmap);

class TFormErrObectsNotFound : public TFormInDLL {
    VCL_CLASS(TFormErrObectsNotFound, TFormInDLL)
public:
    explicit TFormErrObectsNotFound(vcl::TComponent* AOwner);
    ~TFormErrObectsNotFound() override;

    void Create() override;

    bool SearchFinished() const { return FSearchFinished; }
    const vcl::TBitmap& ProductBitmap() const { return *FProductBitmap; }

    void ButtonCancelClick(vcl::TObject* Sender);
    void ListBoxDrawItem(vcl::TWinControl* Control, int Index, vcl::TRect Rect,
                         vcl::TOwnerDrawState State);
    void FormActivate(vcl::TObject* Sender);

private:
    void UMClearNotFoundMessage(vcl::TMessage& Message);
    void UMAddNotFoundMessage(vcl::TMessage& Message);
    void UMSetOwnerWindowMessage(vcl::TMessage& Message);
    void UMSearchDoneMessage(vcl::TMessage& Message);

    vcl::TListBox* ListBox() const;
    vcl::TCheckBox* CheckBoxHide() const;
    vcl::TMemo* MemoExplan() const;

    bool FSearchFinished = false;
    std::unique_ptr<vcl::TBitmap> FProductBitmap;
};

} // namespace kls
