// Resource modules: string tables, named resources, module handles.

#include "win/codepage.h"
#include "win/resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace win;

namespace {

// A module in a fresh folder, with the given string table files.
struct FolderModule {
    // Owns the folder on disk: it is removed when the FolderModule goes out of scope, so the
    // handle should only be used while this object lives.
    QTemporaryDir dir;
    HMODULE handle = 0;

    // Writes each table under strings/ and registers the folder last, when the files are complete.
    // The handle stays 0 if registration fails.
    explicit FolderModule(const std::vector<std::pair<QString, QByteArray>>& tables) {
        QDir(dir.path()).mkpath(QStringLiteral("strings"));
        for (const auto& [name, content] : tables) {
            QFile file(dir.filePath(QStringLiteral("strings/") + name));
            if (file.open(QIODevice::WriteOnly))
                file.write(content);
        }
        handle = RegisterResourceModule(dir.path());
    }
};

QByteArray Table(const QByteArray& entries) {
    return "STRINGTABLE\n{\n" + entries + "\n}\n";
}

std::string Load(HMODULE module, UINT id, int size = 4096) {
    // The buffer is filled with 'x' and is one byte longer than LoadStringA is told. The length of
    // the text therefore comes from the terminator the call writes, not from zeros that were there
    // before.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, 'x');
    const int n = LoadStringA(module, id, buffer.data(), size);
    const std::string text(buffer.data());
    // A wrong return value only prints a warning; the tests compare the text itself.
    if (n != static_cast<int>(text.size()))
        qWarning("LoadStringA returned %d for a text of %zu bytes", n, text.size());
    return text;
}

// Runs `action` and returns what it wrote to stderr.
template <typename F> QByteArray CaptureStderr(F action) {
    // Flushed before the switch, so that earlier output does not end up in the capture.
    std::fflush(stderr);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("err")));
    FILE* sink = std::fopen(path.constData(), "w");
    // Keeps a second descriptor for the real stderr. Without it the redirection could not be
    // undone.
    const int saved = dup(fileno(stderr));
    dup2(fileno(sink), fileno(stderr));
    action();
    // Flushed again while the descriptor still points at the file; text left in the buffer would
    // otherwise go to the real stderr.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(sink);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    // The content is read out before `dir` goes out of scope and removes the file.
    return file.readAll();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. A failed QCOMPARE or QVERIFY leaves the slot at once.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void stringsFromSeveralFiles() {
        const HMODULE module = LoadResourceModule(QStringLiteral(KLS_TEST_MODULE_RCC));
        QVERIFY(module >= 32);
        QCOMPARE(Load(module, 1), std::string("First"));
        QCOMPARE(Load(module, 16), std::string("Sixteen"));
        // 65535 is the largest number that fits 16 bits; damagedTableIsReportedAndTheRestWorks has
        // 70000 refused.
        QCOMPARE(Load(module, 65535), std::string("Last number"));
        QCOMPARE(Load(module, 2), std::string("From the second file"));
        // Loading the same file again gives the same module.
        QCOMPARE(LoadResourceModule(QStringLiteral(KLS_TEST_MODULE_RCC)), module);
    }

    void missingStringsAndModules() {
        const HMODULE module = LoadResourceModule(QStringLiteral(KLS_TEST_MODULE_RCC));
        // Filled beforehand, so that an empty first byte can only come from the call. A missing
        // string must give both 0 and an empty text.
        char buffer[8] = "xxxxxxx";
        QCOMPARE(LoadStringA(module, 3, buffer, sizeof buffer), 0);
        QCOMPARE(buffer[0], '\0');
        // Filled again, or the terminator from the first call would satisfy the next check.
        std::strcpy(buffer, "xxxxxxx");
        QCOMPARE(LoadStringA(12345, 1, buffer, sizeof buffer), 0);
        QCOMPARE(buffer[0], '\0');
        QCOMPARE(LoadResourceModule(QStringLiteral("/nonexistent/module.rcc")), HMODULE(0));
        QCOMPARE(RegisterResourceModule(QStringLiteral("/nonexistent/folder")), HMODULE(0));
    }

    void escapes_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("quote and backslash")
            << QByteArray("\"a\\\"b\\\\c\"") << QByteArray("a\"b\\c");
        // Inside the quotes a pair of quotes stands for one. In the final run of three, the first
        // two give the quote after "hi" and the third ends the string.
        QTest::newRow("doubled quote")
            << QByteArray("\"say \"\"hi\"\"\"") << QByteArray("say \"hi\"");
        QTest::newRow("newline and tab") << QByteArray("\"a\\nb\\tc\"") << QByteArray("a\nb\tc");
        // 0x41 is 'A' and 0x7e is '~'; the '!' is no hex digit and stays ordinary text.
        QTest::newRow("hex byte") << QByteArray("\"\\x41\\x7e!\"") << QByteArray("A~!");
        QTest::newRow("percent kept") << QByteArray("\"%s and %d\"") << QByteArray("%s and %d");
        QTest::newRow("empty") << QByteArray("\"\"") << QByteArray("");
    }

    void escapes() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, expected);
        FolderModule module({{QStringLiteral("t.rc"), Table("7, " + source)}});
        QCOMPARE(Load(module.handle, 7), expected.toStdString());
    }

    void utf8TextComesInTheCodePage() {
        // "café" fits 1252 only, a Japanese character 932 only.
        FolderModule module(
            {{QStringLiteral("t.rc"), Table("1, \"caf\xC3\xA9\"\n2, \"\xE3\x81\x82\"")}});
        // The file is UTF-8 in both cases and the result depends on the process code page. A
        // character the page lacks becomes a single '?', not one for each of its UTF-8 bytes.
        if (GetACP() == 932) {
            QCOMPARE(Load(module.handle, 1), std::string("caf?"));
            QCOMPARE(Load(module.handle, 2), std::string("\x82\xA0"));
        } else {
            QCOMPARE(Load(module.handle, 1), std::string("caf\xE9"));
            QCOMPARE(Load(module.handle, 2), std::string("?"));
        }
    }

    void longTextIsCut_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        // The size includes the terminator: of the 5000 bytes of text, a buffer of 4096 takes
        // 4095, and a buffer of 1 has room for the terminator alone.
        QTest::newRow("4096 buffer") << 4096 << 4095;
        QTest::newRow("exact fit") << 5001 << 5000;
        QTest::newRow("one byte") << 1 << 0;
        QTest::newRow("two bytes") << 2 << 1;
    }

    void longTextIsCut() {
        QFETCH(int, size);
        QFETCH(int, expected);
        FolderModule module(
            {{QStringLiteral("t.rc"), Table("9, \"" + QByteArray(5000, 'a') + "\"")}});
        QCOMPARE(int(Load(module.handle, 9, size).size()), expected);
    }

    void cutNeverSplitsADoubleByteCharacter() {
        if (GetACP() != 932)
            QSKIP("needs the double-byte code page");
        // "a" then two double-byte characters: a buffer of 3 holds "a" only.
        FolderModule module({{QStringLiteral("t.rc"), Table("1, \"a\xE3\x81\x82\xE3\x81\x84\"")}});
        QCOMPARE(Load(module.handle, 1, 3), std::string("a"));
        // A size of 4 leaves three bytes for text, which "a" and the pair 82 A0 fill exactly. With
        // 3, the second free byte stays unused rather than taking a lone lead byte.
        QCOMPARE(Load(module.handle, 1, 4), std::string("a\x82\xA0"));
    }

    void damagedTableIsReportedAndTheRestWorks() {
        FolderModule module({{QStringLiteral("bad.rc"), QByteArray("STRINGTABLE\n{\n"
                                                                   "  1, \"one\"\n"
                                                                   "  2x, \"bad number\"\n"
                                                                   "  3, \"unterminated\n"
                                                                   "  4, \"four\"\n"
                                                                   "  70000, \"too big\"\n"
                                                                   "  1, \"twice\"\n"
                                                                   "}\n")},
                             {QStringLiteral("good.rc"), Table("5, \"five\"")}});
        std::string one;
        // The folder was registered before the capture began, so the table has to be read, and its
        // errors reported, during this first Load.
        const QByteArray errors = CaptureStderr([&] { one = Load(module.handle, 1); });
        QCOMPARE(one, std::string("one"));
        QVERIFY2(errors.contains("bad.rc:4: string table: bad number '2x'"), errors.constData());
        QVERIFY2(errors.contains("bad.rc:5: string table: unterminated string"),
                 errors.constData());
        QVERIFY2(errors.contains("bad.rc:7:"), errors.constData());
        QVERIFY2(errors.contains("bad.rc:8:"), errors.constData());
        QCOMPARE(Load(module.handle, 2), std::string());
        QCOMPARE(Load(module.handle, 3), std::string());
        QCOMPARE(Load(module.handle, 4), std::string("four"));
        QCOMPARE(Load(module.handle, 5), std::string("five"));
    }

    void modulesAreSeparate() {
        FolderModule a({{QStringLiteral("t.rc"), Table("1, \"from A\"")}});
        FolderModule b({{QStringLiteral("t.rc"), Table("1, \"from B\"")}});
        QVERIFY(a.handle >= 32 && b.handle >= 32 && a.handle != b.handle);
        // Registering a folder a second time gives the handle it already has, not a new module.
        QCOMPARE(RegisterResourceModule(a.dir.path()), a.handle);
        QCOMPARE(Load(a.handle, 1), std::string("from A"));
        QCOMPARE(Load(b.handle, 1), std::string("from B"));
    }

    void namedResourcesIgnoreCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("start");
        // The type travels as an int and is cast back in the test. An empty start means that no
        // resource may be found.
        QTest::newRow("layout") << "TFormAudit" << int(ResourceType::RCData) << QByteArray("<ui");
        QTest::newRow("layout in capitals")
            << "TFORMAUDIT" << int(ResourceType::RCData) << QByteArray("<ui");
        QTest::newRow("bitmap") << "productcontainer" << int(ResourceType::Bitmap)
                                << QByteArray("BM");
        QTest::newRow("animation") << "wa_findcat" << int(ResourceType::Avi) << QByteArray("RIFF");
        QTest::newRow("help page") << "TOPIC7" << int(ResourceType::Help) << QByteArray("<html>");
        QTest::newRow("layout is no help page")
            << "TFormAudit" << int(ResourceType::Help) << QByteArray();
        QTest::newRow("missing") << "TFormNone" << int(ResourceType::RCData) << QByteArray();
        // The type is part of the lookup: TFormAudit exists as RCData, yet is not found as a
        // bitmap.
        QTest::newRow("other type") << "TFormAudit" << int(ResourceType::Bitmap) << QByteArray();
    }

    void namedResourcesIgnoreCase() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QByteArray, start);
        const HMODULE module = LoadResourceModule(QStringLiteral(KLS_TEST_MODULE_RCC));
        const auto data =
            LoadResourceData(module, name.toStdString(), static_cast<ResourceType>(type));
        QCOMPARE(data.has_value(), !start.isEmpty());
        if (data)
            QVERIFY(data->startsWith(start));
    }

    void firstUseFromSeveralThreads() {
        QByteArray entries;
        for (int i = 1; i <= 200; ++i)
            entries += QByteArray::number(i) + ", \"text " + QByteArray::number(i) + "\"\n";
        // Nothing loads a string before the threads start, so the first reading of the table
        // happens while they compete for it.
        FolderModule module({{QStringLiteral("t.rc"), Table(entries)}});
        std::vector<std::thread> threads;
        // Sized before the threads start. Each thread writes only its own element, so no lock is
        // needed, and the elements are read after the joins.
        std::vector<std::string> seen(8);
        // `t` is captured by value because the loop changes it while the threads run.
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] { seen[t] = Load(module.handle, 150); });
        for (auto& thread : threads)
            thread.join();
        for (const std::string& text : seen)
            QCOMPARE(text, std::string("text 150"));
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "test_resources.moc"
