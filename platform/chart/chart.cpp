/*
 * Draws a line chart by keeping its settings in part objects and copying them to a Qt chart.
 * Setters store a value and call Changed, which queues one Apply on the event loop; Apply then
 * passes titles, legend, fonts, axis ranges and foot to Qt. Bitmaps and printing go through
 * Render, which applies at once and lays the chart out at another size while it draws. Series are
 * held as plain pointers and must leave before the Qt chart is destroyed.
 */
#include "chart/chart.h"

#include "chart/series.h"
#include "vcl/datetime.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/printers.h"
#include "vcl/savefile.h"
#include "win/codepage.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>

namespace chart {

namespace {

// The foot's distance from the chart's bottom edge and from the plot above it.
constexpr int footGap = 4;

// The callback keeps a plain pointer to the chart, so a font made here must not outlive it.
std::unique_ptr<vcl::TFont> chartFont(TChart* chart) {
    auto font = std::make_unique<vcl::TFont>();
    font->OnChange = [chart](vcl::TObject*) { chart->Changed(); };
    return font;
}

QString joinedLines(const vcl::TStrings* lines) {
    QStringList list;
    for (int i = 0; i < lines->Count(); ++i)
        list << win::ToQString(lines->Strings(i));
    return list.join(QLatin1Char('\n'));
}

// A fixed or automatic range may be empty; Qt needs some extent to draw.
std::pair<double, double> drawableRange(double low, double high) {
    // Also catches reversed ends: 5 to 5 becomes 5 to 6, and 10 to 3 becomes 10 to 11.
    if (!(high > low))
        high = low + 1;
    return {low, high};
}

// An axis picture for Qt. A "/" outside quotes stands for the separator of
// the user's short date, so that the axis writes dates as the rest of the
// screen does.
QString qtDateTimeFormat(const std::string& format) {
    const char separator = vcl::ShortDateSeparator();
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (win::IsDBCSLeadByte(static_cast<unsigned char>(c)) && i + 1 < format.size()) {
            out.append(format, i, 2); // a trail byte is no "/"
            ++i;
        } else if (quote) {
            // With "." as the separator, d/M 'a/b' becomes d.M 'a/b': the quote marks are copied
            // and the text between them passes unchanged.
            quote = c == quote ? 0 : quote;
            out += c;
        } else if (c == '\'') {
            quote = c;
            out += c;
        } else {
            out += c == '/' ? separator : c;
        }
    }
    return win::ToQString(out);
}

} // namespace

// --- parts -----------------------------------------------------------------------

TChartTitle::TChartTitle(TChart* chart)
    : FText(std::make_unique<vcl::TControlStrings>([chart] { chart->Changed(); })),
      FFont(chartFont(chart)) {}
TChartTitle::~TChartTitle() = default;

TChartLegend::TChartLegend(TChart* chart) : FChart(chart), FFont(chartFont(chart)) {}
TChartLegend::~TChartLegend() = default;

void TChartLegend::SetVisible(bool visible) {
    FVisible = visible;
    FChart->Changed();
}

void TChartLegend::SetAlignment(TLegendAlignment alignment) {
    FAlignment = alignment;
    FChart->Changed();
}

TChartAxisTitle::TChartAxisTitle(TChart* chart) : FChart(chart), FFont(chartFont(chart)) {}
TChartAxisTitle::~TChartAxisTitle() = default;

void TChartAxisTitle::SetCaption(const std::string& caption) {
    FCaption = caption;
    FChart->Changed();
}

TChartAxis::TChartAxis(TChart* chart, bool horizontal)
    : FChart(chart), FHorizontal(horizontal), FTitle(std::make_unique<TChartAxisTitle>(chart)),
      FLabelsFont(chartFont(chart)) {}
TChartAxis::~TChartAxis() = default;

void TChartAxis::SetAutomatic(bool value) {
    FAutomaticMinimum = FAutomaticMaximum = value;
    FChart->Changed();
}

void TChartAxis::SetAutomaticMinimum(bool value) {
    FAutomaticMinimum = value;
    FChart->Changed();
}

void TChartAxis::SetAutomaticMaximum(bool value) {
    FAutomaticMaximum = value;
    FChart->Changed();
}

// Fixes this end alone. With SetMinimum(0), an automatic maximum and data from 40 to 60, the axis
// runs from 0 to 60.
void TChartAxis::SetMinimum(double value) {
    FMinimum = value;
    FAutomaticMinimum = false;
    FChart->Changed();
}

void TChartAxis::SetMaximum(double value) {
    FMaximum = value;
    FAutomaticMaximum = false;
    FChart->Changed();
}

void TChartAxis::SetDateTimeFormat(const std::string& format) {
    FDateTimeFormat = format;
    FChart->Changed();
}

// Spans all non-empty series, by x values for a horizontal axis and by y values otherwise. The
// first such series sets both ends; comparing it with the starting 0 would turn data from 40 to 60
// into 0 to 60. Without data both ends are 0, which drawableRange later widens to 0 to 1.
void TChartAxis::DataExtent(double& low, double& high) const {
    bool any = false;
    low = high = 0;
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        const TLineSeries* series = FChart->Series(i);
        if (series->Count() == 0)
            continue;
        const TChartValueList* values = FHorizontal ? series->XValues() : series->YValues();
        low = any ? std::min(low, values->MinValue()) : values->MinValue();
        high = any ? std::max(high, values->MaxValue()) : values->MaxValue();
        any = true;
    }
}

double TChartAxis::Minimum() const {
    if (!FAutomaticMinimum)
        return FMinimum;
    double low, high;
    DataExtent(low, high);
    return low;
}

double TChartAxis::Maximum() const {
    if (!FAutomaticMaximum)
        return FMaximum;
    double low, high;
    DataExtent(low, high);
    return high;
}

// --- the chart -----------------------------------------------------------------

struct TChart::Impl {
    QValueAxis* Left = nullptr;      // owned by the Qt chart
    QAbstractAxis* Bottom = nullptr; // owned by the Qt chart
    // Tells the real type of Bottom: QDateTimeAxis when true, QValueAxis when false. Apply casts
    // by it, so the two must change together.
    bool BottomDateTime = false;
    QGraphicsSimpleTextItem* FootItem = nullptr; // a child item of the Qt chart
};

TChart::TChart(vcl::TComponent* AOwner)
    : vcl::TWinControl(AOwner, new QChartView), FImpl(std::make_unique<Impl>()),
      // The view makes a chart of its own; a chart set in its place would
      // leave that one unowned.
      FQtChart(static_cast<QChartView*>(Widget())->chart()) {
    auto* view = static_cast<QChartView*>(Widget());
    view->setRenderHint(QPainter::Antialiasing);
    FQtChart->setBackgroundRoundness(0);
    FQtChart->layout()->setContentsMargins(0, 0, 0, 0);
    FTitle = std::make_unique<TChartTitle>(this);
    FFoot = std::make_unique<TChartTitle>(this);
    FLegend = std::make_unique<TChartLegend>(this);
    FLeftAxis = std::make_unique<TChartAxis>(this, false);
    FBottomAxis = std::make_unique<TChartAxis>(this, true);
    FTopAxis = std::make_unique<TChartAxis>(this, true);
    FRightAxis = std::make_unique<TChartAxis>(this, false);
    FImpl->Left = new QValueAxis;
    FQtChart->addAxis(FImpl->Left, Qt::AlignLeft);
    ApplyBottomAxisKind();
    // Made before the signal is connected and before SetBounds and Apply, because PlaceFoot uses
    // it without a null check.
    FImpl->FootItem = new QGraphicsSimpleTextItem(FQtChart);
    QObject::connect(FQtChart, &QChart::geometryChanged, view, [this] { PlaceFoot(); });
    SetBounds(0, 0, 400, 250);
    Apply();
}

// Each pass has to shorten FSeries, so SetParentChart(nullptr) must lead to RemoveSeries, or the
// loop would not end.
TChart::~TChart() {
    // The series are the form's; they leave the chart before its Qt chart goes.
    while (!FSeries.empty())
        FSeries.back()->SetParentChart(nullptr);
}

TLineSeries* TChart::Series(int index) const {
    if (index < 0 || index >= SeriesCount())
        throw vcl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FSeries[index];
}

void TChart::SetColor(vcl::TColor color) {
    vcl::TWinControl::SetColor(color);
    Changed();
}

void TChart::AddSeries(TLineSeries* series) {
    // Must come before ApplyBottomAxisKind, which looks through FSeries to choose the axis and
    // attaches the series it finds there.
    FSeries.push_back(series);
    FQtChart->addSeries(series->QtSeries());
    // The Qt chart took the Qt series; the series keeps owning it.
    series->QtSeries()->setParent(nullptr);
    series->QtSeries()->attachAxis(FImpl->Left);
    // True means a new bottom axis was built and attached to every series, this one included.
    // False means the existing axis stayed, so only the new series still has to be attached.
    if (!ApplyBottomAxisKind())
        series->QtSeries()->attachAxis(FImpl->Bottom);
    Changed();
}

// An unknown series is ignored. The Qt chart gives up the Qt series without deleting it. The
// bottom axis keeps its kind until the next Apply, even if the last series with dates has just
// left.
void TChart::RemoveSeries(TLineSeries* series) {
    auto it = std::find(FSeries.begin(), FSeries.end(), series);
    if (it == FSeries.end())
        return;
    FSeries.erase(it);
    FQtChart->removeSeries(series->QtSeries());
    Changed();
}

void TChart::ShowInLegend(QAbstractSeries* series) {
    if (QChart* chart = series->chart())
        for (QLegendMarker* marker : chart->legend()->markers(series))
            marker->setVisible(!series->name().isEmpty());
}

void TChart::Changed() {
    if (FApplyPending)
        return;
    FApplyPending = true;
    // Many changes in a row (a series being filled) are drawn once.
    QMetaObject::invokeMethod(
        Widget(), [this] { Apply(); }, Qt::QueuedConnection);
}

void TChart::Refresh() {
    Apply();
}

// One series with date x values is enough to make the whole axis a date axis. Returns true when an
// axis was built, as on the first call, and false when the present one already fits.
bool TChart::ApplyBottomAxisKind() {
    const bool dateTime = std::any_of(FSeries.begin(), FSeries.end(),
                                      [](TLineSeries* s) { return s->XValues()->DateTime(); });
    if (FImpl->Bottom && dateTime == FImpl->BottomDateTime)
        return false;
    if (FImpl->Bottom) {
        // removeAxis detaches the axis from its series and hands over its ownership, so it is
        // deleted here and the loop below attaches every series to the new one.
        FQtChart->removeAxis(FImpl->Bottom);
        delete FImpl->Bottom;
    }
    FImpl->BottomDateTime = dateTime;
    if (dateTime)
        FImpl->Bottom = new QDateTimeAxis;
    else
        FImpl->Bottom = new QValueAxis;
    FQtChart->addAxis(FImpl->Bottom, Qt::AlignBottom);
    for (TLineSeries* series : FSeries)
        series->QtSeries()->attachAxis(FImpl->Bottom);
    return true;
}

void TChart::Apply() {
    // Cleared first, so that a change made while this runs queues another Apply.
    FApplyPending = false;
    ApplyBottomAxisKind();

    const QColor background = vcl::ColorToQColor(Color());
    FQtChart->setBackgroundBrush(background);
    static_cast<QChartView*>(Widget())->setBackgroundBrush(background);

    FQtChart->setTitle(joinedLines(FTitle->Text()));
    FQtChart->setTitleFont(FTitle->Font()->ToQFont());
    FQtChart->setTitleBrush(vcl::ColorToQColor(FTitle->Font()->Color()));

    QLegend* legend = FQtChart->legend();
    legend->setVisible(FLegend->Visible());
    legend->setFont(FLegend->Font()->ToQFont());
    legend->setLabelColor(vcl::ColorToQColor(FLegend->Font()->Color()));
    switch (FLegend->Alignment()) {
    case TLegendAlignment::laLeft:
        legend->setAlignment(Qt::AlignLeft);
        break;
    case TLegendAlignment::laRight:
        legend->setAlignment(Qt::AlignRight);
        break;
    case TLegendAlignment::laTop:
        legend->setAlignment(Qt::AlignTop);
        break;
    case TLegendAlignment::laBottom:
        legend->setAlignment(Qt::AlignBottom);
        break;
    }
    for (QAbstractSeries* series : FQtChart->series())
        ShowInLegend(series);

    auto styleAxis = [](QAbstractAxis* qt, const TChartAxis* axis) {
        qt->setTitleText(win::ToQString(axis->Title()->Caption()));
        qt->setTitleFont(axis->Title()->Font()->ToQFont());
        qt->setTitleBrush(vcl::ColorToQColor(axis->Title()->Font()->Color()));
        qt->setLabelsFont(axis->LabelsFont()->ToQFont());
        qt->setLabelsColor(vcl::ColorToQColor(axis->LabelsFont()->Color()));
    };
    styleAxis(FImpl->Left, FLeftAxis.get());
    styleAxis(FImpl->Bottom, FBottomAxis.get());

    const auto [low, high] = drawableRange(FLeftAxis->Minimum(), FLeftAxis->Maximum());
    FImpl->Left->setRange(low, high);
    const auto [left, right] = drawableRange(FBottomAxis->Minimum(), FBottomAxis->Maximum());
    // ApplyBottomAxisKind ran above on the same list, so a true flag means at least one series has
    // date x values; the find_if below therefore finds one and its result can be dereferenced.
    if (FImpl->BottomDateTime) {
        auto* axis = static_cast<QDateTimeAxis*>(FImpl->Bottom);
        std::string format = FBottomAxis->DateTimeFormat();
        if (format.empty())
            format = vcl::ShortDateFormat();
        axis->setFormat(qtDateTimeFormat(format));
        // The series hold the Qt form of their x values, so take it from one of them.
        const TLineSeries* first =
            *std::find_if(FSeries.begin(), FSeries.end(),
                          [](TLineSeries* s) { return s->XValues()->DateTime(); });
        axis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(first->QtX(left))),
                       QDateTime::fromMSecsSinceEpoch(qint64(first->QtX(right))));
    } else {
        static_cast<QValueAxis*>(FImpl->Bottom)->setRange(left, right);
    }

    FImpl->FootItem->setText(joinedLines(FFoot->Text()));
    FImpl->FootItem->setFont(FFoot->Font()->ToQFont());
    FImpl->FootItem->setBrush(vcl::ColorToQColor(FFoot->Font()->Color()));
    PlaceFoot();
}

void TChart::PlaceFoot() {
    QGraphicsSimpleTextItem* foot = FImpl->FootItem;
    // In a chart 400 by 250 with a foot text 100 by 14, the bottom margin is 14 + 8 = 22, so the
    // band starts at y 228; the foot goes to x 150, y 232 and ends 4 above the edge.
    const QRectF text = foot->boundingRect();
    const bool shown = !foot->text().isEmpty();
    // Keep the foot's band clear of the plot and the legend.
    FQtChart->setMargins(QMargins(8, 8, 8, shown ? int(text.height()) + 2 * footGap : 8));
    const QSizeF size = FQtChart->size();
    foot->setPos((size.width() - text.width()) / 2, size.height() - text.height() - footGap);
    foot->setVisible(shown);
}

// Draws the chart laid out at the logical size and stretched to fill target. The two need the same
// proportions to avoid distortion, since the aspect ratio is ignored. Pending changes are applied
// here, so callers need no Refresh first.
void TChart::Render(QPainter& painter, const QRectF& target, const QSizeF& logical) {
    Apply();
    const QSizeF saved = FQtChart->size();
    FQtChart->resize(logical);
    // Forces the layout now; it would otherwise wait for the event loop, and the scene is drawn
    // right below.
    FQtChart->layout()->activate();
    PlaceFoot();
    painter.setRenderHint(QPainter::Antialiasing);
    FQtChart->scene()->render(&painter, target, QRectF(FQtChart->pos(), logical),
                              Qt::IgnoreAspectRatio);
    // The chart on screen is the same object, so its size, layout and foot are put back.
    FQtChart->resize(saved);
    FQtChart->layout()->activate();
    PlaceFoot();
}

void TChart::Draw(vcl::TBitmap* bitmap) {
    if (bitmap->Empty())
        return;
    QImage image(bitmap->Width(), bitmap->Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the finished image is handed to the bitmap.
        QPainter painter(&image);
        Render(painter, QRectF(0, 0, image.width(), image.height()),
               QSizeF(image.width(), image.height()));
    }
    bitmap->SetImage(image);
}

void TChart::SaveToBitmapStream(vcl::TStream& stream) {
    vcl::TBitmap bitmap;
    // At least 1 by 1, since Draw skips an empty bitmap.
    bitmap.SetSize(std::max(1, Width()), std::max(1, Height()));
    Draw(&bitmap);
    bitmap.SaveToStream(stream);
}

void TChart::SaveToBitmapFile(const std::string& fileName) {
    vcl::SaveFileWhole(fileName, [this](vcl::TStream& file) { SaveToBitmapStream(file); });
}

void TChart::PrintPartial(const vcl::TRect& rect) {
    vcl::TPrinter* printer = vcl::Printer();
    QPainter* painter = printer->Printing() ? printer->Canvas()->Painter() : nullptr;
    if (!painter)
        throw vcl::EPrinter("Printer is not currently printing");
    // Laid out at screen resolution, then scaled: the printed chart looks
    // like the one on screen.
    const double scale = double(vcl::ScreenPixelsPerInch()) / printer->Resolution();
    painter->save();
    // With a 96 dpi screen and a 600 dpi printer the scale is 0.16, so a rectangle 4800 wide is
    // laid out 768 wide and stretched back when drawn. The lower limit of 1 keeps a tiny rectangle
    // from giving a layout without extent.
    Render(*painter, QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()),
           QSizeF(std::max(1.0, rect.Width() * scale), std::max(1.0, rect.Height() * scale)));
    painter->restore();
}

void TChart::Print() {
    vcl::TPrinter* printer = vcl::Printer();
    printer->SetTitle(Name());
    printer->BeginDoc();
    try {
        // The page less a margin, with the shape the chart has on screen.
        const int margin = printer->PageWidth() / 20;
        // A page 4800 wide gives a margin of 240 and a width of 4320; a chart of 400 by 250 then
        // prints 2700 high if the page has that much room. A chart without width takes the printed
        // width as its height, within the same limit.
        const int width = printer->PageWidth() - 2 * margin;
        const int height = std::min(printer->PageHeight() - 2 * margin,
                                    Width() > 0 ? int(double(width) * Height() / Width()) : width);
        PrintPartial(vcl::Rect(margin, margin, margin + width, margin + height));
    } catch (...) {
        // Drops the job and passes the exception on, so EndDoc below is reached only after the
        // drawing succeeded.
        printer->Abort();
        throw;
    }
    printer->EndDoc();
}

} // namespace chart
