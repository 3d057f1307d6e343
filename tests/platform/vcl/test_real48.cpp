/*
 * Checks the conversion between double and a real of six bytes. One table pairs a value with its
 * bytes and with the double read back, so storing, loading and RoundToReal48 are tested against
 * the same rows. The remaining tests bound the rounding error and require an EConvertError for
 * values that do not fit.
 */
#include "vcl/errors.h"
#include "vcl/real48.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace vcl;

class TestReal48 : public QObject {
    Q_OBJECT

private slots:
    void holdsValuesInItsSixBytes_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("back");
        QTest::newRow("zero") << 0.0 << QByteArray::fromHex("000000000000") << 0.0;
        QTest::newRow("one") << 1.0 << QByteArray::fromHex("810000000000") << 1.0;
        // 50 is 1.5625 * 2^5. One has the exponent byte 0x81, so five more gives 0x86. The leading
        // 1 is not stored, and 0.5625 * 128 = 72 fills the last byte as 0x48. The sign is that
        // byte's top bit, which makes it 0xc8 for -50.
        QTest::newRow("fifty") << 50.0 << QByteArray::fromHex("860000000048") << 50.0;
        QTest::newRow("minus fifty") << -50.0 << QByteArray::fromHex("8600000000c8") << -50.0;
        // 1 + 2^-40 lies half way between two neighbours: to the even one.
        QTest::newRow("half way, down")
            << 1.0 + std::ldexp(1.0, -40) << QByteArray::fromHex("810000000000") << 1.0;
        // The neighbours are 2^-39 apart, here 1 and 2 steps above 1.0; the even one wins.
        QTest::newRow("half way, up")
            << 1.0 + 3 * std::ldexp(1.0, -40) << QByteArray::fromHex("810200000000")
            << 1.0 + std::ldexp(1.0, -38);
        // Just below 2: rounds up into the next exponent.
        QTest::newRow("carry") << std::nextafter(2.0, 0.0) << QByteArray::fromHex("820000000000")
                               << 2.0;
        // 0x81 + 126 = 0xff, the highest the exponent byte can go.
        QTest::newRow("largest exponent")
            << std::ldexp(1.0, 126) << QByteArray::fromHex("ff0000000000") << std::ldexp(1.0, 126);
        // Too small a value becomes zero without an error, unlike one that is too large.
        QTest::newRow("too small") << 1e-300 << QByteArray::fromHex("000000000000") << 0.0;
    }
    void holdsValuesInItsSixBytes() {
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        QFETCH(double, back);
        const TReal48 r(value);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.Bytes().data()), 6).toHex(),
                 bytes.toHex());
        QCOMPARE(double(r), back);
        QCOMPARE(RoundToReal48(value), back);
    }

    void keepsTwelveDigits() {
        for (double v : {100.0 / 3.0, 200.0 / 3.0, 12.5, 99.99999}) {
            const double r = RoundToReal48(v);
            // The allowed error is one step of the 39-bit fraction, relative to the value.
            QVERIFY(std::fabs(r - v) <= std::ldexp(std::fabs(v), -39));
            QCOMPARE(RoundToReal48(r), r); // a 6-byte real converts back unchanged
        }
    }

    void refusesWhatItCannotHold_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("too large") << 1e300;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }
    void refusesWhatItCannotHold() {
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(EConvertError, TReal48{value});
    }
};

QTEST_GUILESS_MAIN(TestReal48)
#include "test_real48.moc"
