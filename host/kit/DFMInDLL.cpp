#include "host/kit/DFMInDLL.h"

#include "host/kit/registration.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/format.h"
#include "vcl/forms/layout.h"
#include "win/resources.h"

namespace kls {
namespace {

bool ReadClassChain(win::HMODULE Module, const vcl::TClassInfo* Class, vcl::TForm& Form,
                    const vcl::TClassInfo* RootAncestor) {
    if (Class == nullptr || Class == vcl::TComponent::StaticClassInfo() || Class == RootAncestor)
        return false;
    const bool ancestors = ReadClassChain(Module, Class->Parent, Form, RootAncestor);
    const bool own = LoadFormResource(Module, Class->Name, Form);
    return ancestors || own;
}

// The layouts of the form's class chain from Module inside one global-loading
// bracket, so every component read is told of its loading once all are in.
bool ReadLayouts(win::HMODULE Module, vcl::TForm& Form, const vcl::TClassInfo* RootAncestor) {
    RegisterKitClasses();
    struct Bracket {
        Bracket() { vcl::BeginGlobalLoading(); }
        ~Bracket() { vcl::EndGlobalLoading(); }
    } bracket;
    const bool found = ReadClassChain(Module, Form.ClassType(), Form, RootAncestor);
    vcl::NotifyGlobalLoading();
    return found;
}

[[noreturn]] void RaiseNoLayout(const vcl::TForm& Form) {
    throw vcl::EResNotFound(vcl::Format(vcl::SResNotFound, {Form.ClassName()}));
}

} // namespace

bool LoadFormResource(win::HMODULE Module, const std::string& ClassName, vcl::TForm& Form) {
    const auto data = win::LoadResourceData(Module, ClassName, win::ResourceType::RCData);
    if (!data)
        return false;
    vcl::ReadLayout(&Form, *data, ClassName);
    return true;
}

bool LoadFormResource(const std::string& ClassName, vcl::TForm& Form) {
    return LoadFormResource(TextModule, ClassName, Form);
}

bool ReadFormLayouts(vcl::TForm& Form, const vcl::TClassInfo* RootAncestor) {
    return ReadLayouts(TextModule, Form, RootAncestor);
}

TFormInheritFont::TFormInheritFont(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}

void TFormInheritFont::TakeMainFormFont() {
    if (vcl::TForm* main = vcl::Application()->MainForm())
        SetFont(*main->Font());
}

void TFormInheritFont::Create() {
    // As the platform's own form does: the layouts of the library's own module.
    if (!ReadLayouts(LibraryModule(), *this, vcl::TForm::StaticClassInfo()))
        RaiseNoLayout(*this);
    TakeMainFormFont();
    DoCreate();
}

TFormInDLL::TFormInDLL(vcl::TComponent* AOwner) : TFormInheritFont(AOwner) {}

void TFormInDLL::SetVisibleDeferred(bool Value) {
    if (!FLoading)
        SetVisible(Value);
}

void TFormInDLL::Create() {
    // Replaces the inherited step: the layouts come from the resource module.
    FLoading = true;
    try {
        if (!ReadFormLayouts(*this, vcl::TForm::StaticClassInfo()))
            RaiseNoLayout(*this);
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
    TakeMainFormFont();
    // An exception of the handler ends the construction and reaches the creator.
    DoCreate();
}

TFormChild::TFormChild(vcl::TComponent* AOwner, vcl::TWinControl* Host)
    : TFormInDLL(AOwner), FHost(Host) {}

void TFormChild::Loaded() {
    TFormInDLL::Loaded();
    SetPosition(vcl::TPosition::poDefault);
    SetBorderIcons(0);
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    const vcl::TRect r = FHost->ClientRect();
    SetBounds(r.Left, r.Top, r.Left + Width(), r.Top + r.Bottom);
    SetParent(FHost);
}

void TFormChild::Create() {
    TFormInDLL::Create();
    SetTabOrder(FHost->TabOrder());
    Show();
    BringToFront();
}

} // namespace kls
