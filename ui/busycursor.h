#pragma once
// The hourglass cursor for the length of a scope, the normal one again on
// every way out of it.

#include "vcl/forms/forms.h"

namespace kls {

class TBusyCursor {
public:
    TBusyCursor() { vcl::Screen()->SetCursor(vcl::crHourGlass); }
    ~TBusyCursor() { vcl::Screen()->SetCursor(vcl::crDefault); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace kls
