#include "win/codepage.h"

#include <QtTest>

// Runs under 1252 and, as a second test, under 932.
class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void leadBytes();
    void badBytesAreReplaced();
};

void TestCodePage::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Publisher=ACME");
    QTest::newRow("empty") << QString();
    if (win::GetACP() == 932)
        QTest::newRow("kana") << QStringLiteral("\u30BD\u30D5\u30C8 \u8868");
    else
        QTest::newRow("latin") << QStringLiteral("Caf\u00E9 \u00C4rger \u20AC");
}

void TestCodePage::roundTrip() {
    QFETCH(QString, text);
    const std::string ansi = win::FromQString(text);
    QCOMPARE(win::ToQString(ansi), text);
    QCOMPARE(win::AnsiFromUtf8(win::Utf8FromAnsi(ansi)), ansi);
}

void TestCodePage::leadBytes() {
    if (win::GetACP() == 932) {
        QVERIFY(win::IsDBCSCodePage());
        QVERIFY(win::IsDBCSLeadByte(0x81));
        QVERIFY(win::IsDBCSLeadByte(0xE0));
        QVERIFY(!win::IsDBCSLeadByte(0xA0)); // half-width katakana
        QVERIFY(!win::IsDBCSLeadByte('y'));
        // U+30BD is 0x83 0x5C: the trail byte looks like a backslash.
        QCOMPARE(win::FromQString(QStringLiteral("\u30BD")), std::string("\x83\x5C"));
    } else {
        QCOMPARE(win::GetACP(), 1252u);
        QVERIFY(!win::IsDBCSCodePage());
        for (int b = 0; b < 256; ++b)
            QVERIFY(!win::IsDBCSLeadByte(static_cast<unsigned char>(b)));
    }
}

void TestCodePage::badBytesAreReplaced() {
    // A character the code page cannot hold becomes '?'.
    if (win::GetACP() != 932)
        QCOMPARE(win::FromQString(QStringLiteral("a\u4E01b")), std::string("a?b"));
    // Broken UTF-8 never stops the conversion.
    QCOMPARE(win::AnsiFromUtf8("a\xC3"), std::string("a?"));
    if (win::GetACP() == 932)
        QCOMPARE(win::ToQString("\x83"), QString(QChar(0xFFFD))); // lone lead byte
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"
