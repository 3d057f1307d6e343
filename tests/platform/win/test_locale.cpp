// The short-date setting, kept in the registry hive.

#include "win/locale.h"
#include "win/registry.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <string>

using namespace win;

class TestLocale : public QObject {
    Q_OBJECT

private slots:
    // A fresh folder for every test keeps a format stored by one test from showing up as the
    // default in the next.
    void init() {
        FHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", FHome->path().toLocal8Bit());
    }

    void defaultFormat() {
        char buffer[25];
        // The result counts the terminating NUL: six characters of M/d/yy plus one give 7. With a
        // size of 0 the same number comes back and no buffer is needed.
        QCOMPARE(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, buffer, 25), 7);
        QCOMPARE(std::string(buffer), std::string("M/d/yy"));
        QCOMPARE(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 7);
    }

    void setFormatIsReadBackByBothLocales() {
        QCOMPARE(SetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, "dd.MM.yyyy"), 1);
        char buffer[25];
        // Written through the system locale and read through the user locale, so both share one
        // setting. Ten characters and the NUL make 11.
        QCOMPARE(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 25), 11);
        QCOMPARE(std::string(buffer), std::string("dd.MM.yyyy"));
        // Stored in the hive, where the user's settings live.
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", &key),
                 ERROR_SUCCESS);
        DWORD type = 0;
        DWORD size = 0;
        // A null data pointer asks for type and size only.
        QCOMPARE(RegQueryValueExA(key, "sShortDate", &type, nullptr, &size), ERROR_SUCCESS);
        QCOMPARE(type, REG_SZ);
        RegCloseKey(key);
    }

    void tooSmallBufferFails() {
        // The format has 21 characters and needs 22 with its NUL. A buffer of 21 therefore fails
        // with 0 instead of getting a shortened text, and 22 is just enough.
        SetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, "dddd, MMMM d, yyyy gg"); // 21
        char buffer[25];
        std::memset(buffer, 'x', sizeof buffer);
        QCOMPARE(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, buffer, 21), 0);
        QCOMPARE(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, buffer, 22), 22);
    }

    void unknownLocaleOrItemFails() {
        char buffer[25];
        // One argument is wrong at a time, so each failure can be laid to the locale or to the
        // item alone.
        QCOMPARE(GetLocaleInfoA(0x0409, LOCALE_SSHORTDATE, buffer, 25), 0);
        QCOMPARE(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, 0x20, buffer, 25), 0);
        QCOMPARE(SetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, 0x20, "x"), 0);
    }

    void unwritableHiveFailsTheSet() {
        // Nothing can be created below a device file, so the hive cannot be written, and the set
        // must report 0.
        qputenv("XDG_CONFIG_HOME", "/dev/null/config");
        QCOMPARE(SetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, "M/d/yyyy"), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> FHome;
};

QTEST_GUILESS_MAIN(TestLocale)
#include "test_locale.moc"
