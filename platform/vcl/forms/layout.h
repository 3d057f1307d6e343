#pragma once
// The layout reader: a Qt Designer .ui document read into an existing form.
// Controls are created by class name (the class registry), properties set
// by name (the property registry of the class and its ancestors) and
// events ("OnClick" = "ButtonCancelClick") bound to the handlers that the
// form's class publishes. A control that a layout names again is updated,
// so an ancestor's layout and the class's own can be read one after the other.

#include "vcl/component.h"
#include "vcl/errors.h"
#include "vcl/forms/export.h"

#include <QByteArray>
#include <QVariant>
#include <any>
#include <functional>
#include <string>
#include <utility>

namespace vcl {

class TLayoutReader;

// A property value as the layout gives it: QString (string, enum, set,
// cstring), int (number), bool, double, QRect, QSize, QColor, QStringList,
// or a QVariantMap for a font.
using TPropertyValue = QVariant;

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
using TPropertySetter =
    std::function<void(TComponent* target, const TPropertyValue& value, TLayoutReader& reader)>;
// Binds a handler (a std::function of the event's type, in a std::any) to an event.
using TEventBinder = std::function<void(TComponent* target, const std::any& handler)>;
// Makes the handler of one form bound to that form.
using THandlerFactory = std::function<std::any(TComponent* form)>;

// Classes that layouts may name. The forms layer's own classes are
// registered from the start; the system's own controls join with RegisterClass.
KLSVCLFORMS_EXPORT void RegisterComponentClass(const TClassInfo* info, TComponentFactory factory);
template <class T> void RegisterClass() {
    RegisterComponentClass(T::StaticClassInfo(), [](TComponent* owner) -> TComponent* {
        return new T(owner); // owned by `owner`
    });
}
KLSVCLFORMS_EXPORT const TComponentFactory* FindComponentClass(const std::string& name);

// Properties of a class (and its descendants), compared without case.
KLSVCLFORMS_EXPORT void RegisterPropertySetter(const TClassInfo* info, const std::string& name,
                                               TPropertySetter setter);
template <class T>
void RegisterProperty(const std::string& name,
                      std::function<void(T* target, const TPropertyValue& value)> setter) {
    RegisterPropertySetter(T::StaticClassInfo(), name,
                           [setter](TComponent* c, const TPropertyValue& v, TLayoutReader&) {
                               setter(static_cast<T*>(c), v);
                           });
}

// Events of a class: a member of a std::function type.
KLSVCLFORMS_EXPORT void RegisterEventBinder(const TClassInfo* info, const std::string& name,
                                            TEventBinder binder);
template <class T, class Event> void RegisterEvent(const std::string& name, Event T::*member) {
    RegisterEventBinder(T::StaticClassInfo(), name,
                        [member](TComponent* c, const std::any& handler) {
                            static_cast<T*>(c)->*member = std::any_cast<Event>(handler);
                        });
}

// Handlers that a form class publishes for its layouts, by name.
KLSVCLFORMS_EXPORT void RegisterHandlerFactory(const TClassInfo* info, const std::string& name,
                                               THandlerFactory factory);
template <class Form, class... Args>
void PublishHandler(const std::string& name, void (Form::*method)(Args...)) {
    RegisterHandlerFactory(Form::StaticClassInfo(), name, [method](TComponent* form) {
        auto* self = static_cast<Form*>(form);
        return std::any(std::function<void(Args...)>(
            [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); }));
    });
}

// Conversions of property values, raising EReadError for a wrong kind.
KLSVCLFORMS_EXPORT int PropertyInt(const TPropertyValue& value);
KLSVCLFORMS_EXPORT bool PropertyBool(const TPropertyValue& value);
// In the ANSI code page.
KLSVCLFORMS_EXPORT std::string PropertyString(const TPropertyValue& value);
// The lines of a string list, or of a string split at line breaks.
KLSVCLFORMS_EXPORT std::vector<std::string> PropertyLines(const TPropertyValue& value);

class KLSVCLFORMS_EXPORT TLayoutReader {
public:
    // `sourceName` names the layout in messages.
    TLayoutReader(TComponent* root, std::string sourceName);
    ~TLayoutReader();

    // Reads the document into the root; raises EReadError naming the
    // source and what is wrong (unknown class, property or handler, a
    // damaged document). Loaded notifications follow the read, or go to the
    // open global-loading bracket.
    void Read(const QByteArray& document);

    TComponent* Root() const { return FRoot; }
    const std::string& SourceName() const { return FSourceName; }
    // A component of the root by name, resolved after the whole layout is
    // read (references may point forward).
    void Resolve(const std::string& name, std::function<void(TComponent*)> assign);

private:
    struct Impl;
    TComponent* FRoot;
    std::string FSourceName;
    std::unique_ptr<Impl> FImpl;
};

// Reads one layout into `root` (see TLayoutReader::Read).
KLSVCLFORMS_EXPORT void ReadLayout(TComponent* root, const QByteArray& document,
                                   const std::string& sourceName);

// A component that code needs from the layout: raises when the layout
// lacks it or it is of another class.
KLSVCLFORMS_EXPORT TComponent* RequireComponent(const TComponent* root, const std::string& name);
template <class T> T* RequireComponent(const TComponent* root, const std::string& name) {
    TComponent* c = RequireComponent(root, name);
    auto* typed = dynamic_cast<T*>(c);
    if (!typed)
        throw EInvalidCast("Component " + name + " is a " + c->ClassName() + ", not a " +
                           T::StaticClassInfo()->Name);
    return typed;
}

} // namespace vcl
