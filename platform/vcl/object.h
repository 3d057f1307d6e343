#pragma once
// The root of the class library's object model and its event types. Events
// are single assignable handlers, so a class can keep a handler that a
// layout set and call it after its own.

#include <functional>

#include "vcl/export.h"

namespace vcl {

class KLSVCL_EXPORT TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

} // namespace vcl
