// Library initialisation: the host's values, the text module, the short-date fix-up.

#include "host/libinit.h"
#include "host/texts.h"
#include "tests/support/hivefile.h"
#include "vcl/application.h"
#include "win/codepage.h"
#include "win/locale.h"
#include "win/registry.h"
#include "win/resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/stat.h>

namespace {

// The tests use only the address of this function, to see that InitLibrary stored the pointer it
// was given.
std::int32_t Profile(const char*, const char*, const char*, const char*, const char*, TUsageInfo*,
                     std::int32_t, std::int32_t*, std::int32_t*) {
    return 0;
}

std::int32_t Summary(const char*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                     std::int32_t, std::int32_t*, std::int32_t*) {
    return 0;
}

// The zeroed buffer makes a failed read come back as an empty string. Its 64 bytes also hold the
// longest format stored here, 25 characters, which would not fit the 25 bytes used for widening.
std::string ShortDate() {
    char buffer[64] = {};
    win::GetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE, buffer, sizeof buffer);
    return buffer;
}

// Each write replaces the hive file, so a new inode means it was written.
ino_t HiveInode() {
    struct stat info {};
    // A missing file counts as inode 0, so the first write on a fresh home shows as a change too.
    if (stat(win::RegHiveFilePath().c_str(), &info) != 0)
        return 0;
    return info.st_ino;
}

} // namespace

class TestLibInit : public QObject {
    Q_OBJECT

private slots:
    // Gives every test, and every data row, an empty hive in its own folder. The library's module,
    // callbacks and title are globals that this does not reset; they carry over from one test to
    // the next, which is why the slots' order matters.
    void init() {
        FHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", FHome->path().toLocal8Bit());
    }

    // Runs first: nothing has called InitLibrary yet.
    void beforeInitTextsAreEmpty() {
        // Until InitLibrary names another module, texts are looked up in the library's own, which
        // has no 33024; the result is an empty string and no error.
        QCOMPARE(kls::TextModule, kls::LibraryModule());
        QCOMPARE(kls::LoadText(33024), std::string());
        QVERIFY(kls::UsageProfileProc == nullptr);
    }

    void initLibraryAsTheConsoleCallsIt() {
        const win::HMODULE module = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
        QVERIFY(module >= 32);
        // The result 1 reports that the short date was written; the checks below go through the
        // other arguments one by one.
        QCOMPARE(InitLibrary(Profile, Summary, module, "Licence audit"), 1);
        QVERIFY(kls::UsageProfileProc == &Profile);
        QVERIFY(kls::UsageSummaryProc == &Summary);
        QCOMPARE(kls::TextModule, module);
        QCOMPARE(vcl::Application()->Title(), std::string("Licence audit"));
        QCOMPARE(kls::LoadText(33024), std::string("KLS Reporting Tool"));
        QCOMPARE(kls::LoadText(28682), std::string()); // a number the module lacks
        // Nothing was stored in this fresh hive, so the locale's default format comes out here
        // with a four-digit year.
        QCOMPARE(ShortDate(), std::string("M/d/yyyy"));
    }

    void emptyTitleKeepsTheTitle() {
        vcl::Application()->SetTitle("Before");
        // Passing the current module back in leaves the texts as they are, so the empty title is
        // the only thing under test.
        InitLibrary(Profile, Summary, kls::TextModule, "");
        QCOMPARE(vcl::Application()->Title(), std::string("Before"));
    }

    // A second call replaces everything the first one set: the module, the title and also the
    // callbacks, which null pointers clear instead of leaving the old ones in force.
    void secondCallSwitchesTheModule() {
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("strings"));
        QFile table(folder.filePath(QStringLiteral("strings/t.rc")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("STRINGTABLE { 33024, \"Another title\" }\n");
        // Closing flushes the buffered text, so the table is complete on disk before its folder is
        // registered as a module.
        table.close();
        const win::HMODULE first = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
        InitLibrary(Profile, Summary, first, "A");
        QCOMPARE(kls::LoadText(33024), std::string("KLS Reporting Tool"));
        InitLibrary(nullptr, nullptr, win::RegisterResourceModule(folder.path()), "B");
        QCOMPARE(kls::LoadText(33024), std::string("Another title"));
        QVERIFY(kls::UsageProfileProc == nullptr);
        QCOMPARE(vcl::Application()->Title(), std::string("B"));
    }

    // The column "fits" is the function's result. It is true also when there is nothing to widen,
    // and false only when the widened text would not fit, in which case the buffer must stay as it
    // was.
    void widenYearFormat_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("fits");
        QTest::newRow("M/d/yy") << QByteArray("M/d/yy") << QByteArray("M/d/yyyy") << true;
        QTest::newRow("dd.MM.yy") << QByteArray("dd.MM.yy") << QByteArray("dd.MM.yyyy") << true;
        QTest::newRow("yy/MM/dd") << QByteArray("yy/MM/dd") << QByteArray("yyyy/MM/dd") << true;
        QTest::newRow("four digits")
            << QByteArray("dd/MM/yyyy") << QByteArray("dd/MM/yyyy") << true;
        QTest::newRow("no year") << QByteArray("dd/MM") << QByteArray("dd/MM") << true;
        QTest::newRow("one y") << QByteArray("d/M/y") << QByteArray("d/M/y") << true;
        QTest::newRow("only the first") << QByteArray("yy yy") << QByteArray("yyyy yy") << true;
        // 22 characters grow by two to 24 and take the terminator as the 25th byte, just filling
        // the buffer. The next row starts one character longer and would need 26 bytes.
        QTest::newRow("widened fills 24") << QByteArray("dddd, dd MMMM yy gg ss")
                                          << QByteArray("dddd, dd MMMM yyyy gg ss") << true;
        QTest::newRow("widened would need 26") << QByteArray("dddd, dd MMMM yy gg sss")
                                               << QByteArray("dddd, dd MMMM yy gg sss") << false;
        // These rows hold only under code page 932, where 0x82 is a lead byte. A scan by single
        // bytes would take the trail byte 0x79 and the y after it for "yy" and split the
        // character.
        if (win::GetACP() == 932) {
            // 0x82 0x79 is one character: its trail byte is no 'y'.
            QTest::newRow("trail byte 0x79")
                << QByteArray("\x82\x79y/MM") << QByteArray("\x82\x79y/MM") << true;
            QTest::newRow("trail byte then yy")
                << QByteArray("\x82\x79yy/MM") << QByteArray("\x82\x79yyyy/MM") << true;
        }
    }

    void widenYearFormat() {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, expected);
        QFETCH(bool, fits);
        char buffer[25] = {};
        // Copies no terminator; the zeroed buffer supplies it, so a row's input may have at most
        // 24 bytes.
        std::memcpy(buffer, format.constData(), static_cast<std::size_t>(format.size()));
        QCOMPARE(kls::WidenYearFormat(buffer, 25), fits);
        QCOMPARE(QByteArray(buffer), expected);
    }

    // With no terminator within the given size, the function must refuse without reading or
    // writing past the fourth byte, even though "yy" stands right at the start.
    void unterminatedFormatIsLeftAlone() {
        char buffer[4] = {'y', 'y', 'y', 'y'};
        QVERIFY(!kls::WidenYearFormat(buffer, 4));
        QCOMPARE(QByteArray(buffer, 4), QByteArray("yyyy"));
    }

    // "written" says whether the format is stored again, not whether it changed: "dd/MM/yyyy"
    // comes out the same and is still written. A format that cannot be read or widened within the
    // limit leaves the hive untouched.
    void fixShortDateFormat_data() {
        QTest::addColumn<QByteArray>("stored"); // empty: nothing stored
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("written");
        QTest::newRow("default") << QByteArray() << QByteArray("M/d/yyyy") << true;
        QTest::newRow("dd.MM.yy") << QByteArray("dd.MM.yy") << QByteArray("dd.MM.yyyy") << true;
        QTest::newRow("four digits, written all the same")
            << QByteArray("dd/MM/yyyy") << QByteArray("dd/MM/yyyy") << true;
        QTest::newRow("no year, written all the same")
            << QByteArray("dd/MM") << QByteArray("dd/MM") << true;
        // 25 characters and a terminator need 26 bytes, so reading already fails. The next row has
        // 23 characters and can be read, but would have 25 once widened.
        QTest::newRow("too long to read") << QByteArray("dddd, dd MMMM yyyy gg sss")
                                          << QByteArray("dddd, dd MMMM yyyy gg sss") << false;
        QTest::newRow("too long once widened") << QByteArray("dddd, dd MMMM yy gg sss")
                                               << QByteArray("dddd, dd MMMM yy gg sss") << false;
    }

    void fixShortDateFormat() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, after);
        QFETCH(bool, written);
        if (!stored.isEmpty())
            QVERIFY(win::SetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE,
                                        stored.constData()));
        // Taken after the format is stored, since storing it replaces the file as well; only a
        // write by the fix-up may change the inode from here on.
        const ino_t before = HiveInode();
        QCOMPARE(kls::FixShortDateFormat(), written);
        QCOMPARE(ShortDate(), after.toStdString());
        QCOMPARE(HiveInode() != before, written);
    }

    void failedWriteGivesZero() {
        // /dev/null is not a directory, so no folder can be created below it and the hive cannot
        // be saved, whatever rights the test runs with.
        qputenv("XDG_CONFIG_HOME", "/dev/null/config");
        QCOMPARE(InitLibrary(Profile, Summary, kls::TextModule, "T"), 0);
        // secondCallSwitchesTheModule left this pointer null, and no slot between calls
        // InitLibrary, so it was set by the very call that returned 0.
        QVERIFY(kls::UsageProfileProc == &Profile); // the values stay in force
    }

    // The start that finds the settings file damaged sets it aside, whole,
    // and widens the short date in the new file all the same.
    void damagedHiveIsSetAsideAndTheDateWidened() {
        const QByteArray damaged = "not a hive\n\"sShortDate\"=\"dd.MM.yy\"\n";
        testsupport::WriteHive(damaged);
        QCOMPARE(InitLibrary(Profile, Summary, kls::TextModule, "T"), 1);
        // Nothing is salvaged from the damaged text: its "dd.MM.yy" is ignored, and the default
        // format is the one widened.
        QCOMPARE(ShortDate(), std::string("M/d/yyyy"));
        QVERIFY(testsupport::ReadHive().contains("\"sShortDate\"=\"M/d/yyyy\"\n"));
        const QStringList aside = testsupport::SetAsideHives();
        QCOMPARE(aside.size(), 1);
        QFile kept(aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
    }

private:
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder and the
    // hive in it.
    std::unique_ptr<QTemporaryDir> FHome;
};

QTEST_GUILESS_MAIN(TestLibInit)
#include "test_libinit.moc"
