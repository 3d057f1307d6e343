#pragma once
// Controls whose picture is a bitmap of the library's own module, named by a
// string property, so a layout only names the picture.

#include "vcl/forms/stdctrls.h"

#include <string>

namespace kls {

// Replaces the bitmap's image by the named bitmap of the library's own
// module. An absent or empty name leaves the bitmap empty; an unknown one
// raises EResNotFound and leaves it empty.
void LoadBitmapByName(vcl::TBitmap& Bitmap, const char* Name);

class TImageRef : public vcl::TImage {
    VCL_CLASS(TImageRef, vcl::TImage)
public:
    using vcl::TImage::TImage;

    const std::string& BitmapResourceName() const { return FBitmapResourceName; }
    // Loads the picture every time, also when the name is the one already set.
    void SetBitmapResourceName(const std::string& Value);

private:
    std::string FBitmapResourceName;
};

class TSpeedButtonRef : public vcl::TSpeedButton {
    VCL_CLASS(TSpeedButtonRef, vcl::TSpeedButton)
public:
    using vcl::TSpeedButton::TSpeedButton;

    const std::string& GlyphResourceName() const { return FGlyphResourceName; }
    void SetGlyphResourceName(const std::string& Value);

private:
    std::string FGlyphResourceName;
};

class TBitBtnRef : public vcl::TBitBtn {
    VCL_CLASS(TBitBtnRef, vcl::TBitBtn)
public:
    using vcl::TBitBtn::TBitBtn;

    const std::string& GlyphResourceName() const { return FGlyphResourceName; }
    void SetGlyphResourceName(const std::string& Value);

private:
    std::string FGlyphResourceName;
};

} // namespace kls
