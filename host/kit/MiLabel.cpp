#include "host/kit/MiLabel.h"

#include "host/kit/reflow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace kls {
namespace {

// The memo's presses arrive at its viewport, which the control's own event
// handling does not see: pass the left ones through the message table.
class LeftPressFilter : public QObject {
public:
    LeftPressFilter(TMIRLLabel* label, QObject* parent) : QObject(parent), FLabel(label) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool leftPress = (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonDblClick) &&
                               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return leftPress && FLabel->LeftButtonDown();
    }

private:
    TMIRLLabel* FLabel;
};

} // namespace

TMIRLLabel::TMIRLLabel(vcl::TComponent* AOwner) : vcl::TCustomMemo(AOwner) {
    SetBorderStyleNone(true);
    SetColor(vcl::clBtnFace);
    SetEnabled(true);
    SetReadOnly(true);
    SetTabStop(false);
    SetWantReturns(false);
    // Neither the mouse nor the keyboard gives it the focus.
    Widget()->setFocusPolicy(Qt::NoFocus);
    QWidget* viewport = static_cast<QPlainTextEdit*>(Widget())->viewport();
    viewport->installEventFilter(new LeftPressFilter(this, viewport)); // owned by the viewport
    // A left press gives no focus, caret or selection, and no click.
    SetMessageHandler(vcl::WM_LBUTTONDOWN, [](vcl::TMessage& Message) { Message.Result = 0; });
    SetMessageHandler(vcl::WM_SIZE, [this](vcl::TMessage& Message) {
        Message.Handled = false;
        ReflowText();
    });
}

void TMIRLLabel::Loaded() {
    vcl::TCustomMemo::Loaded();
    ReflowText();
}

bool TMIRLLabel::LeftButtonDown() {
    vcl::TMessage message{vcl::WM_LBUTTONDOWN, 0, 0, 0, true};
    return DispatchMessage(message);
}

void TMIRLLabel::ReflowText() {
    SetText(ReflowLabelText(GetText()));
}

} // namespace kls
