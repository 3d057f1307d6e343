// Controls changed by a worker's synchronised reports paint at the display's
// pace: nothing is painted inside the report, the last state is always shown,
// and a list lays its entries out while they arrive, but not once per entry.

#include "vcl/forms/comctrls.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/paintpacer.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/thread.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vcl;

namespace {

// Counts the paints of a widget and keeps what it showed at the last one.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<QString()> shown)
        : FWidget(widget), FShown(std::move(shown)) {
        widget->installEventFilter(this);
    }
    int Paints = 0;
    QString LastShown;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWidget && event->type() == QEvent::Paint) {
            ++Paints;
            LastShown = FShown();
        }
        return false;
    }

private:
    QWidget* FWidget;
    std::function<QString()> FShown;
};

struct Window {
    TForm Form{nullptr};
    Window() { Form.SetBounds(0, 0, 360, 240); }
    template <class T> T* Add(int top, int height) {
        auto* control = new T(&Form); // owned by the form
        control->SetParent(&Form);
        control->SetBounds(8, top, 300, height);
        return control;
    }
    void Show() {
        Form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.Widget()));
        QTest::qWait(50); // the first paints are over
    }
};

// A shown window with a progress bar up to `max` and a label below it, as a
// progress dialog has; BarPaints counts the bar's paints from then on.
struct ProgressWindow : Window {
    explicit ProgressWindow(int max) {
        Bar->SetMax(max);
        Show();
        BarPaints = std::make_unique<PaintWatch>(
            BarWidget, [this] { return QString::number(BarWidget->value()); });
    }
    TProgressBar* Bar = Add<TProgressBar>(8, 20);
    TLabel* Label = Add<TLabel>(40, 16);
    QProgressBar* BarWidget = static_cast<QProgressBar*>(Bar->Widget());
    std::unique_ptr<PaintWatch> BarPaints;
};

// A shown window with an owner-drawn list, as the search dialogs have, that
// counts the entries it draws.
struct ListWindow : Window {
    ListWindow() {
        List->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
        List->SetItemHeight(16);
        List->OnDrawItem = [this](TWinControl*, int, TRect, TOwnerDrawState) { ++Drawn; };
        Show();
    }
    TListBox* List = Add<TListBox>(8, 200);
    QListWidget* ListWidget = static_cast<QListWidget*>(List->Widget());
    const QScrollBar* ScrollBar = ListWidget->verticalScrollBar();
    int Drawn = 0;
};

// A worker that reports `report(i)` through Synchronize, back to back, for
// at least `reports` times and `milliseconds`, as a search or a build does.
class Reporter : public TThread {
public:
    Reporter(int reports, int milliseconds, std::function<void(int)> report)
        : TThread(true), FReports(reports), FMilliseconds(milliseconds),
          FReport(std::move(report)) {}

protected:
    void Execute() override {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < FReports || clock.elapsed() < FMilliseconds; ++i)
            Synchronize([this, i] { FReport(i); });
    }

private:
    int FReports;
    int FMilliseconds;
    std::function<void(int)> FReport;
};

// Runs the event loop, as a modal dialog does, until the worker has ended.
void RunUntilDone(Reporter& reporter) {
    QEventLoop loop;
    reporter.OnTerminate = [&loop](TObject*) { loop.quit(); };
    reporter.Start();
    loop.exec();
    reporter.WaitFor();
}

} // namespace

class TestPaintPace : public QObject {
    Q_OBJECT
private slots:
    // Setting a value paints nothing then; the last value set is what the
    // next paint shows.
    void aChangeIsShownAtTheNextPaint() {
        ProgressWindow w(1000);
        auto* labelWidget = static_cast<QLabel*>(w.Label->Widget());
        PaintWatch labelPaints(labelWidget, [labelWidget] { return labelWidget->text(); });
        for (int i = 1; i <= 1000; ++i) {
            w.Bar->SetPosition(i);
            w.Label->SetCaption("step " + std::to_string(i));
        }
        QCOMPARE(w.BarPaints->Paints, 0);
        QCOMPARE(labelPaints.Paints, 0);
        QTRY_COMPARE(w.BarPaints->LastShown, QStringLiteral("1000"));
        QTRY_COMPARE(labelPaints.LastShown, QStringLiteral("step 1000"));
        QVERIFY(w.BarPaints->Paints <= 2);
    }

    // Reports back to back paint at most about thirty times a second, and the
    // end shows the last report.
    void reportsPaintAtTheDisplaysPace() {
        ProgressWindow w(100000);
        int last = 0;
        Reporter reporter(2000, 400, [&](int i) {
            w.Bar->SetPosition(i + 1);
            w.Label->SetCaption("step " + std::to_string(i + 1));
            last = i + 1;
        });
        QElapsedTimer clock;
        clock.start();
        RunUntilDone(reporter);
        QTRY_COMPARE(w.BarPaints->LastShown, QString::number(last));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(w.BarPaints->Paints <= elapsed / 25 + 3,
                 qPrintable(QStringLiteral("%1 paints in %2 ms for %3 reports")
                                .arg(w.BarPaints->Paints)
                                .arg(elapsed)
                                .arg(last)));
    }

    // A list shows entries that arrive back to back while they arrive, in
    // every paint, and lays them out at the paint pace: Qt alone lays every entry out again
    // after each one, which grows with the square of their number. Each
    // layout gives the scroll bar a new range.
    void listLaysOutArrivingEntriesAtThePaintPace() {
        ListWindow w;
        // A paint of a list that holds entries but draws none shows it blank.
        int blankPaints = 0;
        int drawnBeforePaint = 0;
        bool heldEntries = false;
        PaintWatch paints(w.ListWidget->viewport(), [&] {
            if (heldEntries && w.Drawn == drawnBeforePaint)
                ++blankPaints;
            drawnBeforePaint = w.Drawn;
            heldEntries = w.List->Items()->Count() > 0;
            return QString();
        });
        // Each report queues the next before it does its work, as a worker
        // does that hands over its next find while the last is shown.
        QEventLoop loop;
        int remaining = 600;
        int drawnWhileArriving = 0;
        QSet<int> scrollRanges;
        std::function<void()> report = [&] {
            if (--remaining > 0)
                QMetaObject::invokeMethod(&loop, report, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            drawnWhileArriving = w.Drawn;
            scrollRanges.insert(w.ScrollBar->maximum());
            QElapsedTimer work;
            work.start();
            while (work.nsecsElapsed() < 500000) {
            }
            w.List->Items()->Add("entry " + std::to_string(remaining));
        };
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(&loop, report, Qt::QueuedConnection);
        loop.exec();
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(drawnWhileArriving > 0, "no entry drawn while the entries arrived");
        QCOMPARE(blankPaints, 0);
        const QString layouts = QStringLiteral("%1 layouts in %2 ms for 600 entries")
                                    .arg(scrollRanges.size())
                                    .arg(elapsed);
        QVERIFY2(scrollRanges.size() >= 4, qPrintable(layouts));
        QVERIFY2(scrollRanges.size() <= elapsed / 10 + 5, qPrintable(layouts));
    }

    // The record of a window's last paint goes with the window, also when a
    // paint of it was held: windows opened and closed all day leave nothing.
    void aWindowsPaintRecordGoesWithIt() {
        const int before = PacedWindows();
        for (int i = 0; i < 10; ++i) {
            Window w;
            w.Show();
            // Painted, and a paint asked for at once after it is held.
            w.Form.Widget()->update();
            QCoreApplication::sendPostedEvents(w.Form.Widget(), QEvent::UpdateRequest);
            w.Form.Widget()->update();
            QCoreApplication::sendPostedEvents(w.Form.Widget(), QEvent::UpdateRequest);
            QCOMPARE(PacedWindows(), before + 1);
        }
        QCOMPARE(PacedWindows(), before);
    }

    // A layout held for the pace runs from the event loop once it is due,
    // never inside an event sent to some other object: such an event may come
    // from a destructor, with the list half destroyed.
    void heldLayoutWaitsForTheEventLoop() {
        ListWindow w;
        // The second batch comes at once after the first was laid out, so its
        // layout is held.
        for (int batch = 0; batch < 2; ++batch) {
            for (int i = 0; i < 20; ++i)
                w.List->Items()->Add("entry");
            QCoreApplication::processEvents();
        }
        const int heldRange = w.ScrollBar->maximum();
        QThread::msleep(2 * kPaintInterval);
        QObject other;
        other.setProperty("changed", true); // an event sent, not posted
        QCOMPARE(w.ScrollBar->maximum(), heldRange);
        QTRY_VERIFY(w.ScrollBar->maximum() > heldRange);
    }
};

QTEST_MAIN(TestPaintPace)
#include "tst_paintpace.moc"
