/*
 * Sets up the surroundings of the main window's tests and drives modal forms from the event loop.
 * A RunFixture publishes its directory context and product list as the run's own for as long as it
 * lives. Because a modal run blocks its caller, ModalWatcher and WhenShown poll with timers that
 * go on firing inside it.
 */
#include "mainfixture.h"

#include "host/texts.h"
#include "tests/support/layoutwithout.h"
#include "usage/briefsummary.h"
#include "usage/productname.h"
#include "usage/runkds.h"
#include "vcl/forms/forms.h"
#include "win/codepage.h"
#include "win/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace kls::test {

void UseHostModule() {
    SetTextModule(win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE)));
}

void UseDirectory(const char* file) {
    const QString path = QStringLiteral(KLS_MAIN_TEST_DATA "/") + QString::fromLatin1(file);
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
}

QString Text(std::uint16_t id) {
    return win::ToQString(LoadText(id));
}

// Gives 0 when the copy fails or the layout has no such control, so a misspelt name is noticed.
win::HMODULE HostModuleWithout(const QString& Folder, const QString& Control) {
    return testsupport::CopyModuleWithout(QStringLiteral(KLS_HOST_RESOURCE_FILE), Folder,
                                          QStringLiteral("TFormKLSAuditMain"), Control)
               ? win::RegisterResourceModule(Folder)
               : 0;
}

RunFixture::RunFixture()
    : FKDS(std::make_unique<TKDS>("MAIN_TREE")), FProducts(std::make_unique<TProductList>()) {
    SetRunKDS(FKDS.get());
    SetRunProductList(FProducts.get());
}

RunFixture::~RunFixture() {
    // The run holds plain pointers, so they are cleared before the members they point to are
    // destroyed.
    SetRunProductList(nullptr);
    SetRunKDS(nullptr);
}

TBriefSummary* RunFixture::Add(const std::string& FullName, std::int32_t InUse,
                               std::int32_t Installed, std::int32_t StartUtc) {
    auto summary = std::make_unique<TBriefSummary>();
    summary->InUse = InUse;
    summary->Installed = Installed;
    summary->Start = StartUtc;
    summary->Version = std::make_unique<TPublisherProductVersion>(FullName);
    // Taken before release() empties the owner; valid while the list keeps the summary.
    TBriefSummary* raw = summary.get();
    FProducts->AddObject(FullName, summary.release()); // the list's from here
    return raw;
}

ModalWatcher::ModalWatcher(Answer OnModal, const vcl::TForm* Ignored)
    : FTimer(std::make_unique<QTimer>()) {
    FTimer->setInterval(5);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this, OnModal = std::move(OnModal), Ignored] {
        // A form is answered once per modal run.
        std::erase_if(FAnswered, [](const QPointer<QWidget>& widget) {
            auto* form =
                widget ? dynamic_cast<vcl::TForm*>(vcl::TControl::FromWidget(widget)) : nullptr;
            return form == nullptr || !form->IsModal();
        });
        QWidget* widget = QApplication::activeModalWidget();
        auto* form = dynamic_cast<vcl::TForm*>(vcl::TControl::FromWidget(widget));
        if (form == nullptr || form == Ignored || !form->IsModal() ||
            std::find(FAnswered.begin(), FAnswered.end(), widget) != FAnswered.end())
            return;
        // Noted before the call, so a tick that arrives while OnModal runs does not answer the
        // form twice.
        FAnswered.emplace_back(widget);
        Seen << QString::fromStdString(form->ClassName());
        OnModal(*form, form->ClassName());
    });
    FTimer->start();
}

ModalWatcher::~ModalWatcher() = default;

std::unique_ptr<QTimer> WhenShown(const std::function<bool()>& Shown, std::function<void()> Step) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout,
                     [timer = timer.get(), Shown, Step = std::move(Step)] {
                         if (!Shown())
                             return;
                         // Stopped first, so Step runs once even if it processes events itself.
                         timer->stop();
                         Step();
                     });
    timer->start();
    return timer;
}

} // namespace kls::test
