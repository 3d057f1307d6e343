/*
 * Replaces the process-wide message hooks with recording ones and gives dialog tests a way to act
 * in the middle of a search. The two recorder classes install their hook on construction and put
 * the former one back on destruction, so objects of the same class must be destroyed in reverse
 * order of creation. Posted messages are noted and still passed on, while message boxes are
 * answered here.
 */
#include "progressfixture.h"

#include "discovery/productlist.h"
#include "host/kit/DFMInDLL.h"
#include "host/texts.h"
#include "ui/runobjects.h"
#include "ui/uinotfound.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QTest>

namespace kls::test {

void UseHostModule() {
    const QString file = qEnvironmentVariable("KLS_HOST_RESOURCE_FILE");
    const win::HMODULE module = win::LoadResourceModule(file);
    // Module handles below 32 are error codes. On failure the check returns at once, so the text
    // module stays as it was.
    QVERIFY2(module >= 32, qPrintable("cannot load " + file));
    SetTextModule(module);
}

NotFoundWindow::NotFoundWindow() : FWindow(CreateForm<TFormErrObectsNotFound>()) {
    FormErrObectsNotFound = FWindow.get();
    FPrevious = win::SetPostMessageBackend([this](win::HWND window, win::UINT msg,
                                                  win::WPARAM wParam, win::LPARAM lParam) {
        // The name behind lParam is turned into a QString while the message is being posted, so
        // the record does not depend on how long that buffer lives.
        if (window == FormErrObectsNotFound->Handle()) {
            if (msg == UMAddNotFound)
                messages << QStringLiteral("add %1 %2")
                                .arg(static_cast<int>(wParam))
                                .arg(QString::fromLatin1(reinterpret_cast<const char*>(lParam)));
            else if (msg == UMSearchDone)
                messages << QStringLiteral("done");
            else if (msg == UMClearNotFound)
                messages << QStringLiteral("clear");
        }
        return FPrevious(window, msg, wParam, lParam);
    });
}

NotFoundWindow::~NotFoundWindow() {
    QCoreApplication::processEvents(); // lets the window take its name copies
    win::SetPostMessageBackend(FPrevious);
    FormErrObectsNotFound = nullptr;
}

MessageBoxes::MessageBoxes() {
    FPrevious = vcl::SetMessageBoxAnswerer([this](const vcl::TMessageBoxRequest& request) {
        shown.push_back(request);
        return answer ? answer(request) : win::IDYES;
    });
}

MessageBoxes::~MessageBoxes() {
    vcl::SetMessageBoxAnswerer(FPrevious);
}

QMetaObject::Connection OnFirstEntry(vcl::TListBox& ListBox, std::function<void()> Action) {
    auto* list = static_cast<QListWidget*>(ListBox.Widget());
    // Shared with the connected lambda, and set before Action runs, so a row inserted while Action
    // is still busy does not start it again.
    auto done = std::make_shared<bool>(false);
    return QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                            [done, Action = std::move(Action)] {
                                if (*done)
                                    return;
                                *done = true;
                                Action();
                            });
}

QStringList Entries(const vcl::TListBox& ListBox) {
    QStringList entries;
    for (int i = 0; i < ListBox.Items()->Count(); ++i)
        entries << QString::fromStdString(ListBox.Items()->Strings(i));
    return entries;
}

QStringList Names(const TProductList& List) {
    QStringList names;
    for (int i = 0; i < List.Count(); ++i)
        names << QString::fromStdString(List.Strings(i));
    return names;
}

} // namespace kls::test
