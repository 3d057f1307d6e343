#pragma once
// Controls: a component with a Qt widget, a parent control, bounds,
// visibility, font and the click events; window controls add child
// controls, tab order, focus, key events and handlers for window messages
// by number (posted messages arrive there too).

#include "vcl/component.h"
#include "vcl/forms/export.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/types.h"
#include "win/types.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QEvent;
class QWidget;

namespace vcl {

class TWinControl;
class TForm;
class TPopupMenu;

using TKeyEvent = std::function<void(TObject* Sender, win::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Window messages the forms layer sends to message handlers itself.
constexpr win::UINT WM_SIZE = 0x0005;
constexpr win::UINT WM_LBUTTONDOWN = 0x0201;

struct TMessage {
    win::UINT Msg = 0;
    win::WPARAM WParam = 0;
    win::LPARAM LParam = 0;
    win::LRESULT Result = 0;
    // A handler that clears it lets the control's own processing go on.
    bool Handled = true;
};
using TMessageHandler = std::function<void(TMessage& Message)>;

class KLSVCLFORMS_EXPORT TControl : public TComponent {
    VCL_CLASS(TControl, TComponent)
public:
    ~TControl() override;

    // The control of a widget made by this layer, or nullptr.
    static TControl* FromWidget(const QWidget* widget);
    QWidget* Widget() const { return FWidget; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    // The outermost form the control stands on (itself for a form), or nullptr.
    TForm* ParentForm() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {Left(), Top(), Left() + Width(), Top() + Height()}; }
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    TPoint ClientToScreen(TPoint point) const;
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so are all its parents.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& text) { SetText(text); }
    virtual std::string GetText() const { return FText; }
    virtual void SetText(const std::string& text);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont& font) { FFont->Assign(font); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor color);

    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);

    virtual void Click();
    void Invalidate();
    void Repaint();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    // Takes ownership of the widget.
    TControl(TComponent* AOwner, QWidget* widget);

    // Every event of the widget passes here first (inside SafeCall); true
    // consumes it.
    virtual bool WidgetEvent(QEvent* event);
    virtual void FontChanged();
    void Notification(TComponent* component, TOperation operation) override;
    // The widget that child controls' widgets are put into.
    virtual QWidget* ContainerWidget() const { return FWidget; }
    void ApplyVisibility();
    virtual void Resized();

    std::string FText;
    // Mouse presses on a control without its own mouse handling end here
    // (a release inside is a click); interactive widgets clear it.
    bool FPlainMouse = true;
    bool FVisible = true;

private:
    friend class TWinControl;
    friend class ControlEventFilter;

    QPointer<QWidget> FWidget;
    TWinControl* FParent = nullptr;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FApplyingParentFont = false;
    TColor FColor = clBtnFace;
    bool FEnabled = true;
    std::string FHint;
    bool FShowHint = false;
    int FHelpContext = 0;
    TAlign FAlign = TAlign::alNone;
    TPopupMenu* FPopupMenu = nullptr;
};

class KLSVCLFORMS_EXPORT TWinControl : public TControl {
    VCL_CLASS(TWinControl, TControl)
public:
    ~TWinControl() override;

    // The window handle is the control's address; PostMessageA to it
    // reaches its message handlers on the main thread.
    win::HWND Handle() const { return const_cast<TWinControl*>(this); }
    bool HandleAllocated() const { return true; }
    // The live window control with that handle, or nullptr (main thread).
    static TWinControl* FromHandle(win::HWND handle);

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const;

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // The window controls below this one in their tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }

    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();

    // The handler for a message number; an empty one removes it.
    void SetMessageHandler(win::UINT msg, TMessageHandler handler);
    // Sends a message to the handler at once; returns its result.
    win::LRESULT Perform(win::UINT msg, win::WPARAM wParam = 0, win::LPARAM lParam = 0);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

protected:
    TWinControl(TComponent* AOwner, QWidget* widget);
    bool WidgetEvent(QEvent* event) override;
    void Resized() override;
    // Places the aligned child controls in the client area.
    void AlignControls();
    // Dispatches a message to its handler; true when one handled it.
    bool DispatchMessage(TMessage& message);
    // A child control came or went (notebooks keep their pages this way).
    virtual void ControlInserted(TControl* control) {}
    virtual void ControlRemoved(TControl* control) {}
    // Typed text as the key-press handler lets it in: each byte in turn
    // (a double-byte character byte by byte), as changed, without the ones
    // it drops. Text pasted into a control goes through here as typed.
    std::string KeyPressText(const std::string& bytes);
    // The widget that gets the keyboard focus (an inner one for compound controls).
    virtual QWidget* FocusWidget() const { return Widget(); }
    // A dialog key (Tab, Enter, Escape) that the control takes itself
    // instead of leaving it to the form.
    virtual bool WantsKey(int virtualKey) const { return false; }
    void ApplyTabOrder();
    void ApplyFocusPolicy();

private:
    friend class TControl;

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = true;
    bool FFocusKnown = false;
    bool FFocusable = false;
    bool FAligning = false;
    std::map<win::UINT, TMessageHandler> FMessageHandlers;
};

// A window control that paints itself on a canvas (OnPaint-style controls).
class KLSVCLFORMS_EXPORT TCustomControl : public TWinControl {
    VCL_CLASS(TCustomControl, TWinControl)
public:
    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    TCustomControl(TComponent* AOwner, QWidget* widget);
    ~TCustomControl() override;
    bool WidgetEvent(QEvent* event) override;
    // The canvas measures and draws with the control's font.
    void FontChanged() override;
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// Converts a Qt key to the virtual-key code of key events.
KLSVCLFORMS_EXPORT int VirtualKeyOf(int qtKey);

} // namespace vcl
