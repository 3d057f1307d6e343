/*
 * Turns an XML layout into properties, events and child components of an existing root. Lookup
 * tables, filled by the Register functions, map class, property, event and handler names to
 * callbacks. A read first builds the whole document as a tree of nodes, then walks it depth first,
 * finding or creating each component, attaching it to its parent and applying its properties.
 * References to other components are queued during the walk and resolved after it, and the Loaded
 * notifications come last. What does not fit the tables ends the read with an exception that names
 * the source.
 */
#include "vcl/forms/layout.h"

#include "vcl/forms/controls.h"
#include "vcl/forms/menus.h"
#include "win/codepage.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

void RegisterStandardClasses();

namespace {

// Orders names without regard to case, so "OnClick" and "onclick" are one key. Both sides are read
// as Latin-1 for the comparison.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return QString::compare(QString::fromLatin1(a.data(), qsizetype(a.size())),
                                QString::fromLatin1(b.data(), qsizetype(b.size())),
                                Qt::CaseInsensitive) < 0;
    }
};

struct Registry {
    std::map<std::string, TComponentFactory> Classes; // exact, case-sensitive names
    // The outer key is the address of the class info, so an entry belongs to exactly one class;
    // ancestors are searched by findInChain.
    std::map<const TClassInfo*, std::map<std::string, TPropertySetter, NoCaseLess>> Properties;
    std::map<const TClassInfo*, std::map<std::string, TEventBinder, NoCaseLess>> Events;
    std::map<const TClassInfo*, std::map<std::string, THandlerFactory, NoCaseLess>> Handlers;
};

Registry& rawRegistry() {
    static Registry registry;
    return registry;
}

// Lookups come through here, so the standard classes are registered before the first search. The
// static makes that happen once. The Register functions must keep to rawRegistry(): calling this
// from within RegisterStandardClasses would re-enter the initialisation of the same static.
Registry& registry() {
    static const bool registered = (RegisterStandardClasses(), true);
    (void)registered;
    return rawRegistry();
}

// Searches the class itself and then its ancestors, so the entry nearest to the class wins and a
// descendant can replace an inherited one. Returns null when the chain has no such name. The
// pointer leads into the map and stays valid while other entries are added.
template <class Map>
auto findInChain(const Map& table, const TClassInfo* info, const std::string& name)
    -> decltype(&table.begin()->second.begin()->second) {
    for (const TClassInfo* c = info; c; c = c->Parent) {
        auto perClass = table.find(c);
        if (perClass == table.end())
            continue;
        auto it = perClass->second.find(name);
        if (it != perClass->second.end())
            return &it->second;
    }
    return nullptr;
}

// The document as a tree, read in one pass.
struct Node {
    QString Name;
    QXmlStreamAttributes Attributes;
    // Holds the characters directly inside the element, including whitespace between its children;
    // the text of a child stays with the child.
    QString Text;
    std::vector<std::unique_ptr<Node>> Children;
    // Returns the first child of that name, or null; later ones of the same name are not seen.
    const Node* Child(const char* name) const {
        for (const auto& c : Children)
            if (c->Name == QLatin1String(name))
                return c.get();
        return nullptr;
    }
    // A missing attribute gives an empty string, the same as an empty one.
    QString Attribute(const char* name) const {
        return Attributes.value(QLatin1String(name)).toString();
    }
};

// The stack holds the elements still open, the innermost last. An extra node above the document
// element lies at the bottom, so there is a parent even for the first element: inside <ui><widget>
// the stack is top, ui, widget.
std::unique_ptr<Node> parseDocument(const QByteArray& document, const std::string& source) {
    QXmlStreamReader xml(document);
    auto top = std::make_unique<Node>();
    std::vector<Node*> stack{top.get()};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<Node>();
            node->Name = xml.name().toString();
            node->Attributes = xml.attributes();
            // Taken before the move. The node stays at its heap address even when the parent's
            // Children vector grows, so the stack may keep plain pointers.
            Node* raw = node.get();
            stack.back()->Children.push_back(std::move(node));
            stack.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Appended, because the reader may deliver one element's text in several pieces.
            stack.back()->Text += xml.text();
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so the loop ends in both cases and only this test tells
    // a complete tree from a partial one.
    if (xml.hasError())
        throw EReadError(source + ": damaged layout (line " + std::to_string(xml.lineNumber()) +
                         ", column " + std::to_string(xml.columnNumber()) +
                         "): " + xml.errorString().toStdString());
    // Read relies on this check and uses the ui node without testing it again.
    const Node* ui = top->Child("ui");
    if (!ui)
        throw EReadError(source + ": not a form layout (no <ui> element)");
    return top;
}

// Hexadecimal text goes through an unsigned number, so all 32 bits can be written: "$1F" gives 31
// and "$FFFFFFFF" gives -1. Decimal text is signed and fails outside the int range. The caller
// must look at ok, since a failed conversion also returns 0.
int toInt(const QString& text, bool& ok) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        return static_cast<int>(t.mid(1).toUInt(&ok, 16));
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return static_cast<int>(t.mid(2).toUInt(&ok, 16));
    return t.toInt(&ok);
}

// The name of the element inside the property picks the type of the result, and `where` is the
// prefix for error messages. Only the first child element is read.
TPropertyValue valueOf(const Node& property, const std::string& where) {
    if (property.Children.empty())
        throw EReadError(where + ": property without a value");
    const Node& v = *property.Children.front();
    // A part that is left out counts as 0, but one that is present must be a number. A rect with
    // only x = 8 and width = 75 becomes QRect(8, 0, 75, 0).
    auto childInt = [&](const char* name) {
        const Node* c = v.Child(name);
        bool ok = false;
        int value = c ? toInt(c->Text, ok) : 0;
        if (c && !ok)
            throw EReadError(where + ": invalid number in <" + name + ">");
        return value;
    };
    // The text is passed on untrimmed; enum and set names are left for the property's setter to
    // interpret.
    if (v.Name == QLatin1String("string") || v.Name == QLatin1String("cstring") ||
        v.Name == QLatin1String("enum") || v.Name == QLatin1String("set"))
        return v.Text;
    if (v.Name == QLatin1String("number")) {
        bool ok = false;
        int n = toInt(v.Text, ok);
        if (!ok)
            throw EReadError(where + ": invalid number " + v.Text.toStdString());
        return n;
    }
    if (v.Name == QLatin1String("double"))
        return v.Text.toDouble();
    if (v.Name == QLatin1String("bool"))
        return v.Text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (v.Name == QLatin1String("rect"))
        return QRect(childInt("x"), childInt("y"), childInt("width"), childInt("height"));
    if (v.Name == QLatin1String("size"))
        return QSize(childInt("width"), childInt("height"));
    if (v.Name == QLatin1String("color"))
        return QColor(childInt("red"), childInt("green"), childInt("blue"));
    if (v.Name == QLatin1String("stringlist")) {
        QStringList list;
        for (const auto& c : v.Children)
            list << c->Text;
        return list;
    }
    // Each child element becomes an entry under its own name with its text as the value; a
    // repeated name keeps the last text.
    if (v.Name == QLatin1String("font")) {
        QVariantMap font;
        for (const auto& c : v.Children)
            font.insert(c->Name, c->Text);
        return font;
    }
    throw EReadError(where + ": unsupported value <" + v.Name.toStdString() + ">");
}

} // namespace

// --- registration ------------------------------------------------------------

// Registration writes the raw tables: the standard registration runs
// through these very functions.
void RegisterComponentClass(const TClassInfo* info, TComponentFactory factory) {
    // A second registration under the same name replaces the first.
    rawRegistry().Classes[info->Name] = std::move(factory);
}

// Returns null for an unknown name. The search respects case, unlike those for properties, events
// and handlers.
const TComponentFactory* FindComponentClass(const std::string& name) {
    auto& classes = registry().Classes;
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : &it->second;
}

void RegisterPropertySetter(const TClassInfo* info, const std::string& name,
                            TPropertySetter setter) {
    rawRegistry().Properties[info][name] = std::move(setter);
}

void RegisterEventBinder(const TClassInfo* info, const std::string& name, TEventBinder binder) {
    rawRegistry().Events[info][name] = std::move(binder);
}

void RegisterHandlerFactory(const TClassInfo* info, const std::string& name,
                            THandlerFactory factory) {
    rawRegistry().Handlers[info][name] = std::move(factory);
}

// --- values --------------------------------------------------------------------

int PropertyInt(const TPropertyValue& value) {
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double)
        return value.toInt();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    int n = toInt(value.toString(), ok);
    if (!ok)
        throw EReadError("Invalid property value");
    return n;
}

// An int is true when it is not 0. Text must be "true" or "false" in either case; other text
// raises an error instead of counting as false.
bool PropertyBool(const TPropertyValue& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::Int)
        return value.toInt() != 0;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EReadError("Invalid property value");
}

std::string PropertyString(const TPropertyValue& value) {
    // The break stands between lines only: a list of "a" and "b" gives "a\r\nb" with none at the
    // end.
    if (value.typeId() == QMetaType::QStringList)
        return win::FromQString(value.toStringList().join(QLatin1String("\r\n")));
    return win::FromQString(value.toString());
}

std::vector<std::string> PropertyLines(const TPropertyValue& value) {
    std::vector<std::string> lines;
    if (value.typeId() == QMetaType::QStringList) {
        for (const QString& line : value.toStringList())
            lines.push_back(win::FromQString(line));
        return lines;
    }
    QString text = value.toString();
    // Windows line breaks are reduced first, or each line would keep a "\r" at its end.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(win::FromQString(line));
    // A final line break ends the last line and does not start another: "a\r\nb\r\n" splits into
    // "a", "b" and "", and the empty one is dropped. An empty string thus gives no lines. A string
    // list returned above keeps its empty last line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// --- the reader --------------------------------------------------------------

struct TLayoutReader::Impl {
    // Components in the order they were read, the root first; Loaded is called in this order.
    std::vector<TComponent*> Read;
    std::vector<std::pair<std::string, std::function<void(TComponent*)>>> References;
};

TLayoutReader::TLayoutReader(TComponent* root, std::string sourceName)
    : FRoot(root), FSourceName(std::move(sourceName)), FImpl(std::make_unique<Impl>()) {}

// Defined here because Impl must be complete where the unique_ptr deletes it.
TLayoutReader::~TLayoutReader() = default;

// Only queues the request. Setters call it during a read, and `assign` runs near the end of Read,
// so what it captures must live until then. Requests made before Read starts are cleared by it.
void TLayoutReader::Resolve(const std::string& name, std::function<void(TComponent*)> assign) {
    FImpl->References.emplace_back(name, std::move(assign));
}

namespace {

// Applies the properties in document order. A name longer than two letters that starts with "On"
// or "on" is taken as an event and never reaches the property setters.
void applyProperties(TLayoutReader& reader, TComponent* target, const Node& widget,
                     const std::string& widgetName) {
    const Registry& reg = registry();
    for (const auto& child : widget.Children) {
        if (child->Name != QLatin1String("property"))
            continue;
        const std::string name = child->Attribute("name").toStdString();
        const std::string where =
            reader.SourceName() + ": Error reading " + widgetName + "." + name;
        TPropertyValue value = valueOf(*child, where);
        if (name.size() > 2 && (name[0] == 'O' || name[0] == 'o') && (name[1] == 'n')) {
            const TEventBinder* binder = findInChain(reg.Events, target->ClassType(), name);
            if (!binder)
                throw EReadError(where + ": Property " + name + " does not exist");
            const std::string handlerName = PropertyString(value);
            // An empty name leaves the event as it is, so a handler bound by an earlier layout
            // stays.
            if (handlerName.empty())
                continue;
            // Events are searched in the target's class but handlers in the root's, since the form
            // publishes the methods that serve its controls.
            const THandlerFactory* factory =
                findInChain(reg.Handlers, reader.Root()->ClassType(), handlerName);
            if (!factory)
                throw EReadError(where + ": Handler " + handlerName + " not found in " +
                                 reader.Root()->ClassName());
            // The binder casts the std::any to the exact type of the event, so a handler with
            // other parameter types throws bad_any_cast, which is turned into a read error with
            // the place.
            try {
                (*binder)(target, (*factory)(reader.Root()));
            } catch (const std::bad_any_cast&) {
                throw EReadError(where + ": Handler " + handlerName + " does not fit the event");
            }
            continue;
        }
        const TPropertySetter* setter = findInChain(reg.Properties, target->ClassType(), name);
        if (!setter)
            throw EReadError(where + ": Property " + name + " does not exist");
        // The conversion functions do not know which property they serve, so the place is put in
        // front of their message here.
        try {
            (*setter)(target, value, reader);
        } catch (const EReadError& e) {
            throw EReadError(where + ": " + e.Message());
        }
    }
}

// Gives a component its place by kind: controls go into a window control, menu items under another
// item or into a menu's top level. Other combinations are left as they are, so a component that is
// neither a control nor a menu item gets only its owner.
void attach(TComponent* component, TComponent* parent) {
    if (auto* control = dynamic_cast<TControl*>(component)) {
        if (auto* parentControl = dynamic_cast<TWinControl*>(parent))
            control->SetParent(parentControl);
    } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
        if (auto* parentItem = dynamic_cast<TMenuItem*>(parent))
            parentItem->Add(item);
        else if (auto* menu = dynamic_cast<TMenu*>(parent))
            menu->Items()->Add(item);
    }
}

// Handles each widget fully before its own children, so a parent exists, is attached and has its
// properties when they are read. `read` collects the components across the whole recursion.
void readChildren(TLayoutReader& reader, const Node& widget, TComponent* parent,
                  std::vector<TComponent*>& read) {
    for (const auto& child : widget.Children) {
        if (child->Name == QLatin1String("layout"))
            throw EReadError(reader.SourceName() +
                             ": layout managers are not supported; place the controls");
        if (child->Name != QLatin1String("widget"))
            continue;
        const std::string className = child->Attribute("class").toStdString();
        const std::string name = child->Attribute("name").toStdString();
        // The search is made in the root at every depth, so names are unique for the form and not
        // per parent. A widget without a name always gets a new component.
        TComponent* component = name.empty() ? nullptr : reader.Root()->FindComponent(name);
        if (component) {
            // The class must be the same; a descendant is refused as well.
            if (component->ClassName() != className)
                throw EReadError(reader.SourceName() + ": " + name + " is a " +
                                 component->ClassName() + ", not a " + className);
        } else {
            const TComponentFactory* factory = FindComponentClass(className);
            if (!factory)
                throw EReadError(reader.SourceName() + ": Class " + className + " not found");
            // The root is passed as owner, not the visual parent, which is what lets FindComponent
            // on the root find nested controls.
            component = (*factory)(reader.Root());
            component->SetName(name);
        }
        // Marked before the first property is set, so setters can tell that a layout is being
        // read; Read sends Loaded at the end.
        component->SetLoading();
        read.push_back(component);
        // Attached before the properties are applied, so setters already find the parent in place.
        attach(component, parent);
        applyProperties(reader, component, *child, name);
        readChildren(reader, *child, component, read);
    }
}

} // namespace

void TLayoutReader::Read(const QByteArray& document) {
    std::unique_ptr<Node> top = parseDocument(document, FSourceName);
    const Node* ui = top->Child("ui");
    const Node* form = ui->Child("widget");
    if (!form)
        throw EReadError(FSourceName + ": the layout has no form");
    const std::string formClass = form->Attribute("class").toStdString();
    // The layout may name the root's class or one of its ancestors, so a base form's layout can be
    // read into a derived form, but not the other way round.
    if (!FRoot->ClassType()->InheritsFrom(formClass.c_str()))
        throw EReadError(FSourceName + ": a layout of " + formClass + " cannot be read into a " +
                         FRoot->ClassName());
    // Leftovers of an earlier read are dropped, so one reader can be used for several documents.
    FImpl->Read.clear();
    FImpl->References.clear();
    FRoot->SetLoading();
    FImpl->Read.push_back(FRoot);
    const std::string formName = form->Attribute("name").toStdString();
    // The form takes the layout's name unless its owner already has one of that name.
    if (!formName.empty() && FRoot->Name().empty() &&
        !(FRoot->Owner() && FRoot->Owner()->FindComponent(formName)))
        FRoot->SetName(formName);
    // The last argument only labels messages; the class name stands in when the layout gives no
    // name.
    applyProperties(*this, FRoot, *form, formName.empty() ? FRoot->ClassName() : formName);
    readChildren(*this, *form, FRoot, FImpl->Read);
    // Runs after the walk, when components named further down exist too. An `assign` must not call
    // Resolve, as growing the list would invalidate this loop.
    for (auto& [name, assign] : FImpl->References) {
        TComponent* target = FRoot->FindComponent(name);
        if (!target)
            throw EReadError(FSourceName + ": Component " + name + " not found");
        assign(target);
    }
    // Inside a global-loading bracket the components are handed over to it instead of being
    // notified here; otherwise Loaded runs now, after the references are set.
    if (IsGlobalLoading()) {
        for (TComponent* c : FImpl->Read)
            AddGlobalLoaded(c);
    } else {
        for (TComponent* c : FImpl->Read)
            c->Loaded();
    }
}

// The reader lives for this one document, so no queued reference outlasts the call.
void ReadLayout(TComponent* root, const QByteArray& document, const std::string& sourceName) {
    TLayoutReader reader(root, sourceName);
    reader.Read(document);
}

// Raises an error instead of returning null, so the typed overload can use the result without a
// test before its cast.
TComponent* RequireComponent(const TComponent* root, const std::string& name) {
    TComponent* c = root->FindComponent(name);
    if (!c)
        throw EResNotFound("Component " + name + " not found in the layout of " +
                           root->ClassName());
    return c;
}

} // namespace vcl
