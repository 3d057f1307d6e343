/*
 * Ties each control to a Qt widget: a filter on the widget hands its events to the control's
 * virtual WidgetEvent, which turns them into event handlers and numbered window messages, and
 * whose result decides whether Qt still delivers the event. A parent lists its children twice,
 * once as controls and once in tab order, and SetParent and the destructors keep both lists in
 * step with Qt's widget tree. Changes of size, alignment or visibility go up to the parent's
 * AlignControls, while font changes go down to children that follow their parent. A mutex-guarded
 * set of live window controls lets a handle be checked before it is used.
 */
#include "vcl/forms/controls.h"

#include "vcl/errors.h"
#include "vcl/forms/dispatch.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/private.h"
#include "win/codepage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <mutex>
#include <set>

namespace vcl {

namespace {

// Name of the dynamic property that holds a widget's TControl pointer; it is set in the
// constructor, read by FromWidget and cleared before the widget is deleted.
constexpr const char* kControlProperty = "vclControl";

// Guards liveWindows. As a function-local static it exists from its first use, whatever the order
// of static initialisation.
std::mutex& windowsMutex() {
    static std::mutex mutex;
    return mutex;
}

// The window controls whose destructor has not begun, to be touched only under windowsMutex.
// Handles are looked up here by address and not dereferenced until found.
std::set<const TWinControl*>& liveWindows() {
    static std::set<const TWinControl*> windows;
    return windows;
}

TShiftState shiftOf(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

// The keys a dialog takes from its controls: Tab and Shift+Tab, Enter and
// Escape without Shift, Ctrl or Alt.
bool IsDialogKey(int vk, Qt::KeyboardModifiers modifiers) {
    // Enter on the number pad carries KeypadModifier, which would otherwise fail the comparison
    // with NoModifier below.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    switch (vk) {
    case VK_TAB:
        return !(held & (Qt::ControlModifier | Qt::AltModifier));
    case VK_RETURN:
    case VK_ESCAPE:
        return held == Qt::NoModifier;
    default:
        return false;
    }
}

// Removes every occurrence and does nothing when there is none. Items are compared as untyped
// addresses, because ~TControl can no longer cast itself to TWinControl; this needs both classes
// to share one address, as they do with single inheritance.
template <class T> void eraseFrom(std::vector<T*>& list, const void* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

// Qt's codes for digits and capital letters equal the virtual-key codes and pass unchanged; F keys
// are shifted, so Key_F5 gives VK_F1 + 4. A result of 0 means no mapping, and WidgetEvent then
// calls neither OnKeyDown nor OnKeyUp.
int VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; mapping it to VK_TAB lets the dialog-key test
    // cover both directions.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    default:
        return 0;
    }
}

// --- event filter ----------------------------------------------------------

ControlEventFilter::ControlEventFilter(TControl* control, QObject* parent, bool mouseOnly)
    : QObject(parent), FControl(control), FMouseOnly(mouseOnly) {}

bool ControlEventFilter::eventFilter(QObject* watched, QEvent* event) {
    TControl* control = FControl;
    // Once destruction has begun the derived parts may be gone, so the virtual call below must not
    // be made.
    if (!control || control->IsDestroying())
        return false;
    if (FMouseOnly && event->type() != QEvent::MouseButtonPress)
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // A key that a child control let pass on is not this control's.
        QWidget* focus = QApplication::focusWidget();
        auto* self = qobject_cast<QWidget*>(watched);
        // Qt offers an ignored key event to the parent widget next, where that parent's filter
        // sees it too. Without this test one key press could fire OnKeyDown on several ancestors
        // in turn.
        if (focus && self && focus != self && self->isAncestorOf(focus))
            return false;
    }
    // Stays false if WidgetEvent throws before returning, so such an event does not count as
    // consumed.
    bool consumed = false;
    auto handle = [&] { consumed = control->WidgetEvent(event); };
    if (event->type() == QEvent::Paint)
        PaintCall(control, handle);
    else
        SafeCall(control, handle);
    return consumed;
}

// The filter is a Qt child of the widget and is freed with it, so no caller has to keep it.
void WatchWidget(TControl* control, QWidget* widget, bool mouseOnly) {
    widget->installEventFilter(new ControlEventFilter(control, widget, mouseOnly));
}

// --- TControl --------------------------------------------------------------

TControl::TControl(TComponent* AOwner, QWidget* widget)
    : TComponent(AOwner), FWidget(widget), FFont(std::make_unique<TFont>()) {
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    // Closing a window must not free the widget, which belongs to the control and is deleted in
    // its destructor.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    WatchWidget(this, widget);
    // A font change from outside ends the link to the parent's font. Copies of the parent's font
    // set FApplyingParentFont around the assignment so that the link survives them.
    FFont->OnChange = [this](TObject*) {
        if (!FApplyingParentFont)
            FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    Destroying();
    DestroyComponents();
    SetPopupMenu(nullptr);
    // The lists are updated before ControlRemoved runs, so the hook no longer finds this control
    // in them. A parent that is itself being destroyed is not called, since its override may
    // already be gone.
    if (FParent) {
        eraseFrom(FParent->FControls, this);
        eraseFrom(FParent->FTabList, this);
        if (!FParent->IsDestroying())
            FParent->ControlRemoved(this);
        FParent = nullptr;
    }
    // FWidget is a QPointer and is null if Qt has already deleted the widget along with its parent
    // widget. The property is cleared first so that FromWidget cannot return this control while
    // the widget is torn down.
    if (FWidget) {
        FWidget->setProperty(kControlProperty, QVariant());
        delete FWidget.data();
    }
}

// Climbs from the given widget, so an inner widget of a compound control yields the nearest
// enclosing control. The property holds a TControl pointer stored as void*, so it must be cast
// back to exactly that type.
TControl* TControl::FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(kControlProperty);
        if (v.isValid())
            return static_cast<TControl*>(v.value<void*>());
    }
    return nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    // QWidget::setParent moves the widget to the origin and hides it, so the geometry is saved
    // here and restored later, and ApplyVisibility has to follow.
    const QRect geometry = FWidget ? FWidget->geometry() : QRect();
    if (TWinControl* old = FParent) {
        eraseFrom(old->FControls, this);
        eraseFrom(old->FTabList, this);
        FParent = nullptr;
        old->ControlRemoved(this);
    }
    FParent = parent;
    if (!FWidget)
        return;
    if (parent) {
        parent->FControls.push_back(this);
        if (auto* win = dynamic_cast<TWinControl*>(this))
            parent->FTabList.push_back(win);
        FWidget->setParent(parent->ContainerWidget());
        FWidget->setGeometry(geometry);
        if (FParentFont) {
            // Keeps the OnChange handler from taking this copy for a font of the control's own and
            // clearing FParentFont.
            FApplyingParentFont = true;
            FFont->Assign(*parent->Font());
            FApplyingParentFont = false;
        }
        ApplyVisibility();
        // Has to wait until the widget has its new parent, because only widgets in the same window
        // are chained. A new window control stands last in the tab order.
        parent->ApplyTabOrder();
        if (FAlign != TAlign::alNone)
            parent->AlignControls();
        parent->ControlInserted(this);
    } else {
        FWidget->setParent(nullptr);
        FWidget->setGeometry(geometry);
        ApplyVisibility();
    }
}

// The top of the parent chain, when it is a form: a control on a form that
// lives inside another form's control belongs to the outer form.
TForm* TControl::ParentForm() const {
    const TControl* top = this;
    while (top->FParent)
        top = top->FParent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

// Position and size are kept in the Qt widget alone; without a widget all four read as 0.
int TControl::Left() const {
    return FWidget ? FWidget->x() : 0;
}
int TControl::Top() const {
    return FWidget ? FWidget->y() : 0;
}
int TControl::Width() const {
    return FWidget ? FWidget->width() : 0;
}
int TControl::Height() const {
    return FWidget ? FWidget->height() : 0;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (!FWidget)
        return;
    const QSize before = FWidget->size();
    // Negative sizes become 0; AlignControls can ask for them when the aligned children need more
    // room than there is.
    width = std::max(0, width);
    height = std::max(0, height);
    // For a window, move() places the outer frame and setGeometry() the area inside it. Since Left
    // and Top read x() and y(), which include the frame, move() is the one that matches them.
    if (FWidget->isWindow()) {
        FWidget->move(left, top);
        FWidget->resize(width, height);
    } else {
        FWidget->setGeometry(left, top, width, height);
    }
    // A hidden widget gets its resize event only when shown; layouts need
    // the new size at once.
    if (FWidget->size() != before && !FWidget->isVisible())
        Resized();
    // An aligned control cannot keep arbitrary bounds; the parent puts it back in its place. When
    // the parent's AlignControls made this call, its FAligning flag ends the recursion.
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

int TControl::ClientWidth() const {
    QWidget* w = ContainerWidget();
    return w ? w->width() : 0;
}

int TControl::ClientHeight() const {
    QWidget* w = ContainerWidget();
    return w ? w->height() : 0;
}

// Adds the wanted change to the outer width: with a width of 200 and a client width of 190, asking
// for 300 sets 200 + 300 - 190 = 310.
void TControl::SetClientWidth(int value) {
    SetWidth(Width() + value - ClientWidth());
}
void TControl::SetClientHeight(int value) {
    SetHeight(Height() + value - ClientHeight());
}

TPoint TControl::ClientToScreen(TPoint point) const {
    QWidget* w = ContainerWidget();
    if (!w)
        return point;
    QPoint p = w->mapToGlobal(QPoint(point.X, point.Y));
    return {p.x(), p.y()};
}

void TControl::SetAlign(TAlign align) {
    FAlign = align;
    // Runs for alNone too, because a control that stops being aligned frees its space for the
    // others.
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    FVisible = visible;
    ApplyVisibility();
    // Hidden children take no space in AlignControls, so showing or hiding one moves its aligned
    // siblings.
    if (FParent && FAlign != TAlign::alNone)
        FParent->AlignControls();
}

void TControl::ApplyVisibility() {
    // A widget without a parent is a top-level window, and showing it here would make a detached
    // control pop up by itself. FVisible keeps the wish until SetParent applies it.
    if (FWidget && FWidget->parentWidget())
        FWidget->setVisible(FVisible);
}

// Checks the FVisible flags up the chain, then asks Qt only about the topmost widget, which has to
// be really shown.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->FParent) {
        if (!c->FVisible)
            return false;
        if (!c->FParent)
            return c->FWidget && c->FWidget->isVisible();
    }
    return false;
}

void TControl::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (FWidget)
        FWidget->setEnabled(enabled);
}

void TControl::SetText(const std::string& text) {
    FText = text;
}

void TControl::SetHint(const std::string& hint) {
    FHint = hint;
    // The tooltip holds its own copy of the text, so it is set again.
    SetShowHint(FShowHint);
}

void TControl::SetShowHint(bool show) {
    FShowHint = show;
    if (FWidget)
        FWidget->setToolTip(show ? win::ToQString(FHint) : QString());
}

void TControl::SetParentFont(bool value) {
    FParentFont = value;
    if (value && FParent) {
        FApplyingParentFont = true;
        FFont->Assign(*FParent->Font());
        FApplyingParentFont = false;
    }
}

void TControl::FontChanged() {
    if (FWidget)
        FWidget->setFont(FFont->ToQFont());
    // Each child that follows its parent gets a copy, and its own OnChange repeats this one level
    // down. The walk stops at children with a font of their own.
    if (auto* win = dynamic_cast<TWinControl*>(this))
        for (TControl* child : win->FControls)
            if (child->FParentFont) {
                child->FApplyingParentFont = true;
                child->FFont->Assign(*FFont);
                child->FApplyingParentFont = false;
            }
}

void TControl::SetColor(TColor color) {
    FColor = color;
    if (!FWidget)
        return;
    QPalette palette = FWidget->palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    // Base is the background of text entry and list widgets, Window that of the others. Child
    // widgets do not fill their background by default, hence the auto-fill.
    palette.setColor(QPalette::Base, ColorToQColor(color));
    FWidget->setPalette(palette);
    FWidget->setAutoFillBackground(true);
}

// The free notification makes a menu that is destroyed first report to Notification, which clears
// the pointer; without it FPopupMenu would dangle.
void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
}

// Called directly, a handler's exception reaches the caller; from Qt it
// arrives inside the event filter's SafeCall.
void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::Invalidate() {
    if (FWidget)
        FWidget->update();
}

void TControl::Repaint() {
    if (FWidget)
        FWidget->repaint();
}

void TControl::Resized() {}

bool TControl::WidgetEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        Resized();
        return false;
    case QEvent::MouseButtonPress:
        return FPlainMouse;
    case QEvent::MouseButtonRelease:
        if (FPlainMouse) {
            auto* e = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the widget that took the press, even when the pointer has
            // left it. The test lets a user cancel a click by dragging away.
            if (e->button() == Qt::LeftButton && FWidget->rect().contains(e->position().toPoint()))
                Click();
            return true;
        }
        return false;
    // Qt sends press, release, double-click, release, so a plain control gets Click before
    // OnDblClick and again on the last release.
    case QEvent::MouseButtonDblClick:
        Fire(this, OnDblClick, this);
        return FPlainMouse;
    case QEvent::ContextMenu:
        if (FPopupMenu) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            FPopupMenu->Popup(e->globalPos().x(), e->globalPos().y());
            return true;
        }
        // Without a menu the event goes on, and if the widget ignores it Qt offers it to the
        // parent widget, whose control may have one.
        return false;
    default:
        return false;
    }
}

// --- TWinControl -----------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {
    std::lock_guard lock(windowsMutex());
    liveWindows().insert(this);
}

TWinControl::~TWinControl() {
    {
        // Leaving the set comes before any teardown, so PostToWindow either finishes with the
        // control intact or no longer finds it. Qt drops events still pending for a deleted
        // widget.
        std::lock_guard lock(windowsMutex());
        liveWindows().erase(this);
    }
    // ~TControl makes the same two calls, but by then FControls and FTabList no longer exist, and
    // the destructors of owned child controls still erase themselves from those lists.
    Destroying();
    DestroyComponents();
    // Child controls that belong to another owner go with their parent.
    while (!FControls.empty())
        delete FControls.back();
}

TWinControl* TWinControl::FromHandle(win::HWND handle) {
    std::lock_guard lock(windowsMutex());
    auto* candidate = static_cast<const TWinControl*>(handle);
    return liveWindows().count(candidate) ? const_cast<TWinControl*>(candidate) : nullptr;
}

bool PostToWindow(win::HWND window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    // Under the lock: a window is only freed after it has left the set.
    std::lock_guard lock(windowsMutex());
    auto* control = static_cast<const TWinControl*>(window);
    if (!liveWindows().count(control) || !control->Widget())
        return false;
    // postEvent may be called from any thread and takes ownership of the event. The handler runs
    // later, from the event loop, so it never runs under this lock.
    QCoreApplication::postEvent(control->Widget(), new PostedMessageEvent(msg, wParam, lParam));
    return true;
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return FControls[static_cast<std::size_t>(index)];
}

int TWinControl::TabOrder() const {
    if (!Parent())
        return -1;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    TWinControl* parent = Parent();
    if (!parent)
        return;
    auto& list = parent->FTabList;
    // Taking the control out first makes the order count among its siblings: in A, B, C, moving A
    // to 5 leaves B, C, clamps to 2 and gives B, C, A.
    eraseFrom(list, this);
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    parent->ApplyTabOrder();
}

// Chains each focusable widget to the one before it. Controls that take no focus are passed over
// without breaking the chain: with A, B, C and an unfocusable B, A is linked to C.
void TWinControl::ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (TWinControl* c : FTabList) {
        QWidget* w = c->FocusWidget();
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous && previous->window() == w->window())
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void TWinControl::SetTabStop(bool value) {
    FTabStop = value;
    ApplyFocusPolicy();
}

void TWinControl::ApplyFocusPolicy() {
    QWidget* w = FocusWidget();
    if (!w)
        return;
    if (!FFocusKnown) {
        // Asked once, while the widget still has its own policy. The code below can set NoFocus
        // itself, and reading that back later would make the control unfocusable for good.
        FFocusable = w->focusPolicy() != Qt::NoFocus;
        FFocusKnown = true;
    }
    if (!FFocusable)
        return;
    // Focus on a click is part of the left button's own processing, which a
    // WM_LBUTTONDOWN handler replaces.
    const bool clickFocus = !FMessageHandlers.count(WM_LBUTTONDOWN);
    w->setFocusPolicy(FTabStop ? (clickFocus ? Qt::StrongFocus : Qt::TabFocus)
                               : (clickFocus ? Qt::ClickFocus : Qt::NoFocus));
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const {
    QWidget* w = FocusWidget();
    return w && w->hasFocus();
}

void TWinControl::SetFocus() {
    if (TForm* form = ParentForm())
        form->SetActiveControl(this);
    if (QWidget* w = FocusWidget())
        w->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetMessageHandler(win::UINT msg, TMessageHandler handler) {
    if (handler)
        FMessageHandlers[msg] = std::move(handler);
    else
        FMessageHandlers.erase(msg);
    // The focus policy depends on whether this handler exists, so it is worked out again.
    if (msg == WM_LBUTTONDOWN)
        ApplyFocusPolicy();
}

// Callers start with Handled set, so a handler has to clear it to let normal processing go on.
// Without a handler the result is false and the message is unchanged.
bool TWinControl::DispatchMessage(TMessage& message) {
    auto it = FMessageHandlers.find(message.Msg);
    if (it == FMessageHandlers.end())
        return false;
    TMessageHandler handler = it->second; // may replace itself
    handler(message);
    return message.Handled;
}

win::LRESULT TWinControl::Perform(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0, true};
    DispatchMessage(message);
    return message.Result;
}

void TWinControl::Resized() {
    if (IsDestroying())
        return;
    // Children are placed before WM_SIZE goes out, so its handler sees the new layout. The message
    // carries no size; the handler has to ask the control.
    AlignControls();
    TMessage message{WM_SIZE, 0, 0, 0, true};
    DispatchMessage(message);
}

void TWinControl::AlignControls() {
    // SetBounds on an aligned child calls back into this method, and the flag stops that.
    if (FAligning)
        return;
    FAligning = true;
    // The part of the client area still free; each placed child cuts its strip off. In 200 by 100,
    // a top child 20 high leaves y from 20, a left child 50 wide then gets 50 by 80, and a client
    // child gets 150 by 80 at (50, 20).
    TRect r = ClientRect();
    auto place = [&](TAlign align) {
        for (TControl* c : FControls) {
            if (c->FAlign != align || !c->FVisible)
                continue;
            switch (align) {
            case TAlign::alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // Read again after SetBounds, because the widget or an override may not have taken
                // the size as given.
                r.Top += c->Height();
                break;
            case TAlign::alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case TAlign::alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case TAlign::alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case TAlign::alClient:
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            case TAlign::alNone:
                break;
            }
        }
    };
    // Top and bottom go first and span the full width; left and right share the height that
    // remains. Children with the same alignment stack in FControls order, but several alClient
    // children all get the same rectangle.
    for (TAlign a :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
        place(a);
    FAligning = false;
}

bool TWinControl::WidgetEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && FMessageHandlers.count(WM_LBUTTONDOWN)) {
            TMessage message{WM_LBUTTONDOWN, 0, 0, 0, true};
            if (DispatchMessage(message))
                return true;
            // Passed on: the press focuses the control as usual.
            if (CanFocus() && FocusWidget())
                FocusWidget()->setFocus(Qt::MouseFocusReason);
        }
        break;
    }
    case QEvent::FocusIn:
        Fire(this, OnEnter, this);
        break;
    case QEvent::FocusOut:
        Fire(this, OnExit, this);
        break;
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        const int vk = VirtualKeyOf(e->key());
        // As on the platform, Tab, Enter and Escape serve the dialog before
        // they are the control's key events: Tab goes on to Qt's focus
        // chain, Enter and Escape to the forms' buttons.
        if (IsDialogKey(vk, e->modifiers()) && !WantsKey(vk)) {
            if (vk == VK_TAB)
                return false;
            // The nearest form is asked first, then those around it. If none takes the key, it
            // goes on as an ordinary key event.
            for (TWinControl* c = Parent(); c; c = c->Parent())
                if (auto* form = dynamic_cast<TForm*>(c); form && form->DialogKey(vk))
                    return true;
        }
        if (OnKeyDown && vk) {
            win::WORD key = static_cast<win::WORD>(vk);
            OnKeyDown(this, key, shiftOf(e->modifiers()));
            // The handler gets the key by reference; setting it to 0 swallows the press, so
            // neither OnKeyPress nor the widget sees it.
            if (key == 0)
                return true;
        }
        // Delete edits the text but types no character, and a key held
        // with Ctrl (select all, copy, paste, undo) is a command; Ctrl with
        // Alt is how some keyboards type a character.
        const bool command =
            (e->modifiers() & Qt::ControlModifier) && !(e->modifiers() & Qt::AltModifier);
        if (OnKeyPress && !e->text().isEmpty() && e->key() != Qt::Key_Delete && !command) {
            const std::string bytes = win::FromQString(e->text());
            const std::string typed = KeyPressText(bytes);
            if (typed.empty())
                return true;
            if (typed != bytes) {
                // Hand the widget the replaced characters instead.
                QKeyEvent replaced(QEvent::KeyPress, e->key(), e->modifiers(),
                                   win::ToQString(typed));
                // sendEvent brings the new event back through this method. With OnKeyPress moved
                // out, the replaced text is not filtered a second time.
                TKeyPressEvent own = std::move(OnKeyPress);
                QCoreApplication::sendEvent(FocusWidget(), &replaced);
                OnKeyPress = std::move(own);
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease:
        if (OnKeyUp) {
            auto* e = static_cast<QKeyEvent*>(event);
            win::WORD key = static_cast<win::WORD>(VirtualKeyOf(e->key()));
            if (key) {
                OnKeyUp(this, key, shiftOf(e->modifiers()));
                if (key == 0)
                    return true;
            }
        }
        break;
    default:
        // Messages from PostToWindow arrive here. They are consumed even without a handler, and
        // the Result is dropped because the sender has long moved on.
        if (event->type() == PostedMessageEvent::Type()) {
            auto* e = static_cast<PostedMessageEvent*>(event);
            TMessage message{e->Msg, e->WParam, e->LParam, 0, true};
            DispatchMessage(message);
            return true;
        }
        break;
    }
    return TControl::WidgetEvent(event);
}

std::string TWinControl::KeyPressText(const std::string& bytes) {
    if (!OnKeyPress)
        return bytes;
    // Works on a copy, so a handler that reassigns OnKeyPress does not destroy the function being
    // run. If it sets digits to 0, "a1b" becomes "ab".
    TKeyPressEvent handler = OnKeyPress;
    std::string typed;
    for (char byte : bytes) {
        char key = byte;
        handler(this, key);
        if (key != 0)
            typed.push_back(key);
    }
    return typed;
}

// --- TCustomControl --------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* widget)
    : TWinControl(AOwner, widget), FCanvas(std::make_unique<TCanvas>()) {
    FCanvas->SetMeasureDevice(widget);
    // The control's font was set up before the canvas existed; later changes arrive through
    // FontChanged.
    FCanvas->Font()->Assign(*Font());
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::FontChanged() {
    TWinControl::FontChanged();
    FCanvas->Font()->Assign(*Font());
}

bool TCustomControl::WidgetEvent(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        QPainter painter(Widget());
        FCanvas->SetPainter(&painter);
        // Paint may have changed the canvas font last time, so each painting starts again from the
        // control's font.
        FCanvas->Font()->Assign(*Font());
        PaintCall(this, [this] { Paint(); });
        // The painter lives on this stack frame, so the canvas must let go of it before the
        // return. Returning true then keeps the widget's own painting from running over the
        // result.
        FCanvas->SetPainter(nullptr);
        return true;
    }
    return TWinControl::WidgetEvent(event);
}

} // namespace vcl
