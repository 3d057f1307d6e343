// The format routine and the number and text helpers beside it.
#include "vcl/sysutils.h"
#include "win/codepage.h"

#include <QTest>
#include <limits>
#include <vector>

using vcl::TVarRec;
using Args = std::vector<TVarRec>;
// Allows a whole argument list to be stored in a test data column and fetched again by QFETCH.
Q_DECLARE_METATYPE(Args)

namespace {

// Bridges the QString columns and the std::string interface. Text passes through UTF-8, so
// byte-exact tests for code page characters call vcl::Format directly.
std::string Run(const QString& fmt, const Args& args) {
    return vcl::FormatArgs(fmt.toStdString(), args);
}

} // namespace

// Qt Test runs a slot once for each row its _data partner creates, and runs the slots without a
// partner once. Code page tests ask for the active page first and take another branch or skip when
// it does not fit.
class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void placeholders_data() {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<Args>("args");
        QTest::addColumn<QString>("expected");

        int marker = 0;
        // Only the address is printed, so it does not matter that marker is gone by the time the
        // row runs.
        const void* pointer = &marker;
        // Two hex digits for each byte of a pointer, padded with zeros: 16 digits on a 64-bit
        // build. Being computed from sizeof, the expected text fits other pointer sizes too.
        auto hexPointer = QString("%1").arg(reinterpret_cast<quintptr>(pointer),
                                            int(2 * sizeof(void*)), 16, QChar('0'));

        QTest::newRow("literal only") << "no placeholders" << Args{} << "no placeholders";
        // The braces make a list of one argument with the value 5, not a vector of five elements.
        // The doubled percent sign prints one and uses up no argument.
        QTest::newRow("percent") << "100%% of %d" << Args{5} << "100% of 5";
        QTest::newRow("d") << "%d" << Args{42} << "42";
        QTest::newRow("d negative") << "%d" << Args{-7} << "-7";
        // Outside the 32-bit range, so a cut to int on the way would show.
        QTest::newRow("d int64") << "%d" << Args{std::int64_t(-9000000000)} << "-9000000000";
        QTest::newRow("d width") << "[%5d]" << Args{42} << "[   42]";
        QTest::newRow("d left") << "[%-5d]" << Args{42} << "[42   ]";
        QTest::newRow("d precision pads zeros") << "%.4d" << Args{42} << "0042";
        // Precision counts digits only; the minus sign comes on top, giving five characters for a
        // precision of 4.
        QTest::newRow("d precision negative") << "%.4d" << Args{-42} << "-0042";
        QTest::newRow("d width shorter than text") << "%2d" << Args{12345} << "12345";
        QTest::newRow("D upper case") << "%D" << Args{3} << "3";
        // A 32-bit argument is reinterpreted at its own size: -1 becomes 2^32 - 1.
        QTest::newRow("u of negative") << "%u" << Args{-1} << "4294967295";
        QTest::newRow("x") << "%x" << Args{255} << "FF";
        QTest::newRow("X precision") << "%.4X" << Args{0x12} << "0012";
        // 2^32 - 328 is FFFFFEB8. The requested four is a minimum, so all eight digits stay.
        QTest::newRow("04X of -328") << "(%04X)" << Args{-328} << "(FFFFFEB8)";
        QTest::newRow("04X of 0x8901") << "(%04X)" << Args{0x8901} << "(8901)";
        QTest::newRow("04X of a short code") << "(%04X)" << Args{0x12} << "(0012)";
        // A width with a leading zero acts like a precision: five digits and then the sign, six
        // characters in all. C's printf would count the sign and give -0042.
        QTest::newRow("05d of negative") << "[%05d]" << Args{-42} << "[-00042]";
        // Left alignment overrides the leading zero; zeros after the 7 would change the number, so
        // the padding is blanks.
        QTest::newRow("0 width left") << "[%-04d]" << Args{7} << "[7   ]";
        // The argument's type sets the number of digits: an int64 -1 gives sixteen, where an int
        // would give eight.
        QTest::newRow("x int64 negative") << "%x" << Args{std::int64_t(-1)} << "FFFFFFFFFFFFFFFF";
        QTest::newRow("s") << "<%s>" << Args{"abc"} << "<abc>";
        // Static, so the text still exists when placeholders() uses the row after this function
        // has returned.
        static const std::string owned = "text";
        QTest::newRow("s std::string") << "%s" << Args{owned} << "text";
        // The cast keeps the argument's type as text; a null text pointer prints as an empty
        // string instead of failing.
        QTest::newRow("s null pointer text")
            << "[%s]" << Args{static_cast<const char*>(nullptr)} << "[]";
        QTest::newRow("s width") << "[%5s]" << Args{"abc"} << "[  abc]";
        QTest::newRow("s left") << "[%-5s]" << Args{"abc"} << "[abc  ]";
        QTest::newRow("s precision cuts") << "%.2s" << Args{"abcdef"} << "ab";
        QTest::newRow("s char") << "%s%s" << Args{'x', "y"} << "xy";
        QTest::newRow("f default") << "%f" << Args{1.5} << "1.50";
        // 12.25 is exact in binary and therefore a true tie. It goes away from zero to 12.3, where
        // rounding to even would give 12.2.
        QTest::newRow("f tie rounds away") << "%.1f" << Args{12.25} << "12.3";
        QTest::newRow("f percent text") << " (%.1f%%)" << Args{100.0 / 24} << " (4.2%)";
        QTest::newRow("f zero decimals") << "%.0f" << Args{0.5} << "1";
        // The value rounds to zero, and the sign is dropped with it so that no "-0.00" appears.
        QTest::newRow("f tiny negative") << "%.2f" << Args{-0.001} << "0.00";
        // The carry runs through all the digits and adds one in front, so the integer part cannot
        // be fixed before rounding.
        QTest::newRow("f carry") << "%.2f" << Args{9.999} << "10.00";
        QTest::newRow("f small") << "%.2f" << Args{0.006} << "0.01";
        QTest::newRow("f long double") << "%.3f" << Args{2.0L / 3} << "0.667";
        // Too large for fixed notation, so %f falls back to a general form. Its exponent is bare
        // here, while %g writes the same value as 1E+020.
        QTest::newRow("f huge goes general") << "%f" << Args{1e20} << "1E20";
        // Without a precision there are 15 significant digits, one before the point and 14 after
        // it. The exponent has a sign and at least three digits.
        QTest::newRow("e") << "%e" << Args{1234.5} << "1.23450000000000E+003";
        // For %e the precision counts significant digits, not decimals: 3 gives 1.23.
        QTest::newRow("e precision") << "%.3e" << Args{-0.0012345} << "-1.23E-003";
        QTest::newRow("e zero") << "%.2e" << Args{0.0} << "0.0E+000";
        QTest::newRow("g fixed") << "%g" << Args{0.5} << "0.5";
        QTest::newRow("g integer") << "%g" << Args{123456.0} << "123456";
        // The last power of ten still written in fixed form; the next row, ten times smaller,
        // switches to an exponent.
        QTest::newRow("g smallest fixed") << "%g" << Args{0.00001} << "0.00001";
        QTest::newRow("g scientific small") << "%g" << Args{0.000001} << "1E-006";
        QTest::newRow("g scientific large") << "%g" << Args{1e20} << "1E+020";
        QTest::newRow("g precision") << "%.3g" << Args{3.14159} << "3.14";
        // The sum is 0.30000000000000004 in binary. Rounding to 15 significant digits removes the
        // tail, and trailing zeros are then dropped.
        QTest::newRow("g binary noise rounds away") << "%g" << Args{0.1 + 0.2} << "0.3";
        QTest::newRow("g fifteen digits") << "%g" << Args{1 / 3.0} << "0.333333333333333";
        QTest::newRow("n") << "%n" << Args{1234567.891} << "1,234,567.89";
        // Separators must be placed after rounding: 999.5 has three integer digits before it and
        // four after.
        QTest::newRow("n carry into thousands") << "%.0n" << Args{999.5} << "1,000";
        QTest::newRow("n negative") << "%.1n" << Args{-1234.56} << "-1,234.6";
        // The currency symbol, separators and parentheses for negative amounts are expected in
        // this fixed form whatever the locale of the machine.
        QTest::newRow("m") << "%m" << Args{1234.5} << "$1,234.50";
        QTest::newRow("m negative") << "%m" << Args{-2.0} << "($2.00)";
        QTest::newRow("nan") << "%f" << Args{std::numeric_limits<double>::quiet_NaN()} << "NAN";
        QTest::newRow("-inf") << "%.1f" << Args{-std::numeric_limits<double>::infinity()} << "-INF";
        QTest::newRow("p") << "%p" << Args{pointer} << hexPointer.toUpper();
        QTest::newRow("index") << "%1:s %0:s" << Args{"a", "b"} << "b a";
        // An explicit index also moves the running position. After argument 1 a plain %s takes
        // argument 2, so "a" is never printed.
        QTest::newRow("index then next") << "%1:s %s" << Args{"a", "b", "c"} << "b c";
        QTest::newRow("index with width") << "[%0:-3s]" << Args{"a"} << "[a  ]";
        // A star takes its number from the argument list ahead of the value, so 5 is the width and
        // 42 is what gets printed.
        QTest::newRow("star width") << "[%*d]" << Args{5, 42} << "[   42]";
        QTest::newRow("star left width") << "[%-*d]" << Args{4, 7} << "[7   ]";
        QTest::newRow("star precision") << "%.*f" << Args{1, 2.25} << "2.3";
        // Width first, then precision, then value: 5 becomes 005 and is padded to six characters.
        QTest::newRow("star both") << "[%*.*d]" << Args{6, 3, 5} << "[   005]";
        QTest::newRow("several") << "Zarnix error: %s (%04X)" << Args{"ERR_X", 0x8801}
                                 << "Zarnix error: ERR_X (8801)";
    }

    void placeholders() {
        QFETCH(QString, fmt);
        QFETCH(Args, args);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(Run(fmt, args)), expected);
    }

    // Argument types are matched strictly, with no conversion between integers, floats, booleans
    // and text. A list that is too short and a malformed placeholder raise the same error.
    void badPlaceholdersRaise_data() {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<Args>("args");

        QTest::newRow("float under d") << "%d" << Args{1.5};
        QTest::newRow("integer under f") << "%.1f" << Args{1};
        QTest::newRow("integer under s") << "%s" << Args{42};
        QTest::newRow("text under x") << "%x" << Args{"ff"};
        QTest::newRow("integer under p") << "%p" << Args{42};
        QTest::newRow("boolean under d") << "%d" << Args{true};
        QTest::newRow("missing argument") << "%d" << Args{};
        // The first placeholder is fine, so this shows that an error later in the text still
        // raises instead of returning a partial result.
        QTest::newRow("second missing") << "%s and %s" << Args{"a"};
        QTest::newRow("index beyond") << "%3:s" << Args{"a"};
        QTest::newRow("unknown type") << "%q" << Args{1};
        QTest::newRow("percent at end") << "50%" << Args{};
        QTest::newRow("star not integer") << "%*d" << Args{1.5, 2};
    }

    void badPlaceholdersRaise() {
        QFETCH(QString, fmt);
        QFETCH(Args, args);
        try {
            // The result is dropped because only the exception counts. QFAIL after it ends the
            // test when none comes.
            Run(fmt, args);
            QFAIL("no exception");
        } catch (const vcl::EConvertError& e) {
            // The message quotes the whole format string. A single arg() call does not expand
            // again what it inserts, so percent signs in fmt are harmless here.
            QCOMPARE(QString::fromStdString(e.Message()),
                     QString("Format '%1' invalid or incompatible with argument").arg(fmt));
        }
    }

    // A cut never leaves half of a double-byte character behind.
    void precisionKeepsCharactersWhole() {
        if (!win::IsDBCSCodePage()) {
            // On a single-byte page 0x82 is a character of its own, so a cut after two bytes is
            // correct.
            QCOMPARE(vcl::Format("%.2s", {"a\x82\xA0"}), std::string("a\x82"));
            return;
        }
        std::string text = "a" + win::AnsiFromUtf8("\u3042\u3044"); // a + two kana
        // Confirms the setup: one byte for the letter and two for each kana. The cuts below rely
        // on these sizes.
        QCOMPARE(text.size(), std::size_t(5));
        // Two bytes would end in the middle of the first kana, so the result shrinks to "a". Three
        // bytes end exactly after it and are kept in full.
        QCOMPARE(vcl::Format("%.2s", {text}), std::string("a"));
        QCOMPARE(vcl::Format("%.3s", {text}), text.substr(0, 3));
    }

    void abortIsCaughtAsException() {
        bool caught = false;
        try {
            vcl::Abort();
        } catch (const vcl::Exception& e) {
            // The cast checks that the object caught through the base class is really an EAbort.
            // If nothing is thrown, caught stays false and the final check fails.
            caught = dynamic_cast<const vcl::EAbort*>(&e) != nullptr;
            QCOMPARE(e.Message(), std::string("Operation aborted"));
        }
        QVERIFY(caught);
    }

    void integersToText() {
        QCOMPARE(vcl::IntToStr(-2147483648LL), std::string("-2147483648"));
        QCOMPARE(vcl::IntToHex(255, 4), std::string("00FF"));
        // The digit count is a minimum, and the argument's type selects the size: int gives eight
        // digits and int64 sixteen for the same -1.
        QCOMPARE(vcl::IntToHex(-1, 2), std::string("FFFFFFFF"));
        QCOMPARE(vcl::IntToHex(std::int64_t(-1), 2), std::string("FFFFFFFFFFFFFFFF"));
    }

    void textToIntegers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");

        QTest::newRow("plain") << "123" << true << 123;
        QTest::newRow("leading blanks") << "  -45" << true << -45;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("dollar hex") << "$FF" << true << 255;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        // Hex input may fill all 32 bits and is taken as a bit pattern, so it gives -1. The same
        // magnitude in decimal would be out of range.
        QTest::newRow("hex 32-bit pattern") << "$FFFFFFFF" << true << -1;
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
        // One above the largest int, while -2147483648 in the row before is still valid because
        // the negative range reaches one further.
        QTest::newRow("too large") << "2147483648" << false << 0;
        // Blanks are accepted before the number but not after it.
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("double sign") << "--1" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
    }

    void textToIntegers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        std::string input = text.toStdString();
        // No valid row has the value -99, so getting it back proves that the default was used. In
        // invalid rows the value column is ignored.
        QCOMPARE(vcl::StrToIntDef(input, -99), valid ? value : -99);
        if (valid) {
            QCOMPARE(vcl::StrToInt(input), value);
            return;
        }
        try {
            vcl::StrToInt(input);
            QFAIL("no exception");
        } catch (const vcl::EConvertError& e) {
            QCOMPARE(QString::fromStdString(e.Message()),
                     QString("'%1' is not a valid integer value").arg(text));
        }
    }

    void textToInt64_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        QTest::newRow("beyond 32 bits") << "3000000000" << true << qint64(3'000'000'000);
        // Exactly -2^32, whose low 32 bits are all zero; a cut to 32 bits would return 0. The row
        // also has a leading blank.
        QTest::newRow("negative beyond 32 bits")
            << " -4294967296" << true << qint64(-4'294'967'296);
        QTest::newRow("max") << "9223372036854775807" << true << kMax;
        QTest::newRow("min") << "-9223372036854775808" << true << kMin;
        QTest::newRow("too large") << "9223372036854775808" << false << qint64(0);
        // This is 2^64, which wraps round to 0 in a 64-bit accumulator. Overflow therefore has to
        // be noticed while the digits are read, not from the final value.
        QTest::newRow("beyond 64 bits") << "18446744073709551616" << false << qint64(0);
        // With 64 bits available the same text is plain 4294967295, unlike the 32-bit conversion,
        // which gives -1. Here it takes sixteen F digits to reach -1.
        QTest::newRow("hex 32-bit pattern") << "$FFFFFFFF" << true << qint64(0xFFFFFFFF);
        QTest::newRow("hex 64-bit pattern") << "0xFFFFFFFFFFFFFFFF" << true << qint64(-1);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }

    void textToInt64() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        QCOMPARE(vcl::StrToInt64Def(text.toStdString(), -99), valid ? value : -99);
    }

    void trimAndAsciiCase() {
        QCOMPARE(vcl::Trim(" \t a b \r\n"), std::string("a b"));
        QCOMPARE(vcl::TrimLeft("  a "), std::string("a "));
        QCOMPARE(vcl::TrimRight("  a "), std::string("  a"));
        QCOMPARE(vcl::Trim("   "), std::string());
        // These two functions change only ASCII letters; the byte E9 passes through untouched
        // whatever the code page.
        QCOMPARE(vcl::UpperCase("ab\xE9z"), std::string("AB\xE9Z"));
        QCOMPARE(vcl::LowerCase("AB\xC9Z"), std::string("ab\xC9z"));
        // Just the sign of a comparison is checked, since callers cannot rely on its size.
        QVERIFY(vcl::CompareText("abc", "ABD") < 0);
        QVERIFY(vcl::CompareText("abc", "AB") > 0);
        QVERIFY(vcl::SameText("Publisher=", "PUBLISHER="));
        // Byte order with case kept: a is 0x61 and B is 0x42, so the lower-case letter comes
        // later, the reverse of alphabetical order.
        QVERIFY(vcl::CompareStr("a", "B") > 0);
    }

    // Letters of the code page change case; characters without a partner in
    // the code page and bytes that are no character are kept.
    void ansiCaseKeepsWhatItCannotMap() {
        // The expected bytes below are specific to code page 1252, so on any other page the test
        // skips instead of failing.
        if (win::GetACP() != 1252) {
            QSKIP("single-byte code page case");
        }
        // FF has its capital at 9F, outside the usual offset of 0x20. The capital of B5 does not
        // exist in the page and 81 is unassigned, so both must come back unchanged.
        QCOMPARE(vcl::AnsiUpperCase("\xE9t\xE9 \xFF \xB5 \x81"),
                 std::string("\xC9T\xC9 \x9F \xB5 \x81"));
        QCOMPARE(vcl::AnsiLowerCase("\xC9T\xC9"), std::string("\xE9t\xE9"));
        // The literal is split because e is a hex digit and would otherwise be read as part of the
        // escape before it.
        QCOMPARE(vcl::AnsiUpperCase("stra\xDF"
                                    "e"),
                 std::string("STRA\xDF"
                             "E"));
    }

    void ansiCaseDoubleByte() {
        if (!win::IsDBCSCodePage()) {
            QSKIP("double-byte code page case");
        }
        std::string wide = win::AnsiFromUtf8("\uFF41\u3042b"); // full-width a, kana, b
        // The full-width letter has a capital of its own, the kana has no case, and b is plain
        // ASCII. Comparing as UTF-8 makes the expected text independent of which double-byte page
        // is active.
        QCOMPARE(win::Utf8FromAnsi(vcl::AnsiUpperCase(wide)), std::string("\uFF21\u3042B"));
        QVERIFY(vcl::AnsiSameText(wide, vcl::AnsiUpperCase(wide)));
    }

    void ansiCompare() {
        std::string eAcute = win::AnsiFromUtf8("\u00E9clair");
        // A round trip shows whether the code page can hold the letter; if it comes back
        // different, the comparisons below would test some other text.
        if (win::Utf8FromAnsi(eAcute) != "\u00E9clair") {
            QSKIP("code page lacks the accented letter");
        }
        // Locale order puts the accented letter beside its base letter.
        QVERIFY(vcl::AnsiCompareText(eAcute, "Zebra") < 0);
        // Both words share the base letter e, so the second letter decides and c follows a.
        // Together with the check against Zebra this places the word among those with e.
        QVERIFY(vcl::AnsiCompareText(eAcute, "eagle") > 0);
        QCOMPARE(vcl::AnsiCompareText(eAcute, vcl::AnsiUpperCase(eAcute)), 0);
        // The Text variant above treats the two spellings as equal, while the Str variant must
        // still see the difference in case.
        QVERIFY(vcl::AnsiCompareStr(eAcute, vcl::AnsiUpperCase(eAcute)) != 0);
        QVERIFY(vcl::AnsiCompareText("abc", "abd") < 0);
        QCOMPARE(vcl::AnsiCompareStr("same", "same"), 0);
        // Texts that collate alike but differ in bytes are not the same name.
        QVERIFY(vcl::AnsiCompareText("a\x01"
                                     "b",
                                     "ab") != 0);
    }

    // The extension includes its dot and starts at the last one in the file name, so a name
    // without a dot has an empty extension and a change simply appends.
    void fileExtensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("changed");

        QTest::newRow("plain") << "/tmp/report.dat"
                               << ".dat"
                               << "/tmp/report.bmp";
        QTest::newRow("none") << "/tmp/report"
                              << ""
                              << "/tmp/report.bmp";
        // The only dot belongs to a folder, so the search must stop at the path separator.
        // Otherwise the change would cut the path back to /tmp/a.
        QTest::newRow("dot in folder") << "/tmp/a.b/report"
                                       << ""
                                       << "/tmp/a.b/report.bmp";
        QTest::newRow("two dots") << "x.tar.gz"
                                  << ".gz"
                                  << "x.tar.bmp";
    }

    void fileExtensions() {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, changed);
        QCOMPARE(QString::fromStdString(vcl::ExtractFileExt(name.toStdString())), ext);
        QCOMPARE(QString::fromStdString(vcl::ChangeFileExt(name.toStdString(), ".bmp")), changed);
        // An empty new extension removes the old one together with its dot.
        QCOMPARE(vcl::ChangeFileExt("a/b.txt", ""), std::string("a/b"));
    }
};

// Runs the tests without a GUI; the generated moc code follows because the test class lives in
// this source file.
QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
