// A process that loads libklsext32.so ends cleanly, whether it unloads the
// library first or leaves that to the exit, with or without a directory.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestLibraryUnload : public QObject {
    Q_OBJECT

private slots:
    void loadThenExit_data();
    void loadThenExit();
};

void TestLibraryUnload::loadThenExit_data() {
    QTest::addColumn<bool>("unload");
    QTest::addColumn<bool>("directory");
    QTest::newRow("exit, directory") << false << true;
    QTest::newRow("unload then exit, directory") << true << true;
    QTest::newRow("exit, no directory") << false << false;
    QTest::newRow("unload then exit, no directory") << true << false;
}

void TestLibraryUnload::loadThenExit() {
    QFETCH(bool, unload);
    QFETCH(bool, directory);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"ZX_DIRECTORY", "ZX_CATALOG_DB", "ZX_USAGE_DB"})
        env.remove(variable);
    // Freed memory is filled, so that a use of an object already destroyed
    // at exit crashes whatever the heap's layout.
    env.insert("GLIBC_TUNABLES", "glibc.malloc.perturb=165");
    if (directory) {
        env.insert("ZX_DIRECTORY", qEnvironmentVariable("KLS_TEST_DATA") + "/directory/acme.ldif");
        env.insert("ZX_CATALOG_DB", dir.filePath("catalog.db"));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    QStringList arguments{QStringLiteral(KLS_LIBRARY_FILE)};
    if (unload)
        arguments << "unload";
    process.start(QStringLiteral(KLS_LOAD_AND_EXIT), arguments);
    QVERIFY(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(process.exitCode() == 0, errors.constData());
}

QTEST_GUILESS_MAIN(TestLibraryUnload)
#include "test_libraryunload.moc"
