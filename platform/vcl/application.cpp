#include "vcl/application.h"

#include "vcl/errors.h"
#include "win/messagebox.h"

#include <QCoreApplication>
#include <memory>

namespace vcl {

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    auto report = [&](Exception& E) {
        if (OnException)
            OnException(Sender, E);
        else
            ShowException(E);
    };
    try {
        std::rethrow_exception(current);
    } catch (EAbort&) {
        // The silent abort is never shown.
    } catch (Exception& E) {
        report(E);
    } catch (const std::exception& e) {
        Exception E(e.what());
        report(E);
    } catch (...) {
        Exception E("Unknown exception");
        report(E);
    }
}

void TApplication::ShowException(const Exception& E) {
    MessageBox(E.Message(), FTitle, win::MB_OK | win::MB_ICONSTOP);
}

bool TApplication::HelpContext(int context) {
    return HelpCommand(HELP_CONTEXT, context);
}

bool TApplication::HelpCommand(unsigned command, std::intptr_t data) {
    return FHelpHandler ? FHelpHandler(command, data) : false;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    const std::string& shownCaption = caption.empty() ? FTitle : caption;
    return win::MessageBoxA(nullptr, text.c_str(), shownCaption.c_str(), flags);
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TApplication::Terminate() {
    FTerminated = true;
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

TApplication* Application() {
    static std::unique_ptr<TApplication> application = std::make_unique<TApplication>();
    return application.get();
}

} // namespace vcl
