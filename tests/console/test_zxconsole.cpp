// The console refuses bad input with a clear message and a failure status,
// before any window opens, and leaves the files it was given as they were.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestConsole : public QObject {
    Q_OBJECT

private slots:
    void badInputIsRefused_data();
    void badInputIsRefused();
};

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"ZX_DIRECTORY", "ZX_USAGE_DB", "ZX_CATALOG_DB"})
        env.remove(variable);
    console.setProcessEnvironment(env);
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

QTEST_GUILESS_MAIN(TestConsole)
#include "test_zxconsole.moc"
