// The registry hive and the class library's accessor on top of it.

#include "tests/support/filesizelimit.h"
#include "tests/support/hivefile.h"
#include "tests/support/smalldisk.h"
#include "vcl/registry.h"
#include "win/codepage.h"
#include "win/registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace win;
using testsupport::HiveFile;
using testsupport::ReadHive;
using testsupport::SetAsideHives;
using testsupport::WriteHive;

namespace {

// A string value as the hive returns it: with its NUL.
QByteArray Sz(const char* text) {
    // The length is given explicitly so that the NUL counts as data: an empty text becomes one
    // byte, not none.
    return QByteArray(text, qsizetype(std::strlen(text) + 1));
}

// A failure is only logged here; the caller notices it by a key of 0 or by the next call on that
// key.
HKEY Create(const char* path) {
    HKEY key = 0;
    const LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path, &key);
    if (rc != ERROR_SUCCESS)
        qWarning("create %s: %s", path, RegLastErrorText().c_str());
    return key;
}

struct Raw {
    DWORD type = REG_NONE;
    QByteArray data;
};

// Asks twice: first with no buffer for the size, then for the data. A failure of either call gives
// nullopt, so a missing value and a bad handle look the same to the caller.
std::optional<Raw> Query(HKEY key, const char* name) {
    Raw raw;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, &raw.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    raw.data.resize(size);
    if (RegQueryValueExA(key, name, &raw.type, reinterpret_cast<BYTE*>(raw.data.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return raw;
}

// The whole lock file locked as another process would lock it, in the
// middle of its change.
class LockHolder {
public:
    // O_CREAT makes the lock file but not its folder, so a registry call must have created the
    // folder before. If the open fails, the descriptor is -1 and Take returns false. O_CLOEXEC
    // keeps the descriptor out of the programs the tests start, which would otherwise hold the
    // lock open too.
    LockHolder()
        : FFd(::open(QFile::encodeName(HiveFile() + ".lock").constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {}
    ~LockHolder() {
        if (FFd >= 0)
            ::close(FFd);
    }
    // A copy would close the same descriptor a second time.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // False when some other holds any part of the file.
    bool Take() { return Set(F_WRLCK); }
    void Release() { Set(F_UNLCK); }
    // The kernel's lock list names files by inode, so this number finds the lock file there. It is
    // 0 when the file could not be opened.
    ino_t Inode() const {
        struct stat info {};
        return ::fstat(FFd, &info) == 0 ? info.st_ino : 0;
    }

private:
    // The lock belongs to the open file description and not to the process. That lets it stand
    // against the registry code although both run in this one process. F_OFD_SETLK does not wait:
    // a conflict shows at once as false.
    bool Set(short type) {
        // The zeroed fields matter: start 0 and length 0 cover the file to its end however far it
        // grows, and this kind of lock requires a process id of 0.
        struct flock request {};
        request.l_type = type;
        request.l_whence = SEEK_SET;
        return FFd >= 0 && ::fcntl(FFd, F_OFD_SETLK, &request) == 0;
    }
    int FFd;
};

// True when the kernel lists a request waiting for a lock on the file of
// `inode` (a line "N: -> ... MAJOR:MINOR:INODE START END").
bool QueuedForLock(ino_t inode) {
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // The colon in front makes the whole inode number match: for inode 123, a field ending in
    // 01:123 fits and one ending in 01:9123 does not.
    const QByteArray file = ':' + QByteArray::number(qulonglong(inode));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // Runs of spaces are collapsed first, so the arrow of a waiting request is reliably the
        // second field, after the number.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 1 && fields[1] == "->" &&
            std::any_of(fields.begin(), fields.end(),
                        [&](const QByteArray& field) { return field.endsWith(file); }))
            return true;
    }
    return false;
}

} // namespace

// The tests look at the hive from several sides: through the registry calls, through the bytes of
// the file, through the class library's accessor and through writers in other processes. The
// registry calls take no path; they find the hive through XDG_CONFIG_HOME, so changing that
// variable is enough to move a test to another hive.
class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Every test starts from its own empty configuration folder.
        FHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", FHome->path().toLocal8Bit());
    }

    void valuesRoundTripThroughTheFile_data() {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("line");
        // The bytes passed in follow the machine's order, cd ab 34 12 on a little-endian one,
        // while the file shows the number itself as 1234abcd.
        const DWORD n = 0x1234abcd;
        QTest::newRow("dword") << uint(REG_DWORD)
                               << QByteArray(reinterpret_cast<const char*>(&n), 4)
                               << QByteArray("\"v\"=dword:1234abcd");
        QTest::newRow("string with escapes") << uint(REG_SZ) << Sz("C:\\dir \"quoted\"")
                                             << QByteArray("\"v\"=\"C:\\\\dir \\\"quoted\\\"\"");
        QTest::newRow("empty string") << uint(REG_SZ) << Sz("") << QByteArray("\"v\"=\"\"");
        // The file is read line by line, so a line break inside quotes would cut the value in two.
        // Such a string is written as bytes instead, with its type 1 in brackets and its NUL as
        // the last 00.
        QTest::newRow("string with a line break")
            << uint(REG_SZ) << Sz("a\nb") << QByteArray("\"v\"=hex(1):61,0a,62,00");
        QTest::newRow("expand string") << uint(REG_EXPAND_SZ) << Sz("%HOME%/x")
                                       << QByteArray("\"v\"=hex(2):25,48,4f,4d,45,25,2f,78,00");
        // The length is given because the first byte is 0, where a plain C string would already
        // end.
        QTest::newRow("binary") << uint(REG_BINARY) << QByteArray("\x00\xff\x10", 3)
                                << QByteArray("\"v\"=hex:00,ff,10");
        QTest::newRow("empty binary")
            << uint(REG_BINARY) << QByteArray() << QByteArray("\"v\"=hex:");
        // A type without a form of its own keeps its number in hexadecimal: 11 becomes b.
        QTest::newRow("other type")
            << 11u << QByteArray("\x01\x02", 2) << QByteArray("\"v\"=hex(b):01,02");
    }

    void valuesRoundTripThroughTheFile() {
        QFETCH(uint, type);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, line);
        HKEY key = Create("Software\\Test");
        QVERIFY(key != 0);
        QCOMPARE(RegSetValueExA(key, "v", type, reinterpret_cast<const BYTE*>(data.constData()),
                                DWORD(data.size())),
                 ERROR_SUCCESS);
        RegCloseKey(key);
        // Read straight after the set, with no flush in between: a successful set has already
        // reached the file.
        const QByteArray file = ReadHive();
        QVERIFY2(file.startsWith("REGEDIT4\n"), file.constData());
        // Key line and value line are compared as one piece, so the value must stand directly
        // under its key.
        const QByteArray expected =
            QByteArray("[HKEY_CURRENT_USER\\Software\\Test]\n") + line + '\n';
        QVERIFY2(file.contains(expected), file.constData());

        // Another folder is another hive; coming back reads the file again.
        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        QTemporaryDir other;
        qputenv("XDG_CONFIG_HOME", other.path().toLocal8Bit());
        // If the hive stayed in memory without regard to its folder, the key would be found here.
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", &key), ERROR_FILE_NOT_FOUND);
        qputenv("XDG_CONFIG_HOME", home);

        // Key and value are asked for in other letter case than they were written, as names
        // compare without regard to case.
        QVERIFY(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\TEST", &key) == ERROR_SUCCESS);
        const auto raw = Query(key, "V");
        QVERIFY(raw);
        QCOMPARE(raw->type, DWORD(type));
        QCOMPARE(raw->data, data);
        RegCloseKey(key);
    }

    void hiveFileWrittenByHandIsRead() {
        // The text has what an editor may leave behind: a byte order mark, CRLF line ends, blank
        // and comment lines, and a hex value continued on the next line after a backslash.
        WriteHive("\xEF\xBB\xBFREGEDIT4\r\n\r\n; a comment\r\n"
                  "[HKEY_CURRENT_USER\\Control Panel\\International]\r\n"
                  "\"sShortDate\"=\"dd.MM.yyyy\"\r\n"
                  "@=\"default\"\r\n"
                  "\"Blob\"=hex:01,02,\\\r\n  03\r\n"
                  "\"Caf\xC3\xA9\"=\"cr\xC3\xA8me\"\r\n");
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", &key),
                 ERROR_SUCCESS);
        QCOMPARE(Query(key, "sShortDate")->data, Sz("dd.MM.yyyy"));
        // The empty name stands for the default value, written as @ in the file.
        QCOMPARE(Query(key, "")->data, Sz("default"));
        QCOMPARE(Query(key, "Blob")->data, QByteArray("\x01\x02\x03", 3));
        // UTF-8 in the file, the ANSI code page at the interface.
        const auto accented = Query(key, AnsiFromUtf8("Caf\xC3\xA9").c_str());
        QVERIFY(accented);
        // The expected text goes through the same conversion, so the check holds under whatever
        // code page the test runs; the literal byte E8 is right for 1252 only.
        QCOMPARE(accented->data, Sz(AnsiFromUtf8("cr\xC3\xA8me").c_str()));
        if (GetACP() == 1252)
            QCOMPARE(accented->data, Sz("cr\xE8me"));
        RegCloseKey(key);
    }

    void missingKeysAndValues() {
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nowhere", &key), ERROR_FILE_NOT_FOUND);
        QCOMPARE(key, HKEY(0));
        // Creating makes the parents too, and an empty key is kept in the file.
        key = Create("Software\\A\\B");
        QVERIFY(key != 0);
        QVERIFY(ReadHive().contains("[HKEY_CURRENT_USER\\Software\\A\\B]\n"));
        HKEY parent = 0;
        // Only A\B was created by name, yet its parent can be opened.
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\A", &parent), ERROR_SUCCESS);
        DWORD size = 0;
        QCOMPARE(RegQueryValueExA(key, "none", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
        RegCloseKey(parent);
        RegCloseKey(key);
        // The same query on the closed key now fails because of the handle, not because of the
        // missing value, so a closed handle is not quietly accepted.
        QCOMPARE(RegQueryValueExA(key, "none", nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    }

    void queryReportsSizeAndShortBuffers() {
        HKEY key = Create("K");
        const char text[] = "hello";
        RegSetValueExA(key, "s", REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
        DWORD size = 0;
        QCOMPARE(RegQueryValueExA(key, "s", nullptr, nullptr, &size), ERROR_SUCCESS);
        QCOMPARE(size, DWORD(6));
        char small[3];
        size = sizeof small;
        // The value needs 6 bytes, five letters and the NUL, and the buffer has 3. The call fails
        // but sets the size to 6, so a caller can retry with enough room.
        QCOMPARE(RegQueryValueExA(key, "s", nullptr, reinterpret_cast<BYTE*>(small), &size),
                 ERROR_MORE_DATA);
        QCOMPARE(size, DWORD(6));
        RegCloseKey(key);
    }

    void writeIsAtomic() {
        HKEY key = Create("K");
        const DWORD one = 1;
        QCOMPARE(RegSetValueExA(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                 ERROR_SUCCESS);
        RegCloseKey(key);
        // Only the hive and its lock file are left in its folder: no temporary file.
        const QStringList files = QDir(QFileInfo(HiveFile()).path()).entryList(QDir::Files);
        QCOMPARE(files, (QStringList{QStringLiteral("registry.reg"),
                                     QStringLiteral("registry.reg.lock")}));
    }

    // A settings file kept elsewhere behind a link (as tools that keep a
    // user's settings in one folder set it up) stays linked.
    void hiveBehindALinkStaysLinked() {
        QTemporaryDir elsewhere;
        const QString kept = elsewhere.filePath(QStringLiteral("registry.reg"));
        // No registry call has run yet in this test, so the folder for the link must be made by
        // hand.
        QVERIFY(QDir().mkpath(QFileInfo(HiveFile()).path()));
        // The target does not exist yet, so the first write has to create it through the link.
        // Renaming a new file over the link's own path would replace the link with a plain file.
        QVERIFY(QFile::link(kept, HiveFile()));
        HKEY key = Create("K");
        const DWORD one = 1;
        QCOMPARE(RegSetValueExA(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                 ERROR_SUCCESS);
        RegCloseKey(key);
        QCOMPARE(QFileInfo(HiveFile()).symLinkTarget(), kept);
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"n\"=dword:00000001\n"));
        // The folder behind the link gets the hive alone: no temporary file stays there, and the
        // lock file is not put there either.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"registry.reg"});
    }

    void failedWriteIsReported() {
        // A configuration folder below a plain file cannot be created, even as root.
        qputenv("XDG_CONFIG_HOME", "/dev/null/config");
        HKEY key = 0;
        // Creating a key writes the file at once, so the failure already shows here and not at the
        // first value.
        QCOMPARE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\X", &key), ERROR_WRITE_FAULT);
        QVERIFY(QString::fromStdString(RegLastErrorText()).contains(QLatin1String("/dev/null")));

        vcl::TRegistry registry;
        // Opening reports failure by its result, while writing raises an exception. The write is
        // tried all the same, to check that its message names the value.
        QVERIFY(!registry.OpenKey("Software\\X", true));
        try {
            registry.WriteInteger("Frame X", 5);
            QFAIL("the write should fail");
        } catch (const vcl::ERegistryException& e) {
            QVERIFY2(e.Message().starts_with("Failed to set data for 'Frame X'"),
                     e.Message().c_str());
        }
    }

    void damagedHiveIsKeptAside_data() {
        // The number is the line on which reading must fail, counted from 1. It has to appear in
        // the notice that the user gets.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\A]\n") << 1;
        QTest::newRow("value before key") << QByteArray("REGEDIT4\n\"a\"=\"b\"\n") << 2;
        QTest::newRow("other root") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n") << 2;
        QTest::newRow("unterminated string")
            << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\n") << 3;
        // Eight valid digits are followed by one more character: the whole rest of the line must
        // fit, not just its beginning.
        QTest::newRow("bad dword")
            << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:12345678x\n") << 3;
        QTest::newRow("bad hex") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:1,zz\n")
                                 << 3;
    }

    void damagedHiveIsKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        WriteHive(content);
        // The call that finds the damage goes on with a new hive.
        HKEY key = 0;
        // The damage does not fail the call. The old file is moved aside and the key is created in
        // an empty hive.
        QCOMPARE(RegCreateKeyExA(HKEY_CURRENT_USER, "A", &key), ERROR_SUCCESS);
        const DWORD one = 1;
        QCOMPARE(RegSetValueExA(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                 ERROR_SUCCESS);
        RegCloseKey(key);
        QVERIFY(ReadHive().contains("[HKEY_CURRENT_USER\\A]\n\"n\"=dword:00000001\n"));

        const QStringList aside = SetAsideHives();
        // Create and set both touched the hive, but only the first of them found damage, so there
        // is one file aside.
        QCOMPARE(aside.size(), 1);
        QFile kept(aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file is kept byte for byte, so its entries can still be recovered by hand.
        QCOMPARE(kept.readAll(), content);
        // Taking the notice also clears it. A later test in this process expects an empty one.
        const QString notice = QString::fromStdString(RegTakeSetAsideNotice());
        QVERIFY2(notice.contains(QStringLiteral("line %1").arg(line)), qPrintable(notice));
        QVERIFY2(notice.contains(aside.first()), qPrintable(notice));
    }

    void changedFileIsReadAgain() {
        HKEY key = Create("K");
        // The file is replaced while the key is open. The handle must stay good and find the value
        // that is only in the new file.
        WriteHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"edited\"=dword:00000007\n");
        const auto raw = Query(key, "edited");
        QVERIFY(raw);
        QCOMPARE(raw->data, QByteArray("\x07\0\0\0", 4));
        RegCloseKey(key);
    }

    void concurrentWritersLoseNothing() {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // The thread number is captured by value, as the loop changes its variable while the
            // threads run. Names do not overlap between threads, so a change written over by
            // another thread shows up as a missing value.
            threads.emplace_back([t] {
                vcl::TRegistry registry;
                registry.OpenKey("Software\\Threads", true);
                for (int i = 0; i < 10; ++i)
                    registry.WriteInteger("t" + std::to_string(t) + "_" + std::to_string(i), i);
            });
        }
        for (auto& thread : threads)
            thread.join();
        vcl::TRegistry registry;
        QVERIFY(registry.OpenKey("Software\\Threads", false));
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < 10; ++i)
                QCOMPARE(registry.ReadInteger("t" + std::to_string(t) + "_" + std::to_string(i)),
                         i);
    }

    void entriesNoCallTouchedKeepTheirBytes() {
        // Hangul: neither 1252 nor 932 can hold it.
        const QByteArray tree =
            "[HKEY_CURRENT_USER\\Software\\Tool\\Misc\\\xED\x95\x9C\xEA\xB5\xAD]\n"
            "\"Catalog Name\"=\"CAT.\xED\x95\x9C\xEA\xB5\xAD\"\n"
            "\"\xED\x95\x9C\"=hex(2):ea,b0,92,00\n";
        // The write below goes to the Window key, while the tree beside it must come back
        // unchanged. Had the whole hive been passed through the code page, the Hangul would be
        // saved as question marks.
        WriteHive(QByteArray("REGEDIT4\n\n") + tree +
                  "\n[HKEY_CURRENT_USER\\Software\\Tool\\Window]\n\"Frame X\"=dword:00000019\n");

        HKEY window = Create("Software\\Tool\\Window");
        const DWORD top = 7;
        QCOMPARE(
            RegSetValueExA(window, "Frame Y", REG_DWORD, reinterpret_cast<const BYTE*>(&top), 4),
            ERROR_SUCCESS);
        RegCloseKey(window);
        QVERIFY2(ReadHive().contains(tree), ReadHive().constData());

        // The name as this code page shows it finds the stored key and value;
        // only the call sees the stand-in characters.
        const std::string shown = AnsiFromUtf8("Software\\Tool\\Misc\\\xED\x95\x9C\xEA\xB5\xAD");
        HKEY misc = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, shown.c_str(), &misc), ERROR_SUCCESS);
        QCOMPARE(Query(misc, "Catalog Name")->data,
                 Sz(AnsiFromUtf8("CAT.\xED\x95\x9C\xEA\xB5\xAD").c_str()));
        const auto expand = Query(misc, AnsiFromUtf8("\xED\x95\x9C").c_str());
        QVERIFY(expand);
        QCOMPARE(expand->type, REG_EXPAND_SZ);
        const DWORD zero = 0;
        QCOMPARE(
            RegSetValueExA(misc, "Scan Tree", REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4),
            ERROR_SUCCESS);
        RegCloseKey(misc);
        const QByteArray file = ReadHive();
        QVERIFY2(file.contains(QByteArray(tree + "\"Scan Tree\"=dword:00000000\n")),
                 file.constData());
        QCOMPARE(file.count("\\Misc\\"), 1);
    }

    void writeThatCannotTakeTheLockFails() {
        HKEY key = Create("K");
        // The setter returns the wait that held before, so it can be put back. 300 ms keeps the
        // test short while the lock is held.
        const auto defaultWait = RegSetLockWait(std::chrono::milliseconds(300));
        QCOMPARE(defaultWait, std::chrono::milliseconds(5000));
        const QByteArray before = ReadHive();
        {
            // The block ends the hold: the destructor closes the descriptor, and the lock goes
            // with it.
            LockHolder other;
            QVERIFY(other.Take());
            const DWORD one = 1;
            QCOMPARE(RegSetValueExA(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                     ERROR_WRITE_FAULT);
        }
        // Put back ahead of the checks that follow, because a failing check leaves the function
        // and later tests would keep the short wait.
        RegSetLockWait(defaultWait);
        // The message says how long this process waited, not how long the
        // other held the lock, which it cannot know.
        const QString error = QString::fromStdString(RegLastErrorText());
        QVERIFY2(error.contains(QLatin1String("registry.reg.lock")), qPrintable(error));
        const auto waited =
            QRegularExpression(QStringLiteral("this process waited (\\d+\\.\\d) seconds"))
                .match(error);
        QVERIFY2(waited.hasMatch(), qPrintable(error));
        // At least the 0.3 seconds set above, and below the default of 5, so the shorter wait was
        // really used.
        QVERIFY2(waited.captured(1).toDouble() >= 0.3 && waited.captured(1).toDouble() < 5,
                 qPrintable(error));
        QCOMPARE(ReadHive(), before);
        // The refused value must be missing from what this process reads as well, not only from
        // the file.
        QVERIFY(!Query(key, "n"));

        const DWORD one = 1;
        QCOMPARE(RegSetValueExA(key, "n", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                 ERROR_SUCCESS);
        QVERIFY(ReadHive().contains("\"n\"=dword:00000001\n"));
        RegCloseKey(key);
    }

    // A writer that finds the lock taken sleeps in the kernel's queue for it,
    // so that it is woken when the lock is let go.
    void writerWaitsInTheKernelsQueue() {
        // Done only for the folder, which must exist before the lock holder can create its file in
        // it.
        HKEY key = Create("K");
        RegCloseKey(key);
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            QSKIP("the kernel's list of locks cannot be read here");
        locks.close();
        // Declared before the lock holder and so destroyed after it: if a check fails, the lock is
        // let go before QProcess ends the writer.
        QProcess writer;
        LockHolder other;
        QVERIFY(other.Take());
        writer.start(QStringLiteral(KLS_REGISTRY_WRITER),
                     {QStringLiteral("K"), QStringLiteral("w"), QStringLiteral("1")});
        QVERIFY(writer.waitForStarted());
        // The limit of 4 seconds lies below the 5 seconds a writer waits by default, so the writer
        // is still in the queue when the search gives up.
        QTRY_VERIFY_WITH_TIMEOUT(QueuedForLock(other.Inode()), 4000);
        other.Release();
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(ReadHive().contains("\"w_0\"=dword:00000000\n"));
    }

    // Another process's change of a value keeps the file's size, and two
    // writes within one tick of the clock keep its modification time too.
    void changeOfAnotherProcessIsSeen() {
        // The writer joins prefix and number, so p with a count of 1 gives p_0 = 0. That
        // overwrites the 7 stored here with a number of the same written length.
        HKEY key = Create("Software\\Shared");
        const DWORD seven = 7;
        QCOMPARE(RegSetValueExA(key, "p_0", REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4),
                 ERROR_SUCCESS);
        // This read matters: afterwards a copy of the hive kept in memory would hold the 7.
        QCOMPARE(Query(key, "p_0")->data, QByteArray("\x07\0\0\0", 4));
        const QByteArray path = QFile::encodeName(HiveFile());
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before), 0);

        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(
            QStringLiteral(KLS_REGISTRY_WRITER),
            {QStringLiteral("Software\\Shared"), QStringLiteral("p"), QStringLiteral("1")});
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitCode(), 0);
        // The old times are put back to the nanosecond. With the size equal too, a reader that
        // compared only size and modification time would still answer 7.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_size, before.st_size);

        const auto raw = Query(key, "p_0");
        QVERIFY(raw);
        QCOMPARE(raw->data, QByteArray("\0\0\0\0", 4));
        RegCloseKey(key);
    }

    void fullDiskKeepsTheHive_data() {
        QTest::addColumn<bool>("tmpfs"); // else the file-size limit
        QTest::addColumn<bool>("nearlyFull");
        QTest::addColumn<bool>("hiveExists");
        QTest::addColumn<int>("writers");
        // The loops give 14 rows: 6 on the small disk, where one combination is left out, and 8
        // under the size limit.
        for (const bool tmpfs : {true, false}) {
            for (const bool nearlyFull : {false, true}) {
                for (const bool hiveExists : {true, false}) {
                    // A new hive of one value fits in the least room a tmpfs leaves.
                    if (tmpfs && nearlyFull && !hiveExists)
                        continue;
                    for (const int writers : {1, 4}) {
                        QTest::addRow("%s, %s, %s, %s", tmpfs ? "tmpfs" : "size limit",
                                      nearlyFull ? "nearly full" : "full",
                                      hiveExists ? "300 values" : "no hive yet",
                                      writers == 1 ? "one writer" : "four writers")
                            << tmpfs << nearlyFull << hiveExists << writers;
                    }
                }
            }
        }
    }

    // A write the disk cannot take whole fails with the system's reason and
    // leaves the file as it was, byte for byte, with no temporary beside it.
    void fullDiskKeepsTheHive() {
        QFETCH(bool, tmpfs);
        QFETCH(bool, nearlyFull);
        QFETCH(bool, hiveExists);
        QFETCH(int, writers);
        // Declared before the processes, so the disk outlives them when a check leaves the test
        // early.
        std::optional<testsupport::SmallDisk> disk;
        if (tmpfs) {
            disk.emplace(512 * 1024);
            // Mounting takes rights that a test run may not have; the size-limit rows do not
            // depend on it.
            if (!disk->Mounted())
                QSKIP("this process may not mount a file system");
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk->Path() + "/config"));
        }
        QByteArray hive = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Full]\n";
        // The 300 lines come to about 51 KB. That is more than the 24 KB left on the nearly full
        // disk and more than half the hive's size as limit, so a full rewrite fits in neither.
        for (int n = 0; n < 300; ++n)
            hive += "\"v_" + QByteArray::number(n) + "\"=\"" + QByteArray(160, 'x') + "\"\n";
        if (hiveExists)
            WriteHive(hive);

        // Set only after the hive is written, since this process would be held to it as well. The
        // writers are started later and inherit it.
        std::optional<testsupport::FileSizeLimit> limit;
        if (tmpfs) {
            QVERIFY(disk->Fill(nearlyFull ? 24 * 1024 : 0));
        } else {
            // Without a hive the limit is 32 bytes: header and key line alone take more than 40,
            // so the write begins and then breaks off. With a limit of 0 not even the first byte
            // goes through.
            limit.emplace(!nearlyFull ? 0 : hiveExists ? hive.size() / 2 : 32);
            QVERIFY(limit->Set());
        }
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(QStringLiteral(KLS_REGISTRY_WRITER),
                                    {QStringLiteral("Software\\Full"), QStringLiteral("w%1").arg(w),
                                     QStringLiteral("1")});
        }
        for (auto& process : processes)
            QVERIFY(process->waitForFinished(20000));
        // The limit is lifted once the writers have ended and before this process goes on with its
        // own work.
        limit.reset();

        const QByteArray reason = std::strerror(tmpfs ? ENOSPC : EFBIG);
        for (auto& process : processes) {
            const QByteArray error = process->readAllStandardError();
            QCOMPARE(process->exitCode(), 1);
            // 29 is the value of ERROR_WRITE_FAULT as the writer prints it. The system's reason
            // must be there too, because it tells a full disk from a file that is too large.
            QVERIFY2(error.contains("status 29: cannot write the registry file") &&
                         error.contains(reason),
                     error.constData());
        }
        QCOMPARE(ReadHive(), hiveExists ? hive : QByteArray());
        // The lock file is there even when no hive could be written, since a writer takes the lock
        // first. Hidden files are listed as well, so a temporary file with a leading dot would be
        // found.
        const QStringList expected = hiveExists ? QStringList{"registry.reg", "registry.reg.lock"}
                                                : QStringList{"registry.reg.lock"};
        QCOMPARE(QDir(QFileInfo(HiveFile()).path()).entryList(QDir::Files | QDir::Hidden),
                 expected);

        // Nothing reads as damaged afterwards.
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Full", &key),
                 hiveExists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        if (hiveExists) {
            // The last value is complete: 160 letters and the NUL.
            QCOMPARE(Query(key, "v_299")->data.size(), 161);
            RegCloseKey(key);
        }
        QCOMPARE(RegTakeSetAsideNotice(), std::string());
    }

    void writerProcessesLoseNothing() {
        constexpr int kWriters = 4;
        constexpr int kValues = 50;
        std::vector<std::unique_ptr<QProcess>> writers;
        // Writers p0 to p3 store 50 values each under names of their own, 200 in total. If one
        // writer saved a hive it had read before another's change, that change would be missing.
        for (int w = 0; w < kWriters; ++w) {
            auto writer = std::make_unique<QProcess>();
            // Passes on the writer's message, so the reason for a failed write stands in the
            // test's output.
            writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer->start(QStringLiteral(KLS_REGISTRY_WRITER),
                          {QStringLiteral("Software\\Processes"), QStringLiteral("p%1").arg(w),
                           QString::number(kValues)});
            writers.push_back(std::move(writer));
        }
        for (auto& writer : writers) {
            QVERIFY(writer->waitForFinished(60000));
            // Checked first, because the exit code means something only after a normal exit.
            QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer->exitCode(), 0); // every write reported success
        }
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Processes", &key), ERROR_SUCCESS);
        // The missing names are gathered and shown together; which ones are gone tells more than
        // the first alone.
        QStringList lost;
        for (int w = 0; w < kWriters; ++w) {
            for (int n = 0; n < kValues; ++n) {
                const std::string name = "p" + std::to_string(w) + "_" + std::to_string(n);
                const auto raw = Query(key, name.c_str());
                const DWORD value = static_cast<DWORD>(n);
                // A wrong number counts as lost too: p2_17 must hold 17.
                if (!raw || raw->data != QByteArray(reinterpret_cast<const char*>(&value), 4))
                    lost << QString::fromStdString(name);
            }
        }
        RegCloseKey(key);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(' ')));
    }

    void accessorReadsTypedValues() {
        vcl::TRegistry registry;
        QCOMPARE(registry.RootKey(), HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKey("Software\\Tool\\Misc", true));
        registry.WriteInteger("Frame X", 200);
        registry.WriteString("Frame W", "550");
        registry.WriteBool("Scan Tree", false);
        registry.WriteString("Catalog Name", "Cat.Org");
        registry.CloseKey();

        // The leading backslash starts from the root, whatever key was open before.
        QVERIFY(registry.OpenKey("\\Software\\Tool", false));
        QVERIFY(registry.OpenKey("Misc", false)); // relative to the open key
        QVERIFY(registry.ValueExists("frame x"));
        QVERIFY(!registry.ValueExists("Frame Y"));
        QCOMPARE(registry.ReadInteger("Frame X"), 200);
        QCOMPARE(registry.ReadBool("Scan Tree"), false);
        QCOMPARE(registry.ReadString("Catalog Name"), std::string("Cat.Org"));
        // A missing string reads as empty without an exception, unlike a missing integer.
        QCOMPARE(registry.ReadString("Missing"), std::string());
    }

    void accessorRaisesOnWrongOrMissingValues_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asInteger");
        QTest::addColumn<QString>("message");
        // Nothing is converted between types: the string 550 is not read as a number, nor 200 as a
        // text.
        QTest::newRow("string as integer")
            << "Frame W" << true << "Invalid data type for 'Frame W'";
        QTest::newRow("integer as string")
            << "Frame X" << false << "Invalid data type for 'Frame X'";
        QTest::newRow("missing integer") << "Frame Y" << true << "Failed to get data for 'Frame Y'";
    }

    void accessorRaisesOnWrongOrMissingValues() {
        QFETCH(QString, name);
        QFETCH(bool, asInteger);
        QFETCH(QString, message);
        vcl::TRegistry registry;
        QVERIFY(registry.OpenKey("Software\\Tool", true));
        registry.WriteInteger("Frame X", 200);
        registry.WriteString("Frame W", "550");
        try {
            if (asInteger)
                registry.ReadInteger(name.toStdString());
            else
                registry.ReadString(name.toStdString());
            QFAIL("the read should raise");
        } catch (const vcl::ERegistryException& e) {
            // Only the beginning is compared, which leaves room for a reason after it.
            QVERIFY2(QString::fromStdString(e.Message()).startsWith(message), e.Message().c_str());
        }
    }

private:
    // Replaced before each test; letting go of the old object deletes its folder with the hive
    // inside.
    std::unique_ptr<QTemporaryDir> FHome;
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
