#pragma once
// The application object: the title, the main form, the exception event that
// every event dispatch reports to, help by topic number and the platform's
// simple message box. Reached through vcl::Application().

#include "vcl/component.h"
#include "vcl/exception.h"
#include "vcl/export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vcl {

class TForm;

using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;
// Shows help: a command (HELP_CONTEXT, ...) and its data (the topic number).
// Returns true when help was shown.
using THelpHandler = std::function<bool(unsigned Command, std::intptr_t Data)>;

// Help commands the system uses.
constexpr unsigned HELP_CONTEXT = 0x0001;
constexpr unsigned HELP_QUIT = 0x0002;

class KLSVCL_EXPORT TApplication : public TComponent {
    VCL_CLASS(TApplication, TComponent)
public:
    TApplication();
    ~TApplication() override;

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }

    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    // Called for every exception that an event handler lets escape, except
    // the silent abort, which is dropped.
    TExceptionEvent OnException;
    // Hands the exception being handled (call it in a catch block) to
    // OnException, or shows it when no handler is set.
    void HandleException(TObject* Sender);
    // Shows the exception's message in the message box, with the title as
    // caption and the error icon.
    void ShowException(const Exception& E);

    // Help by topic number, through the installed help handler.
    bool HelpContext(int context);
    bool HelpCommand(unsigned command, std::intptr_t data);
    void SetHelpHandler(THelpHandler handler) { FHelpHandler = std::move(handler); }

    // The platform's simple message box (flags MB_OK, MB_YESNO, MB_ICON...,
    // MB_TASKMODAL); the caption is the title when none is given. Returns
    // IDOK, IDYES, IDNO, ...
    int MessageBox(const std::string& text, const std::string& caption = {}, unsigned flags = 0);

    // Runs the events waiting in the current thread's queue.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return FTerminated; }

private:
    std::string FTitle;
    TForm* FMainForm = nullptr;
    THelpHandler FHelpHandler;
    bool FTerminated = false;
};

// The process's application object; made on first use.
KLSVCL_EXPORT TApplication* Application();

} // namespace vcl
