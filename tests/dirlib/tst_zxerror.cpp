// Client error exceptions, library errors and the two string tables.

#include "dirlib/zxerror.h"

#include <QtTest>

using namespace kls;

class TestZXError : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void mappedStatusesAgree();
    void checkZXError();
    void libraryMessages();
    void errorNameTable_data();
    void errorNameTable();
};

void TestZXError::messages_data() {
    QTest::addColumn<qint32>("status");
    QTest::addColumn<qint32>("code");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("-328") << -328 << -328
                          << QByteArray("Zarnix error: ERR_CONTEXT_CREATION (FFFFFEB8)");
    QTest::newRow("-1") << -1 << 0x8901
                        << QByteArray("Zarnix error: ERR_INSUFFICIENT_SPACE (8901)");
    QTest::newRow("-255") << -255 << 0x89FF << QByteArray("Zarnix error: FAILURE (89FF)");
    QTest::newRow("-300") << -300 << -300 << QByteArray("Zarnix error: (UNRECOGNIZED) (FFFFFED4)");
    QTest::newRow("-601") << -601 << -601
                          << QByteArray("Zarnix error: ERR_NO_SUCH_ENTRY (FFFFFDA7)");
    QTest::newRow("0x8800") << 0x8800 << 0x8800 << QByteArray("Zarnix error: QLM_ERROR (8800)");
    QTest::newRow("0x8801") << 0x8801 << 0x8801
                            << QByteArray("Zarnix error: INVALID_CONNECTION (8801)");
    QTest::newRow("0x8000") << 0x8000 << 0x8000
                            << QByteArray("Zarnix error: (UNRECOGNIZED) (8000)");
    QTest::newRow("short code keeps four digits")
        << 0x12 << 0x12 << QByteArray("Zarnix error: (UNRECOGNIZED) (0012)");
}

void TestZXError::messages() {
    QFETCH(qint32, status);
    QFETCH(qint32, code);
    QFETCH(QByteArray, message);
    const EZarnix e = EZarnix::CreateCode(status);
    QCOMPARE(e.Code, code);
    QCOMPARE(QByteArray::fromStdString(e.Message()), message);
}

void TestZXError::mappedStatusesAgree() {
    for (int n = 1; n <= 255; ++n) {
        const EZarnix negative = EZarnix::CreateCode(-n);
        const EZarnix positive = EZarnix::CreateCode(0x8900 + n);
        QCOMPARE(negative.Code, positive.Code);
        QCOMPARE(negative.Message(), positive.Message());
    }
}

void TestZXError::checkZXError() {
    QCOMPARE(CheckZXError(0), 0);
    QCOMPARE(CheckZXError(0x7FFF), 0x7FFF);
    QCOMPARE(CheckZXError(0x12345), 0x12345);
    try {
        CheckZXError(0x8000);
        QFAIL("no exception");
    } catch (const EZarnix& e) {
        QCOMPARE(e.Code, 0x8000);
        QCOMPARE(QByteArray(e.what()), QByteArray("Zarnix error: (UNRECOGNIZED) (8000)"));
    }
    QVERIFY_THROWS_EXCEPTION(EZarnix, CheckZXError(-601));
}

void TestZXError::libraryMessages() {
    try {
        RaiseVQRError(54, {"TZXList", 2});
        QFAIL("no exception");
    } catch (const EVQRError& e) {
        QCOMPARE(e.MessageNumber, 54);
        QCOMPARE(QByteArray::fromStdString(e.Message()),
                 QByteArray("Destructor called for a TZXList object with RefCount=2"));
    }
    const EVQRError owned(56, {"TZXConnection", "TZXRoot"});
    QCOMPARE(QByteArray::fromStdString(owned.Message()),
             QByteArray("Can't destroy a TZXConnection object since it is owned by a TZXRoot"));
    QCOMPARE(QByteArray::fromStdString(LibraryString(1)),
             QByteArray("Drive letter must be in the range of A to Z"));
    QCOMPARE(QByteArray::fromStdString(LibraryString(59)),
             QByteArray("The %s object at %p is no longer valid"));
    QCOMPARE(QByteArray::fromStdString(LibraryString(100)), QByteArray("Zarnix error: %s (%04X)"));
    QVERIFY(LibraryString(60).empty());
}

void TestZXError::errorNameTable_data() {
    QTest::addColumn<uint>("number");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("first") << 0x8800u << QByteArray("QLM_ERROR|SHELL_ERROR|ALREADY_ATTACHED");
    QTest::newRow("leading blank") << 0x889Au << QByteArray(" RESOLVE_SVC_PARTIAL");
    QTest::newRow("in parentheses") << 0x8987u << QByteArray("CREATE_FILENAME_ERROR (WILDCARDS)");
    QTest::newRow("last of a run") << 0x8ADDu << QByteArray("EA_TALLY_CORRUPT");
    QTest::newRow("-328") << 0xFEB8u << QByteArray("ERR_CONTEXT_CREATION");
    QTest::newRow("-601") << 0xFDA7u << QByteArray("ERR_NO_SUCH_ENTRY");
    QTest::newRow("-717") << 0xFD33u << QByteArray("ERR_CRC_FAILURE");
    QTest::newRow("-301") << 0xFED3u << QByteArray("ERR_NOT_ENOUGH_MEMORY");
    QTest::newRow("gap 0x8900") << 0x8900u << QByteArray();
    QTest::newRow("gap 0xFEB9") << 0xFEB9u << QByteArray();
    QTest::newRow("gap 0x8876") << 0x8876u << QByteArray();
}

void TestZXError::errorNameTable() {
    QFETCH(uint, number);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(LibraryString(number, win::kLanguageNeutral)), text);
}

QTEST_APPLESS_MAIN(TestZXError)
#include "tst_zxerror.moc"
