#include "searchfixture.h"

#include "dirlib/kds.h"
#include "discovery/productlist.h"
#include "host/libinit.h"
#include "host/texts.h"
#include "ui/runobjects.h"
#include "ui/uinotfound.h"
#include "usage/runkds.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/stdctrls.h"
#include "win/resources.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <cstring>

namespace kls::test {

namespace {

std::int32_t Profile(const char*, const char*, const char*, const char* product, const char*,
                     TUsageInfo* info, std::int32_t count, std::int32_t* inUse,
                     std::int32_t* installed) {
    if (std::strcmp(product, "Gadget") == 0)
        return 7;
    info->Time = 1000;
    info->Count = 2;
    info->InUse = 3;
    info->Installed = 4;
    for (std::int32_t i = 0; i < count && inUse && installed; ++i) {
        inUse[i] = 3;
        installed[i] = 4;
    }
    return 0;
}

std::int32_t Summary(const char*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                     std::int32_t, std::int32_t*, std::int32_t*) {
    return 7;
}

} // namespace

void UseHostModule() {
    const win::HMODULE module = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
    QVERIFY(module >= 32);
    SetTextModule(module);
}

void UseDirectory(const char* file) {
    const QString path = QStringLiteral(KLS_SEARCH_TEST_DATA "/") + QString::fromLatin1(file);
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
}

void InstallUsageService() {
    UsageProfileProc = Profile;
    UsageSummaryProc = Summary;
}

RunFixture::RunFixture()
    : FKDS(std::make_unique<TKDS>("SEARCH_TREE")), FProducts(std::make_unique<TProductList>()) {
    SetRunKDS(FKDS.get());
    SetRunProductList(FProducts.get());
    FNotFound = CreateForm<TFormErrObectsNotFound>();
    FormErrObectsNotFound = FNotFound.get();
}

RunFixture::~RunFixture() {
    FormErrObectsNotFound = nullptr;
    FNotFound.reset();
    SetRunProductList(nullptr);
    SetRunKDS(nullptr);
}

void WhenModal(std::function<vcl::TForm*()> form, std::function<void(vcl::TForm&)> step) {
    auto* timer = new QTimer; // deletes itself once the step ran
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, form = std::move(form), step = std::move(step)] {
                         vcl::TForm* shown = form();
                         if (!shown || !shown->IsModal())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         step(*shown);
                     });
    timer->start();
}

void Press(vcl::TButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

} // namespace kls::test
