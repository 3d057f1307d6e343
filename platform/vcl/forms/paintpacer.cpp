#include "vcl/forms/paintpacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace vcl {
namespace {

// Lives as long as the application, which deletes it.
class PaintPacer : public QObject {
public:
    explicit PaintPacer(QObject* parent) : QObject(parent), FTimer(this) {
        FTimer.setSingleShot(true);
        connect(&FTimer, &QTimer::timeout, this, [this] { Flush(); });
    }

    void Request(QWidget* widget, std::function<void()> show) {
        auto pending = std::find_if(FPending.begin(), FPending.end(),
                                    [widget](const Pending& p) { return p.Widget == widget; });
        if (pending == FPending.end())
            FPending.push_back({widget, std::move(show)});
        else
            pending->Show = std::move(show);
        // Timers may not fire while synchronised calls follow one another,
        // so a request that comes late enough shows what is pending itself;
        // the timer shows the last one once the calls stop.
        if (!FClock.isValid() || FClock.elapsed() >= kPaintInterval)
            Flush();
        else if (!FTimer.isActive())
            FTimer.start(kPaintInterval - static_cast<int>(FClock.elapsed()));
    }

private:
    struct Pending {
        QPointer<QWidget> Widget;
        std::function<void()> Show;
    };

    void Flush() {
        FTimer.stop();
        FClock.start();
        std::vector<Pending> pending;
        pending.swap(FPending);
        for (Pending& p : pending)
            if (p.Widget)
                p.Show();
    }

    std::vector<Pending> FPending;
    QElapsedTimer FClock;
    QTimer FTimer;
};

PaintPacer& Pacer() {
    static QPointer<PaintPacer> pacer;
    if (!pacer)
        pacer = new PaintPacer(QCoreApplication::instance());
    return *pacer;
}

} // namespace

void ShowSoon(QWidget* widget, std::function<void()> show) {
    Pacer().Request(widget, std::move(show));
}

void ChangeQuietly(QWidget* widget, const std::function<void()>& change) {
    // Qt neither paints nor schedules a paint of a widget whose updates are off.
    const bool wasOff = widget->testAttribute(Qt::WA_UpdatesDisabled);
    widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    change();
    widget->setAttribute(Qt::WA_UpdatesDisabled, wasOff);
    QPointer<QWidget> guarded(widget);
    ShowSoon(widget, [guarded] {
        if (guarded)
            guarded->update();
    });
}

} // namespace vcl
