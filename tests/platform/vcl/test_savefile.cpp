// Files written whole or not at all.
#include "tests/support/filesizelimit.h"
#include "vcl/errors.h"
#include "vcl/filer.h"
#include "vcl/format.h"
#include "vcl/savefile.h"
#include "vcl/streams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

using Writer = std::function<void(vcl::TStream&)>;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // The marker keeps a missing file from passing as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    // WriteOnly empties an existing file first, and the destructor closes it, so the bytes are on
    // disk when the helper returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// 64 KiB in blocks, as the filer hands a report to its stream.
void WriteBlocks(vcl::TStream& stream) {
    // 16 * 4096 bytes is 65536, far beyond the 1024 the tests allow, so under that limit this
    // writer must fail.
    const QByteArray block(4096, 'x');
    for (int i = 0; i < 16; ++i)
        stream.WriteBuffer(block.constData(), block.size());
}

} // namespace

// Qt Test passes column values through QVariant, so the function type has to be known as a
// metatype.
Q_DECLARE_METATYPE(Writer)

class TestSaveFile : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Set afresh by init, so a test can rely on it holding the old report.
    QString FTarget;

    QStringList FolderEntries() const {
        // Hidden and system files are listed too, so a temporary file left behind shows up
        // whatever its name.
        return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private slots:
    // Qt Test calls this before each test and each data row. All of them share one folder, so
    // whatever the previous one left is cleared first.
    void init() {
        FTarget = FDir.filePath(QStringLiteral("report.dat"));
        for (const QString& name : FolderEntries())
            QFile::remove(FDir.filePath(name));
        WriteAll(FTarget, "the old report");
    }

    void replacesTheFileWhenComplete() {
        vcl::SaveFileWhole(FTarget.toStdString(), [](vcl::TStream& stream) {
            stream.WriteBuffer("new", 3);
            // Writers may go back, as the filer does for sizes.
            stream.SetPosition(0);
            // This replaces the first byte, turning "new" into "New". The position is then 1, so
            // without the seek to the end the next write would overwrite the rest.
            stream.WriteBuffer("N", 1);
            stream.Seek(0, vcl::soFromEnd);
            stream.WriteBuffer(" report", 7);
        });
        QCOMPARE(ReadAll(FTarget), QByteArray("New report"));
        // No temporary file may remain beside the finished one.
        QCOMPARE(FolderEntries(), QStringList{QStringLiteral("report.dat")});
    }

    void newFileInAFolderOfItsOwn() {
        const QString fresh = FDir.filePath(QStringLiteral("fresh.txt"));
        // A writer that writes nothing is still a success and yields an empty file.
        vcl::SaveFileWhole(fresh.toStdString(), [](vcl::TStream&) {});
        QVERIFY(QFile::exists(fresh));
        QCOMPARE(ReadAll(fresh), QByteArray());
        QFile::remove(fresh);
    }

    void failureLeavesTheOldFile_data() {
        QTest::addColumn<Writer>("write");
        QTest::addColumn<QString>("message");
        // Qt Test calls the data function before init, so FTarget cannot be relied on here and the
        // path is built again.
        const std::string target = FDir.filePath(QStringLiteral("report.dat")).toStdString();
        // Formatted with an empty reason, this is the part shared by the messages; the rows append
        // their own reason.
        const QString named = QString::fromStdString(vcl::Format(vcl::SFWriteError, {target, ""}));
        QTest::newRow("disk full part-way")
            << Writer(WriteBlocks) << QString(named + QString::fromLocal8Bit(std::strerror(EFBIG)));
        // Four bytes fit the limit, so the error comes from the writer alone. Its bare text must
        // come out with the file name in front.
        QTest::newRow("short write") << Writer([](vcl::TStream& stream) {
            stream.WriteBuffer("half", 4);
            throw vcl::EWriteError(vcl::SWriteError);
        }) << QString(named + vcl::SWriteError);
        // A filer flushes its last bytes on destruction, where it cannot raise.
        QTest::newRow("short write the writer missed") << Writer([](vcl::TStream& stream) {
            // The 1500 bytes fit the writer's buffer of 2048 and go out only when it is destroyed.
            // They exceed the limit of 1024 there, yet the function returns normally, so
            // SaveFileWhole has to notice the failure itself.
            vcl::TWriter writer(stream, 2048);
            const QByteArray bytes(1500, 'x');
            writer.Write(bytes.constData(), bytes.size());
        }) << QString(named + QString::fromLocal8Bit(std::strerror(EFBIG)));
        // Only write errors get the file name added; this one keeps its text.
        QTest::newRow("other error passes unchanged") << Writer([](vcl::TStream& stream) {
            stream.WriteBuffer("half", 4);
            throw vcl::EInvalidOperation("no report");
        }) << QStringLiteral("no report");
    }
    void failureLeavesTheOldFile() {
        QFETCH(Writer, write);
        QFETCH(QString, message);
        QString raised = QStringLiteral("<no exception>");
        {
            // The inner block ends this object's lifetime before the results are read and
            // compared.
            testsupport::FileSizeLimit full(1024);
            QVERIFY(full.Set());
            try {
                vcl::SaveFileWhole(FTarget.toStdString(), write);
            } catch (const vcl::Exception& e) {
                raised = QString::fromStdString(e.Message());
            }
        }
        QCOMPARE(raised, message);
        QCOMPARE(ReadAll(FTarget), QByteArray("the old report"));
        QCOMPARE(FolderEntries(), QStringList{QStringLiteral("report.dat")});
    }

    // Files that belong together: when any of them cannot be written, none
    // is replaced.
    void setIsWrittenWholeOrNotAtAll_data() {
        QTest::addColumn<int>("failing");
        // No index equals -1, so in this row all four writers fit the limit.
        QTest::newRow("all written") << -1;
        // Failing at each place in turn covers files that come before the bad one as well as those
        // after it.
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(QStringLiteral("file %1 fails").arg(i + 1))) << i;
    }
    void setIsWrittenWholeOrNotAtAll() {
        QFETCH(int, failing);
        QStringList names;
        std::vector<vcl::TWholeFile> files;
        for (int i = 0; i < 4; ++i) {
            names << QStringLiteral("set%1.out").arg(i);
            const QString path = FDir.filePath(names.back());
            // The old text carries the file's number, as does the new one, so contents swapped
            // between files would show.
            WriteAll(path, "old " + QByteArray::number(i));
            // The failing one outgrows the size limit; the others fit it.
            files.push_back({path.toStdString(),
                             i == failing ? Writer(WriteBlocks) : Writer([i](vcl::TStream& stream) {
                                 stream.WriteBuffer("new", 3);
                                 const char digit = char('0' + i);
                                 stream.WriteBuffer(&digit, 1);
                             })});
        }
        // Drops the file made by init, so that the folder should hold just the set.
        QFile::remove(FTarget);
        QString raised;
        {
            testsupport::FileSizeLimit full(1024);
            QVERIFY(full.Set());
            try {
                vcl::SaveFilesWhole(files);
            } catch (const vcl::EWriteError& e) {
                raised = QString::fromStdString(e.Message());
            }
        }
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ReadAll(FDir.filePath(names[i])),
                     (failing < 0 ? "new" : "old ") + QByteArray::number(i));
        // The message has to name the file that failed, not the first or last of the set.
        if (failing >= 0)
            QCOMPARE(raised, QString::fromStdString(vcl::Format(
                                 vcl::SFWriteError,
                                 {files[std::size_t(failing)].FileName, std::strerror(EFBIG)})));
        // entryList sorts by name, which is the order the names were built in. Any extra temporary
        // or backup file breaks the match.
        QCOMPARE(FolderEntries(), names);
    }

    void folderThatDoesNotExistNamesTheFile() {
        // The folder "no" is never made, so the failure is one of creating. The message must name
        // the file asked for, not a temporary one.
        const std::string name = FDir.filePath(QStringLiteral("no/report.dat")).toStdString();
        try {
            vcl::SaveFileWhole(name, WriteBlocks);
            QFAIL("no error");
        } catch (const vcl::EFCreateError& e) {
            QVERIFY2(e.Message().starts_with(vcl::Format(vcl::SFCreateError, {name, ""})),
                     e.Message().c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_savefile.moc"
