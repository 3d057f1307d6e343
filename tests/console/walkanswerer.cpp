// Preloaded into a console under test: answers its windows from a timer, as
// a user would. The search method dialog gets a walk of the whole tree and
// the main window is closed once it shows; message boxes are answered by the
// box answerer built into the same module. Each window is written to stderr
// ("modal: <class>", "audit rows: <n>"), so that the test can tell how far
// the run came.

#include "vcl/forms/comctrls.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

void ConfirmWalkOfTheTree(vcl::TForm& dialog) {
    vcl::RequireComponent<vcl::TTabbedNotebook>(&dialog, "Notebook")->SetPageIndex(0);
    vcl::RequireComponent<vcl::TEdit>(&dialog, "EditWalkScope")->SetText("[Root]");
    vcl::RequireComponent<vcl::TRadioButton>(&dialog, "RadioButtonReadSubtree")->SetChecked(true);
    vcl::RequireComponent<vcl::TButton>(&dialog, "ButtonOk")->Click();
}

// The rows of the audit table inside the main window.
int AuditRows(const vcl::TForm& main) {
    for (QWidget* widget : main.Widget()->findChildren<QWidget*>()) {
        if (auto* grid = dynamic_cast<vcl::TStringGrid*>(vcl::TControl::FromWidget(widget)))
            return grid->RowCount();
    }
    return 0;
}

void Answer(vcl::TForm& form) {
    const std::string name = form.ClassName();
    std::fprintf(stderr, "modal: %s\n", name.c_str());
    if (name == "TFormPickFindLicenseMethod") {
        ConfirmWalkOfTheTree(form);
    } else if (name == "TFormKLSAuditMain") {
        std::fprintf(stderr, "audit rows: %d\n", AuditRows(form));
        form.Close();
    }
}

void StartAnswering() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [] {
        static QPointer<QWidget> answered; // each modal window once
        QWidget* widget = QApplication::activeModalWidget();
        auto* form = dynamic_cast<vcl::TForm*>(vcl::TControl::FromWidget(widget));
        if (form == nullptr || !form->IsModal() || widget == answered)
            return;
        answered = widget;
        Answer(*form);
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAnswering)
