/*
 * Keeps a line series' points in two forms: the values and labels as the caller gave them, and a
 * Qt line series holding the coordinates that are drawn. Adding and clearing change both forms in
 * step, and a change of the date-time setting rebuilds the Qt points from the kept values. Changes
 * to the points are then passed on to the parent chart, if there is one. The chart holds its
 * series by plain pointer, so a series leaves its chart before it is destroyed.
 */
#include "chart/series.h"

#include "chart/chart.h"
#include "vcl/errors.h"
#include "vcl/forms/graphics.h"
#include "win/codepage.h"

#include <QDate>
#include <QDateTime>
#include <QLineSeries>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// Milliseconds since 1970 of a local date-time counted in days since 1899-12-30.
double msecsOfDateTime(double days) {
    // Floor keeps the time of day positive for dates before the base day: -0.25 splits into day -1
    // and 0.75, which is 18:00 on 1899-12-29. Likewise 2.5 is noon on 1900-01-01.
    const double whole = std::floor(days);
    const qint64 msecOfDay = std::llround((days - whole) * 86400000.0);
    const QDateTime local(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0));
    return double(local.addMSecs(msecOfDay).toMSecsSinceEpoch());
}

} // namespace

double TChartValueList::Value(int index) const {
    if (index < 0 || index >= Count())
        throw vcl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FValues[index];
}

double TChartValueList::MaxValue() const {
    return FValues.empty() ? 0 : *std::max_element(FValues.begin(), FValues.end());
}

double TChartValueList::MinValue() const {
    return FValues.empty() ? 0 : *std::min_element(FValues.begin(), FValues.end());
}

void TChartValueList::SetDateTime(bool value) {
    if (FDateTime == value)
        return;
    FDateTime = value;
    FOwner->ReloadPoints();
}

TLineSeries::TLineSeries(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FQtSeries(std::make_unique<QLineSeries>()) {}

TLineSeries::~TLineSeries() {
    // Detaching happens in the destructor's body, while the Qt series and the other members still
    // exist for RemoveSeries to use.
    SetParentChart(nullptr);
}

void TLineSeries::SetParentChart(TChart* chart) {
    if (chart == FParentChart)
        return;
    if (FParentChart)
        FParentChart->RemoveSeries(this);
    FParentChart = chart;
    if (FParentChart)
        FParentChart->AddSeries(this);
}

void TLineSeries::SetTitle(const std::string& title) {
    FTitle = title;
    FQtSeries->setName(win::ToQString(title));
    TChart::ShowInLegend(FQtSeries.get());
}

void TLineSeries::SetSeriesColor(vcl::TColor color) {
    FSeriesColor = color;
    // clTeeColor is a marker and not a colour to draw with, so it is recorded but not handed to
    // Qt.
    if (color != clTeeColor)
        FQtSeries->setColor(vcl::ColorToQColor(color));
}

const std::string& TLineSeries::XLabel(int index) const {
    if (index < 0 || index >= Count())
        throw vcl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FLabels[index];
}

double TLineSeries::QtX(double x) const {
    return FXValues.DateTime() ? msecsOfDateTime(x) : x;
}

int TLineSeries::AddXY(double x, double y, const std::string& label, vcl::TColor) {
    FXValues.FValues.push_back(x);
    FYValues.FValues.push_back(y);
    // A label is stored even when empty, because XLabel checks its index against the number of x
    // values and then indexes this list.
    FLabels.push_back(label);
    FQtSeries->append(QtX(x), y);
    Changed();
    return Count() - 1;
}

void TLineSeries::Clear() {
    FXValues.FValues.clear();
    FYValues.FValues.clear();
    FLabels.clear();
    FQtSeries->clear();
    Changed();
}

void TLineSeries::ReloadPoints() {
    QList<QPointF> points;
    points.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        points.append(QPointF(QtX(FXValues.FValues[i]), FYValues.FValues[i]));
    FQtSeries->replace(points);
    Changed();
}

void TLineSeries::Changed() {
    if (FParentChart)
        FParentChart->Changed();
}

} // namespace chart
