#pragma once
// The common dialogs (open, save, print) and the message boxes. Tests
// answer them without a person through installable answerers.

#include "vcl/component.h"
#include "vcl/forms/export.h"

#include <functional>
#include <string>

namespace vcl {

class KLSVCLFORMS_EXPORT TCommonDialog : public TComponent {
    VCL_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    ~TCommonDialog() override;
    // Shows the dialog; true when the user accepted it.
    virtual bool Execute() = 0;
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }

private:
    int FHelpContext = 0;
};

// Answers a dialog in place of the user: it may change the dialog's
// values (file name, filter index, pages, copies) and returns true to accept.
using TDialogAnswerer = std::function<bool(TCommonDialog& dialog)>;
// Installs the answerer (an empty one shows the real dialogs); returns the previous one.
KLSVCLFORMS_EXPORT TDialogAnswerer SetDialogAnswerer(TDialogAnswerer answerer);

enum TOpenOption : unsigned {
    ofReadOnly = 1 << 0,
    ofOverwritePrompt = 1 << 1,
    ofHideReadOnly = 1 << 2,
    ofNoChangeDir = 1 << 3,
    ofPathMustExist = 1 << 11,
    ofFileMustExist = 1 << 12,
    ofCreatePrompt = 1 << 13,
};
using TOpenOptions = unsigned;

class KLSVCLFORMS_EXPORT TOpenDialog : public TCommonDialog {
    VCL_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;

    std::string FileName;
    // "Description|pattern;pattern|Description|pattern..."
    std::string Filter;
    // 1-based, the chosen filter after Execute.
    int FilterIndex = 1;
    // Added (with a dot) to a chosen name that has no extension.
    std::string DefaultExt;
    std::string InitialDir;
    std::string Title;
    TOpenOptions Options = ofHideReadOnly;

protected:
    virtual bool IsSave() const { return false; }
    void AddDefaultExt();
};

class KLSVCLFORMS_EXPORT TSaveDialog : public TOpenDialog {
    VCL_CLASS(TSaveDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSave() const override { return true; }
};

enum class TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption : unsigned { poPrintToFile = 1, poPageNums = 2, poSelection = 4 };
using TPrintDialogOptions = unsigned;

// Chooses the printer, the pages and the copies; the printer object takes them.
class KLSVCLFORMS_EXPORT TPrintDialog : public TCommonDialog {
    VCL_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;

    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
    int Copies = 1;
    // Whole copies one after another rather than each page's copies together.
    bool Collate = false;
    TPrintRange PrintRange = TPrintRange::prAllPages;
    TPrintDialogOptions Options = 0;
};

// What a message box is asked to show, in the ANSI code page.
struct TMessageBoxRequest {
    std::string Text;
    std::string Caption;
    unsigned Flags = 0;
};
// Answers message boxes in place of the user (returns IDOK, IDYES, ...);
// it runs on the main thread, as the box would. Returns the previous one.
using TMessageBoxAnswerer = std::function<int(const TMessageBoxRequest& request)>;
KLSVCLFORMS_EXPORT TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);

// Installs the message-box and posted-message backends of the window layer
// (done when the forms layer is loaded; again is harmless).
KLSVCLFORMS_EXPORT void InstallFormsBackends();

} // namespace vcl
