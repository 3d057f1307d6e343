/*
 * Puts the objects that the search windows look up globally in place for one test and removes them
 * again, and lets a test act on a modal form from a timer, because the call that shows such a form
 * returns only once it closes.
 */
#include "searchfixture.h"

#include "dirlib/kds.h"
#include "discovery/productlist.h"
#include "host/texts.h"
#include "ui/runobjects.h"
#include "ui/uinotfound.h"
#include "usage/runkds.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/stdctrls.h"
#include "win/resources.h"

#include <QTest>
#include <QTimer>

namespace kls::test {

void UseHostModule() {
    const win::HMODULE module = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
    // Values below 32 mean a failed load. QVERIFY then leaves only this function, with the text
    // module unchanged.
    QVERIFY(module >= 32);
    SetTextModule(module);
}

RunFixture::RunFixture()
    : FKDS(std::make_unique<TKDS>("SEARCH_TREE")), FProducts(std::make_unique<TProductList>()) {
    SetRunKDS(FKDS.get());
    SetRunProductList(FProducts.get());
    FNotFound = CreateForm<TFormErrObectsNotFound>();
    FormErrObectsNotFound = FNotFound.get();
}

// Undoes the constructor in reverse, so the form is destroyed while the context and list are still
// set.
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
                         // Stopped before the step, which may run an event loop of its own and
                         // would otherwise be started again by the next tick.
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
