#include "host/kit/registration.h"

#include "host/kit/Bitmap.h"
#include "host/kit/MiLabel.h"
#include "vcl/forms/layout.h"

#include <mutex>

namespace kls {

void RegisterKitClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        vcl::RegisterClass<TMIRLLabel>();
        vcl::RegisterClass<TImageRef>();
        vcl::RegisterClass<TSpeedButtonRef>();
        vcl::RegisterClass<TBitBtnRef>();
        vcl::RegisterProperty<TImageRef>(
            "BitmapResourceName", [](TImageRef* image, const vcl::TPropertyValue& value) {
                image->SetBitmapResourceName(vcl::PropertyString(value));
            });
        vcl::RegisterProperty<TSpeedButtonRef>(
            "GlyphResourceName", [](TSpeedButtonRef* button, const vcl::TPropertyValue& value) {
                button->SetGlyphResourceName(vcl::PropertyString(value));
            });
        vcl::RegisterProperty<TBitBtnRef>(
            "GlyphResourceName", [](TBitBtnRef* button, const vcl::TPropertyValue& value) {
                button->SetGlyphResourceName(vcl::PropertyString(value));
            });
    });
}

} // namespace kls
