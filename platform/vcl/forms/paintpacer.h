#pragma once
// Paints changes at the display's pace. A worker reporting through
// synchronised calls can change a control thousands of times a second; each
// change painted at once makes the worker wait for the display. Controls set
// their widget's new state without painting it and ask here for it to be
// shown: the requests of one interval are shown together, at most every
// kPaintInterval, and the last one is always shown. Internal to the forms
// layer.

#include <functional>

class QWidget;

namespace vcl {

inline constexpr int kPaintInterval = 33; // milliseconds: about 30 paints a second

// Runs `change` on `widget` without Qt painting it at once (a progress bar
// repaints itself when its value moves far enough, a label schedules its
// paint), then has the widget painted at the pace above.
void ChangeQuietly(QWidget* widget, const std::function<void()>& change);

// Runs `show` at the pace above, for the widget's latest state; one pending
// request per widget. Also while queued calls keep the event loop busy, which
// starves Qt's zero-delay timers, such as a list's delayed layout.
void ShowSoon(QWidget* widget, std::function<void()> show);

} // namespace vcl
