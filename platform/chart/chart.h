#pragma once
// The chart control: a title above, a foot below, a legend, and line series
// plotted against the left and bottom axes. The top and right axes are never
// drawn; they exist so that code can style all four axes alike.
//
// The chart draws itself on screen, into a bitmap of any size and on the
// printer's page, always with the same look scaled to the target.

#include "chart/export.h"
#include "vcl/forms/controls.h"
#include "vcl/forms/stdctrls.h"

#include <memory>
#include <string>
#include <vector>

class QAbstractSeries;
class QChart;
class QPainter;
class QRectF;
class QSizeF;

namespace vcl {
class TBitmap;
class TStream;
} // namespace vcl

namespace chart {

class TChart;
class TLineSeries;

// A block of text: the chart's title or foot.
class KLSCHART_EXPORT TChartTitle {
public:
    explicit TChartTitle(TChart* chart);
    ~TChartTitle();
    vcl::TStrings* Text() const { return FText.get(); }
    vcl::TFont* Font() const { return FFont.get(); }

private:
    std::unique_ptr<vcl::TControlStrings> FText;
    std::unique_ptr<vcl::TFont> FFont;
};

enum class TLegendAlignment { laLeft, laRight, laTop, laBottom };

class KLSCHART_EXPORT TChartLegend {
public:
    explicit TChartLegend(TChart* chart);
    ~TChartLegend();
    vcl::TFont* Font() const { return FFont.get(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment alignment);

private:
    TChart* FChart;
    std::unique_ptr<vcl::TFont> FFont;
    bool FVisible = true;
    TLegendAlignment FAlignment = TLegendAlignment::laRight;
};

class KLSCHART_EXPORT TChartAxisTitle {
public:
    explicit TChartAxisTitle(TChart* chart);
    ~TChartAxisTitle();
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    vcl::TFont* Font() const { return FFont.get(); }

private:
    TChart* FChart;
    std::string FCaption;
    std::unique_ptr<vcl::TFont> FFont;
};

// An axis's range is automatic (the extent of the series' values) or fixed,
// at each end on its own. Setting Minimum or Maximum fixes that end.
class KLSCHART_EXPORT TChartAxis {
public:
    TChartAxis(TChart* chart, bool horizontal);
    ~TChartAxis();

    TChartAxisTitle* Title() const { return FTitle.get(); }
    vcl::TFont* LabelsFont() const { return FLabelsFont.get(); }

    // Both ends automatic; setting it sets both.
    bool Automatic() const { return FAutomaticMinimum && FAutomaticMaximum; }
    void SetAutomatic(bool value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool value);
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool value);
    // The range the axis shows now.
    double Minimum() const;
    double Maximum() const;
    void SetMinimum(double value);
    void SetMaximum(double value);

    // How date-time labels read (d, M, y, h, m, s as in date pictures, "/"
    // for the short-date format's separator); empty: the short-date format
    // of the locale settings.
    const std::string& DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const std::string& format);

private:
    // The extent of the series' values along this axis; 0 to 0 without any.
    void DataExtent(double& low, double& high) const;

    TChart* FChart;
    bool FHorizontal;
    std::unique_ptr<TChartAxisTitle> FTitle;
    std::unique_ptr<vcl::TFont> FLabelsFont;
    bool FAutomaticMinimum = true;
    bool FAutomaticMaximum = true;
    double FMinimum = 0;
    double FMaximum = 0;
    std::string FDateTimeFormat;
};

class KLSCHART_EXPORT TChart : public vcl::TWinControl {
    VCL_CLASS(TChart, vcl::TWinControl)
public:
    explicit TChart(vcl::TComponent* AOwner);
    ~TChart() override;

    TChartTitle* Title() const { return FTitle.get(); }
    TChartTitle* Foot() const { return FFoot.get(); }
    TChartLegend* Legend() const { return FLegend.get(); }
    TChartAxis* LeftAxis() const { return FLeftAxis.get(); }
    TChartAxis* BottomAxis() const { return FBottomAxis.get(); }
    TChartAxis* TopAxis() const { return FTopAxis.get(); }
    TChartAxis* RightAxis() const { return FRightAxis.get(); }

    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TLineSeries* Series(int index) const;

    void SetColor(vcl::TColor color) override;

    // Prints the chart as one job on the printer, the job titled with the
    // chart's name; raises vcl::EPrinter when the printer fails.
    void Print();
    // Draws the chart into `rect` of the printer's current page (a job must
    // be under way).
    void PrintPartial(const vcl::TRect& rect);
    // Draws the chart over the whole bitmap, at the bitmap's size.
    void Draw(vcl::TBitmap* bitmap);
    // Writes the chart, at the control's current size, as the bytes of a
    // .bmp file.
    void SaveToBitmapStream(vcl::TStream& stream);
    // Saves the same as a .bmp file; raises when the file cannot be written.
    void SaveToBitmapFile(const std::string& fileName);

    // Brings the drawing up to date at once (it otherwise follows changes
    // when the event loop next runs).
    void Refresh();

    // Called by the parts of the chart when they change.
    void Changed();

    QChart* QtChart() const { return FQtChart; }

private:
    friend class TLineSeries;
    void AddSeries(TLineSeries* series);
    void RemoveSeries(TLineSeries* series);
    void Apply();
    // A series without a title (declared by a layout, never filled) has
    // nothing to say in the legend of its chart.
    static void ShowInLegend(QAbstractSeries* series);
    // Makes the bottom axis a date-time one exactly when a series has date-time
    // x values; true when it made a new axis (attached to every series).
    bool ApplyBottomAxisKind();
    void PlaceFoot();
    // Draws the chart laid out at `logical` size (screen pixels) into `target`.
    void Render(QPainter& painter, const QRectF& target, const QSizeF& logical);

    struct Impl;
    std::unique_ptr<Impl> FImpl;
    QChart* FQtChart; // owned by the widget
    std::unique_ptr<TChartTitle> FTitle;
    std::unique_ptr<TChartTitle> FFoot;
    std::unique_ptr<TChartLegend> FLegend;
    std::unique_ptr<TChartAxis> FLeftAxis;
    std::unique_ptr<TChartAxis> FBottomAxis;
    std::unique_ptr<TChartAxis> FTopAxis;
    std::unique_ptr<TChartAxis> FRightAxis;
    std::vector<TLineSeries*> FSeries; // not owned: components of the form
    bool FApplyPending = false;
};

// Makes TChart and TLineSeries known to the layout reader, with the layout
// properties they take; call it before reading a layout that names them.
// Safe to call more than once.
KLSCHART_EXPORT void RegisterChartClasses();

} // namespace chart
