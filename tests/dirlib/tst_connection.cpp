// Connections, the connection manager, library start-up and the UTC
// conversion with the measured server clock offset.

#include "dirlib/directorylibrary.h"
#include "dirlib/utctime.h"
#include "dirlib/zxconnection.h"
#include "dirlib/zxerror.h"
#include "vcl/datetime.h"
#include "zarnix/zxconn.h"
#include "zarnix/zxerrors.h"

#include <QtTest>

using namespace kls;

namespace {

QByteArray Fixture(const char* name) {
    return qgetenv("KLS_TEST_DATA") + "/directory/" + name;
}

const double kSecond = 1.0 / 86400;

} // namespace

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        UnloadDirectoryLibrary();
        ServerClockOffset = 0;
        qunsetenv("ZX_SERVER_CLOCK_SKEW");
    }

    void startUpWithoutDirectory();
    void startUpWithDamagedDirectory();
    void startUpWithDirectory();
    void offsetIsTheSameAnywhereInTheSecond_data();
    void offsetIsTheSameAnywhereInTheSecond();
    void offsetBeyond32BitsIsIgnored();
    void managerSharesConnectionsByName();
    void nameForms_data();
    void nameForms();
    void toDateTime_data();
    void toDateTime();
    void fromDateTime_data();
    void fromDateTime();
    void roundTrip();
};

void TestConnection::startUpWithoutDirectory() {
    qunsetenv("ZX_DIRECTORY");
    ServerClockOffset = 77;
    LoadDirectoryLibrary();
    QVERIFY(ServerConnection == nullptr);
    QVERIFY(ConnectionManager != nullptr);
    QVERIFY(Schema != nullptr);
    QCOMPARE(ServerClockOffset, 0);
    QVERIFY(UnicodeTables == nullptr);
}

void TestConnection::startUpWithDamagedDirectory() {
    qputenv("ZX_DIRECTORY", Fixture("damaged.ldif"));
    LoadDirectoryLibrary();
    // The server answers, but not for a directory: no Unicode tables.
    QVERIFY(ServerConnection != nullptr);
    QVERIFY(!ServerConnection->DirectoryAuthenticated);
    QVERIFY(UnicodeTables == nullptr);
}

void TestConnection::startUpWithDirectory() {
    qputenv("ZX_DIRECTORY", Fixture("acme.ldif"));
    qputenv("ZX_SERVER_CLOCK_SKEW", "-3600"); // the server's clock an hour behind
    LoadDirectoryLibrary();
    LoadDirectoryLibrary(); // once only
    QVERIFY(ServerConnection != nullptr);
    QVERIFY(ServerConnection->DirectoryAuthenticated);
    QVERIFY(!ServerConnection->OpenedHere);
    QCOMPARE(ServerConnection->ServerName(), std::string("ACME_TREE"));
    QVERIFY(ServerConnection->ConnectionNumber != 0);
    QVERIFY(UnicodeTables != nullptr);
    QVERIFY(qAbs(ServerClockOffset - 3600) <= 2);
    QCOMPARE(ConnectionManager->Connections->Count(), 1);
    UnloadDirectoryLibrary();
    QVERIFY(ServerConnection == nullptr && ConnectionManager == nullptr);
    QVERIFY(UnicodeTables == nullptr && Schema == nullptr);
}

// The server's clock gives whole seconds; a local reading late in its second
// must not make the offset one more than a reading early in it.
void TestConnection::offsetIsTheSameAnywhereInTheSecond_data() {
    QTest::addColumn<int>("fromMsec");
    QTest::addColumn<int>("toMsec");
    QTest::newRow("early in the second") << 100 << 400;
    QTest::newRow("late in the second") << 600 << 900;
}

void TestConnection::offsetIsTheSameAnywhereInTheSecond() {
    QFETCH(int, fromMsec);
    QFETCH(int, toMsec);
    qputenv("ZX_DIRECTORY", Fixture("acme.ldif"));
    qputenv("ZX_SERVER_CLOCK_SKEW", "-3600");
    LoadDirectoryLibrary();
    QVERIFY(ServerConnection != nullptr);
    QDeadlineTimer deadline(2000);
    while (!(QTime::currentTime().msec() >= fromMsec && QTime::currentTime().msec() < toMsec) &&
           !deadline.hasExpired())
        QTest::qSleep(5);
    const int zone = QDateTime::currentDateTime().offsetFromUtc();
    MeasureServerClockOffset();
    QCOMPARE(ServerClockOffset, zone + 3600);
}

void TestConnection::offsetBeyond32BitsIsIgnored() {
    qputenv("ZX_DIRECTORY", Fixture("acme.ldif"));
    qputenv("ZX_SERVER_CLOCK_SKEW", "-3000000000"); // a server clock in the 1930s
    LoadDirectoryLibrary();
    QVERIFY(ServerConnection != nullptr);
    QCOMPARE(ServerClockOffset, 0);
}

void TestConnection::managerSharesConnectionsByName() {
    qputenv("ZX_DIRECTORY", Fixture("acme.ldif"));
    auto* manager = new TZXConnectionManager();
    TZXConnection* first = manager->GetConnection("ACME_TREE");
    TZXConnection* again = manager->GetConnection("ACME_TREE");
    QCOMPARE(again, first);
    QCOMPARE(first->RefCount, 2);
    QVERIFY(first->OpenedHere);
    // The name is compared exactly: another spelling opens another connection.
    TZXConnection* other = manager->GetConnection("acme_tree");
    QVERIFY(other != first);
    // The primary connection is opened again for every empty name.
    TZXConnection* primary = manager->GetConnection("");
    QVERIFY(manager->GetConnection("") != primary);
    QCOMPARE(manager->Connections->Count(), 4);
    QVERIFY_THROWS_EXCEPTION(EZarnix, manager->GetConnection("NO_SUCH_SERVER"));
    QCOMPARE(manager->Connections->Count(), 4);
    TZXRoot::Release(first);
    const std::uint32_t handle = other->Handle;
    manager->Destroy();
    // Closed with the manager: the handle is gone.
    std::uint32_t value = 0;
    QCOMPARE(ZXCCGetConnInfo(handle, ZX_CONN_INFO_AUTHENTICATION, 4, &value),
             int32_t(ZX_INVALID_CONN_HANDLE));
    if (UnicodeTables != nullptr) {
        UnicodeTables->Destroy();
        UnicodeTables = nullptr;
    }
}

void TestConnection::nameForms_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("directory name, form 8") << QByteArray("CN=ACME_TREE.O=ACME") << true;
    QTest::newRow("server name, form 2") << QByteArray("ACME_TREE") << true;
    QTest::newRow("equals sign, form 8") << QByteArray("CN=ACME_TREE") << true;
    QTest::newRow("unknown") << QByteArray("SRV1") << false;
}

void TestConnection::nameForms() {
    QFETCH(QByteArray, name);
    QFETCH(bool, opens);
    qputenv("ZX_DIRECTORY", Fixture("acme.ldif"));
    try {
        auto* connection = new TZXConnection(name.toStdString());
        QVERIFY(opens);
        connection->Destroy();
    } catch (const EZarnix& e) {
        QVERIFY(!opens);
        QCOMPARE(e.Code, int32_t(ZX_UNKNOWN_FILE_SERVER));
    }
    if (UnicodeTables != nullptr) {
        UnicodeTables->Destroy();
        UnicodeTables = nullptr;
    }
}

void TestConnection::toDateTime_data() {
    QTest::addColumn<qint32>("offset");
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<double>("dateTime");
    QTest::newRow("epoch") << 0 << 0 << 25569.0;
    QTest::newRow("end of the first day") << 0 << 86399 << 25570.0 - kSecond;
    QTest::newRow("before 1970") << 0 << -1 << 25569.0 - kSecond;
    QTest::newRow("an hour ahead") << 3600 << 0 << 25569.0 + 3600 * kSecond;
    QTest::newRow("no wrap at the end")
        << 3600 << 2147483647 << 25569.0 + (2147483647.0 + 3600) / 86400;
}

void TestConnection::toDateTime() {
    QFETCH(qint32, offset);
    QFETCH(qint32, seconds);
    QFETCH(double, dateTime);
    ServerClockOffset = offset;
    QVERIFY(qAbs(UTCSecondsToDateTime(seconds) - dateTime) < 1e-9);
}

void TestConnection::fromDateTime_data() {
    QTest::addColumn<qint32>("offset");
    QTest::addColumn<double>("dateTime");
    QTest::addColumn<qint32>("seconds");
    QTest::newRow("noon") << 0 << 25569.5 << 43200;
    // 1/256 of a day is exactly 337.5 seconds, 3/256 exactly 1012.5.
    QTest::newRow("half a second, to even (up)") << 0 << 25569.0 + 1.0 / 256 << 338;
    QTest::newRow("half a second, to even (down)") << 0 << 25569.0 + 3.0 / 256 << 1012;
    QTest::newRow("an hour ahead") << 3600 << 25569.0 + 3600 * kSecond << 0;
    // 18:00 on 1969-12-31 is six hours before the epoch, not eighteen after.
    QTest::newRow("before 1970") << 0 << 25568.75 << -21600;
    QTest::newRow("after 2038") << 0 << 25569.0 + 2147483648.0 / 86400 << 2147483647;
    QTest::newRow("before 1901") << 0 << 0.0 << qint32(-2147483647 - 1);
}

void TestConnection::fromDateTime() {
    QFETCH(qint32, offset);
    QFETCH(double, dateTime);
    QFETCH(qint32, seconds);
    ServerClockOffset = offset;
    QCOMPARE(DateTimeToUTCSeconds(dateTime), seconds);
}

void TestConnection::roundTrip() {
    for (const qint32 offset : {0, 3600}) {
        ServerClockOffset = offset;
        for (qint64 s = 0; s <= 2147483647 - offset; s += 9999991)
            QCOMPARE(DateTimeToUTCSeconds(UTCSecondsToDateTime(qint32(s))), qint32(s));
        QCOMPARE(DateTimeToUTCSeconds(UTCSecondsToDateTime(86399)), 86399);
    }
}

QTEST_APPLESS_MAIN(TestConnection)
#include "tst_connection.moc"
