// The directory context of a run: parent and leaf names, canonical names,
// types removed and object information, over a small directory.

#include "dirlib/kds.h"
#include "dirlib/zxerror.h"
#include "win/codepage.h"
#include "zarnix/zxerrors.h"

#include <QtTest>
#include <cstring>

using namespace kls;

namespace {

bool DoubleByte() {
    return win::GetACP() == 932;
}

struct Settings {
    uint32_t flags = 0;
    QByteArray nameContext;
};

Settings Read(int32_t context) {
    Settings s;
    char buffer[TKDS::FullNameSize];
    ZXDSGetContext(context, ZX_CTX_FLAGS, &s.flags);
    ZXDSGetContext(context, ZX_CTX_NAME_CONTEXT, buffer);
    s.nameContext = buffer;
    return s;
}

} // namespace

class TestKDS : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("ZX_DIRECTORY", qgetenv("KLS_TEST_DATA") + "/directory/acme.ldif");
    }

    void create();
    void parentName_data();
    void parentName();
    void parentNameIntoSmallBuffer();
    void leafName_data();
    void leafName();
    void leafNameNeverSplitsACharacter();
    void canonicalizeRestoresTheContext_data();
    void canonicalizeRestoresTheContext();
    void removeTypes();
    void namesTooLongAreRefused();
    void readObjectInfo();
};

void TestKDS::create() {
    const TKDS kds("ACME_TREE");
    QVERIFY(kds.Context != ZX_NO_CONTEXT);
    QVERIFY(Read(kds.Context).flags & ZX_FLAG_TYPELESS_NAMES);
    char tree[ZX_MAX_TREE_BYTES + 1];
    QCOMPARE(ZXDSGetContext(kds.Context, ZX_CTX_TREE_NAME, tree), 0);
    QCOMPARE(QByteArray(tree), QByteArray("ACME_TREE"));

    // A tree name the client refuses drops the context without an exception;
    // later calls then fail with the client's status.
    const TKDS refused(std::string(40, 'T'));
    QCOMPARE(refused.Context, ZX_NO_CONTEXT);
    try {
        refused.RemoveTypes("CN=A");
        QFAIL("no exception");
    } catch (const EZarnix& e) {
        QCOMPARE(e.Code, ZX_ERR_BAD_CONTEXT);
    }
}

void TestKDS::parentName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("parent");
    QTest::newRow("typed") << QByteArray("CN=A.O=B") << QByteArray("O=B");
    QTest::newRow("top") << QByteArray("O=B") << QByteArray("[Root]");
    QTest::newRow("escaped only") << QByteArray("A\\.B") << QByteArray("[Root]");
    QTest::newRow("escaped then dot") << QByteArray("A\\.B.C") << QByteArray("C");
    QTest::newRow("escape kept") << QByteArray("A.B\\.C") << QByteArray("B\\.C");
    QTest::newRow("leading dot") << QByteArray(".CN=A.O=B") << QByteArray("O=B");
    QTest::newRow("only a leading dot") << QByteArray(".O=B") << QByteArray("O=B");
    QTest::newRow("trailing dot") << QByteArray("A.") << QByteArray("");
    QTest::newRow("empty") << QByteArray("") << QByteArray("[Root]");
    // Under 932 the '\' (0x5C) closing 0x95 0x5C is a trail byte, not an escape.
    QTest::newRow("trail byte 0x5C")
        << QByteArray("\x95\x5C.O=B") << (DoubleByte() ? QByteArray("O=B") : QByteArray("[Root]"));
    const QByteArray longLeaf(600, 'x');
    QTest::newRow("longer than a buffer") << QByteArray(longLeaf + ".O=B") << QByteArray("O=B");
}

void TestKDS::parentName() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, parent);
    QCOMPARE(QByteArray::fromStdString(TKDS::ParentName(name.toStdString())), parent);
}

void TestKDS::parentNameIntoSmallBuffer() {
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    TKDS::ParentNameOf("CN=A.OU=Sales.O=Acme", buffer, 5);
    QCOMPARE(QByteArray(buffer), QByteArray("OU=S"));
    QCOMPARE(buffer[5], 'X');
}

void TestKDS::leafName_data() {
    QTest::addColumn<QByteArray>("nameContext");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("leaf");
    QTest::newRow("abbreviated to two parts")
        << QByteArray("[Root]") << QByteArray("CN=Admin.OU=Sales.O=Acme") << QByteArray("Admin");
    QTest::newRow("escaped dot") << QByteArray("O=Acme") << QByteArray("CN=A\\.B.OU=Sales.O=Acme")
                                 << QByteArray("A\\.B");
    QTest::newRow("multi-valued") << QByteArray("[Root]")
                                  << QByteArray(
                                         "KLS:Publisher=ACME+KLS:Product=Widget.OU=Sales.O=Acme")
                                  << QByteArray("ACME+Widget");
    if (DoubleByte())
        QTest::newRow("trail byte 0x5C")
            << QByteArray("[Root]") << QByteArray("CN=\x95\x5C.O=Acme") << QByteArray("\x95\x5C");
}

void TestKDS::leafName() {
    QFETCH(QByteArray, nameContext);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, leaf);
    const TKDS kds("ACME_TREE");
    QCOMPARE(ZXDSSetContext(kds.Context, ZX_CTX_NAME_CONTEXT, nameContext.constData()), 0);
    QCOMPARE(QByteArray::fromStdString(kds.LeafName(name.toStdString())), leaf);
}

void TestKDS::leafNameNeverSplitsACharacter() {
    const TKDS kds("ACME_TREE");
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    // "ab" then a two-byte character under 932 (two single bytes under 1252).
    TKDS::AbbreviatedLeafName(kds.Context, "CN=ab\x95\x5C.O=Acme", 4, buffer);
    QCOMPARE(QByteArray(buffer), DoubleByte() ? QByteArray("ab") : QByteArray("ab\x95"));
    QCOMPARE(buffer[4], 'X');
    try {
        TKDS::AbbreviatedLeafName(kds.Context, "A..B", 4, buffer);
        QFAIL("no exception");
    } catch (const EZarnix& e) {
        QCOMPARE(e.Code, ZX_ERR_INVALID_OBJECT_NAME);
    }
}

void TestKDS::canonicalizeRestoresTheContext_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("canonical");
    QTest::newRow("success") << QByteArray("Admin.Sales.Acme") << 0
                             << QByteArray("CN=Admin.OU=Sales.O=Acme");
    QTest::newRow("failure") << QByteArray("Admin..Acme") << int(ZX_ERR_INVALID_OBJECT_NAME)
                             << QByteArray();
    QByteArray longTyped; // fits typeless, not once typed
    for (int i = 0; i < 120; ++i)
        longTyped += i ? ".x" : "x";
    QTest::newRow("result too long") << longTyped << int(ZX_ERR_DN_TOO_LONG) << QByteArray();
}

void TestKDS::canonicalizeRestoresTheContext() {
    QFETCH(QByteArray, name);
    QFETCH(int, code);
    QFETCH(QByteArray, canonical);
    const TKDS kds("ACME_TREE");
    QCOMPARE(ZXDSSetContext(kds.Context, ZX_CTX_NAME_CONTEXT, "OU=Sales.O=Acme"), 0);
    const Settings before = Read(kds.Context);
    try {
        const std::string result = kds.CanonicalizeName(name.toStdString());
        QCOMPARE(code, 0);
        QCOMPARE(QByteArray::fromStdString(result), canonical);
    } catch (const EZarnix& e) {
        QCOMPARE(e.Code, code);
    }
    const Settings after = Read(kds.Context);
    QCOMPARE(after.flags, before.flags);
    QCOMPARE(after.nameContext, before.nameContext);
}

void TestKDS::removeTypes() {
    const TKDS kds("ACME_TREE");
    QCOMPARE(kds.RemoveTypes("CN=A\\.B.OU=Sales.O=Acme"), std::string("A\\.B.Sales.Acme"));
    QCOMPARE(kds.RemoveTypes("KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme"),
             std::string("ACME+Widget+2.Sales.Acme"));
    QCOMPARE(kds.RemoveTypes("Sales.Acme"), std::string("Sales.Acme"));
}

void TestKDS::namesTooLongAreRefused() {
    const TKDS kds("ACME_TREE");
    const std::string tooLong(515, 'x');
    for (auto call : {&TKDS::CanonicalizeName, &TKDS::RemoveTypes, &TKDS::LeafName}) {
        try {
            (kds.*call)(tooLong);
            QFAIL("no exception");
        } catch (const EZarnix& e) {
            QCOMPARE(e.Code, ZX_ERR_DN_TOO_LONG);
            QVERIFY(std::string(e.what()).find("ERR_DN_TOO_LONG") != std::string::npos);
        }
    }
    QCOMPARE(kds.RemoveTypes(std::string(514, 'x')), std::string(514, 'x'));
}

void TestKDS::readObjectInfo() {
    const TKDS kds("ACME_TREE");
    QCOMPARE(ZXDSSetContext(kds.Context, ZX_CTX_NAME_CONTEXT, "O=Acme"), 0);
    char name[TKDS::FullNameSize] = "Admin.Sales.Acme";
    ZXObjectInfo info;
    QVERIFY(!TKDS::ReadObjectInfo(kds.Context, name, &info));
    QCOMPARE(QByteArray(name), QByteArray("Admin.Sales.Acme")); // typeless, as the context asks
    QCOMPARE(QByteArray(info.baseClass), QByteArray("User"));
    std::strcpy(name, "Nobody.Sales.Acme");
    QVERIFY(TKDS::ReadObjectInfo(kds.Context, name, &info)); // true, and no exception
    // The caller's context is left alone.
    QCOMPARE(Read(kds.Context).nameContext, QByteArray("O=Acme"));
    QVERIFY_THROWS_EXCEPTION(EZarnix, TKDS::ReadObjectInfo(ZX_NO_CONTEXT, name, &info));
}

QTEST_APPLESS_MAIN(TestKDS)
#include "tst_kds.moc"
