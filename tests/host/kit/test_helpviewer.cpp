// The help viewer: topic pages of the host module in one non-modal window.

#include "host/kit/HelpViewer.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "win/resources.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {

// The window is looked up afresh on each call, so a test that destroys the viewer never leaves a
// stale browser pointer here. Null means that there is no viewer window.
QTextBrowser* Browser() {
    QDialog* window = kls::HelpViewerWindow();
    return window ? window->findChild<QTextBrowser*>() : nullptr;
}

// Without a viewer this gives an empty string, so a comparison with a title fails instead of
// crashing.
QString ShownTitle() {
    return Browser() ? Browser()->documentTitle() : QString();
}

// Clicks the link whose text is `text`, as a user would.
void ClickLink(const QString& text) {
    QTextBrowser* browser = Browser();
    // find() returns a cursor that selects the first match, or a null cursor when the page lacks
    // the text.
    QTextCursor cursor = browser->document()->find(text);
    QVERIFY2(!cursor.isNull(), qPrintable(text));
    // Moving the cursor drops the selection and puts it behind the link's first character. Two
    // pixels to the right of that is inside the second character, so the click can't land on the
    // link's edge. cursorRect() counts in viewport coordinates, which is why the viewport gets the
    // click. Nothing scrolls here: the link must be in the visible part of the page.
    cursor.setPosition(cursor.selectionStart() + 1);
    const QPoint at = browser->cursorRect(cursor).center() + QPoint(2, 0);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        kls::SetTextModule(win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE)));
        QVERIFY(kls::TextModule != 0);
        vcl::Application()->SetTitle("Licence tool");
        kls::InstallHelpViewer();
    }

    // After the uninstall the window is gone, and topic 80005, which had a page before, finds no
    // one to answer it.
    void cleanupTestCase() {
        kls::UninstallHelpViewer();
        QVERIFY(!kls::HelpViewerWindow());
        QVERIFY(!vcl::Application()->HelpContext(80005));
    }

    // Every topic that the forms ask for has its page.
    void everyTopicHasItsPage_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("title");
        QTest::newRow("tree walk") << 80000 << "Finding licences by walking the tree";
        QTest::newRow("catalog scan") << 80001 << "Finding licences by scanning a catalog";
        QTest::newRow("finding a catalog") << 80002 << "Finding a catalog";
        QTest::newRow("report chart") << 80003 << "Usage report: the chart";
        QTest::newRow("report summary") << 80004 << "Usage report: the summary";
        QTest::newRow("main window") << 80005 << "Licence audit";
        QTest::newRow("wizard start") << 80006 << "Report wizard";
        QTest::newRow("wizard contexts") << 80007 << "Report wizard: contexts";
        QTest::newRow("wizard check") << 80008 << "Report wizard: checking the report";
    }

    // Runs once per row above. The viewer is not closed between rows, so each later row also
    // checks that the new page replaces the one before.
    void everyTopicHasItsPage() {
        QFETCH(int, topic);
        QFETCH(QString, title);
        QVERIFY(vcl::Application()->HelpContext(topic));
        QDialog* window = kls::HelpViewerWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QStringLiteral("Licence tool"));
        QCOMPARE(ShownTitle(), title);
        QVERIFY(Browser()->toPlainText().startsWith(title));
    }

    void missingTopicSaysSo() {
        // The result is false although the window opens: the user gets a message, the caller
        // learns that the topic has no page.
        QVERIFY(!vcl::Application()->HelpContext(12345));
        QVERIFY(kls::HelpViewerWindow()->isVisible());
        QCOMPARE(Browser()->toPlainText(), QStringLiteral("No help is available for topic 12345."));
        QVERIFY(ShownTitle().isEmpty());
    }

    void oneWindowIsReused() {
        vcl::Application()->HelpContext(80000);
        // A QPointer turns null if closing deletes the window, so a new window at the same address
        // could not pass for the old one.
        QPointer<QDialog> first = kls::HelpViewerWindow();
        first->close();
        // Renamed between two requests, to show that the caption is taken again when help is asked
        // for.
        vcl::Application()->SetTitle("Renamed tool");
        QVERIFY(vcl::Application()->HelpContext(80002));
        QCOMPARE(kls::HelpViewerWindow(), first.data());
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("Renamed tool"));
        int viewers = 0;
        // topLevelWidgets() lists hidden windows too, so a closed viewer left behind would be
        // counted.
        for (QWidget* w : QApplication::topLevelWidgets())
            viewers += w->objectName() == QLatin1String("HelpViewer");
        QCOMPARE(viewers, 1);
        // The title belongs to the application that all tests share, and everyTopicHasItsPage
        // compares with this one.
        vcl::Application()->SetTitle("Licence tool");
    }

    void linksLeadToOtherTopics() {
        QVERIFY(vcl::Application()->HelpContext(80005));
        QVERIFY(QTest::qWaitForWindowExposed(kls::HelpViewerWindow()));
        ClickLink(QStringLiteral("report wizard"));
        // The second link is on the page that the first one leads to, so that page must have
        // arrived before the next click.
        QTRY_COMPARE(ShownTitle(), QStringLiteral("Report wizard"));
        ClickLink(QStringLiteral("the choice of contexts"));
        QTRY_COMPARE(ShownTitle(), QStringLiteral("Report wizard: contexts"));
    }

    void linksOutsideTheModuleAreNotFollowed_data() {
        QTest::addColumn<QString>("link");
        // The address ends in the number of an existing topic: judging a link by its last part
        // alone would turn the page.
        QTest::newRow("web") << "https://example.org/80001.html";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("not a topic") << "../layouts/TFormAudit.html";
    }

    void linksOutsideTheModuleAreNotFollowed() {
        QFETCH(QString, link);
        QVERIFY(vcl::Application()->HelpContext(80005));
        // The signal is emitted directly, so the page needs no such links of its own.
        emit Browser()->anchorClicked(QUrl(link));
        QCOMPARE(ShownTitle(), QStringLiteral("Licence audit"));
    }

    void quitClosesTheViewer() {
        QVERIFY(vcl::Application()->HelpContext(80005));
        QVERIFY(vcl::Application()->HelpCommand(vcl::HELP_QUIT, 0));
        // Quitting hides the window but keeps it, so it can still be asked here.
        QVERIFY(!kls::HelpViewerWindow()->isVisible());
        // An unknown command is refused even with a valid topic as its data, and does not bring
        // the window back.
        QVERIFY(!vcl::Application()->HelpCommand(0x7777, 80005));
        QVERIFY(!kls::HelpViewerWindow()->isVisible());
    }

    // A modal window blocks all windows but its own: the viewer goes with
    // the modal window that asks, and is made anew once that one is gone.
    void helpFromAModalWindowCanBeUsed() {
        auto modal = std::make_unique<QDialog>();
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        // The viewer's parent depends on which window is modal at the time of the request, so wait
        // until Qt reports this one.
        QTRY_COMPARE(QApplication::activeModalWidget(), modal.get());
        QVERIFY(vcl::Application()->HelpContext(80002));
        QPointer<QDialog> viewer = kls::HelpViewerWindow();
        QCOMPARE(viewer->parentWidget(), modal.get());
        QVERIFY(viewer->isWindow());
        QVERIFY(viewer->isVisible());

        // Qt deletes children with their parent, so the viewer goes too and the QPointer turns
        // null.
        modal.reset();
        QVERIFY(!viewer);
        QVERIFY(!kls::HelpViewerWindow());
        QVERIFY(vcl::Application()->HelpContext(80003));
        QVERIFY(kls::HelpViewerWindow());
        QVERIFY(!kls::HelpViewerWindow()->parentWidget());
        QCOMPARE(ShownTitle(), QStringLiteral("Usage report: the chart"));
    }
};

QTEST_MAIN(TestHelpViewer)
#include "test_helpviewer.moc"
