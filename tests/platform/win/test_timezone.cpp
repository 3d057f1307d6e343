// Time-zone information from the system's zone database.

#include "win/timezone.h"

#include <QTest>

using namespace win;

class TestTimeZone : public QObject {
    Q_OBJECT

private slots:
    void zoneAtMoment_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("result");
        // Biases are minutes to add to local time to get UTC, so zones east of Greenwich are
        // negative. The result is 0 for no daylight time, 1 for standard and 2 for daylight time.
        QTest::addColumn<int>("bias");
        QTest::addColumn<int>("daylightBias");
        const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc());
        const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0), QTimeZone::utc());
        QTest::newRow("Berlin winter") << QByteArray("Europe/Berlin") << winter << 1 << -60 << -60;
        // Bias stays at the standard offset in summer. The daylight part is added to it: -60 + -60
        // = -120, which is UTC+2.
        QTest::newRow("Berlin summer") << QByteArray("Europe/Berlin") << summer << 2 << -60 << -60;
        QTest::newRow("New York winter")
            << QByteArray("America/New_York") << winter << 1 << 300 << -60;
        // January is summer in Sydney, so the result is 2 at the same moment that gives 1 for
        // Berlin.
        QTest::newRow("Sydney in January")
            << QByteArray("Australia/Sydney") << winter << 2 << -600 << -60;
        QTest::newRow("Kolkata, no daylight time")
            << QByteArray("Asia/Kolkata") << summer << 0 << -330 << 0;
        QTest::newRow("UTC") << QByteArray("UTC") << summer << 0 << 0 << 0;
    }

    void zoneAtMoment() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, at);
        QFETCH(int, result);
        QFETCH(int, bias);
        QFETCH(int, daylightBias);
        const QTimeZone tz(zone);
        QVERIFY2(tz.isValid(), zone.constData());
        TIME_ZONE_INFORMATION info;
        QCOMPARE(int(TimeZoneInformationAt(tz, at, &info)), result);
        QCOMPARE(int(info.Bias), bias);
        QCOMPARE(int(info.StandardBias), 0);
        QCOMPARE(int(info.DaylightBias), daylightBias);
        QVERIFY(info.StandardName[0] != 0);
        // The last element must be zero, so even a long zone name ends inside the array.
        QCOMPARE(info.StandardName[31], char16_t(0));
    }

    void nextChangesAreGiven() {
        TIME_ZONE_INFORMATION info;
        TimeZoneInformationAt(QTimeZone("Europe/Berlin"),
                              QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc()), &info);
        // Seen from January, both changes of 2024 lie ahead: 31 March and 27 October. wDay is the
        // day of the month here, not a week number.
        QCOMPARE(int(info.DaylightDate.wMonth), 3);
        QCOMPARE(int(info.DaylightDate.wDay), 31);
        QCOMPARE(int(info.StandardDate.wMonth), 10);
        QCOMPARE(int(info.StandardDate.wDay), 27);
    }

    void systemZoneFollowsTZ() {
        const QByteArray tz = qgetenv("TZ");
        TIME_ZONE_INFORMATION info;
        const DWORD result = GetTimeZoneInformation(&info);
        // Rules out TIME_ZONE_ID_INVALID, which is the largest DWORD. For other values of TZ this
        // is the only check on the result.
        QVERIFY(result <= TIME_ZONE_ID_DAYLIGHT);
        // 300 holds all year, since Bias leaves out the daylight hour.
        if (tz == "America/New_York")
            QCOMPARE(int(info.Bias), 300);
        else if (tz == "Asia/Kolkata") {
            QCOMPARE(int(info.Bias), -330);
            QCOMPARE(result, TIME_ZONE_ID_UNKNOWN);
        }
        QCOMPARE(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
    }
};

QTEST_GUILESS_MAIN(TestTimeZone)
#include "test_timezone.moc"
