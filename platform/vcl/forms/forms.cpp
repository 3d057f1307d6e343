/*
 * Runs the life of a form: its window flags and layout, showing and hiding, the modal loop,
 * closing and the Enter and Escape keys; the screen object follows at the end. Window events enter
 * through FormWidget, which calls the form inside SafeCall. A close request goes to Close, which
 * ends a running ShowModal through the modal result, or else asks OnCloseQuery and OnClose itself.
 * Handlers may delete the form while its methods are on the stack, so ShowModal and Release hold a
 * copy of the shared FAlive flag and test it before touching members again.
 */
#include "vcl/forms/forms.h"

#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/dispatch.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/paintpacer.h"
#include "vcl/forms/stdctrls.h"
#include "win/codepage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace vcl {

// The form's top-level (or embedded) widget: the client area below an
// optional menu bar, the window's close button and the dialog keys.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm* form) : FForm(form) {}
    // Cleared by ~TForm, so events that reach the widget later find null and leave the form alone.
    TForm* FForm;

protected:
    void closeEvent(QCloseEvent* event) override {
        // The event is refused first so that Qt does not hide the window itself; Close decides
        // whether to hide, release, minimize or keep it.
        event->ignore();
        if (FForm && !FForm->IsDestroying())
            SafeCall(FForm, [this] { FForm->Close(); });
    }
    void keyPressEvent(QKeyEvent* event) override {
        // If DialogKey finds no button, or raises, handled stays false and the key takes Qt's
        // normal path.
        const int vk = VirtualKeyOf(event->key());
        bool handled = false;
        if (FForm && (vk == VK_RETURN || vk == VK_ESCAPE))
            SafeCall(FForm, [&] { handled = FForm->DialogKey(vk); });
        if (!handled)
            QWidget::keyPressEvent(event);
    }
};

namespace {

// Walks the controls depth first in their order within each parent. That order decides which
// button wins when several are marked as default or cancel.
void collectButtons(const TWinControl* parent, std::vector<TButton*>& buttons) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c))
            buttons.push_back(b);
        // An embedded form answers its own dialog keys.
        if (auto* w = dynamic_cast<TWinControl*>(c); w && !dynamic_cast<TForm*>(c))
            collectButtons(w, buttons);
    }
}

bool usable(const TButton* b) {
    return b->Showing() && b->CanFocus();
}

} // namespace

TForm::TForm(TComponent* AOwner)
    : TCustomControl(AOwner, new FormWidget(this)), FAlive(std::make_shared<bool>(true)) {
    // The widget was made in the initializer list, while the form was still being built; that
    // works because FormWidget's constructor just stores the pointer.
    FFormWidget = static_cast<FormWidget*>(Widget());
    FClient = new QWidget(FFormWidget);
    FClient->setGeometry(FFormWidget->rect());
    FVisible = false;
    FPlainMouse = false;
    Widget()->setFocusPolicy(Qt::NoFocus);
    ApplyWindowFlags();
    PacePaints();
}

TForm::~TForm() {
    // OnDestroy runs first, while the form and its components are still whole. The flag is cleared
    // after that, and before the modal loop is told to quit, so that ShowModal finds it false and
    // returns without touching the form.
    BeforeDestruction();
    *FAlive = false;
    if (FQuitModal)
        FQuitModal();
    if (Application()->MainForm() == this)
        Application()->SetMainForm(nullptr);
    // Cuts the link from the widget before the teardown below, which could still cause events.
    if (FFormWidget)
        FFormWidget->FForm = nullptr;
    Destroying();
    DestroyComponents();
}

void TForm::BeforeDestruction() {
    if (FDestroyCalled)
        return;
    // Set before the handler runs, so a nested or second call, such as the one from the
    // destructor, does not fire OnDestroy again.
    FDestroyCalled = true;
    if (OnDestroy)
        SafeCall(this, [this] { OnDestroy(this); });
}

void TForm::DoCreate() {
    // Called without SafeCall, so an exception from OnCreate reaches whoever is creating the form.
    if (OnCreate)
        OnCreate(this);
}

QWidget* TForm::ContainerWidget() const {
    return FClient;
}

int TForm::ClientWidth() const {
    return FClient->width();
}
int TForm::ClientHeight() const {
    return FClient->height();
}

void TForm::Resized() {
    if (IsDestroying())
        return;
    // With a height of 400 and a menu bar of 22, the client area starts at 22 and is 378 high. A
    // form lower than its menu bar gets a client height of 0, not a negative one.
    int menuHeight = 0;
    if (FMenu && FMenu->MenuBar()) {
        menuHeight = FMenu->MenuBar()->sizeHint().height();
        FMenu->MenuBar()->setGeometry(0, 0, Width(), menuHeight);
    }
    FClient->setGeometry(0, menuHeight, Width(), std::max(0, Height() - menuHeight));
    TCustomControl::Resized();
}

void TForm::SetMenu(TMainMenu* menu) {
    // The old bar is taken off the form's widget, as Qt would otherwise delete it along with that
    // widget.
    if (FMenu && FMenu->MenuBar()) {
        FMenu->MenuBar()->hide();
        FMenu->MenuBar()->setParent(nullptr);
    }
    FMenu = menu;
    if (menu) {
        // Asks to be told when the menu is freed, so that Notification can clear FMenu before it
        // dangles.
        menu->FreeNotification(this);
        if (QMenuBar* bar = menu->MenuBar()) {
            bar->setParent(FFormWidget);
            // Changing a widget's parent hides it, so the bar has to be shown again.
            bar->show();
        }
    }
    // Moves the client area down or up, whether a bar was added or removed.
    Resized();
}

void TForm::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == TOperation::opRemove) {
        if (component == FMenu)
            FMenu = nullptr;
        if (component == FActiveControl)
            FActiveControl = nullptr;
    }
}

void TForm::SetText(const std::string& text) {
    FText = text;
    Widget()->setWindowTitle(win::ToQString(text));
}

std::string TForm::GetText() const {
    return FText;
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    FBorderStyle = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    FBorderIcons = icons;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    // An embedded form is a plain child widget; window flags would turn it into a window of its
    // own.
    if (Parent())
        return;
    Qt::WindowFlags flags = Qt::Window;
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsDialog:
        // Assigned, not added, because Qt::Dialog takes the place of the Qt::Window type set
        // above. The tool windows below do the same.
        flags = Qt::Dialog | Qt::WindowTitleHint;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool | Qt::WindowTitleHint;
        break;
    default:
        flags |= Qt::WindowTitleHint;
        if (FBorderIcons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (FBorderIcons & biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
        break;
    }
    if (FBorderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (FBorderIcons & biHelp)
        flags |= Qt::WindowContextHelpButtonHint;
    // Qt hides a widget when its window flags change, so the geometry and the shown state are
    // saved here and restored afterwards.
    const bool shown = Widget()->isVisible();
    const QRect geometry = Widget()->geometry();
    Widget()->setWindowFlags(flags);
    Widget()->setGeometry(geometry);
    if (shown)
        Widget()->show();
}

void TForm::SetParent(TWinControl* parent) {
    // A form taken out of its parent is a window again and needs its flags; they were skipped
    // while it was embedded.
    TCustomControl::SetParent(parent);
    if (!parent)
        ApplyWindowFlags();
}

void TForm::PlaceOnFirstShow() {
    if (FPlaced || Parent())
        return;
    // Marked as placed whatever the position setting is, so a form is centred on its first showing
    // at most and later stays where the user moved it.
    FPlaced = true;
    if (FPosition == TPosition::poScreenCenter)
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            // On a free area of 1920 by 1080 at the origin, a form of 800 by 600 goes to 560, 240.
            SetBounds(area.x() + (area.width() - Width()) / 2,
                      area.y() + (area.height() - Height()) / 2, Width(), Height());
        }
}

void TForm::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    // Set before OnShow runs, so that a handler calling SetVisible(false) counts as a change; the
    // test after the handler then sees it and the window is not shown.
    FVisible = visible;
    if (visible) {
        Fire(this, OnShow, this);
        if (!FVisible || IsDestroying())
            return; // the show handler hid or closed it
        PlaceOnFirstShow();
        Widget()->show();
        if (!Parent()) {
            Widget()->raise();
            Widget()->activateWindow();
        }
        // Focus is given after the widget is shown, and just to a control that can take it at this
        // moment.
        if (FActiveControl && FActiveControl->CanFocus())
            if (QWidget* w = FActiveControl->Widget())
                w->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        Widget()->hide();
        Fire(this, OnHide, this);
    }
}

void TForm::BringToFront() {
    Widget()->raise();
    if (!Parent())
        Widget()->activateWindow();
}

void TForm::SetActiveControl(TWinControl* control) {
    if (FActiveControl == control)
        return;
    // Ends the notice for the old control before asking for the new one, so the form hears about
    // the control it still points to.
    if (FActiveControl)
        FActiveControl->RemoveFreeNotification(this);
    FActiveControl = control;
    if (control)
        control->FreeNotification(this);
}

void TForm::SetModalResult(TModalResult result) {
    FModalResult = result;
    // FQuitModal is set while ShowModal runs its loop. Setting mrNone does not end the loop.
    if (FModal && result != mrNone && FQuitModal)
        FQuitModal();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

int TForm::ShowModal() {
    if (FVisible || !Enabled() || FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    // This copy keeps the flag readable even after the form itself has been deleted.
    std::shared_ptr<bool> alive = FAlive;
    QEventLoop loop;
    FModal = true;
    FModalResult = mrNone;
    // Refers to the loop on this stack frame, so finish clears it before the frame goes away.
    FQuitModal = [&loop] { loop.quit(); };
    Widget()->setWindowModality(Qt::ApplicationModal);
    TCloseAction action = TCloseAction::caHide;
    // Puts the form back to non-modal and hidden, on the normal way out and after an exception
    // alike. A deleted form has no members left to reset, hence the early return.
    auto finish = [&] {
        if (!*alive)
            return;
        FQuitModal = nullptr;
        FModal = false;
        SetVisible(false);
        Widget()->setWindowModality(Qt::NonModal);
    };
    try {
        SetVisible(true);
        for (;;) {
            // OnShow may already have set a result or deleted the form; starting the loop then
            // would wait for a quit that has already been asked for.
            if (*alive && FModalResult == mrNone)
                loop.exec();
            if (!*alive)
                return mrCancel;
            // The loop also ends when the application quits.
            if (FModalResult == mrNone)
                FModalResult = mrCancel;
            // A refusal from OnCloseQuery reaches OnClose as caNone, and OnClose has the last word
            // on the action.
            action = CloseQuery() ? TCloseAction::caHide : TCloseAction::caNone;
            if (OnClose)
                OnClose(this, action);
            if (action != TCloseAction::caNone)
                break;
            // Clears the refused result so that the next pass waits for a new one.
            FModalResult = mrNone;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // Hiding the form runs OnHide, which may delete it, so the flag is tested once more.
    if (!*alive)
        return mrCancel;
    const TModalResult result = FModalResult;
    if (action == TCloseAction::caFree)
        Release();
    return result;
}

void TForm::Close() {
    // ShowModal asks OnCloseQuery and OnClose when its loop ends, so asking here too would call
    // them twice.
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    switch (action) {
    case TCloseAction::caHide:
        Hide();
        break;
    case TCloseAction::caFree:
        Release();
        break;
    case TCloseAction::caMinimize:
        Widget()->showMinimized();
        break;
    case TCloseAction::caNone:
        break;
    }
}

void TForm::Release() {
    std::shared_ptr<bool> alive = FAlive;
    // Deleting waits for the event loop, so the handlers now running on this form can return
    // first. If the form is deleted earlier, or Release is called twice, the flag is false by then
    // and the timer does nothing.
    QTimer::singleShot(0, qApp, [this, alive] {
        if (*alive)
            delete this;
    });
}

TButton* TForm::DefaultButton() const {
    std::vector<TButton*> buttons;
    collectButtons(this, buttons);
    for (TButton* b : buttons)
        if (b->Default() && usable(b))
            return b;
    return nullptr;
}

TButton* TForm::CancelButton() const {
    std::vector<TButton*> buttons;
    collectButtons(this, buttons);
    for (TButton* b : buttons)
        if (b->Cancel() && usable(b))
            return b;
    return nullptr;
}

bool TForm::DialogKey(int virtualKey) {
    TButton* target = nullptr;
    if (virtualKey == VK_RETURN) {
        // A focused button takes Enter itself.
        QWidget* focus = QApplication::focusWidget();
        // A focused button goes before the default one, even when another button is marked as
        // default. Without a usable focused button, the default button is looked up.
        if (auto* b = dynamic_cast<TButton*>(TControl::FromWidget(focus)); b && usable(b))
            target = b;
        else
            target = DefaultButton();
    } else if (virtualKey == VK_ESCAPE) {
        target = CancelButton();
    }
    // False tells keyPressEvent that the key is still free for Qt.
    if (!target)
        return false;
    target->Click();
    return true;
}

bool TForm::WidgetEvent(QEvent* event) {
    // The handlers run first and the event then goes on to the base class in every case.
    switch (event->type()) {
    case QEvent::WindowActivate:
        Fire(this, OnActivate, this);
        break;
    case QEvent::WindowDeactivate:
        Fire(this, OnDeactivate, this);
        break;
    default:
        break;
    }
    return TCustomControl::WidgetEvent(event);
}

// --- TScreen ---------------------------------------------------------------

TScreen::TScreen() : TComponent(nullptr) {}

TScreen::~TScreen() = default;

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == FCursor)
        return;
    // Qt keeps override cursors on a stack. Pushing just on entering crHourGlass and popping just
    // on leaving it keeps one entry at most, however often the cursor is set.
    const bool busyBefore = FCursor == crHourGlass;
    FCursor = cursor;
    // Without a GUI application the cursor is remembered but nothing is drawn.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (cursor == crHourGlass && !busyBefore)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor != crHourGlass && busyBefore)
        QGuiApplication::restoreOverrideCursor();
}

int TScreen::Width() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

int TScreen::PixelsPerInch() const {
    return ScreenPixelsPerInch();
}

TForm* TScreen::ActiveForm() const {
    QWidget* window = QApplication::activeWindow();
    // The active window need not be a form, for instance a Qt message box; the result is then
    // null.
    return window ? dynamic_cast<TForm*>(TControl::FromWidget(window)) : nullptr;
}

TScreen* Screen() {
    static TScreen screen;
    return &screen;
}

} // namespace vcl
