/*
 * Runs the open, save and print dialogs and the message boxes on Qt widgets, or lets an installed
 * answerer stand in for the user. Each Execute asks the answerer first and builds a Qt dialog when
 * none is set; both ways then join in the same closing steps, which work from the dialog object's
 * fields. Message boxes come in through messageBoxBackend, which InstallFormsBackends registers
 * with the window layer at load time, and go on to showMessageBox on the main thread. The
 * answerers and the last chosen page layout are shared by the whole process.
 */
#include "vcl/forms/dialogs.h"

#include "vcl/forms/controls.h"
#include "vcl/forms/printers.h"
#include "vcl/forms/private.h"
#include "win/codepage.h"
#include "win/messagebox.h"
#include "win/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QThread>
#include <cstdio>
#include <mutex>
#include <optional>

namespace vcl {

namespace {

// A function-local static is made on first use, so it is ready even for code that runs while
// libraries are still loading. An empty function means the real dialogs are shown.
TDialogAnswerer& dialogAnswerer() {
    static TDialogAnswerer answerer;
    return answerer;
}

// Guards messageBoxAnswerer(): both the swap in SetMessageBoxAnswerer and the read in
// showMessageBox hold it.
std::mutex& answererMutex() {
    static std::mutex mutex;
    return mutex;
}

TMessageBoxAnswerer& messageBoxAnswerer() {
    static TMessageBoxAnswerer answerer;
    return answerer;
}

// "Text|*.txt;*.tab|All|*.*" as Qt's name filters.
QStringList nameFilters(const std::string& filter) {
    // The example above splits into four parts and gives "Text (*.txt *.tab)" and "All (*.*)". An
    // empty filter splits into a single empty part, so the loop does not run and the list stays
    // empty; a last description without a pattern is dropped for the same reason.
    QStringList parts = win::ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString listed = QLatin1Char('(') + patterns + QLatin1Char(')');
        // A description that shows its patterns already is taken as it stands.
        filters << (parts[i].endsWith(listed) ? parts[i] : parts[i] + QLatin1Char(' ') + listed);
    }
    return filters;
}

} // namespace

TCommonDialog::~TCommonDialog() = default;

TDialogAnswerer SetDialogAnswerer(TDialogAnswerer answerer) {
    // A moved-from std::function has no specified content, so the new answerer is assigned
    // straight after the move. The caller can put the returned one back later.
    TDialogAnswerer previous = std::move(dialogAnswerer());
    dialogAnswerer() = std::move(answerer);
    return previous;
}

void TOpenDialog::AddDefaultExt() {
    if (DefaultExt.empty() || FileName.empty())
        return;
    // With DefaultExt "txt", "report" becomes "report.txt" while "report.csv" stays as it is.
    // DefaultExt is held without its dot, which is added here.
    if (QFileInfo(win::ToQString(FileName)).suffix().isEmpty())
        FileName += "." + DefaultExt;
}

bool TOpenDialog::Execute() {
    bool accepted = false;
    // The answerer works on this object's own fields, so nothing has to be read back from it as it
    // is from the Qt dialog.
    if (const TDialogAnswerer& answer = dialogAnswerer()) {
        accepted = answer(*this);
    } else {
        QFileDialog dialog(QApplication::activeWindow(), win::ToQString(Title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // AnyFile lets the user type a name that does not exist yet, which saving needs and
        // opening allows unless ofFileMustExist is set.
        dialog.setFileMode(!IsSave() && (Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the question is switched off unless the
        // options request it.
        if (IsSave() && !(Options & ofOverwritePrompt))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = nameFilters(Filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // FilterIndex counts from 1 and the list from 0, so 2 selects filters[1]. A value
            // outside the list leaves Qt's own selection.
            if (FilterIndex >= 1 && FilterIndex <= filters.size())
                dialog.selectNameFilter(filters[FilterIndex - 1]);
        }
        if (!InitialDir.empty())
            dialog.setDirectory(win::ToQString(InitialDir));
        if (!FileName.empty())
            dialog.selectFile(win::ToQString(FileName));
        // The check for an empty selection protects the front() call below.
        accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        // The fields are written after acceptance alone; a cancelled dialog leaves FileName and
        // FilterIndex as the caller set them.
        if (accepted) {
            FileName = win::FromQString(dialog.selectedFiles().front());
            // The filter is found again by its text, so these must be the same strings that were
            // given to the dialog. Without filters the result is -1 and FilterIndex stays.
            const int index = filters.indexOf(dialog.selectedNameFilter());
            if (index >= 0)
                FilterIndex = index + 1;
        }
    }
    // Done for both ways, so a name set by an answerer gets its extension just like one the user
    // typed.
    if (accepted)
        AddDefaultExt();
    return accepted;
}

namespace {

// The paper and orientation the user chose in a print dialog of this run.
std::optional<QPageLayout>& chosenPageLayout() {
    static std::optional<QPageLayout> chosen;
    return chosen;
}

// Qt's page tab (the print dialog's Properties) starts from the printer's
// default paper every time it is made, and is made at the latest when the
// dialog is accepted. So that the paper and orientation chosen last stay
// for the next print, the tab shows them when it is opened, and a print
// without opening it keeps them; until the user chooses, the printer's
// default paper stands.
class KeepPageLayout : public QObject {
public:
    // The page tab does not exist yet and Qt makes it by itself, so the filter sits on the
    // application to catch the tab when it appears. QObject's destructor takes the filter off
    // again.
    explicit KeepPageLayout(QPrinter* printer, QDialog* dialog)
        : FPrinter(printer), FDialog(dialog) {
        QApplication::instance()->installEventFilter(this);
    }
    // After the dialog was accepted.
    void Accepted() {
        std::optional<QPageLayout>& chosen = chosenPageLayout();
        // A tab that was opened has shown the user the layout, so the printer's present one
        // becomes the remembered one. Otherwise the remembered one is put back over the default
        // paper that accepting the dialog brought in.
        if (FTabShown)
            chosen = FPrinter->pageLayout();
        else if (chosen)
            FPrinter->setPageLayout(*chosen);
    }

protected:
    // Sees events of objects throughout the application, so it returns false on every path; true
    // would swallow the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* tab = qobject_cast<QDialog*>(watched);
        // Acts on the first showing of a dialog that is a child of the print dialog. Opening the
        // tab again must not overwrite what the user has set there since.
        if (event->type() != QEvent::Show || !tab || tab->parent() != FDialog || FTabShown)
            return false;
        FTabShown = true;
        const std::optional<QPageLayout>& chosen = chosenPageLayout();
        if (!chosen)
            return false;
        // The tab's widgets are reached by their object names inside Qt; if one is not found, that
        // setting is left alone. A paper name the combo box does not list gives -1 and is skipped
        // as well.
        if (auto* size = tab->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            const int kept = size->findText(chosen->pageSize().name());
            if (kept >= 0)
                size->setCurrentIndex(kept);
        }
        const bool landscape = chosen->orientation() == QPageLayout::Landscape;
        auto* orientation = tab->findChild<QRadioButton*>(landscape ? QStringLiteral("landscape")
                                                                    : QStringLiteral("portrait"));
        // click() sends the clicked signal as a user's press does, which setChecked() would not.
        if (orientation && !orientation->isChecked())
            orientation->click();
        return false;
    }

private:
    QPrinter* FPrinter;
    QDialog* FDialog;
    bool FTabShown = false;
};

} // namespace

bool TPrintDialog::Execute() {
    TPrinter* printer = Printer();
    bool accepted = false;
    if (const TDialogAnswerer& answer = dialogAnswerer()) {
        accepted = answer(*this);
    } else {
        // The dialog shows the printer's copies and collation as it is made.
        printer->Device()->setFromTo(FromPage, ToPage);
        printer->Device()->setCollateCopies(Collate);
        QPrintDialog dialog(printer->Device(), QApplication::activeWindow());
        // Made before exec(), during which the tab can open, and declared after the dialog so that
        // it is destroyed first and its dialog pointer stays valid.
        KeepPageLayout keep(printer->Device(), &dialog);
        // Collate offers the choice of copy order; page size shows the
        // printer's properties with the paper and orientation.
        QAbstractPrintDialog::PrintDialogOptions options =
            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
            QAbstractPrintDialog::PrintShowPageSize;
        if (Options & poPageNums)
            options |= QAbstractPrintDialog::PrintPageRange;
        if (Options & poSelection)
            options |= QAbstractPrintDialog::PrintSelection;
        dialog.setOptions(options);
        // Both limits at 0 mean that the caller set none.
        if (MinPage > 0 || MaxPage > 0)
            dialog.setMinMax(MinPage, MaxPage);
        if (PrintRange == TPrintRange::prPageNums)
            dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted) {
            // Settles the paper and orientation on the printer before the other results are taken
            // over.
            keep.Accepted();
            if (!printer->PrintsToFile())
                printer->SetPrinterName(win::FromQString(printer->Device()->printerName()));
            // Qt reports pages 0 to 0 for "all pages"; the page numbers the
            // caller preset stand unless the user chose a range.
            if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
                FromPage = printer->Device()->fromPage();
                ToPage = printer->Device()->toPage();
            }
            Copies = printer->Device()->copyCount();
            Collate = printer->Device()->collateCopies();
            // Any answer other than a page range or a selection counts as all pages.
            PrintRange =
                dialog.printRange() == QAbstractPrintDialog::PageRange   ? TPrintRange::prPageNums
                : dialog.printRange() == QAbstractPrintDialog::Selection ? TPrintRange::prSelection
                                                                         : TPrintRange::prAllPages;
        }
    }
    // An answerer changes fields alone, so this step is what carries its copies and collation to
    // the printer. After a real dialog it passes on the values just read.
    if (accepted) {
        printer->SetCopies(Copies);
        printer->Device()->setCollateCopies(Collate);
    }
    return accepted;
}

// --- message boxes and posted messages ----------------------------------------

TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer) {
    std::lock_guard lock(answererMutex());
    TMessageBoxAnswerer previous = std::move(messageBoxAnswerer());
    messageBoxAnswerer() = std::move(answerer);
    return previous;
}

namespace {

int showMessageBox(win::HWND owner, const TMessageBoxRequest& request) {
    // The answerer is copied under the lock and called outside it. It may then install another
    // answerer or raise a message box itself without deadlocking, and a swap on another thread
    // cannot destroy it while it runs.
    TMessageBoxAnswerer answerer;
    {
        std::lock_guard lock(answererMutex());
        answerer = messageBoxAnswerer();
    }
    if (answerer)
        return answerer(request);

    // The box belongs to the top-level window around the owner control. An unknown owner, or one
    // without a widget, falls back to the active window, and without that the box has no parent.
    QWidget* parent = nullptr;
    if (TWinControl* control = TWinControl::FromHandle(owner))
        parent = control->Widget() ? control->Widget()->window() : nullptr;
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(win::ToQString(request.Caption));
    box.setText(win::ToQString(request.Text));
    switch (request.Flags & win::MB_ICONMASK) {
    case win::MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case win::MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case win::MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case win::MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Task-modal and application-modal both block every window of the tool.
    box.setWindowModality(Qt::ApplicationModal);
    // The escape button decides what the Escape key and closing the box answer: No, Cancel or OK.
    switch (request.Flags & win::MB_TYPEMASK) {
    case win::MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case win::MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return win::IDYES;
    case QMessageBox::No:
        return win::IDNO;
    case QMessageBox::Cancel:
        return win::IDCANCEL;
    default:
        return win::IDOK;
    }
}

int messageBoxBackend(win::HWND owner, const char* text, const char* caption, win::UINT type) {
    // A null pointer becomes an empty text, since a std::string must not be built from null.
    TMessageBoxRequest request{text ? text : "", caption ? caption : "", type};
    QCoreApplication* app = QCoreApplication::instance();
    // The cast also gives null when there is no application object at all, so both cases end here.
    // The text goes to stderr so that it is not lost.
    if (!qobject_cast<QApplication*>(app)) {
        // No widgets in this process: nobody can answer, so the safe answer.
        std::fprintf(stderr, "%s: %s\n", request.Caption.c_str(), request.Text.c_str());
        // These are the same answers that Escape gives in showMessageBox.
        switch (type & win::MB_TYPEMASK) {
        case win::MB_YESNO:
            return win::IDNO;
        case win::MB_OKCANCEL:
            return win::IDCANCEL;
        default:
            return win::IDOK;
        }
    }
    // A blocking queued call to the thread one is already on would deadlock, so the main thread
    // calls directly.
    if (QThread::currentThread() == app->thread())
        return showMessageBox(owner, request);
    // Asked for on a worker: shown on the main thread while the worker waits.
    int answer = win::IDCANCEL;
    // Capturing by reference is sound because the worker stays blocked until the lambda has run,
    // which keeps its locals alive. If the call cannot be made, the answer remains IDCANCEL.
    QMetaObject::invokeMethod(
        app, [&] { answer = showMessageBox(owner, request); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

void InstallFormsBackends() {
    win::SetMessageBoxBackend(messageBoxBackend);
    win::SetPostMessageBackend(
        [](win::HWND window, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) -> win::BOOL {
            // Turns the C++ bool into the 1 or 0 of a BOOL.
            return PostToWindow(window, msg, wParam, lParam) ? 1 : 0;
        });
}

namespace {
// Installed when the library is loaded.
const bool backendsInstalled = (InstallFormsBackends(), true);
} // namespace

} // namespace vcl
