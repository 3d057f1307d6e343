// A connection closed by an unload handler at process exit, after the
// client's static objects are destroyed, closes cleanly.

#include <QProcess>
#include <QTest>

class TestCloseAtExit : public QObject {
    Q_OBJECT

private slots:
    void closeAfterStaticDestruction();
};

void TestCloseAtExit::closeAfterStaticDestruction() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZX_DIRECTORY", qEnvironmentVariable("KLS_TEST_DATA") + "/directory/acme.ldif");
    // Freed memory is filled, so that a use of an object already destroyed
    // crashes whatever the heap's layout.
    env.insert("GLIBC_TUNABLES", "glibc.malloc.perturb=165");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KLS_CLOSE_AT_EXIT), {QStringLiteral(KLS_CLIENT_LIBRARY)});
    QVERIFY(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(process.exitCode() == 0, errors.constData());
    QVERIFY2(errors.isEmpty(), errors.constData());
}

QTEST_GUILESS_MAIN(TestCloseAtExit)
#include "tst_closeatexit.moc"
