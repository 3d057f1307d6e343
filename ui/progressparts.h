#pragma once
// What the progress dialogs of the searches set up alike: the picture their
// found list is drawn with, the search clip running from the library's
// resources, and the label that says the search is stopping.

#include <memory>

namespace vcl {
class TAnimate;
class TBitmap;
class TComponent;
class TLabel;
} // namespace vcl

namespace kls {

class TProgressParts {
public:
    TProgressParts();
    ~TProgressParts();

    // Finds the clip and the stop label on Form, loads the list's picture
    // BitmapName from the text module and starts the clip; raises "Cannot
    // open AVI" when the clip is missing.
    void Create(const vcl::TComponent& Form, const char* BitmapName);

    // Without its resource the bitmap is empty: entries are drawn without it.
    const vcl::TBitmap& Bitmap() const { return *FBitmap; }
    vcl::TAnimate& Animate() const { return *FAnimate; }

    void HideStopping() const;
    void ShowStopping() const;

private:
    std::unique_ptr<vcl::TBitmap> FBitmap;
    vcl::TAnimate* FAnimate = nullptr;
    vcl::TLabel* FLabelShutDownSearch = nullptr;
};

} // namespace kls
