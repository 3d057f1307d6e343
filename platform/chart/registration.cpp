// The chart's classes and the layout properties they take.
#include "chart/chart.h"
#include "chart/series.h"
#include "vcl/errors.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/layout.h"

#include <QColor>
#include <initializer_list>

namespace chart {

namespace {

// A value held as a double is taken as it is and any other type goes through PropertyInt, so an
// axis end may be held as an integer 10 as well as a fractional 10.5.
double doubleValue(const vcl::TPropertyValue& value) {
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    return vcl::PropertyInt(value);
}

// A layout value that already holds a QColor is converted back to a TColor; anything else is read
// as an integer and used as the TColor itself.
vcl::TColor colorValue(const vcl::TPropertyValue& value) {
    if (value.typeId() == QMetaType::QColor)
        return vcl::QColorToColor(value.value<QColor>());
    return vcl::PropertyInt(value);
}

// The list is emptied first, so the layout's lines replace whatever the title or foot held instead
// of being added below it.
void setLines(vcl::TStrings* strings, const vcl::TPropertyValue& value) {
    strings->Clear();
    for (const std::string& line : vcl::PropertyLines(value))
        strings->Add(line);
}

// Surrounding blanks and case do not matter: " LATOP " gives laTop. Text that matches none of the
// four names, empty text included, raises EReadError rather than falling back to a default side.
TLegendAlignment legendAlignment(const vcl::TPropertyValue& value) {
    const QString text = value.toString().trimmed();
    const std::initializer_list<std::pair<const char*, TLegendAlignment>> names = {
        {"laLeft", TLegendAlignment::laLeft},
        {"laRight", TLegendAlignment::laRight},
        {"laTop", TLegendAlignment::laTop},
        {"laBottom", TLegendAlignment::laBottom}};
    for (const auto& [name, alignment] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return alignment;
    throw vcl::EReadError("Invalid property value " + text.toStdString());
}

// Registers the same properties for whichever axis the getter returns: prefix "LeftAxis" gives
// "LeftAxis.Minimum" and so on. The getter is captured by value and called on the chart being
// loaded, so the setters hold no axis of their own and stay usable after this function returns.
void registerAxis(const std::string& prefix, TChartAxis* (TChart::*axis)() const) {
    using vcl::RegisterProperty;
    RegisterProperty<TChart>(prefix + ".Title.Caption",
                             [axis](TChart* c, const vcl::TPropertyValue& v) {
                                 (c->*axis)()->Title()->SetCaption(vcl::PropertyString(v));
                             });
    // This sets both ends at once, while Minimum and Maximum each fix one end, so for an end named
    // by several of these properties the setter applied last decides.
    RegisterProperty<TChart>(prefix + ".Automatic",
                             [axis](TChart* c, const vcl::TPropertyValue& v) {
                                 (c->*axis)()->SetAutomatic(vcl::PropertyBool(v));
                             });
    RegisterProperty<TChart>(prefix + ".AutomaticMinimum",
                             [axis](TChart* c, const vcl::TPropertyValue& v) {
                                 (c->*axis)()->SetAutomaticMinimum(vcl::PropertyBool(v));
                             });
    RegisterProperty<TChart>(prefix + ".AutomaticMaximum",
                             [axis](TChart* c, const vcl::TPropertyValue& v) {
                                 (c->*axis)()->SetAutomaticMaximum(vcl::PropertyBool(v));
                             });
    RegisterProperty<TChart>(prefix + ".Minimum", [axis](TChart* c, const vcl::TPropertyValue& v) {
        (c->*axis)()->SetMinimum(doubleValue(v));
    });
    RegisterProperty<TChart>(prefix + ".Maximum", [axis](TChart* c, const vcl::TPropertyValue& v) {
        (c->*axis)()->SetMaximum(doubleValue(v));
    });
    RegisterProperty<TChart>(prefix + ".DateTimeFormat",
                             [axis](TChart* c, const vcl::TPropertyValue& v) {
                                 (c->*axis)()->SetDateTimeFormat(vcl::PropertyString(v));
                             });
}

void registerChart() {
    using vcl::RegisterProperty;
    vcl::RegisterClass<TChart>();
    RegisterProperty<TChart>("Title.Text", [](TChart* c, const vcl::TPropertyValue& v) {
        setLines(c->Title()->Text(), v);
    });
    RegisterProperty<TChart>("Foot.Text", [](TChart* c, const vcl::TPropertyValue& v) {
        setLines(c->Foot()->Text(), v);
    });
    RegisterProperty<TChart>("Legend.Visible", [](TChart* c, const vcl::TPropertyValue& v) {
        c->Legend()->SetVisible(vcl::PropertyBool(v));
    });
    RegisterProperty<TChart>("Legend.Alignment", [](TChart* c, const vcl::TPropertyValue& v) {
        c->Legend()->SetAlignment(legendAlignment(v));
    });
    registerAxis("LeftAxis", &TChart::LeftAxis);
    registerAxis("BottomAxis", &TChart::BottomAxis);

    vcl::RegisterClass<TLineSeries>();
    // The chart may come later in the layout than its series.
    vcl::RegisterPropertySetter(
        TLineSeries::StaticClassInfo(), "ParentChart",
        [](vcl::TComponent* c, const vcl::TPropertyValue& v, vcl::TLayoutReader& reader) {
            const std::string name = vcl::PropertyString(v);
            if (name.empty())
                return;
            // The setter is registered for the class information of TLineSeries, which is what
            // makes this unchecked cast valid.
            auto* series = static_cast<TLineSeries*>(c);
            // The callback may run after this setter has returned, so it keeps its own copy of the
            // name for the error text. It holds the series by plain pointer, so the series must
            // still exist when the name is resolved.
            reader.Resolve(name, [series, name](vcl::TComponent* found) {
                // The cast gives null for a component of another class as well as for a null
                // component, so both end in the read error.
                auto* chart = dynamic_cast<TChart*>(found);
                if (!chart)
                    throw vcl::EReadError("Invalid property value " + name + " for ParentChart");
                series->SetParentChart(chart);
            });
        });
    RegisterProperty<TLineSeries>("Title", [](TLineSeries* s, const vcl::TPropertyValue& v) {
        s->SetTitle(vcl::PropertyString(v));
    });
    RegisterProperty<TLineSeries>("SeriesColor", [](TLineSeries* s, const vcl::TPropertyValue& v) {
        s->SetSeriesColor(colorValue(v));
    });
    RegisterProperty<TLineSeries>("XValues.DateTime",
                                  [](TLineSeries* s, const vcl::TPropertyValue& v) {
                                      s->XValues()->SetDateTime(vcl::PropertyBool(v));
                                  });
}

} // namespace

// The static's initialiser runs registerChart on the first call and later calls find it done.
// Concurrent first calls wait for one another, and if registration throws, the static stays
// uninitialised and the next call tries again.
void RegisterChartClasses() {
    static const bool registered = (registerChart(), true);
    (void)registered;
}

} // namespace chart
