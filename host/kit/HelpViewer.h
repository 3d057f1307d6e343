#pragma once
// Help by topic number: the application's help call shows the topic's page
// from the text module (kls::TextModule) in one non-modal viewer window.
// A topic's page is the module's help resource named after the number
// (help/80005.html for topic 80005). Pages link to each other by those file
// names; links that leave the module are not followed.

class QDialog;

namespace kls {

// Makes the viewer the application's help handler. HELP_CONTEXT shows a
// topic (and answers whether the module has its page; a missing page shows
// a line saying so), HELP_QUIT closes the viewer. The viewer removes itself
// when the library is unloaded or the process exits.
void InstallHelpViewer();

// Removes the handler and the viewer window.
void UninstallHelpViewer();

// The viewer window while it exists, for the tests.
QDialog* HelpViewerWindow();

} // namespace kls
