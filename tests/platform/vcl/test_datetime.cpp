// Date-time values, their texts and the short-date format of the locale.
#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "win/codepage.h"
#include "win/locale.h"

#include <QTest>
#include <cmath>

namespace {

// 2026-03-05 (a Thursday) 14:07:09.045
vcl::TDateTime Sample() {
    // A date-time is a count of days with the time as a fraction, so adding the two parts joins
    // them: 46086 for the date plus about 0.5883 for the time. This works as plain addition only
    // from the epoch on, where both parts have the same sign.
    return vcl::EncodeDate(2026, 3, 5) + vcl::EncodeTime(14, 7, 9, 45);
}

void SetShortDate(const char* format) {
    // The setting outlives the call and is seen by whatever runs next. A failing QVERIFY leaves
    // only this helper; the calling test is marked as failed but runs on.
    QVERIFY(win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, format));
}

QString Text(const std::string& ansi) {
    // The library's texts are in the ANSI code page, so they are converted to UTF-8 before Qt
    // reads them.
    return QString::fromStdString(win::Utf8FromAnsi(ansi));
}

} // namespace

// The tests share one piece of state, the short-date format of the locale, which several of them
// rewrite. Table-driven tests take their rows from the function of the same name ending in _data.
class TestDateTime : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a format set by one test
    // never reaches the next.
    void init() { SetShortDate("M/d/yy"); }

    void encodeDecode_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("serial");
        QTest::addColumn<int>("weekDay");

        // Serial 0 is 30 December 1899, a Saturday. Weekdays count from 1 for Sunday to 7 for
        // Saturday, so the day after it starts again at 1.
        QTest::newRow("epoch") << 1899 << 12 << 30 << 0.0 << 7;
        QTest::newRow("day after epoch") << 1899 << 12 << 31 << 1.0 << 1;
        QTest::newRow("day before epoch") << 1899 << 12 << 29 << -1.0 << 6;
        // Two days lead to 1 January 1900, then 31 and 28 more to 1 March: 61. A 29 February in
        // 1900 would make it 62.
        QTest::newRow("1900 is no leap year") << 1900 << 3 << 1 << 61.0 << 5;
        QTest::newRow("unix epoch") << 1970 << 1 << 1 << 25569.0 << 5;
        QTest::newRow("2000 is a leap year") << 2000 << 2 << 29 << 36585.0 << 3;
        QTest::newRow("2024 leap day") << 2024 << 2 << 29 << 45351.0 << 5;
        QTest::newRow("1600 leap day") << 1600 << 2 << 29 << -109512.0 << 3;
        // The first and last rows mark the ends of the supported range, years 1 to 9999; the
        // invalid rows further down step just outside it.
        QTest::newRow("first day") << 1 << 1 << 1 << -693593.0 << 2;
        QTest::newRow("last day") << 9999 << 12 << 31 << 2958465.0 << 6;
    }

    void encodeDecode() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(double, serial);
        QFETCH(int, weekDay);
        QCOMPARE(vcl::EncodeDate(year, month, day), serial);
        int y = 0, m = 0, d = 0;
        vcl::DecodeDate(serial, y, m, d);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({year, month, day}));
        QCOMPARE(vcl::DayOfWeek(serial), weekDay);
        // A time of day leaves the date as it is, on either side of the epoch.
        vcl::DecodeDate(serial + (serial < 0 ? -0.75 : 0.75), y, m, d);
        // The fraction was added away from zero: for serial -1 the value is -1.75, which is still
        // 29 December 1899. Rounding down instead of cutting the fraction off would give the 28th.
        QCOMPARE(QList<int>({y, m, d}), QList<int>({year, month, day}));
    }

    void invalidEncodesRaise_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");

        QTest::newRow("29 Feb 2023") << 2023 << 2 << 29;
        // A century year is a leap year only if 400 divides it, so 1900 has no such day while 2000
        // does.
        QTest::newRow("29 Feb 1900") << 1900 << 2 << 29;
        QTest::newRow("30 Feb 2000") << 2000 << 2 << 30;
        QTest::newRow("month 13") << 2000 << 13 << 1;
        QTest::newRow("month 0") << 2000 << 0 << 1;
        QTest::newRow("day 0") << 2000 << 1 << 0;
        QTest::newRow("day 32") << 2000 << 1 << 32;
        QTest::newRow("year 0") << 0 << 1 << 1;
        QTest::newRow("year 10000") << 10000 << 1 << 1;
    }

    void invalidEncodesRaise() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        // An arbitrary start value, there to show that a failed attempt leaves the caller's
        // variable untouched.
        vcl::TDateTime date = 123;
        QVERIFY(!vcl::TryEncodeDate(year, month, day, date));
        QCOMPARE(date, 123.0);
        try {
            vcl::EncodeDate(year, month, day);
            // Reached only if nothing was thrown.
            QFAIL("no exception");
        } catch (const vcl::EConvertError& e) {
            QCOMPARE(e.Message(), std::string("Invalid argument to date encode"));
        }
    }

    void times() {
        QCOMPARE(vcl::EncodeTime(12, 0, 0, 0), 0.5);
        QCOMPARE(vcl::EncodeTime(6, 0, 0, 0), 0.25);
        int h = 0, n = 0, s = 0, ms = 0;
        vcl::DecodeTime(Sample(), h, n, s, ms);
        QCOMPARE(QList<int>({h, n, s, ms}), QList<int>({14, 7, 9, 45}));
        // Each entry puts one field just past its limit and leaves the others valid, so every
        // field's check is tried by itself. Hour 24 is refused too, even with all else zero.
        for (auto bad : {QList<int>{24, 0, 0, 0}, QList<int>{0, 60, 0, 0}, QList<int>{0, 0, 60, 0},
                         QList<int>{0, 0, 0, 1000}, QList<int>{-1, 0, 0, 0}}) {
            QVERIFY_THROWS_EXCEPTION(vcl::EConvertError,
                                     vcl::EncodeTime(bad[0], bad[1], bad[2], bad[3]));
        }
    }

    // Before the epoch the time of day is the absolute fraction.
    void negativeValues_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        // The whole part -1 gives the 29th and the fraction 0.25, taken without its sign, gives
        // six o'clock in the morning.
        QTest::newRow("-1.25") << -1.25 << "1899-12-29 06:00:00";
        // The whole part is 0, so this is the epoch day itself: -0.5 and 0.5 name the same moment.
        QTest::newRow("-0.5") << -0.5 << "1899-12-30 12:00:00";
        QTest::newRow("-2.75") << -2.75 << "1899-12-28 18:00:00";
    }

    void negativeValues() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Text(vcl::FormatDateTime("yyyy-mm-dd hh:nn:ss", value)), text);
    }

    // A time that rounds up to midnight is the next day, never hour 24.
    void roundingCarriesIntoTheNextDay() {
        // This is 0.4 ms short of midnight. Rounded to whole milliseconds the time is 86400000, a
        // full day, so it must carry: serial 25569 becomes 25570 with time zero.
        vcl::TDateTime almost = 25569 + (86400000.0 - 0.4) / 86400000.0;
        QCOMPARE(Text(vcl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", almost)),
                 QString("1970-01-02 00:00:00.000"));
        int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
        // The decoder must carry just as the formatter does, or the two would disagree about the
        // date of the same value.
        vcl::DecodeDateTime(almost, y, m, d, h, n, s, ms);
        QCOMPARE(QList<int>({y, m, d, h, n, s, ms}), QList<int>({1970, 1, 2, 0, 0, 0, 0}));
    }

    void outOfRangeDecodesAsZero() {
        // Starting from 1 shows that the zeros are written by the call and weren't there before.
        int y = 1, m = 1, d = 1;
        vcl::DecodeDate(std::nan(""), y, m, d);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({0, 0, 0}));
        vcl::DecodeDate(1e12, y, m, d);
        QCOMPARE(y, 0);
        // Formatting a value far below the first valid day still has to return some text; which
        // text is left open.
        QVERIFY(!vcl::FormatDateTime("c", -1e9).empty());
    }

    void formatSpecifiers_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        double sample = Sample();
        double date = vcl::EncodeDate(2026, 3, 5);
        // Doubled letters pad with a zero and single ones don't, as this row and the next show.
        // Minutes are n, since m normally means the month.
        QTest::newRow("numbers") << "yyyy-mm-dd hh:nn:ss.zzz" << sample
                                 << "2026-03-05 14:07:09.045";
        QTest::newRow("short numbers") << "d/m/yy h:n:s z" << sample << "5/3/26 14:7:9 45";
        QTest::newRow("upper case letters") << "YYYY-MM-DD HH:NN" << sample << "2026-03-05 14:07";
        QTest::newRow("day names") << "ddd dddd" << sample << "Thu Thursday";
        QTest::newRow("month names") << "mmm mmmm" << sample << "Mar March";
        // Here m follows an hour and so gives the minutes, 07; as a month it would be 03.
        QTest::newRow("m after h is minutes") << "h:mm" << sample << "14:07";
        // The literal between hour and m doesn't break that link.
        QTest::newRow("m after a literal after h") << "hh 'h' mm" << sample << "14 h 07";
        QTest::newRow("am/pm") << "h:mm am/pm" << sample << "2:07 pm";
        QTest::newRow("AM/PM") << "h:mm AM/PM" << sample << "2:07 PM";
        // The marker stands after the hour and still turns 14 into 02, so the hour can't be
        // written without knowing whether a marker comes later.
        QTest::newRow("a/p") << "hh:nn a/p" << sample << "02:07 p";
        QTest::newRow("ampm") << "h ampm" << sample << "2 PM";
        // On the 12-hour clock hour 0 is written as 12 AM and hour 12 as 12 PM; taking the hour
        // modulo 12 alone would print 0 for both.
        QTest::newRow("midnight 12-hour")
            << "h:nn ampm" << date + vcl::EncodeTime(0, 30, 0, 0) << "12:30 AM";
        QTest::newRow("noon 12-hour") << "h:nn ampm" << date + 0.5 << "12:00 PM";
        QTest::newRow("24-hour without marker")
            << "h" << date + vcl::EncodeTime(0, 30, 0, 0) << "0";
        // Single and double quotes both enclose literal text, and the quotes themselves are
        // dropped.
        QTest::newRow("quoted") << "'Date: 'yyyy \"at\" h" << sample << "Date: 2026 at 14";
        QTest::newRow("quoted specifiers stay") << "'dd mm'" << sample << "dd mm";
        QTest::newRow("separators") << "d/m:y" << sample << "5/3:26";
        // Uses the locale's short-date format, which init() has set to "M/d/yy" by the time the
        // row runs.
        QTest::newRow("short date") << "ddddd" << sample << "3/5/26";
        QTest::newRow("long date") << "dddddd" << sample << "Thursday, March 05, 2026";
        QTest::newRow("short time") << "t" << sample << "2:07 PM";
        QTest::newRow("long time") << "tt" << sample << "2:07:09 PM";
        QTest::newRow("c") << "c" << sample << "3/5/26 2:07:09 PM";
        // The general format leaves the time out when it is exactly midnight.
        QTest::newRow("c at midnight") << "c" << date << "3/5/26";
        QTest::newRow("empty is c") << "" << sample << "3/5/26 2:07:09 PM";
        QTest::newRow("other characters") << "[yyyy]#" << sample << "[2026]#";
    }

    void formatSpecifiers() {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(Text(vcl::FormatDateTime(format.toStdString(), value)), expected);
    }

    // Trail bytes of double-byte characters are never read as specifiers
    // (the second byte of the "year" kanji is 'N').
    void doubleByteFormat() {
        // Whether a character takes two bytes depends on the system's code page, so elsewhere
        // there is nothing to test.
        if (!win::IsDBCSCodePage()) {
            QSKIP("double-byte code page case");
        }
        std::string format = "yyyy" + win::AnsiFromUtf8("\u5E74") + "m" +
                             win::AnsiFromUtf8("\u6708") + "d" + win::AnsiFromUtf8("\u65E5");
        // Makes sure the case is a real one: "yyyy" fills bytes 0 to 3, the lead byte is 4 and the
        // trail byte is 5. Read as a specifier, that 'N' would insert the minutes and tear the
        // character apart.
        QCOMPARE(format[5], 'N');
        QCOMPARE(Text(vcl::FormatDateTime(format, Sample())), QString("2026\u5E743\u67085\u65E5"));
    }

    // The texts follow the short-date format as it is now, also after it
    // has been rewritten.
    void dateToStrFollowsTheLocale() {
        double sample = Sample();
        QCOMPARE(Text(vcl::DateToStr(sample)), QString("3/5/26"));
        // Changed between two calls on the same value, so a format kept from the first call would
        // show up at once.
        SetShortDate("M/d/yyyy");
        QCOMPARE(Text(vcl::DateToStr(sample)), QString("3/5/2026"));
        QCOMPARE(Text(vcl::DateTimeToStr(sample)), QString("3/5/2026 2:07:09 PM"));
        SetShortDate("dd.MM.yyyy");
        QCOMPARE(Text(vcl::DateToStr(sample)), QString("05.03.2026"));
        // The time text doesn't depend on the short-date format.
        QCOMPARE(Text(vcl::TimeToStr(sample)), QString("2:07:09 PM"));
        QCOMPARE(vcl::ShortDateFormat(), std::string("dd.MM.yyyy"));
    }

    // A format that names itself ends instead of recursing for ever.
    void selfReferentialFormatEnds() {
        // "ddddd" stands for the short date and "c" for short date and time, so expanding this
        // format leads back to itself.
        SetShortDate("ddddd/c");
        std::string text = vcl::DateTimeToStr(Sample());
        // The exact text doesn't matter, only that the call returns and the expansion stays small.
        QVERIFY(text.size() < 200);
    }

    void parse_data() {
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");

        double sample = Sample();
        double date = vcl::EncodeDate(2026, 3, 5);
        // The time without its 45 ms, for the texts that give only whole seconds.
        double withSeconds = date + vcl::EncodeTime(14, 7, 9, 0);
        QTest::newRow("date and time") << "M/d/yyyy"
                                       << "3/5/2026 2:07:09 PM" << true << withSeconds;
        QTest::newRow("milliseconds") << "M/d/yyyy"
                                      << "3/5/2026 14:07:09.045" << true << sample;
        QTest::newRow("two blanks between") << "M/d/yyyy"
                                            << " 3/5/2026  14:07:09 " << true << withSeconds;
        // A two-digit year in the format still accepts four digits in the text.
        QTest::newRow("date only") << "M/d/yy"
                                   << "3/5/2026" << true << date;
        // The format decides the order of the fields: "05.03" is 5 March here, while a month-first
        // format would make it 3 May.
        QTest::newRow("day first") << "dd.MM.yyyy"
                                   << "05.03.2026" << true << date;
        QTest::newRow("year first") << "yyyy-MM-dd"
                                    << "2026-03-05 12:00" << true << date + 0.5;
        // Twelve AM is hour 0, so the value is the bare date.
        QTest::newRow("12 AM") << "M/d/yyyy"
                               << "3/5/2026 12:00 AM" << true << date;
        // Without a date the result is only the fraction: six hours are 0.25.
        QTest::newRow("time only") << "M/d/yy"
                                   << "06:00" << true << 0.25;
        QTest::newRow("bad day") << "M/d/yyyy"
                                 << "2/30/2026" << false << 0.0;
        QTest::newRow("bad month") << "M/d/yyyy"
                                   << "13/1/2026" << false << 0.0;
        QTest::newRow("bad hour") << "M/d/yyyy"
                                  << "3/5/2026 25:00" << false << 0.0;
        // With a marker the hour must fit the 12-hour clock, though 13:00 alone would be a valid
        // time.
        QTest::newRow("13 PM") << "M/d/yyyy"
                               << "3/5/2026 13:00 PM" << false << 0.0;
        QTest::newRow("trailing text") << "M/d/yyyy"
                                       << "3/5/2026 x" << false << 0.0;
        QTest::newRow("empty") << "M/d/yyyy"
                               << "" << false << 0.0;
        QTest::newRow("words") << "M/d/yyyy"
                               << "yesterday" << false << 0.0;
    }

    void parse() {
        QFETCH(QString, shortDate);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // Set here and not in the data function, because init() runs before each row and would
        // overwrite it.
        SetShortDate(shortDate.toLatin1().constData());
        vcl::TDateTime parsed = -1;
        QCOMPARE(vcl::TryStrToDateTime(text.toStdString(), parsed), valid);
        if (valid) {
            // The tolerance of 1e-9 day is under a tenth of a millisecond, so it absorbs rounding
            // but would not hide a lost millisecond.
            QVERIFY2(std::fabs(parsed - value) < 1e-9, qPrintable(QString::number(parsed, 'f', 9)));
            return;
        }
        // Invalid texts go through the raising variant as well, whose message must quote the input
        // unchanged.
        try {
            vcl::StrToDateTime(text.toStdString());
            QFAIL("no exception");
        } catch (const vcl::EConvertError& e) {
            QCOMPARE(QString::fromStdString(e.Message()),
                     QString("'%1' is not a valid date and time").arg(text));
        }
    }

    // Two-digit years lie within 50 years of the current year.
    void twoDigitYears() {
        int thisYear = QDate::currentDate().year();
        vcl::TDateTime value = 0;
        // The year is padded to two digits, so 2005 would be written as "05" and not as "5".
        QVERIFY(vcl::TryStrToDate(
            QString("1/1/%1").arg(thisYear % 100, 2, 10, QChar('0')).toStdString(), value));
        int y = 0, m = 0, d = 0;
        vcl::DecodeDate(value, y, m, d);
        QCOMPARE(y, thisYear);
        // Sixty years ahead lies outside the window, so the same two digits must mean a century
        // earlier. In 2026 the text ends in "86", which is read as 1986, that is 2026 - 40.
        QVERIFY(vcl::TryStrToDate(
            QString("1/1/%1").arg((thisYear + 60) % 100, 2, 10, QChar('0')).toStdString(), value));
        vcl::DecodeDate(value, y, m, d);
        QCOMPARE(y, thisYear - 40);
    }

    void nowIsToday() {
        vcl::TDateTime before = vcl::Now();
        QDate today = QDate::currentDate();
        vcl::TDateTime date = vcl::Date();
        // A date alone has no fraction.
        QCOMPARE(date, std::trunc(date));
        QVERIFY(std::fabs(vcl::Now() - before) < 1.0);
        int y = 0, m = 0, d = 0;
        vcl::DecodeDate(date, y, m, d);
        // Midnight may pass between the two clock readings, so the dates are not required to be
        // equal.
        QVERIFY(QDate(y, m, d).daysTo(today) <= 1);
        // A time alone is a pure fraction of a day: zero at midnight, and never a full 1.
        QVERIFY(vcl::Time() >= 0 && vcl::Time() < 1);
    }
};

// No widgets are used, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestDateTime)
#include "test_datetime.moc"
