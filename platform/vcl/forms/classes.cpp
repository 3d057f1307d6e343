// The forms layer's classes, their layout properties and their events.
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/stdctrls.h"

#include <QColor>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace vcl {

namespace {

using Names = std::initializer_list<std::pair<const char*, int>>;

// Turns an enumeration value from a layout into its number. The names go through the list in
// order, without regard to case or surrounding blanks, so " ALTOP " finds alTop; text that matches
// none raises EReadError. The result is a plain int because one function serves many enumerations,
// and the caller casts it back. An inline braced list lives just as long as the call, so names
// must not be kept.
int enumValue(const TPropertyValue& value, Names names) {
    // A value that is already an integer skips the list and is returned unchecked, so a layout
    // that gives a number must give a valid ordinal of the target enumeration.
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    // The trimmed text is also what the error message quotes.
    const QString text = value.toString().trimmed();
    for (const auto& [name, number] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return number;
    // Unknown names stop the read here instead of falling back to a default, so a new enumerator
    // has to be added to its list before layouts can use it.
    throw EReadError("Invalid property value " + text.toStdString());
}

// "a|b", "[a, b]" or a number.
unsigned setValue(const TPropertyValue& value, Names names) {
    // A number is taken as the complete bit mask, without a check that its bits belong to the
    // listed names.
    if (value.typeId() == QMetaType::Int)
        return static_cast<unsigned>(value.toInt());
    // Brackets are dropped wherever they stand, which brings "[a, b]" and "a|b" to the same form.
    // "[]" becomes empty text, yields no parts and returns 0, the way to write an empty set.
    QString text = value.toString();
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    unsigned result = 0;
    // Both separators are accepted, even mixed. "[fsBold, fsItalic]" splits into "fsBold" and "
    // fsItalic", and the result is fsBold | fsItalic. Empty parts are skipped, but a part of
    // blanks is not: it reaches enumValue as empty text and raises. Parts are text, so a digit
    // string such as "3" is looked up as a name and not read as a mask.
    for (const QString& part :
         text.split(QRegularExpression(QStringLiteral("[|,]")), Qt::SkipEmptyParts))
        result |= static_cast<unsigned>(enumValue(part.trimmed(), names));
    // Parts are combined with OR, so order and repetition make no difference. The listed constants
    // must therefore be bit masks and not ordinals.
    return result;
}

// The list is a namespace-scope initializer_list, whose backing array lives as long as the list
// object, so handlers can read it long after registration. The same holds for the other named
// lists below.
const Names colorNames = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clBlue", clBlue},
    {"clWhite", clWhite},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clBtnHighlight", clBtnHighlight},
    {"clInfoBk", clInfoBk},
};

// Accepts a color in four forms, tried from the most specific: a QColor, an integer taken as the
// TColor itself, a "cl..." name, and lastly whatever PropertyInt can read from the value.
TColor colorValue(const TPropertyValue& value) {
    if (value.typeId() == QMetaType::QColor)
        return QColorToColor(value.value<QColor>());
    // The integer passes through unchanged, so it must already have TColor's own layout of
    // components; just the QColor branch above converts.
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    const QString text = value.toString().trimmed();
    // The prefix decides how text is read. Text such as "clFoo" is committed to the name list and
    // raises an error that quotes it, while text without the prefix goes to PropertyInt.
    if (text.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return enumValue(text, colorNames);
    return PropertyInt(value);
}

// Used as a set through setValue, so the values are bits that can be joined.
const Names fontStyleNames = {{"fsBold", fsBold},
                              {"fsItalic", fsItalic},
                              {"fsUnderline", fsUnderline},
                              {"fsStrikeOut", fsStrikeOut}};

// Applies a font given as one map of attributes. Keys that are absent leave that attribute of the
// font as it was, so a map with just "bold" changes nothing but that style bit. Unknown keys are
// ignored.
void setFont(TFont* font, const TPropertyValue& value) {
    const QVariantMap map = value.toMap();
    // toMap gives an empty map for a value that is not a map, so this one test refuses both a
    // wrong type and a map with no entries.
    if (map.isEmpty())
        throw EReadError("Invalid property value");
    // Starts from the present style so that flags the map does not mention survive.
    TFontStyles style = font->Style();
    // Sets or clears one bit in the local style. With fsBold set and a map of bold=false and
    // italic=true, the style goes from fsBold to 0 and then to fsItalic.
    auto flag = [&](const char* key, TFontStyle bit) {
        if (map.contains(QLatin1String(key)))
            style = PropertyBool(map.value(QLatin1String(key))) ? (style | bit) : (style & ~bit);
    };
    if (map.contains(QStringLiteral("family")))
        font->SetName(PropertyString(map.value(QStringLiteral("family"))));
    if (map.contains(QStringLiteral("pointsize")))
        font->SetSize(PropertyInt(map.value(QStringLiteral("pointsize"))));
    // Applied after "pointsize", so when a map gives both, SetHeight is the later call.
    if (map.contains(QStringLiteral("height")))
        font->SetHeight(PropertyInt(map.value(QStringLiteral("height"))));
    if (map.contains(QStringLiteral("color")))
        font->SetColor(colorValue(map.value(QStringLiteral("color"))));
    // These keys are separate booleans, unlike "Font.Style", which takes the whole set in one
    // value.
    flag("bold", fsBold);
    flag("italic", fsItalic);
    flag("underline", fsUnderline);
    flag("strikeout", fsStrikeOut);
    // The four flags are gathered first and written with a single call.
    font->SetStyle(style);
}

// "Font", "Font.Name", "Font.Height", "Font.Size", "Font.Style", "Font.Color"
// for a font of a class.
template <class T> void registerFont(const std::string& prefix, TFont* (*font)(T*)) {
    // The accessor is a plain function pointer, copied into each handler, and is called when a
    // value is applied. The handler therefore reaches the font of the component being read, and
    // nothing refers to registerFont's own parameters after it returns.
    RegisterProperty<T>(prefix, [font](T* c, const TPropertyValue& v) { setFont(font(c), v); });
    RegisterProperty<T>(prefix + ".Name", [font](T* c, const TPropertyValue& v) {
        font(c)->SetName(PropertyString(v));
    });
    // Height and Size are separate entries for the same font and go to different setters; nothing
    // here reconciles a layout that gives both.
    RegisterProperty<T>(prefix + ".Height", [font](T* c, const TPropertyValue& v) {
        font(c)->SetHeight(PropertyInt(v));
    });
    RegisterProperty<T>(prefix + ".Size", [font](T* c, const TPropertyValue& v) {
        font(c)->SetSize(PropertyInt(v));
    });
    // Replaces the complete style: "[fsBold]" clears italic, and "[]" clears all styles. To change
    // single bits, the map form handled by setFont is the one to use.
    RegisterProperty<T>(prefix + ".Style", [font](T* c, const TPropertyValue& v) {
        font(c)->SetStyle(setValue(v, fontStyleNames));
    });
    RegisterProperty<T>(prefix + ".Color", [font](T* c, const TPropertyValue& v) {
        font(c)->SetColor(colorValue(v));
    });
}

template <class T>
void registerAliases(std::initializer_list<const char*> names,
                     std::function<void(T*, const TPropertyValue&)> setter) {
    // Registers one setter under several names. It is passed as an lvalue, so it is still intact
    // for the next name. T has to be named by the caller, because a lambda argument gives the
    // compiler no std::function to deduce it from.
    for (const char* name : names)
        RegisterProperty<T>(name, setter);
}

// A property naming another component of the form, set once all are read.
template <class T, class Target>
void registerReference(const std::string& name, void (T::*set)(Target*)) {
    // Uses RegisterPropertySetter because the handler needs the reader: the named component may
    // come later in the layout, so the look-up has to be handed over and not made at once.
    RegisterPropertySetter(
        T::StaticClassInfo(), name,
        [name, set](TComponent* c, const TPropertyValue& v, TLayoutReader& reader) {
            // Copied into a string of its own, since v is a reference that the delayed callback
            // must not depend on.
            const std::string target = PropertyString(v);
            // An empty name means no reference. The setter is not called at all, so the component
            // keeps what it had.
            if (target.empty())
                return;
            // The cast is unchecked. It holds because the entry is registered for T's class info,
            // so c must be a T or derived from it.
            auto* self = static_cast<T*>(c);
            // Everything is captured by value, as the callback may run after this handler has
            // returned. self is a bare pointer, so the component has to stay alive until the
            // references are resolved.
            reader.Resolve(target, [self, set, name, target](TComponent* found) {
                // dynamic_cast gives null for a component of another type and for a null pointer,
                // so both end in the error below and the setter is not reached with null from
                // here.
                auto* typed = dynamic_cast<Target*>(found);
                if (!typed)
                    throw EReadError("Invalid property value " + target + " for " + name);
                (self->*set)(typed);
            });
        });
}

// These are plain integers and go to SetModalResult without a cast.
const Names modalResults = {{"mrNone", mrNone},   {"mrOk", mrOk},       {"mrCancel", mrCancel},
                            {"mrAbort", mrAbort}, {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore},
                            {"mrYes", mrYes},     {"mrNo", mrNo}};
// The int casts are needed because the list type holds int and a scoped enumeration does not
// convert by itself. The handlers that use the list cast the result back to TAlignment.
const Names alignments = {{"taLeftJustify", int(TAlignment::taLeftJustify)},
                          {"taRightJustify", int(TAlignment::taRightJustify)},
                          {"taCenter", int(TAlignment::taCenter)}};
// Shared by BevelOuter and BevelInner of TPanel.
const Names panelBevels = {{"bvNone", int(TPanelBevel::bvNone)},
                           {"bvLowered", int(TPanelBevel::bvLowered)},
                           {"bvRaised", int(TPanelBevel::bvRaised)}};

// Fills the registry for the base classes, the form and the standard controls. Entries for
// TComponent, TControl, TWinControl and TCustomMemo are made without a RegisterClass call for
// them, because they serve the classes derived from them. A property common to several controls
// belongs on the base and not on each class. Values are converted when a layout is read, so a bad
// value raises then and not during registration.
void registerControls() {
    // Placed on TComponent so that it is not limited to visual controls.
    RegisterProperty<TComponent>(
        "Tag", [](TComponent* c, const TPropertyValue& v) { c->SetTag(PropertyInt(v)); });

    // The name is that of Qt's own widget property. It needs a real QRect; text or a list of
    // numbers is refused, unlike in the handlers that convert through PropertyInt or
    // PropertyString.
    RegisterProperty<TControl>("geometry", [](TControl* c, const TPropertyValue& v) {
        if (v.typeId() != QMetaType::QRect)
            throw EReadError("Invalid property value");
        const QRect r = v.toRect();
        // Position and size go over in one call, so the control does not pass through the
        // half-changed bounds that four separate setters would give.
        c->SetBounds(r.x(), r.y(), r.width(), r.height());
    });
    RegisterProperty<TControl>(
        "Left", [](TControl* c, const TPropertyValue& v) { c->SetLeft(PropertyInt(v)); });
    RegisterProperty<TControl>(
        "Top", [](TControl* c, const TPropertyValue& v) { c->SetTop(PropertyInt(v)); });
    RegisterProperty<TControl>(
        "Width", [](TControl* c, const TPropertyValue& v) { c->SetWidth(PropertyInt(v)); });
    RegisterProperty<TControl>(
        "Height", [](TControl* c, const TPropertyValue& v) { c->SetHeight(PropertyInt(v)); });
    RegisterProperty<TControl>("ClientWidth", [](TControl* c, const TPropertyValue& v) {
        c->SetClientWidth(PropertyInt(v));
    });
    RegisterProperty<TControl>("ClientHeight", [](TControl* c, const TPropertyValue& v) {
        c->SetClientHeight(PropertyInt(v));
    });
    // The names lead to the same SetText call. If a layout gives more than one of them, the calls
    // follow one another and the last one decides.
    registerAliases<TControl>(
        {"Caption", "Text", "title", "windowTitle"},
        [](TControl* c, const TPropertyValue& v) { c->SetText(PropertyString(v)); });
    RegisterProperty<TControl>(
        "Visible", [](TControl* c, const TPropertyValue& v) { c->SetVisible(PropertyBool(v)); });
    RegisterProperty<TControl>(
        "Enabled", [](TControl* c, const TPropertyValue& v) { c->SetEnabled(PropertyBool(v)); });
    registerAliases<TControl>({"Hint", "toolTip"}, [](TControl* c, const TPropertyValue& v) {
        c->SetHint(PropertyString(v));
    });
    RegisterProperty<TControl>(
        "ShowHint", [](TControl* c, const TPropertyValue& v) { c->SetShowHint(PropertyBool(v)); });
    RegisterProperty<TControl>("ParentFont", [](TControl* c, const TPropertyValue& v) {
        c->SetParentFont(PropertyBool(v));
    });
    // Takes each form that colorValue knows, for example clBtnFace by name or a QColor.
    RegisterProperty<TControl>(
        "Color", [](TControl* c, const TPropertyValue& v) { c->SetColor(colorValue(v)); });
    RegisterProperty<TControl>("HelpContext", [](TControl* c, const TPropertyValue& v) {
        c->SetHelpContext(PropertyInt(v));
    });
    // The inline list exists until the call to enumValue ends, which is long enough since
    // enumValue does not keep it. An integer value is cast to TAlign unchecked, as in the other
    // enumeration handlers.
    RegisterProperty<TControl>("Align", [](TControl* c, const TPropertyValue& v) {
        c->SetAlign(static_cast<TAlign>(enumValue(v, {{"alNone", int(TAlign::alNone)},
                                                      {"alTop", int(TAlign::alTop)},
                                                      {"alBottom", int(TAlign::alBottom)},
                                                      {"alLeft", int(TAlign::alLeft)},
                                                      {"alRight", int(TAlign::alRight)},
                                                      {"alClient", int(TAlign::alClient)}})));
    });
    // One call makes six entries: "Font" for the map form and five dotted names for the single
    // attributes.
    registerFont<TControl>("Font", [](TControl* c) { return c->Font(); });
    // The named component must be a TPopupMenu; the type check happens when the reference is
    // resolved.
    registerReference<TControl, TPopupMenu>("PopupMenu", &TControl::SetPopupMenu);
    // The member pointer carries both the class and the handler type, so neither is named
    // separately. A change to the member's type changes what can be bound to it.
    RegisterEvent("OnClick", &TControl::OnClick);
    RegisterEvent("OnDblClick", &TControl::OnDblClick);

    // The entries from here to OnKeyPress are on TWinControl and so are not offered to controls
    // that derive from TControl alone.
    RegisterProperty<TWinControl>("TabOrder", [](TWinControl* c, const TPropertyValue& v) {
        c->SetTabOrder(PropertyInt(v));
    });
    RegisterProperty<TWinControl>(
        "TabStop", [](TWinControl* c, const TPropertyValue& v) { c->SetTabStop(PropertyBool(v)); });
    RegisterEvent("OnEnter", &TWinControl::OnEnter);
    RegisterEvent("OnExit", &TWinControl::OnExit);
    RegisterEvent("OnKeyDown", &TWinControl::OnKeyDown);
    RegisterEvent("OnKeyUp", &TWinControl::OnKeyUp);
    RegisterEvent("OnKeyPress", &TWinControl::OnKeyPress);

    RegisterClass<TForm>();
    RegisterProperty<TForm>("Position", [](TForm* f, const TPropertyValue& v) {
        // The "po" names of this list are unrelated to the "po" options of TPrintDialog further
        // down; a name is looked up just in the list passed with its property.
        f->SetPosition(static_cast<TPosition>(
            enumValue(v, {{"poDesigned", int(TPosition::poDesigned)},
                          {"poDefault", int(TPosition::poDefault)},
                          {"poDefaultPosOnly", int(TPosition::poDefaultPosOnly)},
                          {"poDefaultSizeOnly", int(TPosition::poDefaultSizeOnly)},
                          {"poScreenCenter", int(TPosition::poScreenCenter)}})));
    });
    RegisterProperty<TForm>("BorderStyle", [](TForm* f, const TPropertyValue& v) {
        f->SetBorderStyle(static_cast<TFormBorderStyle>(
            enumValue(v, {{"bsNone", int(TFormBorderStyle::bsNone)},
                          {"bsSingle", int(TFormBorderStyle::bsSingle)},
                          {"bsSizeable", int(TFormBorderStyle::bsSizeable)},
                          {"bsDialog", int(TFormBorderStyle::bsDialog)},
                          {"bsToolWindow", int(TFormBorderStyle::bsToolWindow)},
                          {"bsSizeToolWin", int(TFormBorderStyle::bsSizeToolWin)}})));
    });
    // A set and not a single choice: "[biSystemMenu, biMinimize]" gives biSystemMenu | biMinimize,
    // and icons left out are off, because the whole mask is replaced.
    RegisterProperty<TForm>("BorderIcons", [](TForm* f, const TPropertyValue& v) {
        f->SetBorderIcons(setValue(v, {{"biSystemMenu", biSystemMenu},
                                       {"biMinimize", biMinimize},
                                       {"biMaximize", biMaximize},
                                       {"biHelp", biHelp}}));
    });
    // Design-time metrics that scale a layout to another screen font; layouts
    // are used at the size they give, so these are read and not applied.
    registerAliases<TForm>({"TextHeight", "PixelsPerInch"},
                           [](TForm*, const TPropertyValue& v) { (void)PropertyInt(v); });
    // The control usually sits inside the form whose property names it, so it may not exist yet
    // when this value is read. That is why it goes through registerReference, as does the menu
    // below.
    registerReference<TForm, TWinControl>("ActiveControl", &TForm::SetActiveControl);
    registerReference<TForm, TMainMenu>("Menu", &TForm::SetMenu);
    RegisterEvent("OnCreate", &TForm::OnCreate);
    RegisterEvent("OnShow", &TForm::OnShow);
    RegisterEvent("OnHide", &TForm::OnHide);
    RegisterEvent("OnClose", &TForm::OnClose);
    RegisterEvent("OnCloseQuery", &TForm::OnCloseQuery);
    RegisterEvent("OnDestroy", &TForm::OnDestroy);
    RegisterEvent("OnActivate", &TForm::OnActivate);
    RegisterEvent("OnDeactivate", &TForm::OnDeactivate);

    RegisterClass<TLabel>();
    RegisterProperty<TLabel>(
        "AutoSize", [](TLabel* c, const TPropertyValue& v) { c->SetAutoSize(PropertyBool(v)); });
    RegisterProperty<TLabel>(
        "WordWrap", [](TLabel* c, const TPropertyValue& v) { c->SetWordWrap(PropertyBool(v)); });
    RegisterProperty<TLabel>("Transparent", [](TLabel* c, const TPropertyValue& v) {
        c->SetTransparent(PropertyBool(v));
    });
    // Uses the same alignment list as TPanel, so both accept the same three names.
    RegisterProperty<TLabel>("Alignment", [](TLabel* c, const TPropertyValue& v) {
        c->SetAlignment(static_cast<TAlignment>(enumValue(v, alignments)));
    });

    RegisterClass<TEdit>();
    RegisterProperty<TEdit>(
        "ReadOnly", [](TEdit* c, const TPropertyValue& v) { c->SetReadOnly(PropertyBool(v)); });
    RegisterProperty<TEdit>(
        "MaxLength", [](TEdit* c, const TPropertyValue& v) { c->SetMaxLength(PropertyInt(v)); });
    RegisterEvent("OnChange", &TEdit::OnChange);

    RegisterClass<TMemo>();
    // Replaces the complete text. Each line gets its own CR LF, the last one too: the lines "a"
    // and "b" become "a\r\nb\r\n". An empty list gives empty text and so clears the memo.
    RegisterProperty<TCustomMemo>("Lines", [](TCustomMemo* c, const TPropertyValue& v) {
        std::string text;
        for (const std::string& line : PropertyLines(v))
            text += line + "\r\n";
        c->SetText(text);
    });
    RegisterProperty<TCustomMemo>("ReadOnly", [](TCustomMemo* c, const TPropertyValue& v) {
        c->SetReadOnly(PropertyBool(v));
    });
    RegisterProperty<TCustomMemo>("WordWrap", [](TCustomMemo* c, const TPropertyValue& v) {
        c->SetWordWrap(PropertyBool(v));
    });
    RegisterProperty<TCustomMemo>("WantReturns", [](TCustomMemo* c, const TPropertyValue& v) {
        c->SetWantReturns(PropertyBool(v));
    });
    RegisterProperty<TCustomMemo>("ScrollBars", [](TCustomMemo* c, const TPropertyValue& v) {
        c->SetScrollBars(static_cast<TScrollStyle>(
            enumValue(v, {{"ssNone", int(TScrollStyle::ssNone)},
                          {"ssHorizontal", int(TScrollStyle::ssHorizontal)},
                          {"ssVertical", int(TScrollStyle::ssVertical)},
                          {"ssBoth", int(TScrollStyle::ssBoth)}})));
    });
    // The setter takes a yes or no, so 1 and 0 here are local to this list and are not
    // TFormBorderStyle ordinals. "bsNone" gives 1 and removes the border, "bsSingle" gives 0. An
    // integer 1 in a layout also means no border, and other integers mean a border.
    RegisterProperty<TCustomMemo>("BorderStyle", [](TCustomMemo* c, const TPropertyValue& v) {
        c->SetBorderStyleNone(enumValue(v, {{"bsNone", 1}, {"bsSingle", 0}}) == 1);
    });
    RegisterEvent("OnChange", &TCustomMemo::OnChange);

    RegisterClass<TButton>();
    RegisterProperty<TButton>(
        "Default", [](TButton* c, const TPropertyValue& v) { c->SetDefault(PropertyBool(v)); });
    RegisterProperty<TButton>(
        "Cancel", [](TButton* c, const TPropertyValue& v) { c->SetCancel(PropertyBool(v)); });
    // An integer passes through enumValue untouched, so a button can return a result that has no
    // name in the list.
    RegisterProperty<TButton>("ModalResult", [](TButton* c, const TPropertyValue& v) {
        c->SetModalResult(enumValue(v, modalResults));
    });
    // TBitBtn is registered as a class but gets no properties of its own here.
    RegisterClass<TBitBtn>();
    RegisterClass<TSpeedButton>();
    RegisterProperty<TSpeedButton>(
        "Flat", [](TSpeedButton* c, const TPropertyValue& v) { c->SetFlat(PropertyBool(v)); });

    RegisterClass<TCheckBox>();
    RegisterProperty<TCheckBox>(
        "Checked", [](TCheckBox* c, const TPropertyValue& v) { c->SetChecked(PropertyBool(v)); });
    RegisterClass<TRadioButton>();
    RegisterProperty<TRadioButton>("Checked", [](TRadioButton* c, const TPropertyValue& v) {
        c->SetChecked(PropertyBool(v));
    });
    RegisterClass<TGroupBox>();
    RegisterClass<TRadioGroup>();
    RegisterProperty<TRadioGroup>("Items", [](TRadioGroup* c, const TPropertyValue& v) {
        // Cleared first so that the layout's list replaces existing entries and does not add to
        // them. An empty list leaves the group without items.
        c->Items()->Clear();
        for (const std::string& line : PropertyLines(v))
            c->Items()->Add(line);
    });
    // The index is not compared with the number of items here; it goes to the setter as read.
    RegisterProperty<TRadioGroup>("ItemIndex", [](TRadioGroup* c, const TPropertyValue& v) {
        c->SetItemIndex(PropertyInt(v));
    });
    RegisterProperty<TRadioGroup>(
        "Columns", [](TRadioGroup* c, const TPropertyValue& v) { c->SetColumns(PropertyInt(v)); });

    RegisterClass<TListBox>();
    RegisterClass<TCheckListBox>();
    RegisterProperty<TListBox>("Items", [](TListBox* c, const TPropertyValue& v) {
        // Same replace rule as for TRadioGroup: old entries go before the new ones are added in
        // layout order.
        c->Items()->Clear();
        for (const std::string& line : PropertyLines(v))
            c->Items()->Add(line);
    });
    RegisterProperty<TListBox>("ItemHeight", [](TListBox* c, const TPropertyValue& v) {
        c->SetItemHeight(PropertyInt(v));
    });
    RegisterProperty<TListBox>(
        "ItemIndex", [](TListBox* c, const TPropertyValue& v) { c->SetItemIndex(PropertyInt(v)); });
    RegisterProperty<TListBox>(
        "Sorted", [](TListBox* c, const TPropertyValue& v) { c->SetSorted(PropertyBool(v)); });
    RegisterProperty<TListBox>("Style", [](TListBox* c, const TPropertyValue& v) {
        c->SetStyle(static_cast<TListBoxStyle>(
            enumValue(v, {{"lbStandard", int(TListBoxStyle::lbStandard)},
                          {"lbOwnerDrawFixed", int(TListBoxStyle::lbOwnerDrawFixed)},
                          {"lbOwnerDrawVariable", int(TListBoxStyle::lbOwnerDrawVariable)}})));
    });
    // Belongs to TListBox, while the next event is bound to TCheckListBox and is not offered to a
    // plain list box.
    RegisterEvent("OnDrawItem", &TListBox::OnDrawItem);
    RegisterEvent("OnClickCheck", &TCheckListBox::OnClickCheck);

    RegisterClass<TPanel>();
    RegisterProperty<TPanel>("BevelOuter", [](TPanel* c, const TPropertyValue& v) {
        c->SetBevelOuter(static_cast<TPanelBevel>(enumValue(v, panelBevels)));
    });
    RegisterProperty<TPanel>("BevelInner", [](TPanel* c, const TPropertyValue& v) {
        c->SetBevelInner(static_cast<TPanelBevel>(enumValue(v, panelBevels)));
    });
    RegisterProperty<TPanel>("Alignment", [](TPanel* c, const TPropertyValue& v) {
        c->SetAlignment(static_cast<TAlignment>(enumValue(v, alignments)));
    });
    RegisterClass<TBevel>();
    // Shape and Style both use the "bs" prefix but have separate lists, so "bsBox" under Style
    // raises EReadError, as "bsRaised" does under Shape.
    RegisterProperty<TBevel>("Shape", [](TBevel* c, const TPropertyValue& v) {
        c->SetShape(
            static_cast<TBevelShape>(enumValue(v, {{"bsBox", int(TBevelShape::bsBox)},
                                                   {"bsFrame", int(TBevelShape::bsFrame)},
                                                   {"bsTopLine", int(TBevelShape::bsTopLine)},
                                                   {"bsBottomLine", int(TBevelShape::bsBottomLine)},
                                                   {"bsLeftLine", int(TBevelShape::bsLeftLine)},
                                                   {"bsRightLine", int(TBevelShape::bsRightLine)},
                                                   {"bsSpacer", int(TBevelShape::bsSpacer)}})));
    });
    RegisterProperty<TBevel>("Style", [](TBevel* c, const TPropertyValue& v) {
        c->SetStyle(
            static_cast<TBevelStyle>(enumValue(v, {{"bsLowered", int(TBevelStyle::bsLowered)},
                                                   {"bsRaised", int(TBevelStyle::bsRaised)}})));
    });
    RegisterClass<TImage>();
    RegisterProperty<TImage>(
        "Stretch", [](TImage* c, const TPropertyValue& v) { c->SetStretch(PropertyBool(v)); });
    RegisterProperty<TImage>(
        "Center", [](TImage* c, const TPropertyValue& v) { c->SetCenter(PropertyBool(v)); });
}

// Fills the registry for notebooks, pickers, progress and animation controls, the up-down control
// and the string grid. The pages TPage and TTabPage are registered as classes too, since a layout
// can create by name just what the registry knows.
void registerCommonControls() {
    RegisterClass<TNotebook>();
    RegisterClass<TPage>();
    RegisterProperty<TNotebook>("PageIndex", [](TNotebook* c, const TPropertyValue& v) {
        c->SetPageIndex(PropertyInt(v));
    });
    RegisterEvent("OnPageChanged", &TNotebook::OnPageChanged);

    RegisterClass<TTabbedNotebook>();
    RegisterClass<TTabPage>();
    RegisterProperty<TTabbedNotebook>("PageIndex", [](TTabbedNotebook* c, const TPropertyValue& v) {
        c->SetPageIndex(PropertyInt(v));
    });
    // A second font beside the control's "Font". The prefix keeps the entries apart:
    // "TabFont.Size" changes the font that TabFont() returns.
    registerFont<TTabbedNotebook>("TabFont", [](TTabbedNotebook* c) { return c->TabFont(); });
    RegisterEvent("OnChange", &TTabbedNotebook::OnChange);
    RegisterEvent("OnPageChanged", &TTabbedNotebook::OnPageChanged);

    RegisterClass<TDateTimePicker>();
    RegisterProperty<TDateTimePicker>("Kind", [](TDateTimePicker* c, const TPropertyValue& v) {
        c->SetKind(
            static_cast<TDateTimeKind>(enumValue(v, {{"dtkDate", int(TDateTimeKind::dtkDate)},
                                                     {"dtkTime", int(TDateTimeKind::dtkTime)}})));
    });
    // Picks between the short and the long form by name; a free format string is not accepted and
    // raises EReadError.
    RegisterProperty<TDateTimePicker>(
        "DateFormat", [](TDateTimePicker* c, const TPropertyValue& v) {
            c->SetDateFormat(
                static_cast<TDTDateFormat>(enumValue(v, {{"dfShort", int(TDTDateFormat::dfShort)},
                                                         {"dfLong", int(TDTDateFormat::dfLong)}})));
        });
    RegisterProperty<TDateTimePicker>(
        "ShowCheckbox",
        [](TDateTimePicker* c, const TPropertyValue& v) { c->SetShowCheckbox(PropertyBool(v)); });
    RegisterProperty<TDateTimePicker>("Checked", [](TDateTimePicker* c, const TPropertyValue& v) {
        c->SetChecked(PropertyBool(v));
    });
    RegisterEvent("OnChange", &TDateTimePicker::OnChange);
    RegisterEvent("OnDropDown", &TDateTimePicker::OnDropDown);
    RegisterEvent("OnCloseUp", &TDateTimePicker::OnCloseUp);

    RegisterClass<TProgressBar>();
    // Min, Max and Position are passed on one at a time without being compared with one another
    // here, so what happens to a position outside the range is decided by the setters.
    RegisterProperty<TProgressBar>(
        "Min", [](TProgressBar* c, const TPropertyValue& v) { c->SetMin(PropertyInt(v)); });
    RegisterProperty<TProgressBar>(
        "Max", [](TProgressBar* c, const TPropertyValue& v) { c->SetMax(PropertyInt(v)); });
    RegisterProperty<TProgressBar>("Position", [](TProgressBar* c, const TPropertyValue& v) {
        c->SetPosition(PropertyInt(v));
    });
    RegisterProperty<TProgressBar>(
        "Step", [](TProgressBar* c, const TPropertyValue& v) { c->SetStep(PropertyInt(v)); });

    RegisterClass<TAnimate>();
    RegisterProperty<TAnimate>(
        "ResName", [](TAnimate* c, const TPropertyValue& v) { c->SetResName(PropertyString(v)); });
    RegisterProperty<TAnimate>(
        "Active", [](TAnimate* c, const TPropertyValue& v) { c->SetActive(PropertyBool(v)); });

    RegisterClass<TUpDown>();
    // The partner can be any TWinControl, not just an edit, and is set when the references are
    // resolved.
    registerReference<TUpDown, TWinControl>("Associate", &TUpDown::SetAssociate);
    RegisterProperty<TUpDown>(
        "Min", [](TUpDown* c, const TPropertyValue& v) { c->SetMin(PropertyInt(v)); });
    RegisterProperty<TUpDown>(
        "Max", [](TUpDown* c, const TPropertyValue& v) { c->SetMax(PropertyInt(v)); });
    RegisterProperty<TUpDown>(
        "Position", [](TUpDown* c, const TPropertyValue& v) { c->SetPosition(PropertyInt(v)); });
    RegisterProperty<TUpDown>(
        "Increment", [](TUpDown* c, const TPropertyValue& v) { c->SetIncrement(PropertyInt(v)); });
    RegisterProperty<TUpDown>(
        "Wrap", [](TUpDown* c, const TPropertyValue& v) { c->SetWrap(PropertyBool(v)); });
    RegisterProperty<TUpDown>(
        "ArrowKeys", [](TUpDown* c, const TPropertyValue& v) { c->SetArrowKeys(PropertyBool(v)); });
    RegisterProperty<TUpDown>(
        "Thousands", [](TUpDown* c, const TPropertyValue& v) { c->SetThousands(PropertyBool(v)); });
    // Bound by hand with its own handler type, TUDClickEvent, under the same name as the OnClick
    // registered for TControl. The entry is tied to TUpDown's class info.
    RegisterEventBinder(TUpDown::StaticClassInfo(), "OnClick",
                        [](TComponent* c, const std::any& h) {
                            // any_cast needs the exact type: a handler stored as something else
                            // throws std::bad_any_cast instead of being converted. The static_cast
                            // relies on c being a TUpDown, which follows from the class info
                            // above.
                            static_cast<TUpDown*>(c)->OnClick = std::any_cast<TUDClickEvent>(h);
                        });

    RegisterClass<TStringGrid>();
    RegisterProperty<TStringGrid>("ColCount", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetColCount(PropertyInt(v));
    });
    RegisterProperty<TStringGrid>("RowCount", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetRowCount(PropertyInt(v));
    });
    RegisterProperty<TStringGrid>("FixedRows", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetFixedRows(PropertyInt(v));
    });
    RegisterProperty<TStringGrid>("FixedCols", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetFixedCols(PropertyInt(v));
    });
    RegisterProperty<TStringGrid>("DefaultRowHeight", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetDefaultRowHeight(PropertyInt(v));
    });
    RegisterProperty<TStringGrid>("DefaultColWidth", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetDefaultColWidth(PropertyInt(v));
    });
    // Takes a list of widths, where entry i belongs to column i. The loop reads the present
    // ColCount, so the columns must exist before this property is applied.
    RegisterProperty<TStringGrid>("ColWidths", [](TStringGrid* c, const TPropertyValue& v) {
        const std::vector<std::string> widths = PropertyLines(v);
        // Stops at the shorter of the list and the columns. With three columns and the widths 64,
        // 100, 80, 20, the fourth is dropped; with 64, 100, the third column keeps its width. An
        // entry that PropertyInt refuses ends the loop after earlier columns have been changed.
        for (std::size_t i = 0; i < widths.size() && int(i) < c->ColCount(); ++i)
            c->SetColWidths(int(i), PropertyInt(QString::fromStdString(widths[i])));
    });
    RegisterProperty<TStringGrid>("FixedColor", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetFixedColor(colorValue(v));
    });
    RegisterProperty<TStringGrid>("DefaultDrawing", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetDefaultDrawing(PropertyBool(v));
    });
    // Replaces the grid's whole option mask, so a layout has to list the options it wants to keep
    // as well as those it adds.
    RegisterProperty<TStringGrid>("Options", [](TStringGrid* c, const TPropertyValue& v) {
        c->SetOptions(setValue(v, {{"goFixedVertLine", goFixedVertLine},
                                   {"goFixedHorzLine", goFixedHorzLine},
                                   {"goVertLine", goVertLine},
                                   {"goHorzLine", goHorzLine},
                                   {"goRangeSelect", goRangeSelect},
                                   {"goDrawFocusSelected", goDrawFocusSelected},
                                   {"goRowSizing", goRowSizing},
                                   {"goColSizing", goColSizing},
                                   {"goEditing", goEditing},
                                   {"goTabs", goTabs},
                                   {"goRowSelect", goRowSelect},
                                   {"goThumbTracking", goThumbTracking}}));
    });
    RegisterEvent("OnDrawCell", &TStringGrid::OnDrawCell);
    RegisterEvent("OnSelectCell", &TStringGrid::OnSelectCell);
}

// Fills the registry for menus, menu items and the file and print dialogs. Menu items get Caption,
// Enabled, Visible and HelpContext entries of their own here, separate from the TControl entries
// of the same names.
void registerMenusAndDialogs() {
    RegisterClass<TMainMenu>();
    RegisterClass<TPopupMenu>();
    RegisterClass<TMenuItem>();
    registerAliases<TMenuItem>({"Caption", "text"}, [](TMenuItem* c, const TPropertyValue& v) {
        c->SetCaption(PropertyString(v));
    });
    RegisterProperty<TMenuItem>(
        "Enabled", [](TMenuItem* c, const TPropertyValue& v) { c->SetEnabled(PropertyBool(v)); });
    RegisterProperty<TMenuItem>(
        "Visible", [](TMenuItem* c, const TPropertyValue& v) { c->SetVisible(PropertyBool(v)); });
    RegisterProperty<TMenuItem>(
        "Checked", [](TMenuItem* c, const TPropertyValue& v) { c->SetChecked(PropertyBool(v)); });
    RegisterProperty<TMenuItem>("HelpContext", [](TMenuItem* c, const TPropertyValue& v) {
        c->SetHelpContext(PropertyInt(v));
    });
    // A separate entry from TControl's OnClick, bound to the menu item's own member.
    RegisterEvent("OnClick", &TMenuItem::OnClick);
    RegisterEvent("OnPopup", &TPopupMenu::OnPopup);

    // Registered once on the common base, so the dialogs derived from it need no entry of their
    // own.
    RegisterProperty<TCommonDialog>("HelpContext", [](TCommonDialog* c, const TPropertyValue& v) {
        c->SetHelpContext(PropertyInt(v));
    });
    RegisterClass<TOpenDialog>();
    RegisterClass<TSaveDialog>();
    // The dialog properties from here on are assigned to members directly and not through setters,
    // so the value is stored as converted, with no check at this point.
    RegisterProperty<TOpenDialog>("FileName", [](TOpenDialog* c, const TPropertyValue& v) {
        c->FileName = PropertyString(v);
    });
    RegisterProperty<TOpenDialog>(
        "Filter", [](TOpenDialog* c, const TPropertyValue& v) { c->Filter = PropertyString(v); });
    RegisterProperty<TOpenDialog>("FilterIndex", [](TOpenDialog* c, const TPropertyValue& v) {
        c->FilterIndex = PropertyInt(v);
    });
    RegisterProperty<TOpenDialog>("DefaultExt", [](TOpenDialog* c, const TPropertyValue& v) {
        c->DefaultExt = PropertyString(v);
    });
    RegisterProperty<TOpenDialog>("InitialDir", [](TOpenDialog* c, const TPropertyValue& v) {
        c->InitialDir = PropertyString(v);
    });
    RegisterProperty<TOpenDialog>(
        "Title", [](TOpenDialog* c, const TPropertyValue& v) { c->Title = PropertyString(v); });
    // The mask is replaced as a whole: "[ofFileMustExist, ofPathMustExist]" leaves the other
    // options off, whatever the dialog had before.
    RegisterProperty<TOpenDialog>("Options", [](TOpenDialog* c, const TPropertyValue& v) {
        c->Options = setValue(v, {{"ofReadOnly", ofReadOnly},
                                  {"ofOverwritePrompt", ofOverwritePrompt},
                                  {"ofHideReadOnly", ofHideReadOnly},
                                  {"ofNoChangeDir", ofNoChangeDir},
                                  {"ofPathMustExist", ofPathMustExist},
                                  {"ofFileMustExist", ofFileMustExist},
                                  {"ofCreatePrompt", ofCreatePrompt}});
    });
    RegisterClass<TPrintDialog>();
    // The page numbers and the copy count are stored independently; nothing here compares FromPage
    // with ToPage or either with MinPage and MaxPage.
    RegisterProperty<TPrintDialog>(
        "FromPage", [](TPrintDialog* c, const TPropertyValue& v) { c->FromPage = PropertyInt(v); });
    RegisterProperty<TPrintDialog>(
        "ToPage", [](TPrintDialog* c, const TPropertyValue& v) { c->ToPage = PropertyInt(v); });
    RegisterProperty<TPrintDialog>(
        "MinPage", [](TPrintDialog* c, const TPropertyValue& v) { c->MinPage = PropertyInt(v); });
    RegisterProperty<TPrintDialog>(
        "MaxPage", [](TPrintDialog* c, const TPropertyValue& v) { c->MaxPage = PropertyInt(v); });
    RegisterProperty<TPrintDialog>(
        "Copies", [](TPrintDialog* c, const TPropertyValue& v) { c->Copies = PropertyInt(v); });
    RegisterProperty<TPrintDialog>("Options", [](TPrintDialog* c, const TPropertyValue& v) {
        c->Options = setValue(v, {{"poPrintToFile", poPrintToFile},
                                  {"poPageNums", poPageNums},
                                  {"poSelection", poSelection}});
    });
}

} // namespace

// Run once, before the first look-up in the registry.
void RegisterStandardClasses() {
    // The three steps add entries for different classes. There is no guard against a second run,
    // so the caller has to keep to a single call.
    registerControls();
    registerCommonControls();
    registerMenusAndDialogs();
}

} // namespace vcl
