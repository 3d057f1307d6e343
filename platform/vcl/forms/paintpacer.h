#pragma once
// Paints at the display's pace. A worker reporting through synchronised
// calls can change a window thousands of times a second; painting each
// change makes the worker wait for the display. So a window paints at most
// every kPaintInterval: an update asked for sooner is held and painted
// together with the ones after it, and the last one is always painted.
// Internal to the forms layer.

#include "vcl/forms/export.h"

#include <functional>

class QWidget;

namespace vcl {

inline constexpr int kPaintInterval = 33; // milliseconds: about 30 paints a second

// Holds the paints of every top-level window to the pace above; once is
// enough, later calls do nothing. Needs the application object.
void PacePaints();

// Runs `change` on `widget` without the paint that Qt does at once for some
// changes (a progress bar repaints itself when its value moves far enough),
// then asks for the paint at the pace above.
void ChangeQuietly(QWidget* widget, const std::function<void()>& change);

// Runs `show` at the pace above for the widget's latest state: one pending
// call per widget. Also while queued calls keep the event loop busy, which
// can hold back Qt's zero-delay timers, such as a list's delayed layout.
void ShowSoon(QWidget* widget, std::function<void()> show);

// How many windows the pace keeps a last paint for: one for each window that
// has painted and is not yet destroyed.
KLSVCLFORMS_EXPORT int PacedWindows();

// Drops the widget's pending call; its destructor calls this, since the call
// may run while the widget is half destroyed.
void CancelShow(QWidget* widget);

} // namespace vcl
