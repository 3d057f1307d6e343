#pragma once
// Forms: top-level windows (or, with a parent control, windows inside
// another form), shown normally or modally. ShowModal runs a nested event
// loop until ModalResult is set; closing a modal form gives mrCancel.

#include "vcl/forms/controls.h"
#include "vcl/forms/export.h"

#include <functional>
#include <memory>
#include <string>

namespace vcl {

class TButton;
class TMainMenu;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class FormWidget;

class KLSVCLFORMS_EXPORT TForm : public TCustomControl {
    VCL_CLASS(TForm, TCustomControl)
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    void SetParent(TWinControl* parent) override;
    void SetVisible(bool visible) override;
    void SetText(const std::string& text) override;
    std::string GetText() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;

    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);

    // Runs the form modally; returns its modal result.
    int ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result);
    bool IsModal() const { return FModal; }
    // Ends a modal run with mrCancel; otherwise asks OnClose and hides (or frees).
    void Close();
    // Frees the form once the events being handled are done.
    void Release();
    // Brings a shown form to the front.
    void BringToFront();

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    TButton* DefaultButton() const;
    TButton* CancelButton() const;

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    // Runs OnCreate; the forms kit calls it once the layouts are read.
    void DoCreate();
    // Runs OnDestroy once. A derived form whose handlers use its own
    // members calls it first in its destructor.
    void BeforeDestruction();

    // Enter for the focused or the default button, Escape for the cancel
    // button; true when a button took the key.
    bool DialogKey(int virtualKey);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    bool WidgetEvent(QEvent* event) override;
    QWidget* ContainerWidget() const override;
    void Resized() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class FormWidget;
    bool CloseQuery();
    void ApplyWindowFlags();
    void PlaceOnFirstShow();

    FormWidget* FFormWidget = nullptr;
    QWidget* FClient = nullptr;
    TPosition FPosition = TPosition::poDesigned;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FPlaced = false;
    bool FDestroyCalled = false;
    TWinControl* FActiveControl = nullptr;
    TMainMenu* FMenu = nullptr;
    std::shared_ptr<bool> FAlive;
    std::function<void()> FQuitModal;
};

// The screen: its size and the mouse cursor shown over the application.
class KLSVCLFORMS_EXPORT TScreen : public TComponent {
    VCL_CLASS(TScreen, TComponent)
public:
    TScreen();
    ~TScreen() override;
    TCursor Cursor() const { return FCursor; }
    // crHourGlass shows the busy cursor; crDefault the normal one.
    void SetCursor(TCursor cursor);
    int Width() const;
    int Height() const;
    int PixelsPerInch() const;
    TForm* ActiveForm() const;

private:
    TCursor FCursor = crDefault;
};

KLSVCLFORMS_EXPORT TScreen* Screen();

} // namespace vcl
