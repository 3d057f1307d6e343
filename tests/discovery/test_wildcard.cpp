// Wildcard matching: the documented table, case folding, the "." rule, cuts,
// double-byte stepping, patterns that would take exponential time by plain
// backtracking (on single-byte and on double-byte names), and agreement with
// a plain backtracking matcher.

#include "discovery/wildcard.h"
#include "win/codepage.h"
#include "zarnix/zxloc.h"

#include <QRandomGenerator>
#include <QTest>
#include <cstring>
#include <string>

using kls::TWildcard;

namespace {

// The matcher as plain backtracking: every "*" tries each tail, the empty
// one first, each try on its own upper-cased copies. Exponential, so only for
// short inputs.
bool PlainMatch(const char* name, const std::string& pattern) {
    char n0[259] = {};
    char p0[49] = {};
    std::strncpy(n0, name, 258);
    std::strncpy(p0, pattern.c_str(), std::min<std::size_t>(pattern.size(), 48));
    ZXLstrupr(n0);
    ZXLstrupr(p0);
    const char* n = n0;
    const char* p = p0;
    for (;;) {
        if (*p == '\0' && *n == '\0') {
            return true;
        }
        if (*p == '\0') {
            return *n == '.' && std::strlen(n0) > 1;
        }
        if (*n == '\0') {
            return *p == '*' && std::strlen(p0) > 1;
        }
        if (*p == '*') {
            const std::string rest(p + 1);
            for (std::size_t k = std::strlen(n) + 1; k-- > 0;) {
                if (PlainMatch(n + k, rest)) {
                    return true;
                }
            }
            return false;
        }
        if (*p != '?' && *p != *n) {
            return false;
        }
        p = ZXNextChar(p);
        n = ZXNextChar(n);
    }
}

bool Dbcs() {
    return win::IsDBCSCodePage();
}

// Random texts over bytes that matter: wildcards, the dot, letters of both
// cases, lead bytes of the double-byte code pages and trail bytes that look
// like letters, so tails that start inside a double-byte character occur, and
// trail bytes that are lead bytes themselves.
class RandomText {
public:
    explicit RandomText(quint32 seed) : FRandom(seed) {}
    std::string operator()(int maxLength) {
        static const char alphabet[] = {'a', 'A', 'b', '.', '*', '?', '\x82', '\xA0', '\xE9'};
        std::string text(FRandom.bounded(maxLength + 1), ' ');
        for (char& c : text) {
            c = alphabet[FRandom.bounded(int(sizeof alphabet))];
        }
        return text;
    }

private:
    QRandomGenerator FRandom;
};

QString Hex(const std::string& text) {
    return QString::fromLatin1(QByteArray::fromStdString(text).toHex());
}

} // namespace

class TestWildcard : public QObject {
    Q_OBJECT
private slots:
    void match_data();
    void match();
    void doubleByte_data();
    void doubleByte();
    void cutsPatternAndName();
    void hostilePatterns_data();
    void hostilePatterns();
    void agreesWithPlainBacktracking();
    void agreesWithPlainBacktrackingOnLongNames();
};

void TestWildcard::match_data() {
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("star, any name") << QByteArray("*") << QByteArray("Widget") << true;
    QTest::newRow("star, empty name") << QByteArray("*") << QByteArray() << false;
    QTest::newRow("A*, A") << QByteArray("A*") << QByteArray("A") << true;
    QTest::newRow("A*CD, abcd") << QByteArray("A*CD") << QByteArray("abcd") << true;
    QTest::newRow("a?c, ABC") << QByteArray("a?c") << QByteArray("ABC") << true;
    QTest::newRow("used-up pattern before a dot")
        << QByteArray("ABC") << QByteArray("ABC.DEF") << true;
    QTest::newRow("used-up pattern before more")
        << QByteArray("ABC") << QByteArray("ABCD") << false;
    QTest::newRow("empty, empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("empty, X") << QByteArray() << QByteArray("X") << false;
    QTest::newRow("?, empty") << QByteArray("?") << QByteArray() << false;
    QTest::newRow("small pattern, capital name") << QByteArray("a*") << QByteArray("ACME") << true;
    QTest::newRow("capital pattern, small name")
        << QByteArray("ACME") << QByteArray("acme") << true;
    QTest::newRow("x*, x") << QByteArray("x*") << QByteArray("x") << true;
    QTest::newRow("**, x") << QByteArray("**") << QByteArray("x") << true;
    QTest::newRow("dot alone is not more") << QByteArray() << QByteArray(".") << false;
    QTest::newRow("dot and more") << QByteArray() << QByteArray(".X") << true;
    QTest::newRow("star then dot rule") << QByteArray("*C") << QByteArray("ABC.D") << true;
    QTest::newRow("mismatch after star") << QByteArray("*X") << QByteArray("ABC") << false;
    QTest::newRow("question needs a character") << QByteArray("AB?") << QByteArray("AB") << false;
    QTest::newRow("star inside") << QByteArray("W*g*t") << QByteArray("Widget") << true;
}

void TestWildcard::match() {
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, expected);
    TWildcard wildcard;
    QCOMPARE(wildcard.Match(name.constData(), pattern.toStdString()), expected);
}

// Rows whose bytes mean different things in the two code pages.
void TestWildcard::doubleByte_data() {
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("expected1252");
    QTest::addColumn<bool>("expected932");

    // 0x82 0xA0 and 0x82 0xA2 are two hiragana in 932, two letters in 1252.
    QTest::newRow("same first byte compares equal")
        << QByteArray("\x82\xA0") << QByteArray("\x82\xA2") << false << true;
    QTest::newRow("? takes a double-byte character whole")
        << QByteArray("?") << QByteArray("\x82\xA0") << false << true;
    QTest::newRow("?? needs two characters")
        << QByteArray("??") << QByteArray("\x82\xA0") << true << false;
    // 0x82 0x61: a trail byte that looks like 'a' is not upper-cased.
    QTest::newRow("trail byte is not a letter")
        << QByteArray("?A") << QByteArray("\x82\x61") << true << false;
    // A tail that starts on the trail byte 'a' is upper-cased as a call of its own.
    QTest::newRow("tail inside a character")
        << QByteArray("*A") << QByteArray("\x82\x61") << true << true;
    // 0x82 0x82 0x61: from byte 1 on, the trail byte 0x82 leads a character
    // of its own, whose first byte is 0x82.
    QTest::newRow("trail byte that is a lead byte")
        << QByteArray("*\x82") << QByteArray("\x82\x82\x61") << false << true;
    // 1252 letters beyond ASCII are folded (e with acute accent).
    QTest::newRow("accented letters fold in 1252") << QByteArray("\xC9*")
                                                   << QByteArray("\xE9"
                                                                 "cole")
                                                   << true << false;
}

void TestWildcard::doubleByte() {
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, expected1252);
    QFETCH(bool, expected932);
    TWildcard wildcard;
    QCOMPARE(wildcard.Match(name.constData(), pattern.toStdString()),
             Dbcs() ? expected932 : expected1252);
}

void TestWildcard::cutsPatternAndName() {
    TWildcard wildcard;
    // Only the first 48 bytes of a pattern count: the 49th would refuse.
    const std::string pattern = std::string(48, 'A') + "B";
    QVERIFY(wildcard.Match(std::string(48, 'A').c_str(), pattern));
    QVERIFY(!wildcard.Match(std::string(47, 'A').c_str(), pattern));
    // Only the first 258 bytes of a name count: the 259th would refuse.
    const std::string name = std::string(258, 'A') + "B";
    QVERIFY(wildcard.Match(name.c_str(), "*A"));
    QVERIFY(!wildcard.Match(name.c_str(), "*B"));
}

// Each of these would take longer than any test allows with plain
// backtracking; the answers must still be those of the algorithm.
void TestWildcard::hostilePatterns_data() {
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("expected1252");
    QTest::addColumn<bool>("expected932");

    // A name that ends in a character no part of the pattern can take, so
    // every way of spreading the stars over the name has to fail.
    const QByteArray asThenB = QByteArray(257, 'a') + "b";
    QTest::newRow("eight stars, no match")
        << QByteArray("*a").repeated(8) << asThenB << false << false;
    QTest::newRow("48 characters, no match")
        << QByteArray("*a").repeated(24) << asThenB << false << false;
    QTest::newRow("eight stars, b at the end")
        << QByteArray("*a*a*a*a*a*a*a*a*b") << asThenB << true << true;
    // A name used up while the rest of the pattern starts with a "*" matches.
    QTest::newRow("name used up before a star")
        << QByteArray("*a*a*a*a*a*a*a*a*b") << QByteArray(258, 'a') << true << true;
    QTest::newRow("48 characters ending in a dot rule")
        << QByteArray("*a").repeated(23) + "*x" << QByteArray(QByteArray(200, 'a') + "x.y") << true
        << true;
    QTest::newRow("48 stars and question marks")
        << QByteArray("*?").repeated(24) << QByteArray(40, 'x') << true << true;

    // Double-byte characters whose trail byte looks like "a": every tail that
    // starts on one reads an "A" of its own.
    const QByteArray trailA = QByteArray("\x82\x61").repeated(128);
    QTest::newRow("double-byte name, four stars, no match")
        << QByteArray("*a").repeated(4) << trailA + "b" << false << false;
    QTest::newRow("double-byte name, 48 characters, no match")
        << QByteArray("*a").repeated(24) << trailA + "ab" << false << false;
    QTest::newRow("double-byte name, six stars, a at the end")
        << QByteArray("*a").repeated(6) << trailA + "\x82\x61" << true << true;
    QTest::newRow("double-byte name, eight stars, b at the end")
        << QByteArray("*a*a*a*a*a*a*a*a*b") << trailA + "b" << true << true;
    // However the stars spread over 20 double-byte characters, too few
    // characters follow the 16th "A" for 16 question marks.
    QTest::newRow("double-byte name, stars and question marks")
        << QByteArray("*a").repeated(16) + QByteArray(16, '?')
        << QByteArray("\x82\x61").repeated(20) + "b" << false << false;
    // Trail bytes that are lead bytes: the characters of a tail shift by one
    // byte with the byte it starts on, and none ends the name but "B".
    QTest::newRow("lead bytes as trail bytes, 16 stars, no match")
        << QByteArray("*\x82\x82").repeated(16) << QByteArray(256, '\x82') + "ab" << false << false;
}

void TestWildcard::hostilePatterns() {
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, expected1252);
    QFETCH(bool, expected932);
    TWildcard wildcard;
    QCOMPARE(wildcard.Match(name.constData(), pattern.toStdString()),
             Dbcs() ? expected932 : expected1252);
}

// Random short names and patterns: every spread of the stars is tried.
void TestWildcard::agreesWithPlainBacktracking() {
    RandomText randomText(20261231);
    TWildcard wildcard;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = randomText(10);
        const std::string pattern = randomText(6);
        const bool expected = PlainMatch(name.c_str(), pattern);
        if (wildcard.Match(name.c_str(), pattern) != expected) {
            QFAIL(qPrintable(QStringLiteral("pattern %1, name %2: expected %3")
                                 .arg(Hex(pattern), Hex(name))
                                 .arg(expected)));
        }
    }
}

// Names up to and beyond the 258 bytes that count, with patterns of at most
// two stars so that the plain matcher stays quick.
void TestWildcard::agreesWithPlainBacktrackingOnLongNames() {
    RandomText randomText(20270101);
    TWildcard wildcard;
    int matches = 0;
    constexpr int kTries = 300;
    for (int i = 0; i < kTries; ++i) {
        const std::string name = randomText(270);
        std::string pattern = randomText(6);
        int stars = 0;
        for (char& c : pattern) {
            if (c == '*' && ++stars > 2) {
                c = '?';
            }
        }
        const bool expected = PlainMatch(name.c_str(), pattern);
        matches += expected;
        if (wildcard.Match(name.c_str(), pattern) != expected) {
            QFAIL(qPrintable(QStringLiteral("pattern %1, name %2: expected %3")
                                 .arg(Hex(pattern), Hex(name))
                                 .arg(expected)));
        }
    }
    QVERIFY2(matches > 0 && matches < kTries, "the random cases hold matches and refusals");
}

QTEST_GUILESS_MAIN(TestWildcard)
#include "test_wildcard.moc"
