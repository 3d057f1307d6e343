#include "host/kit/Bitmap.h"

#include "host/texts.h"
#include "vcl/errors.h"

namespace kls {

void LoadBitmapByName(vcl::TBitmap& Bitmap, const char* Name) {
    Bitmap.Clear();
    if (Name == nullptr || *Name == '\0')
        return;
    if (!Bitmap.LoadFromResource(LibraryModule(), Name))
        throw vcl::EResNotFound(std::string("Bitmap resource ") + Name +
                                " is missing from .EXE--probably misspelled!");
}

void TImageRef::SetBitmapResourceName(const std::string& Value) {
    FBitmapResourceName = Value;
    LoadBitmapByName(*Picture()->Bitmap(), FBitmapResourceName.c_str());
}

void TSpeedButtonRef::SetGlyphResourceName(const std::string& Value) {
    FGlyphResourceName = Value;
    LoadBitmapByName(*Glyph(), FGlyphResourceName.c_str());
}

void TBitBtnRef::SetGlyphResourceName(const std::string& Value) {
    FGlyphResourceName = Value;
    LoadBitmapByName(*Glyph(), FGlyphResourceName.c_str());
}

} // namespace kls
