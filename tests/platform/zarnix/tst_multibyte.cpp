// The client's multibyte text calls under the current code page (1252, and
// 932 in the double-byte run).

#include "win/codepage.h"
#include "win/locale.h"
#include "zarnix/zxloc.h"

#include <QtTest>
#include <cstring>

// Where the two code pages differ, a test holds both answers and DoubleByte() picks one at run
// time, so covering both branches takes a run under each page. A slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TestMultibyte : public QObject {
    Q_OBJECT

    static bool DoubleByte() { return win::GetACP() == 932; }

private slots:
    void stepping();
    void search();
    void boundedCopy_data();
    void boundedCopy();
    void characterCopyAndCompare();
    void upperCase_data();
    void upperCase();
    void dateAndTime_data();
    void dateAndTime();
    void timeAndTooSmallBuffers();
    void localeRecordAndTables();
};

void TestMultibyte::stepping() {
    // "a", then under 932 the two-byte character 0x95 0x5C (its trail byte is '\').
    const char text[] = "a\x95\x5C"
                        "b";
    // The bytes are 61 95 5C 62 00. The literal is split because a hex escape takes all hex digits
    // that follow, and the 'b' would otherwise join \x5C.
    const char* p = text;
    QCOMPARE(ZXCharType('a'), ZX_CHAR_SINGLE);
    p = ZXNextChar(p);
    QCOMPARE(p, text + 1);
    if (DoubleByte()) {
        QCOMPARE(ZXCharType(0x95), ZX_CHAR_LEAD);
        // The lead byte is the high half of the value: 0x95 and 0x5C give 0x955C.
        QCOMPARE(ZXCharVal(p), 0x955Cu);
        QCOMPARE(ZXNextChar(p), text + 3);
        // The byte before offset 3 is 0x5C, which by itself looks like a plain '\'. Only its place
        // after the lead byte makes offset 1 the right answer.
        QCOMPARE(ZXPrevChar(text, text + 3), text + 1);
    } else {
        QCOMPARE(ZXCharType(0x95), ZX_CHAR_SINGLE);
        QCOMPARE(ZXCharVal(p), 0x95u);
        QCOMPARE(ZXNextChar(p), text + 2);
        QCOMPARE(ZXPrevChar(text, text + 3), text + 2);
    }
    const char* end = text + 4;
    QCOMPARE(ZXCharVal(end), 0u);
    QCOMPARE(ZXNextChar(end), end); // never past the terminator
    QCOMPARE(ZXPrevChar(text, text), text);
    // A lead byte just before the terminator is one character.
    const char cut[] = "\x95";
    QCOMPARE(ZXNextChar(cut), cut + 1);
}

void TestMultibyte::search() {
    const char text[] = "x\x95\x5C"
                        "y\\z";
    // The '\' inside the two-byte character is no match under 932.
    const char* hit = ZXLstrchr(text, '\\');
    // The offsets are x 0, 0x95 1, 0x5C 2, y 3, '\' 4 and z 5, so a match at 2 would split the
    // character under 932.
    QCOMPARE(hit - text, DoubleByte() ? 4 : 2);
    // A search for a one-character string must agree with the search for that character.
    QCOMPARE(ZXLstrstr(text, "\\") - text, hit - text);
    QCOMPARE(ZXLstrstr(text, "y\\") - text, 3);
    QCOMPARE(ZXLstrstr(text, "") - text, 0);
    QVERIFY(ZXLstrstr(text, "yy") == nullptr);
    // Searching for zero finds the terminator, at offset 6 here, as strchr does.
    QCOMPARE(ZXLstrchr(text, 0) - text, qsizetype(std::strlen(text)));
    if (DoubleByte())
        QCOMPARE(ZXLstrchr(text, 0x955C) - text, 1);
    // The length is in bytes, not characters: 6 under both code pages.
    QCOMPARE(ZXstrlen(text), std::strlen(text));
}

void TestMultibyte::boundedCopy_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("sbcs");
    QTest::addColumn<QByteArray>("dbcs");
    QTest::newRow("fits") << QByteArray("abc") << 10 << QByteArray("abc") << QByteArray("abc");
    // The size counts the terminator, so 4 leaves room for three bytes of text.
    QTest::newRow("cut") << QByteArray("abcdef") << 4 << QByteArray("abc") << QByteArray("abc");
    // Three bytes would fit, but under 932 the third is a lead byte whose trail byte does not, so
    // the copy ends after "ab".
    QTest::newRow("never half a character")
        << QByteArray("ab\x95\x5C") << 4 << QByteArray("ab\x95") << QByteArray("ab");
    QTest::newRow("size one") << QByteArray("abc") << 1 << QByteArray() << QByteArray();
}

void TestMultibyte::boundedCopy() {
    QFETCH(QByteArray, source);
    QFETCH(int, size);
    QFETCH(QByteArray, sbcs);
    QFETCH(QByteArray, dbcs);
    char buffer[16];
    // The fill makes a stray write visible. The check at buffer[size] needs each row's size to
    // stay below 16.
    std::memset(buffer, 'X', sizeof buffer);
    QCOMPARE(ZXLstrbcpy(buffer, source.constData(), static_cast<size_t>(size)), buffer);
    QCOMPARE(QByteArray(buffer), DoubleByte() ? dbcs : sbcs);
    QCOMPARE(buffer[size], 'X'); // nothing beyond the given size
    std::memset(buffer, 'X', sizeof buffer);
    // With size 0 there is no room even for a terminator, so the first byte must stay as it was.
    ZXLstrbcpy(buffer, "abc", 0);
    QCOMPARE(buffer[0], 'X');
}

void TestMultibyte::characterCopyAndCompare() {
    // Zeroed so that the text ends after the counted characters whether or not the copy writes a
    // terminator there.
    char buffer[16] = {};
    // Two characters: under 932 "a" and the two-byte character, else "a" and 0x95.
    ZXstrncpy(buffer,
              "a\x95\x5C"
              "b",
              2);
    QCOMPARE(QByteArray(buffer), DoubleByte() ? QByteArray("a\x95\x5C") : QByteArray("a\x95"));
    // Here the count is larger than the source, and the fill means that the copy itself has to
    // write the terminator.
    std::memset(buffer, 'X', sizeof buffer);
    ZXstrncpy(buffer, "ab", 5);
    QCOMPARE(QByteArray(buffer), QByteArray("ab"));

    // The count limits the comparison: the first two characters agree and the third, 'c' against
    // 'X', does not. A count past the end stops at the terminator, and the shorter text sorts
    // first.
    QCOMPARE(ZXstrncoll("abcd", "abXY", 2), 0);
    QVERIFY(ZXstrncoll("abcd", "abXY", 3) != 0);
    QCOMPARE(ZXstrncoll("ab", "ab", 10), 0);
    QVERIFY(ZXstrncoll("a", "ab", 10) < 0);
}

void TestMultibyte::upperCase_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("sbcs");
    QTest::addColumn<QByteArray>("dbcs");
    QTest::newRow("ascii") << QByteArray("abc1-z") << QByteArray("ABC1-Z") << QByteArray("ABC1-Z");
    // é (0xE9) is a letter of 1252 and a lead byte of 932; ÿ's capital is 0x9F in 1252.
    QTest::newRow("code page letters") << QByteArray("\xE9t\xE9\xFF") << QByteArray("\xC9T\xC9\x9F")
                                       << QByteArray("\xE9t\xE9\xFF");
    // Under 932 the pair 0x82 0x61 stays whole although 0x61 is 'a'.
    QTest::newRow("trail byte untouched") << QByteArray("\x82"
                                                        "ab")
                                          << QByteArray("\x82"
                                                        "AB")
                                          << QByteArray("\x82"
                                                        "aB");
}

void TestMultibyte::upperCase() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, sbcs);
    QFETCH(QByteArray, dbcs);
    QByteArray work = text;
    QCOMPARE(ZXLstrupr(work.data()), work.data());
    QCOMPARE(work, DoubleByte() ? dbcs : sbcs);
}

void TestMultibyte::dateAndTime_data() {
    QTest::addColumn<QByteArray>("shortDate");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("month first") << QByteArray("M/d/yyyy") << QByteArray("1/2/2026  13:04:05");
    QTest::newRow("day first") << QByteArray("dd.MM.yyyy") << QByteArray("02.01.2026  13:04:05");
    QTest::newRow("year first") << QByteArray("yyyy-MM-dd") << QByteArray("2026-01-02  13:04:05");
    QTest::newRow("month name") << QByteArray("d MMM yyyy") << QByteArray("2 Jan 2026  13:04:05");
}

// The date is the user's short date, as the pickers show it.
void TestMultibyte::dateAndTime() {
    QFETCH(QByteArray, shortDate);
    QFETCH(QByteArray, text);
    // Each row sets the format itself, so none depends on what an earlier test left behind.
    QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE,
                                shortDate.constData()));
    // The fields run from seconds to hours, then the day, the month from 0 and the year from 1900:
    // 0 is January and 126 is 2026.
    const ZXTimeRecord t{5, 4, 13, 2, 0, 126, 0, 0, 0}; // 2026-01-02 13:04:05
    char buffer[49];
    // The result counts the bytes written without the terminator, for example 8 + 2 + 8 = 18 for
    // "1/2/2026  13:04:05".
    QCOMPARE(ZXLstrftime(buffer, sizeof buffer, "%v  %X", &t), size_t(text.size()));
    QCOMPARE(QByteArray(buffer), text);
}

void TestMultibyte::timeAndTooSmallBuffers() {
    QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, "yyyy-MM-dd"));
    const ZXTimeRecord t{5, 4, 13, 2, 0, 126, 0, 0, 0};
    char buffer[49];
    QCOMPARE(ZXLstrftime(buffer, sizeof buffer, "%X", &t), size_t(8));
    QCOMPARE(QByteArray(buffer), QByteArray("13:04:05"));
    QCOMPARE(ZXLstrftime(buffer, sizeof buffer, "100%%", &t), size_t(4));
    QCOMPARE(QByteArray(buffer), QByteArray("100%"));
    // Too small a buffer gives an empty text, never an overrun.
    char small[11];
    std::memset(small, 'X', sizeof small);
    // "2026-01-02" takes 10 bytes and its terminator an eleventh, so size 10 fails and size 11
    // just fits. The guard byte at index 10 has to be checked before the second call, which may
    // write there.
    QCOMPARE(ZXLstrftime(small, 10, "%v", &t), size_t(0));
    QCOMPARE(small[0], '\0');
    QCOMPARE(small[10], 'X');
    QCOMPARE(ZXLstrftime(small, 11, "%v", &t), size_t(10));
    // A day the calendar lacks has no text.
    const ZXTimeRecord february30{0, 0, 0, 30, 1, 126, 0, 0, 0};
    std::memset(buffer, 'X', sizeof buffer);
    // The literal "at " in front of the date is dropped too: a failed format leaves no partial
    // text.
    QCOMPARE(ZXLstrftime(buffer, sizeof buffer, "at %v", &february30), size_t(0));
    QCOMPARE(buffer[0], '\0');
}

void TestMultibyte::localeRecordAndTables() {
    qputenv("LC_ALL", "en_US.UTF-8");
    QCOMPARE(QByteArray(ZXLsetlocale(0, "")), QByteArray("en_US.UTF-8"));
    // A null name reports the locale set just before.
    QCOMPARE(QByteArray(ZXLsetlocale(0, nullptr)), QByteArray("en_US.UTF-8"));
    unsigned char record[128];
    // The fill ensures that the two values read below were written by the call.
    std::memset(record, 0xAA, sizeof record);
    ZXLlocaleconv(reinterpret_cast<ZXLocaleConv*>(record));
    qint32 codePage, country;
    // The fields are read by byte offset, which pins the record's layout: the code page at 56 and
    // the country at 60.
    std::memcpy(&codePage, record + 56, 4);
    std::memcpy(&country, record + 60, 4);
    QCOMPARE(codePage, qint32(win::GetACP()));
    QCOMPARE(country, 1);

    // Loading and freeing must alternate. A second load without a free between gives -489, and
    // after a free the load succeeds again.
    QCOMPARE(ZXInitUnicodeTables(country, codePage), 0);
    QCOMPARE(ZXInitUnicodeTables(country, codePage), -489);
    QCOMPARE(ZXFreeUnicodeTables(), 0);
    QCOMPARE(ZXInitUnicodeTables(country, codePage), 0);
    // The tables are still loaded at this point, so the test asks for a failure but not for a
    // particular code.
    QVERIFY(ZXInitUnicodeTables(country, 437) != 0);
    QCOMPARE(ZXFreeUnicodeTables(), 0);
}

// No application object is created, as these calls need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TestMultibyte)
#include "tst_multibyte.moc"
