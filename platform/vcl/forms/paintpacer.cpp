#include "vcl/forms/paintpacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace vcl {
namespace {

// The pacer's own event: held work that has come due.
QEvent::Type RunDueEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Lives as long as the application, which deletes it. Qt's timers may not
// fire while synchronised calls follow one another, so the event filter,
// which sees every event, also posts the held work once it is due; the timer
// does it once the calls stop. Either way the work runs from the event loop,
// never inside another object's event, which may come from a destructor.
class PaintPacer : public QObject {
public:
    explicit PaintPacer(QCoreApplication* app) : QObject(app), FTimer(this) {
        FClock.start();
        FTimer.setSingleShot(true);
        connect(&FTimer, &QTimer::timeout, this, [this] { RunDue(); });
        app->installEventFilter(this);
    }

    void Request(QWidget* widget, std::function<void()> show) {
        auto pending = std::find_if(FShows.begin(), FShows.end(),
                                    [widget](const Show& s) { return s.Widget == widget; });
        if (pending == FShows.end())
            FShows.push_back({widget, std::move(show)});
        else
            pending->Run = std::move(show);
        RunShowsWhenDue();
    }

    void Cancel(QWidget* widget) {
        FShows.erase(std::remove_if(FShows.begin(), FShows.end(),
                                    [widget](const Show& s) { return s.Widget == widget; }),
                     FShows.end());
        for (Show& s : FRunning)
            if (s.Widget == widget)
                s.Widget = nullptr;
    }

    bool event(QEvent* event) override {
        if (event->type() != RunDueEvent())
            return QObject::event(event);
        FRunDuePosted = false;
        if (FNextDue >= 0 && Now() >= FNextDue)
            RunDue();
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (FNextDue >= 0 && !FRunDuePosted && Now() >= FNextDue) {
            FRunDuePosted = true;
            QCoreApplication::postEvent(this, new QEvent(RunDueEvent()));
        }
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return false;
        const qint64 now = Now();
        const auto last = FLastPaint.constFind(window);
        if (last != FLastPaint.constEnd() && now - *last < kPaintInterval) {
            // Held: Qt asks again only after this request has been served.
            if (std::find(FHeld.begin(), FHeld.end(), window) == FHeld.end())
                FHeld.push_back(window);
            Wake(*last + kPaintInterval);
            return true;
        }
        if (last == FLastPaint.constEnd())
            connect(window, &QObject::destroyed, this,
                    [this, window] { FLastPaint.remove(window); });
        FLastPaint.insert(window, now);
        return false;
    }

    int PacedWindows() const { return int(FLastPaint.size()); }

private:
    struct Show {
        QPointer<QWidget> Widget;
        std::function<void()> Run;
    };

    qint64 Now() const { return FClock.elapsed(); }

    void Wake(qint64 due) {
        if (FNextDue < 0 || due < FNextDue) {
            FNextDue = due;
            FTimer.start(static_cast<int>(std::max<qint64>(0, due - Now())));
        }
    }

    void RunDue() {
        FNextDue = -1;
        FTimer.stop();
        if (!FShows.empty())
            RunShowsWhenDue();
        std::vector<QPointer<QWidget>> held;
        held.swap(FHeld);
        for (const QPointer<QWidget>& window : held) {
            if (!window)
                continue;
            // Due: the request posted here passes. The record stays, so
            // that it still goes when the window does.
            FLastPaint.insert(window.data(), Now() - kPaintInterval);
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        }
    }

    // The held calls run now if the last round was long enough ago, else
    // once it is.
    void RunShowsWhenDue() {
        if (Now() - FLastShows >= kPaintInterval)
            RunShows();
        else
            Wake(FLastShows + kPaintInterval);
    }

    void RunShows() {
        if (!FRunning.empty())
            return; // a call being run came back here; the run under way wakes for the rest
        FLastShows = Now();
        FRunning.swap(FShows);
        for (std::size_t i = 0; i < FRunning.size(); ++i) {
            if (FRunning[i].Widget) {
                const std::function<void()> run = FRunning[i].Run;
                run();
            }
        }
        FRunning.clear();
        if (!FShows.empty())
            Wake(FLastShows + kPaintInterval);
    }

    QElapsedTimer FClock;
    QTimer FTimer;
    bool FRunDuePosted = false;
    qint64 FNextDue = -1;
    qint64 FLastShows = -kPaintInterval;
    std::vector<Show> FShows;
    std::vector<Show> FRunning; // the calls being run, so that Cancel reaches them
    std::vector<QPointer<QWidget>> FHeld;
    QHash<const QWidget*, qint64> FLastPaint;
};

PaintPacer* Pacer() {
    static QPointer<PaintPacer> pacer;
    if (!pacer) {
        if (QCoreApplication* app = QCoreApplication::instance())
            pacer = new PaintPacer(app);
    }
    return pacer;
}

} // namespace

void PacePaints() {
    Pacer();
}

void ShowSoon(QWidget* widget, std::function<void()> show) {
    if (PaintPacer* pacer = Pacer())
        pacer->Request(widget, std::move(show));
    else
        show();
}

int PacedWindows() {
    PaintPacer* pacer = Pacer();
    return pacer ? pacer->PacedWindows() : 0;
}

void CancelShow(QWidget* widget) {
    if (PaintPacer* pacer = Pacer())
        pacer->Cancel(widget);
}

void ChangeQuietly(QWidget* widget, const std::function<void()>& change) {
    // Qt paints nothing at once for a widget whose updates are off; turning
    // them on again asks for the paint, which the pace then holds.
    const bool wasOn = widget->updatesEnabled();
    PacePaints();
    widget->setUpdatesEnabled(false);
    change();
    widget->setUpdatesEnabled(wasOn);
}

} // namespace vcl
