#include "host/kit/HelpViewer.h"

#include "host/texts.h"
#include "vcl/application.h"
#include "win/codepage.h"
#include "win/resources.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <string>

namespace kls {
namespace {

// Pages are self-contained: nothing they name is fetched, from the disk or
// elsewhere.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

class HelpWindow : public QDialog {
public:
    HelpWindow() {
        setObjectName(QStringLiteral("HelpViewer"));
        auto* layout = new QVBoxLayout(this);
        FBrowser = new HelpBrowser(this);
        FBrowser->setOpenLinks(false);
        layout->addWidget(FBrowser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(FBrowser, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
        resize(560, 440);
    }

    // False when the module has no page for the topic.
    bool ShowTopic(std::intptr_t topic) {
        const auto page =
            win::LoadResourceData(TextModule, std::to_string(topic), win::ResourceType::Help);
        if (page)
            FBrowser->setHtml(QString::fromUtf8(*page));
        else
            FBrowser->setPlainText(
                QStringLiteral("No help is available for topic %1.").arg(qint64(topic)));
        return page.has_value();
    }

private:
    // Only links to another topic's page are followed.
    void FollowLink(const QUrl& url) {
        static const QRegularExpression topicPage(QStringLiteral("^([0-9]{1,9})\\.html$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!url.scheme().isEmpty() || !url.host().isEmpty())
            return;
        const QRegularExpressionMatch match = topicPage.match(url.path());
        if (match.hasMatch())
            ShowTopic(match.captured(1).toLongLong());
    }

    HelpBrowser* FBrowser;
};

// Plain data, so that it stays readable while the process exits. The window
// is freed by DestroyWindow or with the modal window it went with.
HelpWindow* gWindow = nullptr;
bool gCleanupRegistered = false;

void DestroyWindow() {
    delete gWindow;
    gCleanupRegistered = false;
}

HelpWindow& Window() {
    if (!gWindow) {
        gWindow = new HelpWindow;
        QObject::connect(gWindow, &QObject::destroyed, [] { gWindow = nullptr; });
        if (!gCleanupRegistered) {
            // Widgets must go before the application object does.
            qAddPostRoutine(DestroyWindow);
            gCleanupRegistered = true;
        }
    }
    // A modal window blocks every window but its own children: the viewer
    // goes with the modal window that asks for help, so that it can be used.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == gWindow)
        owner = nullptr;
    if (gWindow->parentWidget() != owner)
        gWindow->setParent(owner, gWindow->windowFlags());
    return *gWindow;
}

bool ShowHelp(std::intptr_t topic) {
    HelpWindow& window = Window();
    window.setWindowTitle(win::ToQString(vcl::Application()->Title()));
    const bool found = window.ShowTopic(topic);
    window.show();
    window.raise();
    window.activateWindow();
    return found;
}

bool HandleHelp(unsigned command, std::intptr_t data) {
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return false;
    switch (command) {
    case vcl::HELP_CONTEXT:
        return ShowHelp(data);
    case vcl::HELP_QUIT:
        if (gWindow)
            gWindow->close();
        return true;
    default:
        return false;
    }
}

// Removes the viewer when the library is unloaded or the process exits:
// the handler's code must not outlive the library, and the application
// object, made before this guard, is still there when it runs.
struct UnloadGuard {
    ~UnloadGuard() { UninstallHelpViewer(); }
};

} // namespace

void InstallHelpViewer() {
    vcl::Application()->SetHelpHandler(HandleHelp);
    static UnloadGuard guard;
}

void UninstallHelpViewer() {
    vcl::Application()->SetHelpHandler({});
    // Without the application object its clean-up has already run.
    if (QCoreApplication::instance()) {
        qRemovePostRoutine(DestroyWindow);
        DestroyWindow();
    }
}

QDialog* HelpViewerWindow() {
    return gWindow;
}

} // namespace kls
