/*
 * Tests the chart component from its data to its output: points go into line series, the chart
 * derives axis ranges from them, and the result is checked on the underlying Qt chart, in bitmap
 * pixels and in printed PDF files. Most tests build a fresh ChartFixture, whose form owns the
 * chart and both series, while the layout tests let a form be filled from XML instead. The
 * wrapper's own values are right at once, but the Qt objects catch up on Refresh or when the event
 * loop runs, so tests call Refresh before they look at Qt axes. The printer comes from
 * vcl::Printer() and outlives a test, so the printing tests reset its output file name before
 * their final checks.
 */
#include "chart/chart.h"
#include "chart/series.h"
#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/printers.h"
#include "win/locale.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <memory>

using namespace chart;

namespace {

// Gives null when the chart has no vertical axis or the first one is not a QValueAxis. The callers
// dereference the result directly, so they rely on a numeric left axis.
QValueAxis* qtLeftAxis(const TChart& chart) {
    return qobject_cast<QValueAxis*>(chart.QtChart()->axes(Qt::Vertical).value(0));
}

// Pixels of the image that are close to `color`.
int pixelsNear(const QImage& image, QColor color) {
    // Each channel may differ by at most 39, so for pure red (255, 0, 0) a pixel counts with red
    // from 216 to 255 and green and blue from 0 to 39. This takes in line edges that are slightly
    // blended with the background, but not pink or dark red.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

// Wraps the widgets of a test in a root TForm element. The body is pasted in unchanged, so it has
// to be well-formed XML with its own closed tags.
QByteArray chartLayout(const QByteArray& body) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>TForm</class><widget class="TForm" name="FormReport">)") +
           body + "</widget></ui>";
}

// Draw receives nothing but the bitmap, so the size has to be set first; it is the only place
// where width and height enter the drawing.
QImage drawn(TChart& chart, int width, int height) {
    vcl::TBitmap bitmap;
    bitmap.SetSize(width, height);
    chart.Draw(&bitmap);
    return bitmap.Image();
}

} // namespace

// A form with a chart and the two series of the usage report.
class ChartFixture {
public:
    // Members are initialised in the order of their declaration, so Form must stay declared first:
    // the chart and the series take it as their owner. The order of the SetParentChart calls makes
    // Used series 0 and Installed series 1.
    ChartFixture()
        : Form(std::make_unique<vcl::TForm>(nullptr)),
          Chart(new TChart(Form.get())), // owned by the form
          Used(new TLineSeries(Form.get())), Installed(new TLineSeries(Form.get())) {
        // The printing test expects this name as the title of the print job.
        Chart->SetName("ChartLicenseUsage");
        Chart->SetParent(Form.get());
        Chart->SetBounds(0, 0, 480, 320);
        Used->SetParentChart(Chart);
        Installed->SetParentChart(Chart);
    }
    std::unique_ptr<vcl::TForm> Form;
    // These raw pointers do not own anything; the form destroys the components. A test may delete
    // one earlier, after which its pointer here must not be used.
    TChart* Chart;
    TLineSeries* Used;
    TLineSeries* Installed;
};

class TestChart : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other slots. The layout tests need the registration,
    // because their XML names TChart and TLineSeries as widget classes.
    void initTestCase() { RegisterChartClasses(); }

    void seriesAndAutomaticAxesFollowAddAndClear() {
        ChartFixture f;
        QCOMPARE(f.Chart->SeriesCount(), 2);
        QCOMPARE(f.Chart->Series(1), f.Installed);
        // AddXY returns the index of the new point, counted separately for each series.
        QCOMPARE(f.Used->AddXY(10, 5), 0);
        QCOMPARE(f.Used->AddXY(12, 60), 1);
        f.Installed->AddXY(8, 100);
        f.Installed->AddXY(11, -3);
        QCOMPARE(f.Used->Count(), 2);
        QCOMPARE(f.Used->YValues()->Value(1), 60.0);
        QCOMPARE(f.Used->MaxYValue(), 60.0);
        QCOMPARE(f.Installed->MinYValue(), -3.0);
        QCOMPARE(f.Used->QtSeries()->count(), 2);
        // Automatic axes cover every series.
        QCOMPARE(f.Chart->LeftAxis()->Minimum(), -3.0);
        // The left range joins both series: the values 5, 60, 100 and -3 give -3 to 100. The
        // bottom range does the same with the x values 10, 12, 8 and 11, which give 8 to 12. Each
        // end comes from a different series, so a range taken from one series alone would fail.
        QCOMPARE(f.Chart->LeftAxis()->Maximum(), 100.0);
        QCOMPARE(f.Chart->BottomAxis()->Minimum(), 8.0);
        QCOMPARE(f.Chart->BottomAxis()->Maximum(), 12.0);
        // The Qt axis is compared only after Refresh, since changes to the data are otherwise
        // passed on later by the event loop.
        f.Chart->Refresh();
        QCOMPARE(qtLeftAxis(*f.Chart)->max(), 100.0);

        // Both series have to be emptied, because the points of one would still set the automatic
        // range.
        f.Used->Clear();
        f.Installed->Clear();
        QCOMPARE(f.Used->Count(), 0);
        QCOMPARE(f.Used->QtSeries()->count(), 0);
        // Empty series: extremes and automatic ranges are 0.
        QCOMPARE(f.Used->MaxYValue(), 0.0);
        QCOMPARE(f.Chart->LeftAxis()->Minimum(), 0.0);
        QCOMPARE(f.Chart->LeftAxis()->Maximum(), 0.0);
        // An extreme of an empty list is 0, but reading a value by index is an error even for
        // index 0.
        QVERIFY_THROWS_EXCEPTION(vcl::EListError, f.Used->YValues()->Value(0));
    }

    // Each row says which ends are fixed and what range must come out. The data run from 10 to
    // 100, and the fixed ends -1.8 and 101.8 lie just outside, so a fixed end can't be mistaken
    // for an automatic one.
    void fixedAndAutomaticRanges_data() {
        QTest::addColumn<bool>("fixMinimum");
        QTest::addColumn<bool>("fixMaximum");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::newRow("automatic") << false << false << 10.0 << 100.0;
        QTest::newRow("fixed minimum") << true << false << -1.8 << 100.0;
        QTest::newRow("fixed maximum") << false << true << 10.0 << 101.8;
        QTest::newRow("fixed both") << true << true << -1.8 << 101.8;
    }
    void fixedAndAutomaticRanges() {
        QFETCH(bool, fixMinimum);
        QFETCH(bool, fixMaximum);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        ChartFixture f;
        // Count() is read before the point is added, so the x values are 0, 1 and 2. The smallest
        // y of this series is 10, and the largest of the chart, 100, comes from the other one.
        for (double y : {10.0, 60.0, 35.0})
            f.Used->AddXY(f.Used->Count(), y);
        f.Installed->AddXY(0, 100);
        TChartAxis* left = f.Chart->LeftAxis();
        // Setting one end makes only that end fixed. In the row "fixed minimum" the range becomes
        // -1.8 to 100, with the maximum still following the data.
        if (fixMinimum)
            left->SetMinimum(-1.8);
        if (fixMaximum)
            left->SetMaximum(101.8);
        QCOMPARE(left->AutomaticMinimum(), !fixMinimum);
        QCOMPARE(left->AutomaticMaximum(), !fixMaximum);
        QCOMPARE(left->Minimum(), minimum);
        QCOMPARE(left->Maximum(), maximum);
        f.Chart->Refresh();
        QCOMPARE(qtLeftAxis(*f.Chart)->min(), minimum);
        QCOMPARE(qtLeftAxis(*f.Chart)->max(), maximum);
        // Back to automatic: the data decide again.
        left->SetAutomatic(true);
        // SetAutomatic acts on both ends and drops the fixed values, so each row ends with 10 to
        // 100, whichever ends it had fixed.
        QCOMPARE(left->Minimum(), 10.0);
        QCOMPARE(left->Maximum(), 100.0);
    }

    // There is deliberately no Refresh here. QTRY_COMPARE keeps processing events for up to five
    // seconds, so the check passes only if adding points schedules an update by itself.
    void changesReachTheDrawingWhenTheEventLoopRuns() {
        ChartFixture f;
        f.Used->AddXY(0, 1);
        f.Used->AddXY(1, 40);
        QTRY_COMPARE_WITH_TIMEOUT(qtLeftAxis(*f.Chart)->max(), 40.0, 5000);
    }

    void dateTimeValuesUseADateTimeAxis() {
        ChartFixture f;
        // The flag sits on the x values of the series, yet it decides the type of the chart's
        // horizontal axis: QDateTimeAxis instead of a numeric one.
        f.Used->XValues()->SetDateTime(true);
        const vcl::TDateTime first = vcl::EncodeDate(2026, 3, 1);
        f.Used->AddXY(first, 3);
        // A TDateTime counts days, so 1.5 means 36 hours: midnight on 1 March becomes noon on 2
        // March, the maximum expected below.
        f.Used->AddXY(first + 1.5, 4);
        f.Chart->BottomAxis()->SetDateTimeFormat("d/M/yyyy");
        f.Chart->Refresh();
        auto* axis =
            qobject_cast<QDateTimeAxis*>(f.Chart->QtChart()->axes(Qt::Horizontal).value(0));
        // The cast gives null if the axis is still numeric, so this check must come before the
        // axis is used.
        QVERIFY(axis);
        QCOMPARE(axis->format(), QStringLiteral("d/M/yyyy"));
        QCOMPARE(axis->min(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(axis->max(), QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
        // The series' own values stay in days.
        QCOMPARE(f.Used->XValues()->Value(1), first + 1.5);
    }

    // A "/" of the axis's picture is the short date's separator; quoted, it stays.
    void dateSeparatorFollowsTheShortDate_data() {
        // The columns are the user's short date, the picture given to the axis and the format Qt
        // must receive. With dd.MM.yyyy the separator is a dot, so "d/M '/' h" becomes "d.M '/'
        // h": the first slash is replaced and the quoted one is kept. In the row "none given" the
        // short date itself serves as the format.
        QTest::addColumn<QByteArray>("shortDate");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("qtFormat");
        QTest::newRow("month first") << QByteArray("M/d/yyyy") << "M/d hh:mm"
                                     << "M/d hh:mm";
        QTest::newRow("day first") << QByteArray("dd.MM.yyyy") << "d/M hh:mm"
                                   << "d.M hh:mm";
        QTest::newRow("year first") << QByteArray("yyyy-MM-dd") << "M/d hh:mm"
                                    << "M-d hh:mm";
        QTest::newRow("quoted") << QByteArray("dd.MM.yyyy") << "d/M '/' h"
                                << "d.M '/' h";
        QTest::newRow("none given") << QByteArray("yyyy-MM-dd") << ""
                                    << "yyyy-MM-dd";
    }
    void dateSeparatorFollowsTheShortDate() {
        QFETCH(QByteArray, shortDate);
        QFETCH(QString, picture);
        QFETCH(QString, qtFormat);
        // The locale is set before the chart exists, so the separator is already in place whenever
        // the picture is translated.
        QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE,
                                    shortDate.constData()));
        ChartFixture f;
        f.Used->XValues()->SetDateTime(true);
        f.Used->AddXY(vcl::EncodeDate(2026, 3, 1), 3);
        f.Chart->BottomAxis()->SetDateTimeFormat(picture.toStdString());
        f.Chart->Refresh();
        auto* axis =
            qobject_cast<QDateTimeAxis*>(f.Chart->QtChart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->format(), qtFormat);
        // The locale setting is not tied to the fixture and would otherwise carry this row's short
        // date into the tests that follow.
        QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, "M/d/yy"));
    }

    // Texts are set on the wrapper objects and read back from the Qt chart, axis and series after
    // a Refresh.
    void titlesAndFootReachTheQtChart() {
        ChartFixture f;
        f.Chart->Title()->Text()->Add("Usage of Widget");
        f.Chart->LeftAxis()->Title()->SetCaption("Licences");
        f.Chart->LeftAxis()->Title()->Font()->SetName("Courier");
        f.Used->SetTitle("In use");
        f.Chart->Refresh();
        QCOMPARE(f.Chart->QtChart()->title(), QStringLiteral("Usage of Widget"));
        QCOMPARE(qtLeftAxis(*f.Chart)->titleText(), QStringLiteral("Licences"));
        QCOMPARE(qtLeftAxis(*f.Chart)->titleFont().family(), QStringLiteral("Courier"));
        QCOMPARE(f.Used->QtSeries()->name(), QStringLiteral("In use"));

        // The foot is drawn in a band at the bottom; clearing it frees the band.
        for (int i = 0; i < 10; ++i)
            f.Used->AddXY(i, i % 3);
        // Both images have the same size and data, so a difference can only come from the foot.
        // The last comparison is exact to the pixel: after clearing, the plot must have its full
        // height back.
        const QImage without = drawn(*f.Chart, 400, 300);
        f.Chart->Foot()->Text()->Add("Some hours had no limit");
        const QImage with = drawn(*f.Chart, 400, 300);
        QVERIFY(with != without);
        f.Chart->Foot()->Text()->Clear();
        QCOMPARE(drawn(*f.Chart, 400, 300), without);
    }

    // Only series with a title show in the legend, whenever the title comes.
    void untitledSeriesStayOutOfTheLegend() {
        ChartFixture f;
        f.Used->SetTitle("In use");
        f.Form->Show();
        f.Chart->Refresh();
        // A series counts as shown when the legend has a marker for it and the first one is
        // visible. A missing marker and a hidden one are treated alike, so the test does not
        // depend on how a series is kept out.
        auto shown = [&](TLineSeries* series) {
            const auto markers = f.Chart->QtChart()->legend()->markers(series->QtSeries());
            return !markers.isEmpty() && markers.first()->isVisible();
        };
        QVERIFY(shown(f.Used));
        QVERIFY(!shown(f.Installed));
        f.Installed->SetTitle("Installed");
        // Neither Refresh nor the event loop runs between the new title and this check, so
        // SetTitle has to update the legend immediately.
        QVERIFY(shown(f.Installed));
    }

    void drawsIntoABitmapOfTheAskedSize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("screen size") << QSize(640, 400);
        QTest::newRow("small and narrow") << QSize(150, 90);
        QTest::newRow("large") << QSize(1600, 1200);
    }
    // The values (i * 37) % 23 jump between 0 and 22, starting 0, 14, 5, 19, which gives a long
    // zigzag line that leaves enough red pixels even in the small bitmap.
    void drawsIntoABitmapOfTheAskedSize() {
        QFETCH(QSize, size);
        ChartFixture f;
        f.Used->SetSeriesColor(vcl::clRed);
        f.Chart->SetColor(vcl::clWhite);
        for (int i = 0; i < 50; ++i)
            f.Used->AddXY(i, (i * 37) % 23);
        const QImage image = drawn(*f.Chart, size.width(), size.height());
        QCOMPARE(image.size(), size);
        // The line is there, and the chart did not fill the bitmap with it.
        const int red = pixelsNear(image, Qt::red);
        // The limits scale with the bitmap. At 150 by 90 there are 13500 pixels, so red must cover
        // more than 20 but fewer than 3375, and white more than 3375.
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
        QVERIFY(red < size.width() * size.height() / 4);
        QVERIFY(pixelsNear(image, Qt::white) > size.width() * size.height() / 4);
    }

    void savesABitmapFileOfTheControlsSize() {
        ChartFixture f;
        // This size differs from the fixture's 480 by 320, so the file proves that the current
        // bounds are used.
        f.Chart->SetBounds(0, 0, 333, 222);
        f.Used->AddXY(0, 1);
        f.Used->AddXY(1, 2);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("chart.bmp"));
        f.Chart->SaveToBitmapFile(name.toStdString());
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A BMP file begins with the bytes "BM", which shows the format independently of the
        // file's extension.
        QCOMPARE(file.read(2), QByteArray("BM"));
        file.close();
        QImage image(name);
        QCOMPARE(image.size(), QSize(333, 222));
        // A folder that does not exist: an error, not a crash.
        QVERIFY_THROWS_EXCEPTION(
            vcl::Exception,
            f.Chart->SaveToBitmapFile(dir.filePath(QStringLiteral("no/x.bmp")).toStdString()));
    }

    // Prints an empty job first, as a measure for the size of a PDF without a chart, and then the
    // chart. Print opens and closes its own job, so no BeginDoc is needed around it.
    void printsOneJobTitledWithTheChartsName() {
        ChartFixture f;
        for (int i = 0; i < 20; ++i)
            f.Used->AddXY(i, i);
        QTemporaryDir dir;
        vcl::TPrinter* printer = vcl::Printer();
        const QString blank = dir.filePath(QStringLiteral("blank.pdf"));
        printer->SetOutputFileName(blank.toStdString());
        printer->SetTitle("blank");
        printer->BeginDoc();
        printer->EndDoc();
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        printer->SetOutputFileName(pdf.toStdString());
        // Print must replace this title with the chart's name; a different title set beforehand
        // shows that it does.
        printer->SetTitle("Report");
        f.Chart->Print();
        // Reset before the checks, since a failing check leaves the function at once and the
        // shared printer would keep a path in a temporary folder.
        printer->SetOutputFileName({});
        QCOMPARE(QString::fromStdString(printer->Title()), QStringLiteral("ChartLicenseUsage"));
        QVERIFY(!printer->Printing());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        // The line end is part of the search text so that the page tree's "/Type /Pages" is not
        // counted. Either kind of line end is accepted, and the sum must be one page.
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r"), 1);
        QVERIFY2(content.size() > QFileInfo(blank).size() + 1000, "the page holds the chart");
    }

    // PrintPartial draws into a job that the caller has begun, unlike Print. Without BeginDoc it
    // throws.
    void printingIntoARectangleNeedsAJob() {
        ChartFixture f;
        QVERIFY_THROWS_EXCEPTION(vcl::EPrinter, f.Chart->PrintPartial(vcl::Rect(0, 0, 100, 100)));
    }

    // The output folder does not exist, so printing fails with EPrinter. The job must be closed
    // all the same, or the shared printer would still report that it is printing.
    void aPrinterThatFailsEndsTheJob() {
        ChartFixture f;
        f.Used->AddXY(0, 1);
        vcl::TPrinter* printer = vcl::Printer();
        printer->SetOutputFileName("/nonexistent-folder/chart.pdf");
        QVERIFY_THROWS_EXCEPTION(vcl::EPrinter, f.Chart->Print());
        printer->SetOutputFileName({});
        QVERIFY(!printer->Printing());
    }

    void seriesAndChartMayGoInEitherOrder() {
        ChartFixture f;
        f.Used->AddXY(1, 1);
        // The series has to leave both the chart and the form when it is deleted. Otherwise the
        // chart would keep a dangling series, and the form would delete it a second time at the
        // end of the test.
        delete f.Installed; // a component of the form
        QCOMPARE(f.Chart->SeriesCount(), 1);
        QCOMPARE(f.Chart->QtChart()->series().size(), 1);
        delete f.Chart;
        // Deleting the chart does not delete its series: Used loses its parent but keeps its first
        // point, so the next one makes two.
        QCOMPARE(f.Used->ParentChart(), nullptr);
        f.Used->AddXY(2, 2); // still usable on its own
        QCOMPARE(f.Used->Count(), 2);
    }
    // SeriesUsed stands before the chart it names and SeriesTest after it. Both must end up in the
    // chart, so a ParentChart reference can't depend on the order of the widgets.
    void layoutCreatesChartAndSeries() {
        const QByteArray layout = chartLayout(R"(
  <widget class="TLineSeries" name="SeriesUsed">
    <property name="ParentChart"><string>ChartLicenseUsage</string></property>
    <property name="Title"><string>In use</string></property>
    <property name="SeriesColor"><color><red>255</red><green>0</green><blue>0</blue></color></property>
    <property name="XValues.DateTime"><bool>true</bool></property>
  </widget>
  <widget class="TChart" name="ChartLicenseUsage">
    <property name="geometry"><rect><x>0</x><y>0</y><width>500</width><height>300</height></rect></property>
    <property name="Title.Text"><stringlist><string>Usage</string></stringlist></property>
    <property name="Legend.Alignment"><enum>laBottom</enum></property>
    <property name="LeftAxis.Title.Caption"><string>Licences</string></property>
    <property name="LeftAxis.Minimum"><double>-2.5</double></property>
    <property name="BottomAxis.DateTimeFormat"><string>d/M hh:mm</string></property>
  </widget>
  <widget class="TLineSeries" name="SeriesTest">
    <property name="ParentChart"><string>ChartLicenseUsage</string></property>
  </widget>
)");
        vcl::TForm form(nullptr);
        vcl::ReadLayout(&form, layout, "TFormReport");
        auto* chart = vcl::RequireComponent<TChart>(&form, "ChartLicenseUsage");
        auto* used = vcl::RequireComponent<TLineSeries>(&form, "SeriesUsed");
        QCOMPARE(chart->SeriesCount(), 2);
        QCOMPARE(used->ParentChart(), chart);
        QCOMPARE(QString::fromStdString(used->Title()), QStringLiteral("In use"));
        // The colour arrives as separate channels, 255, 0 and 0, and must equal the constant
        // clRed.
        QCOMPARE(used->SeriesColor(), vcl::clRed);
        QVERIFY(used->XValues()->DateTime());
        QCOMPARE(chart->Width(), 500);
        QCOMPARE(QString::fromStdString(chart->Title()->Text()->Strings(0)),
                 QStringLiteral("Usage"));
        QCOMPARE(chart->Legend()->Alignment(), TLegendAlignment::laBottom);
        QCOMPARE(QString::fromStdString(chart->LeftAxis()->Title()->Caption()),
                 QStringLiteral("Licences"));
        // The layout gives only the minimum, so the maximum must remain automatic, just as when
        // SetMinimum is called in code.
        QCOMPARE(chart->LeftAxis()->Minimum(), -2.5);
        QVERIFY(chart->LeftAxis()->AutomaticMaximum());
    }

    // The message column holds the word that the error text must contain: the unknown property,
    // the component wrongly named as parent, or the bad enum value. Label1 exists but is not a
    // chart, while Chart9 does not exist at all.
    void layoutErrorsNameTheCulprit_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown property") << QByteArray(R"(<widget class="TChart" name="Chart1">
                 <property name="View3D"><bool>false</bool></property></widget>)")
                                          << QStringLiteral("View3D");
        QTest::newRow("parent chart is no chart")
            << QByteArray(R"(<widget class="TLabel" name="Label1"/>
                 <widget class="TLineSeries" name="Series1">
                 <property name="ParentChart"><string>Label1</string></property></widget>)")
            << QStringLiteral("Label1");
        QTest::newRow("parent chart missing")
            << QByteArray(R"(<widget class="TLineSeries" name="Series1">
                 <property name="ParentChart"><string>Chart9</string></property></widget>)")
            << QStringLiteral("Chart9");
        QTest::newRow("bad legend alignment") << QByteArray(R"(<widget class="TChart" name="Chart1">
                 <property name="Legend.Alignment"><enum>laMiddle</enum></property></widget>)")
                                              << QStringLiteral("laMiddle");
    }
    // A layout that is read without an error reaches QFAIL. Only part of the message is compared,
    // so its wording may change as long as it names the culprit.
    void layoutErrorsNameTheCulprit() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        vcl::TForm form(nullptr);
        try {
            vcl::ReadLayout(&form, chartLayout(body), "TFormReport");
            QFAIL("no error");
        } catch (const vcl::EReadError& e) {
            QVERIFY2(QString::fromStdString(e.Message()).contains(message), e.Message().c_str());
        }
    }
};

// Creates the full application object that charts and forms need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
