#pragma once
// The one way from Qt into the system's code: every event handler runs
// through SafeCall, which hands an escaping exception to the application's
// exception event (the silent abort is dropped there), so that no exception
// crosses a Qt frame.

#include "vcl/forms/export.h"
#include "vcl/object.h"

#include <functional>
#include <utility>

namespace vcl {

// Runs `call`; returns false when it raised.
KLSVCLFORMS_EXPORT bool SafeCall(TObject* sender, const std::function<void()>& call);

class TControl;

// Runs a handler called while `control` paints. An exception it raises is
// reported after the paint event, not inside it, and once: a failure the
// control has already reported is not reported again on later repaints.
KLSVCLFORMS_EXPORT bool PaintCall(TControl* control, const std::function<void()>& call);

// Calls a set handler through SafeCall.
template <class Handler, class... Args>
bool Fire(TObject* sender, const Handler& handler, Args&&... args) {
    if (!handler)
        return true;
    return SafeCall(sender, [&] { handler(std::forward<Args>(args)...); });
}

} // namespace vcl
