#pragma once
// Forms whose layout comes from the resource module: the layouts of the
// form's class and of its ancestors are read into the form, ancestors first.
//
// Construction has two halves. The C++ constructor makes the empty form and
// keeps what the second half needs; Create, run by CreateForm or
// CreateOwnedForm once the object is complete, reads the layouts (which bind
// the handlers the most derived class publishes) and runs OnCreate. A form
// whose Create raises is freed and the exception passes to the creator.

#include "vcl/forms/forms.h"
#include "win/types.h"

#include <memory>
#include <string>
#include <utility>

namespace kls {

class TFormInheritFont : public vcl::TForm {
    VCL_CLASS(TFormInheritFont, vcl::TForm)
public:
    explicit TFormInheritFont(vcl::TComponent* AOwner);

    // Copies every font attribute of the application's main form, if any.
    void TakeMainFormFont();

    // The second half of construction; descendants call the inherited one first.
    virtual void Create();
};

class TFormInDLL : public TFormInheritFont {
    VCL_CLASS(TFormInDLL, TFormInheritFont)
public:
    explicit TFormInDLL(vcl::TComponent* AOwner);

    // True while the form's layouts are being read.
    bool Loading() const { return FLoading; }
    // Shows or hides the form, except while its layouts are being read.
    void SetVisibleDeferred(bool Value);

    // Reads the layouts from the resource module; raises EResNotFound when
    // neither the class nor any ancestor below TForm has one.
    void Create() override;

private:
    bool FLoading = false;
};

// A form that lives borderless inside a control of another form, at the
// control's client origin with the width of its layout and the control's
// client height. The form does not own the control.
class TFormChild : public TFormInDLL {
    VCL_CLASS(TFormChild, TFormInDLL)
public:
    TFormChild(vcl::TComponent* AOwner, vcl::TWinControl* Host);

    vcl::TWinControl* Host() const { return FHost; }

    void Loaded() override;
    void Create() override;

private:
    vcl::TWinControl* FHost;
};

// Reads the layout resource named ClassName of the resource module into
// Form; false when the module holds none.
bool LoadFormResource(const std::string& ClassName, vcl::TForm& Form);
// The same from a given module.
bool LoadFormResource(win::HMODULE Module, const std::string& ClassName, vcl::TForm& Form);

// Reads the layouts of Form's class and of its ancestors below RootAncestor,
// ancestors first, and tells every component read once all are in. True
// when at least one layout was found.
bool ReadFormLayouts(vcl::TForm& Form, const vcl::TClassInfo* RootAncestor);

// Builds a form without an owner; the caller owns it.
template <class T, class... Args> std::unique_ptr<T> CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(nullptr, std::forward<Args>(args)...);
    form->Create();
    return form;
}

// Builds a form owned by AOwner, which frees it unless it is freed first.
template <class T, class... Args> T* CreateOwnedForm(vcl::TComponent& AOwner, Args&&... args) {
    auto form = std::make_unique<T>(&AOwner, std::forward<Args>(args)...);
    form->Create();
    return form.release();
}

} // namespace kls
