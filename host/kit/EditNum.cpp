#include "host/kit/EditNum.h"

#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/sysutils.h"
#include "win/messagebox.h"

namespace kls {
namespace {

void Beep() {
    win::MessageBeep(win::MB_ICONASTERISK);
}

} // namespace

void FilterDigitKey(char& Key) {
    if (Key != '\b' && (Key < '0' || Key > '9')) {
        Beep();
        Key = 0;
    }
}

void ClampUpDownEdit(vcl::TUpDown& UpDown) {
    auto* edit = dynamic_cast<vcl::TEdit*>(UpDown.Associate());
    if (edit == nullptr)
        throw vcl::EInvalidCast(vcl::SInvalidCast);
    const int min = UpDown.Min();
    const int max = UpDown.Max();
    const std::string text = edit->GetText();
    if (text.empty()) {
        Beep();
        edit->SetText(vcl::IntToStr(min));
        return;
    }
    const int value = vcl::StrToInt(text);
    if (value < min) {
        Beep();
        edit->SetText(vcl::IntToStr(min));
    } else if (value > max) {
        Beep();
        edit->SetText(vcl::IntToStr(max));
    }
}

} // namespace kls
