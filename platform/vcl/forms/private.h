#pragma once
// Internals shared by the forms layer's sources; not part of its interface.

#include "win/types.h"

#include <QEvent>
#include <QObject>

class QWidget;

namespace vcl {

class TControl;

// Passes a widget's events to its control, inside SafeCall.
class ControlEventFilter : public QObject {
public:
    ControlEventFilter(TControl* control, QObject* parent, bool mouseOnly);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TControl* FControl;
    bool FMouseOnly;
};

// Sends the events of `widget` (the control's own, or an inner one) to the
// control; of an inner widget that only shows content (a scroll area's
// viewport) only the mouse presses.
void WatchWidget(TControl* control, QWidget* widget, bool mouseOnly = false);

// A message posted to a window control.
class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam)
        : QEvent(Type()), Msg(msg), WParam(wParam), LParam(lParam) {}
    static QEvent::Type Type() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    win::UINT Msg;
    win::WPARAM WParam;
    win::LPARAM LParam;
};

// Queues a message for a live window control; false when there is none.
bool PostToWindow(win::HWND window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

} // namespace vcl
