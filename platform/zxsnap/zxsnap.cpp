// The snap-in's entry points.
#include "zxsnap/zxsnap.h"

#include "vcl/forms/controls.h"
#include "zxsnap/browserdialog.h"

#include <QApplication>
#include <QThread>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The record that the last browser call reported; it lives as long as the library.
ZXABrowserResult browserResult;

// The count comes from the caller: of an absurd one only the first names are taken.
constexpr int32_t maxFilters = 256;

std::vector<std::string> askFilters(ZXABrowserCallback callback) {
    int32_t count = 0;
    callback(0, ZXA_MSG_FILTER_COUNT, reinterpret_cast<intptr_t>(&count), 0);
    std::vector<std::string> filters;
    for (int32_t i = 0; i < count && i < maxFilters; ++i) {
        char name[ZXA_FILTER_NAME_BYTES] = {};
        callback(0, ZXA_MSG_FILTER_NAME, i, reinterpret_cast<intptr_t>(name));
        name[sizeof name - 1] = '\0';
        if (name[0])
            filters.emplace_back(name);
    }
    return filters;
}

QWidget* ownerWindow(void* owner) {
    if (owner)
        if (vcl::TWinControl* control = vcl::TWinControl::FromHandle(owner))
            if (control->Widget())
                return control->Widget()->window();
    return QApplication::activeWindow();
}

} // namespace

extern "C" int32_t ZXALaunchDSFlatBrowser(void* owner, int32_t, const char* startContext, int32_t,
                                          int32_t, int32_t, int32_t, ZXABrowserCallback callback) {
    // Without a callback nothing could be reported; a window needs the
    // application and its thread.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!callback || !app || QThread::currentThread() != app->thread())
        return 1;
    const std::string start =
        startContext ? std::string(startContext, strnlen(startContext, ZXA_START_CONTEXT_CHARS))
                     : std::string();
    zxsnap::BrowserDialog dialog(ownerWindow(owner), askFilters(callback), start);
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    std::memset(&browserResult, 0, sizeof browserResult);
    zxsnap::CopyName(dialog.Chosen(), browserResult.fullName, ZXA_RESULT_NAME_CHARS);
    callback(0, ZXA_MSG_RESULT, 0, reinterpret_cast<intptr_t>(&browserResult));
    return 0;
}
