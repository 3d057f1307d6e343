#pragma once
// A line series: points (x, y) in the order they were added, drawn as one
// line against the left and bottom axes of the chart it belongs to. The
// series is a component of the form; its chart is named by ParentChart.

#include "chart/export.h"
#include "vcl/component.h"
#include "vcl/forms/types.h"

#include <memory>
#include <string>
#include <vector>

class QLineSeries;

namespace chart {

class TChart;

// Stands for "the series' own colour" where a point's colour is asked for.
constexpr vcl::TColor clTeeColor = 0x20000000;

// One coordinate of a series' points.
class KLSCHART_EXPORT TChartValueList {
public:
    int Count() const { return static_cast<int>(FValues.size()); }
    double Value(int index) const;
    // 0 for an empty list.
    double MaxValue() const;
    double MinValue() const;
    // The values are date-times (days since 1899-12-30) and are labelled as such.
    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool value);

private:
    friend class TLineSeries;
    explicit TChartValueList(class TLineSeries* owner) : FOwner(owner) {}
    TLineSeries* FOwner;
    std::vector<double> FValues;
    bool FDateTime = false;
};

class KLSCHART_EXPORT TLineSeries : public vcl::TComponent {
    VCL_CLASS(TLineSeries, vcl::TComponent)
public:
    explicit TLineSeries(vcl::TComponent* AOwner);
    ~TLineSeries() override;

    TChart* ParentChart() const { return FParentChart; }
    // Moves the series to another chart (or to none).
    void SetParentChart(TChart* chart);

    // The series' name in the legend.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);
    vcl::TColor SeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(vcl::TColor color);

    int Count() const { return FXValues.Count(); }
    TChartValueList* XValues() { return &FXValues; }
    TChartValueList* YValues() { return &FYValues; }
    const TChartValueList* XValues() const { return &FXValues; }
    const TChartValueList* YValues() const { return &FYValues; }
    double MaxXValue() const { return FXValues.MaxValue(); }
    double MinXValue() const { return FXValues.MinValue(); }
    double MaxYValue() const { return FYValues.MaxValue(); }
    double MinYValue() const { return FYValues.MinValue(); }
    const std::string& XLabel(int index) const;

    // Appends a point and returns its index. A line is drawn in one colour,
    // the series', whatever colour a point is given.
    int AddXY(double x, double y, const std::string& label = {}, vcl::TColor color = clTeeColor);
    void Clear();

    // The Qt series that draws the points (owned by the series).
    QLineSeries* QtSeries() const { return FQtSeries.get(); }
    // The x of a point as the Qt series holds it.
    double QtX(double x) const;

private:
    friend class TChartValueList;
    void Changed();
    void ReloadPoints();

    TChart* FParentChart = nullptr;
    std::string FTitle;
    vcl::TColor FSeriesColor = clTeeColor;
    TChartValueList FXValues{this};
    TChartValueList FYValues{this};
    std::vector<std::string> FLabels;
    std::unique_ptr<QLineSeries> FQtSeries;
};

} // namespace chart
