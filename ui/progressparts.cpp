/*
 * Looks up the shared parts of a search dialog on its form and loads their resources. Create must
 * come before the label or the clip is used, because both pointers are null until then.
 */
#include "ui/progressparts.h"

#include "host/textids.h"
#include "host/texts.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"

namespace kls {

TProgressParts::TProgressParts() : FBitmap(std::make_unique<vcl::TBitmap>()) {}

TProgressParts::~TProgressParts() = default;

void TProgressParts::Create(const vcl::TComponent& Form, const char* BitmapName) {
    FAnimate = vcl::RequireComponent<vcl::TAnimate>(&Form, "Animate");
    FLabelShutDownSearch = vcl::RequireComponent<vcl::TLabel>(&Form, "LabelShutDownSearch");
    FBitmap->LoadFromResource(TextModule, BitmapName);
    // Module and name are set before the clip is activated, so it has its source when it starts.
    FAnimate->SetResHandle(LibraryModule());
    FAnimate->SetResName("WA_FINDCAT");
    FAnimate->SetActive(true);
}

void TProgressParts::HideStopping() const {
    FLabelShutDownSearch->Hide();
}

void TProgressParts::ShowStopping() const {
    FLabelShutDownSearch->SetCaption(LoadText(txStoppingSearch));
    FLabelShutDownSearch->Show();
}

} // namespace kls
