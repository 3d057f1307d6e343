// Multibyte routines under the current code page (1252, and 932 in the
// double-byte run) and the locale's date texts.

#include "dirlib/mbstring.h"
#include "vcl/datetime.h"
#include "win/codepage.h"
#include "win/locale.h"

#include <QtTest>

using namespace kls;

namespace {

bool DoubleByte() {
    return win::GetACP() == 932;
}

// One single-byte character, then (under 932) one two-byte character.
const std::string kMixed = "a\x95\x5C";

} // namespace

class TestMBString : public QObject {
    Q_OBJECT

private slots:
    void codePageFlag() { QCOMPARE(IsDBCSCodePage(), DoubleByte()); }
    void copyBoundaries_data();
    void copyBoundaries();
    void deleteAndInsertCheckFirst();
    void positions();
    void unescaping_data();
    void unescaping();
    void copyChars();
    void localDates();
};

void TestMBString::copyBoundaries_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("refusedUnder932");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("the two-byte character") << 2 << 2 << false << QByteArray("\x95\x5C");
    QTest::newRow("starts inside it") << 3 << 1 << true << QByteArray("\x5C");
    QTest::newRow("ends inside it") << 2 << 1 << true << QByteArray("\x95");
    QTest::newRow("past the end") << 2 << 10 << false << QByteArray("\x95\x5C");
}

void TestMBString::copyBoundaries() {
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, refusedUnder932);
    QFETCH(QByteArray, result);
    if (DoubleByte() && refusedUnder932) {
        QVERIFY_THROWS_EXCEPTION(EMBIndex, MBCopy(kMixed, position, count));
        return;
    }
    QCOMPARE(QByteArray::fromStdString(MBCopy(kMixed, position, count)), result);
}

void TestMBString::deleteAndInsertCheckFirst() {
    // Before the start of a text: refused, whatever the code page.
    QVERIFY_THROWS_EXCEPTION(EMBIndex, MBCopy("abc", 0, 1));
    QCOMPARE(MBCopy("", 0, 1), std::string());
    try {
        MBCopy("abc", 0, 1);
    } catch (const EMBIndex& e) {
        QCOMPARE(std::string(e.what()),
                 std::string("String index is not on a character boundary."));
    }
    std::string text = "xy" + kMixed;
    MBDelete(text, 2, 2);
    QCOMPARE(text, "x" + kMixed.substr(1));
    text = kMixed;
    MBInsert("<>", text, 2);
    QCOMPARE(text, std::string("a<>\x95\x5C"));
    MBInsert("!", text, 99);
    QCOMPARE(text, std::string("a<>\x95\x5C!"));
    if (DoubleByte()) {
        text = kMixed;
        QVERIFY_THROWS_EXCEPTION(EMBIndex, MBDelete(text, 3, 1));
        QVERIFY_THROWS_EXCEPTION(EMBIndex, MBInsert("<>", text, 3));
        QCOMPARE(text, kMixed); // nothing changed
    }
}

void TestMBString::positions() {
    QCOMPARE(MBPos("c", "abc"), 3);
    QCOMPARE(MBPos("z", "abc"), 0);
    // Under 932 the 0x5C of the two-byte character is no match.
    QCOMPARE(MBPos("\\", kMixed + "\\"), DoubleByte() ? 4 : 3);
    // Positions past byte 255 are reported as they are.
    QCOMPARE(MBPos("!", std::string(255, 'x') + "!"), 256);
    QCOMPARE(MBPos("!", std::string(256, 'x') + "!"), 257);
    QCOMPARE(MBPosUnescaped("=", "A\\=B=C"), 5);
    QCOMPARE(MBPosUnescaped("=", "A\\="), 0);
    QCOMPARE(MBPosUnescaped("KLS:", "x\\KLS:KLS:"), 7);
    QCOMPARE(MBPosUnescaped("=", std::string(300, 'x') + "=1"), 301);
    QCOMPARE(FirstUnescapedDotPos("a\\.b.c"), 5);
    QCOMPARE(FirstUnescapedDotPos("a\\"), 0);
    QCOMPARE(FirstUnescapedDotPos("abc"), 0);
    QCOMPARE(FirstUnescapedDotPos(std::string(400, 'x') + "."), 401);
    QCOMPARE(FirstUnescapedDotPos("\x95\x5C.x"), DoubleByte() ? 3 : 0);
}

void TestMBString::unescaping_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("sbcs");
    QTest::addColumn<QByteArray>("dbcs");
    QTest::newRow("mixed") << QByteArray("a\\\\b\\.c\\") << QByteArray("a\\b.c")
                           << QByteArray("a\\b.c");
    QTest::newRow("trail byte 0x5C")
        << QByteArray("\x95\x5C.") << QByteArray("\x95.") << QByteArray("\x95\x5C.");
    const QByteArray longText = QByteArray(300, 'y') + "\\+z";
    QTest::newRow("long") << longText << QByteArray(300, 'y') + "+z" << QByteArray(300, 'y') + "+z";
}

void TestMBString::unescaping() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, sbcs);
    QFETCH(QByteArray, dbcs);
    QCOMPARE(QByteArray::fromStdString(Unescape(text.toStdString())), DoubleByte() ? dbcs : sbcs);
}

void TestMBString::copyChars() {
    const std::string text = "x" + kMixed + "yz";
    // Characters 3 and 4: under 932 the two-byte one and "y".
    QCOMPARE(MBCopyChars(text, 3, 2),
             DoubleByte() ? std::string("\x95\x5Cy") : std::string("\x95\x5C"));
    QCOMPARE(MBCopyChars(text, 1, 100), text);
    QCOMPARE(MBCopyChars(text, 50, 2), std::string());
    QCOMPARE(MBCopyChars(text, 1, 0), std::string());
}

void TestMBString::localDates() {
    QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, "MM/dd/yyyy"));
    const vcl::TDateTime when = vcl::EncodeDate(2026, 3, 4) + vcl::EncodeTime(5, 6, 7, 800);
    QCOMPARE(FormatDateTimeLocal(when), std::string("03/04/2026  05:06:07"));
    QCOMPARE(FormatDateLocal(when), std::string("03/04/2026"));
}

QTEST_APPLESS_MAIN(TestMBString)
#include "tst_mbstring.moc"
