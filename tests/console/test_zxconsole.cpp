// The console refuses bad input with a clear message and a failure status,
// before the tool's windows open, and leaves the files it was given as they
// were. Its message boxes are answered by a preloaded answerer, which writes
// them to stderr.

#include "tests/support/layoutwithout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The test's environment without the stores, with `answerer` preloaded.
QProcessEnvironment ConsoleEnvironment(const QString& answerer = QStringLiteral(KLS_BOX_ANSWERER)) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"ZX_DIRECTORY", "ZX_USAGE_DB", "ZX_CATALOG_DB"})
        env.remove(variable);
    env.insert("LD_PRELOAD", answerer);
    // A sanitized console wants its runtime loaded first; the answerer loads
    // before it and replaces nothing the runtime intercepts.
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ':') +
                                   QStringLiteral("verify_asan_link_order=0"));
    return env;
}

// The same with the walk answerer.
QProcessEnvironment WalkEnvironment() {
    QProcessEnvironment env = ConsoleEnvironment(QStringLiteral(KLS_WALK_ANSWERER));
    // Freed memory is filled, so that a use of an object already destroyed
    // at exit crashes whatever the heap's layout.
    env.insert("GLIBC_TUNABLES", "glibc.malloc.perturb=165");
    return env;
}

// Writes a demo tree of 12 containers into `folder`.
bool WriteDemo(const QString& folder) {
    QProcess demo;
    demo.start(QStringLiteral(KLS_MKDEMO), {"--out", folder, "--containers", "12"});
    return demo.waitForFinished(30000) && demo.exitCode() == 0;
}

// A console in `folder` beside a host module whose main window layout lacks
// `control`: a copy of the program, the library and the changed module.
// Returns the program's path, or an empty text when it cannot be made.
QString ConsoleWithBrokenLayout(const QString& folder, const QString& control) {
    const QDir dir(folder);
    const QString module = dir.filePath("module");
    if (!testsupport::CopyModuleWithout(QStringLiteral(KLS_HOST_RESOURCE_FILE), module,
                                        QStringLiteral("TFormKLSAuditMain"), control))
        return {};
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    for (QDirIterator it(module, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        qrc += "<file alias=\"" + QDir(module).relativeFilePath(file).toUtf8() + "\">" +
               file.toUtf8() + "</file>\n";
    }
    qrc += "</qresource></RCC>\n";
    QFile list(dir.filePath("module.qrc"));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc) < 0)
        return {};
    list.close();
    QProcess rcc;
    rcc.start(QStringLiteral(KLS_RCC),
              {"--binary", "-o", dir.filePath("klsres.rcc"), dir.filePath("module.qrc")});
    const QString program = dir.filePath("zxconsole");
    if (!rcc.waitForFinished(30000) || rcc.exitCode() != 0 ||
        !QFile::copy(QStringLiteral(KLS_ZXCONSOLE), program) ||
        !QFile::link(QStringLiteral(KLS_LIBRARY_FILE), dir.filePath("libklsext32.so")))
        return {};
    return program;
}

} // namespace

class TestConsole : public QObject {
    Q_OBJECT

private slots:
    void walksTheTreeAndExits();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void storeFailureIsShownInABox();
    void brokenLayoutEndsWithTheFailureStatus();
};

// The console loads the library, runs a walk of a small demo tree, and exits
// cleanly with the main window's result once that window is closed.
void TestConsole::walksTheTreeAndExits() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteDemo(dir.path()));

    QProcess console;
    console.setProcessEnvironment(WalkEnvironment());
    console.start(QStringLiteral(KLS_ZXCONSOLE),
                  {"--data", dir.path(), "--tree", "DEMO_TREE", "--context", "[Root]"});
    QVERIFY(console.waitForFinished(60000));
    const QString errors = QString::fromUtf8(console.readAllStandardError());
    QVERIFY2(console.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(console.exitCode() == 2, qPrintable(errors)); // the result of closing the window
    const QStringList modal = errors.split('\n').filter(QRegularExpression("^modal: "));
    QCOMPARE(modal, QStringList({"modal: TFormPickFindLicenseMethod", "modal: TFormUILicenseSearch",
                                 "modal: TFormKLSAuditMain"}));
    const QRegularExpressionMatch rows = QRegularExpression("audit rows: (\\d+)").match(errors);
    QVERIFY2(rows.hasMatch() && rows.captured(1).toInt() > 2, qPrintable(errors));
    QVERIFY2(!errors.contains("message box: "), qPrintable(errors));
}

void TestConsole::badInputIsRefused_data() {
    QTest::addColumn<QString>("usageDb");
    QTest::addColumn<bool>("dataFolder");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such data folder") << QString() << false << "no such data folder";
    QTest::newRow("damaged usage store")
        << QStringLiteral("not a store, just text\n") << true << "cannot open the usage store";
}

void TestConsole::badInputIsRefused() {
    QFETCH(QString, usageDb);
    QFETCH(bool, dataFolder);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString usagePath = dir.filePath("usage.db");
    if (!usageDb.isEmpty()) {
        QFile file(usagePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(usageDb.toUtf8());
    }
    QProcess console;
    console.setProcessEnvironment(ConsoleEnvironment());
    console.start(
        QStringLiteral(KLS_ZXCONSOLE),
        {"--tree", "DEMO_TREE", "--data", dataFolder ? dir.path() : dir.filePath("missing")});
    QVERIFY(console.waitForFinished(30000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 3);
    QVERIFY2(QString::fromUtf8(console.readAllStandardError()).contains(message),
             qPrintable(message));
    if (!usageDb.isEmpty()) {
        QFile file(usagePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), usageDb);
    }
}

// A user who started the console from a desktop sees why it ended.
void TestConsole::storeFailureIsShownInABox() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString usagePath = dir.filePath("usage.db");
    QFile file(usagePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a store, just text\n");
    file.close();
    QProcess console;
    QProcessEnvironment env = ConsoleEnvironment();
    env.insert("ZX_USAGE_DB", usagePath);
    console.setProcessEnvironment(env);
    console.start(QStringLiteral(KLS_ZXCONSOLE), {"--tree", "DEMO_TREE"});
    QVERIFY(console.waitForFinished(30000));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 3);
    const QStringList lines = QString::fromUtf8(console.readAllStandardError()).split('\n');
    const QString said = QStringLiteral("zxconsole: cannot open the usage store: ");
    // Said on stderr as before, and in one box.
    QVERIFY2(lines.filter(QRegularExpression('^' + said)).size() == 1,
             qPrintable(lines.join('\n')));
    const QStringList boxes = lines.filter(QStringLiteral("message box: "));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("message box: " + said), qPrintable(boxes[0]));
    QVERIFY2(boxes[0].contains(usagePath), qPrintable(boxes[0]));
}

// A main window whose layout cannot be built never opens: the tool says
// why, and the console ends with its failure status, not a close's.
void TestConsole::brokenLayoutEndsWithTheFailureStatus() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteDemo(dir.filePath("data")));
    const QString program = ConsoleWithBrokenLayout(dir.filePath("console"), "PanelMain");
    QVERIFY(!program.isEmpty());
    QProcess console;
    console.setProcessEnvironment(WalkEnvironment());
    console.start(program,
                  {"--data", dir.filePath("data"), "--tree", "DEMO_TREE", "--context", "[Root]"});
    QVERIFY(console.waitForFinished(60000));
    const QString errors = QString::fromUtf8(console.readAllStandardError());
    QVERIFY2(console.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(console.exitCode() == 3, qPrintable(errors));
    QCOMPARE(errors.split('\n').filter(QRegularExpression("^modal: ")), QStringList{});
    const QStringList boxes = errors.split('\n').filter(QStringLiteral("message box: "));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains("PanelAudit"), qPrintable(boxes[0]));
}

QTEST_GUILESS_MAIN(TestConsole)
#include "test_zxconsole.moc"
