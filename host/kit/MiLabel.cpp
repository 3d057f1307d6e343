#include "host/kit/MiLabel.h"

#include "host/kit/reflow.h"

namespace kls {

TMIRLLabel::TMIRLLabel(vcl::TComponent* AOwner) : vcl::TCustomMemo(AOwner) {
    SetBorderStyleNone(true);
    SetColor(vcl::clBtnFace);
    SetEnabled(true);
    SetReadOnly(true);
    SetTabStop(false);
    SetWantReturns(false);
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

void TMIRLLabel::ReflowText() {
    SetText(ReflowLabelText(GetText()));
}

} // namespace kls
