// Memory, file and resource streams.
#include "vcl/errors.h"
#include "vcl/resourcestream.h"
#include "vcl/streams.h"
#include "win/codepage.h"
#include "win/resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {

// Catches E and what derives from it, which lets a test ask for a base such as EFilerError. Other
// exceptions go on to fail the test.
template <class E, class F> QString MessageOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return QString::fromStdString(e.Message());
    }
    return QStringLiteral("<no exception>");
}

// A stream that takes at most `limit` bytes in all, like a full disk.
class TLimitedStream : public vcl::TMemoryStream {
public:
    explicit TLimitedStream(std::int64_t limit) : FLimit(limit) {}
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        // The room left is counted from the size, not the position. With a limit of 4, writing 6
        // bytes to an empty stream stores 4 and returns 4; the next write finds no room and
        // returns 0.
        std::int64_t n = std::min(count, FLimit - Size());
        return n <= 0 ? 0 : TMemoryStream::Write(buffer, n);
    }

private:
    std::int64_t FLimit;
};

QByteArray Contents(vcl::TCustomMemoryStream& stream) {
    // The explicit size keeps zero bytes inside the data, where a plain C string would stop.
    return QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size()));
}

} // namespace

class TestStreams : public QObject {
    Q_OBJECT

private slots:
    void memoryStreamReadWriteSeek() {
        vcl::TMemoryStream stream;
        stream.WriteBuffer("hello world", 11);
        QCOMPARE(stream.Size(), 11);
        QCOMPARE(stream.Position(), 11);
        // 11 - 5 = 6: Seek returns the new position counted from the start.
        QCOMPARE(stream.Seek(-5, vcl::soFromEnd), 6);
        char buffer[16] = {};
        // Read hands over what is left, 5 of the 16 asked for, and 0 at the end; it does not
        // raise. The buffer was zeroed, so the text in it is terminated.
        QCOMPARE(stream.Read(buffer, 16), 5);
        QCOMPARE(QByteArray(buffer), QByteArray("world"));
        QCOMPARE(stream.Read(buffer, 4), 0);
        stream.Seek(-11, vcl::soFromCurrent);
        QCOMPARE(stream.Position(), 0);

        // Writing beyond the end fills the gap with zeros.
        stream.SetPosition(13);
        // The size was 11 and the position 13, so bytes 11 and 12 become zero and the new size is
        // 14.
        stream.WriteBuffer("!", 1);
        QCOMPARE(Contents(stream), QByteArray("hello world\0\0!", 14));

        stream.SetSize(5);
        // The position was 14. Shrinking the stream pulls it back to the new end.
        QCOMPARE(stream.Position(), 5);
        QCOMPARE(Contents(stream), QByteArray("hello"));
        stream.Clear();
        QCOMPARE(stream.Size(), 0);
        QCOMPARE(stream.Position(), 0);
    }

    void shortReadRaises() {
        vcl::TMemoryStream stream;
        stream.WriteBuffer("abc", 3);
        stream.SetPosition(1);
        char buffer[4];
        // Two bytes are left after position 1, one fewer than asked, and ReadBuffer turns that
        // short read into an error.
        QCOMPARE(MessageOf<vcl::EReadError>([&] { stream.ReadBuffer(buffer, 3); }),
                 QString("Stream read error"));
        stream.SetPosition(0);
        stream.ReadBuffer(buffer, 0); // nothing asked, nothing raised
        // A position before the start can be set without an error; reading there gives nothing.
        stream.SetPosition(-4);
        QCOMPARE(stream.Read(buffer, 1), 0);
    }

    void shortWriteRaises() {
        TLimitedStream stream(4);
        QCOMPARE(MessageOf<vcl::EWriteError>([&] { stream.WriteBuffer("abcdef", 6); }),
                 QString("Stream write error"));
        // The part that fitted stays in the stream, as the error undoes nothing.
        QCOMPARE(stream.Size(), 4);
        // Both are filer errors, so a caller can catch them as one.
        QCOMPARE(MessageOf<vcl::EFilerError>([&] { stream.WriteBuffer("x", 1); }),
                 QString("Stream write error"));
    }

    void copyFrom() {
        vcl::TMemoryStream source;
        QByteArray big(200000, 'x');
        // Distinct first and last bytes show whether both ends of the large copy arrive in place.
        big[0] = 'a';
        big[199999] = 'z';
        source.WriteBuffer(big.constData(), big.size());
        vcl::TMemoryStream target;
        // A count of 0 means the whole source from its beginning. The source stands at its end
        // after the write, so copying from the current position would give nothing.
        QCOMPARE(target.CopyFrom(source, 0), big.size());
        QCOMPARE(Contents(target), big);

        source.SetPosition(199998);
        vcl::TMemoryStream part;
        QCOMPARE(part.CopyFrom(source, 2), 2);
        QCOMPARE(Contents(part), QByteArray("xz"));
        // The source is at its end again. A count other than 0 must be met in full, so one more
        // byte raises.
        QCOMPARE(MessageOf<vcl::EReadError>([&] { part.CopyFrom(source, 1); }),
                 QString("Stream read error"));
    }

    void fileStreamModes() {
        QTemporaryDir dir;
        std::string name = dir.filePath("data.bin").toStdString();
        {
            // Each block closes the file before it is opened again in another mode.
            vcl::TFileStream file(name, vcl::fmCreate);
            file.WriteBuffer("0123456789", 10);
            QCOMPARE(file.Size(), 10);
            QCOMPARE(file.FileName(), name);
        }
        {
            vcl::TFileStream file(name, vcl::fmOpenWrite | vcl::fmShareDenyNone);
            QCOMPARE(file.Size(), 10); // opening for writing does not empty it
            file.Seek(2, vcl::soFromBeginning);
            // The digits become 01ab456789, and cutting to 6 bytes leaves 01ab45, which is read
            // back below.
            file.WriteBuffer("ab", 2);
        }
        {
            vcl::TFileStream file(name, vcl::fmOpenReadWrite | vcl::fmShareExclusive);
            file.SetSize(6);
            QCOMPARE(file.Size(), 6);
        }
        vcl::TFileStream file(name, vcl::fmOpenRead | vcl::fmShareDenyWrite);
        char buffer[8] = {};
        QCOMPARE(file.Read(buffer, 8), 6);
        QCOMPARE(QByteArray(buffer), QByteArray("01ab45"));
        file.SetPosition(0);
        // Write reports the refusal as 0 bytes, and WriteBuffer makes an error of it.
        QCOMPARE(file.Write("x", 1), 0); // opened for reading only
        QCOMPARE(MessageOf<vcl::EWriteError>([&] { file.WriteBuffer("x", 1); }),
                 QString("Stream write error"));
        { vcl::TFileStream again(name, vcl::fmCreate); }
        // Unlike opening for writing, creating over an existing file empties it.
        QCOMPARE(QFileInfo(QString::fromStdString(name)).size(), 0);
    }

    // A name in the ANSI code page reaches the file system as UTF-8.
    void fileNameInCodePage() {
        QTemporaryDir dir;
        QString utf8Name = dir.filePath("r\u00E9sum\u00E9.txt");
        std::string ansi = win::AnsiFromUtf8(utf8Name.toStdString());
        // Without this check a code page lacking the accented letter would fail the test for a
        // reason outside the stream.
        if (QString::fromStdString(win::Utf8FromAnsi(ansi)) != utf8Name) {
            QSKIP("the code page cannot hold the name");
        }
        {
            vcl::TFileStream file(ansi, vcl::fmCreate);
            file.WriteBuffer("x", 1);
        }
        // The name went in as code page bytes and is looked up in Unicode, so the stream must have
        // converted it.
        QVERIFY(QFile::exists(utf8Name));
    }

    void openAndCreateFailuresNameTheFile_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<QString>("prefix");

        QTest::newRow("open missing")
            << "missing.dat" << unsigned(vcl::fmOpenRead) << "Cannot open file \"%1\". ";
        // POSIX systems let a directory be opened for reading, so the plain open call does not
        // report this case by itself.
        QTest::newRow("open directory")
            << "sub" << unsigned(vcl::fmOpenRead) << "Cannot open file \"%1\". ";
        QTest::newRow("create in missing folder")
            << "nofolder/new.dat" << unsigned(vcl::fmCreate) << "Cannot create file \"%1\". ";
        QTest::newRow("create over directory")
            << "sub" << unsigned(vcl::fmCreate) << "Cannot create file \"%1\". ";
    }

    void openAndCreateFailuresNameTheFile() {
        QFETCH(QString, relative);
        QFETCH(unsigned, mode);
        QFETCH(QString, prefix);
        QTemporaryDir dir;
        // Made for each row in a new folder; the two directory rows use it as their target.
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QString name = dir.filePath(relative);
        QString message;
        try {
            vcl::TFileStream file(name.toStdString(), mode);
            message = "<no exception>";
        } catch (const vcl::EFOpenError& e) {
            message = QString::fromStdString(e.Message());
            // The type of the error has to fit the mode: a failed open and a failed create are not
            // interchangeable.
            QCOMPARE(mode, unsigned(vcl::fmOpenRead));
        } catch (const vcl::EFCreateError& e) {
            message = QString::fromStdString(e.Message());
            QCOMPARE(mode, unsigned(vcl::fmCreate));
        }
        QString expectedStart = prefix.arg(name);
        QVERIFY2(message.startsWith(expectedStart), qPrintable(message));
        // The reason's wording depends on the system, so only its presence is checked.
        QVERIFY2(message.size() > expectedStart.size(), "the system's reason follows");
        // A failed create must leave the directory in place.
        QVERIFY(QFileInfo(dir.filePath("sub")).isDir());
    }

    void memoryStreamFiles() {
        QTemporaryDir dir;
        std::string name = dir.filePath("m.bin").toStdString();
        vcl::TMemoryStream out;
        // The data starts with a zero byte, so its length has to be given.
        out.WriteBuffer("\x00\x01\xFF", 3);
        out.SaveToFile(name);
        vcl::TMemoryStream in;
        // These 12 bytes are more than the 3 loaded, so any remainder of the old contents would
        // show.
        in.WriteBuffer("old contents", 12);
        in.LoadFromFile(name);
        QCOMPARE(in.Position(), 0);
        QCOMPARE(Contents(in), QByteArray("\x00\x01\xFF", 3));
        QVERIFY(MessageOf<vcl::EFOpenError>([&] {
                    in.LoadFromFile(name + ".none");
                }).startsWith("Cannot open file"));
        // The failed load must leave the earlier contents alone.
        QCOMPARE(Contents(in), QByteArray("\x00\x01\xFF", 3));
    }

    void resourceStream() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("layouts"));
        // The stream below asks for this file as TFORMSAMPLE, so the lookup must disregard case
        // and find RCData under layouts with the .ui ending.
        QFile layout(dir.filePath("layouts/TFormSample.ui"));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write("<ui/>");
        // Closing flushes the bytes to disk before the resource is read.
        layout.close();
        win::HMODULE module = win::RegisterResourceModule(dir.path());
        QVERIFY(module >= 32);

        vcl::TResourceStream stream(module, "TFORMSAMPLE", win::ResourceType::RCData);
        QCOMPARE(Contents(stream), QByteArray("<ui/>"));
        char buffer[2];
        stream.ReadBuffer(buffer, 2);
        QCOMPARE(stream.Position(), 2);
        // A resource stream raises from Write itself, where a file opened for reading returns 0.
        QCOMPARE(MessageOf<vcl::EStreamError>([&] { stream.Write("x", 1); }),
                 QString("Can't write to a read-only resource stream"));

        QCOMPARE(MessageOf<vcl::EResNotFound>([&] {
                     // The constructor does the lookup, so a missing resource raises before any
                     // stream exists, and the message repeats the name as the caller spelled it.
                     vcl::TResourceStream missing(module, "TFormAbsent", win::ResourceType::RCData);
                 }),
                 QString("Resource TFormAbsent not found"));
    }
};

QTEST_GUILESS_MAIN(TestStreams)
#include "test_streams.moc"
