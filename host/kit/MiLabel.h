#pragma once
// A paragraph of explanatory text wrapped to the control's width: a
// read-only memo dressed as a label, with no border, the colour of button
// faces and no focus by mouse or keyboard. Hard line breaks inside a
// paragraph are joined so that the control's word wrap lays the text out at
// any width.

#include "vcl/forms/stdctrls.h"

namespace kls {

class TMIRLLabel : public vcl::TCustomMemo {
    VCL_CLASS(TMIRLLabel, vcl::TCustomMemo)
public:
    explicit TMIRLLabel(vcl::TComponent* AOwner);

    void Loaded() override;
    // Joins the single line breaks of the text and sets it again.
    void ReflowText();
    // A left press, through the control's message table; true when handled.
    bool LeftButtonDown();
};

} // namespace kls
