#include "vcl/forms/dispatch.h"

#include "vcl/application.h"
#include "vcl/exception.h"
#include "vcl/forms/controls.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace vcl {

namespace {

// The paint-time failures reported for a widget, kept on the widget so that
// they go with it.
constexpr const char* kPaintFailuresProperty = "vclPaintFailures";

// Hands the exception being handled to the application; called in a catch block.
void ReportCurrentException(TObject* sender) {
    try {
        Application()->HandleException(sender);
    } catch (const std::exception& e) {
        // Reporting failed too (the message box itself raised); it still
        // must not unwind through Qt.
        std::fprintf(stderr, "Unhandled exception while reporting an error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception while reporting an error\n");
    }
}

QByteArray MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return QByteArray::fromStdString(e.Message());
    } catch (const std::exception& e) {
        return QByteArray(e.what());
    } catch (...) {
        return QByteArrayLiteral("Unknown exception");
    }
}

} // namespace

bool SafeCall(TObject* sender, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (...) {
        ReportCurrentException(sender);
        return false;
    }
}

bool PaintCall(TControl* control, const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        QWidget* widget = control->Widget();
        if (!widget)
            return false;
        const QByteArray message = MessageOf(failure);
        auto reported = widget->property(kPaintFailuresProperty).value<QByteArrayList>();
        if (reported.contains(message))
            return false;
        reported.append(message);
        widget->setProperty(kPaintFailuresProperty, QVariant::fromValue(reported));
        // Reported once painting is over: a message box shown from a paint
        // event would paint again inside it.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [control, failure, alive = QPointer<QWidget>(widget)] {
                               try {
                                   std::rethrow_exception(failure);
                               } catch (...) {
                                   ReportCurrentException(alive ? control : nullptr);
                               }
                           });
        return false;
    }
}

} // namespace vcl
