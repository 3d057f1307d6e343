/*
 * Pins down the tagged binary format that TWriter produces and TReader consumes, and the
 * conversion between doubles and the ten-byte extended floats stored in it. The tests share no
 * state: each one builds its own data, and the stream tests put a TMemoryStream or a short-writing
 * variant underneath. Writer output sits in a buffer first, so byte checks come after the writer
 * has gone out of scope, which passes the rest on. Reader tests load raw bytes, rewind the stream
 * and then read. Slots ending in _data supply rows to the slot of the same name, which Qt Test
 * runs once per row.
 */
#include "vcl/errors.h"
#include "vcl/filer.h"
#include "vcl/streams.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace vcl;

namespace {

// Copies the stream's whole contents whatever its position, so the result stays valid when the
// stream changes or goes away.
QByteArray Bytes(TMemoryStream& stream) {
    return QByteArray(static_cast<const char*>(stream.Memory()),
                      static_cast<qsizetype>(stream.Size()));
}

void Fill(TMemoryStream& stream, const QByteArray& bytes) {
    stream.Write(bytes.constData(), bytes.size());
    // Writing leaves the position at the end; without the rewind a reader would find no bytes at
    // all.
    stream.SetPosition(0);
}

// Takes only the first `room` bytes written to it.
class TShortStream : public TMemoryStream {
public:
    // The room is a total for the stream's lifetime, not a limit per call.
    explicit TShortStream(std::int64_t room) : FRoom(room) {}
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        // With room for 10 and a count of 21, ten bytes are stored and 10 is returned. The room is
        // then 0, so a later write stores nothing and returns 0 for it.
        const std::int64_t n = std::min(count, FRoom);
        FRoom -= n;
        return TMemoryStream::Write(buffer, n);
    }

private:
    std::int64_t FRoom;
};

// Selects which reader or writer call a data row exercises, so one test body can serve all three
// value kinds.
enum class Op { Integer, String, Float };

} // namespace

// Lets Op travel in a test data column. The macro specialises a Qt template and so has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestFiler : public QObject {
    Q_OBJECT

private slots:
    void writesEachValueInItsShortestForm_data() {
        QTest::addColumn<Op>("op");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("real");
        QTest::addColumn<QByteArray>("expected");
        // Fills the columns an integer row does not use with neutral values, since a row must
        // supply a value for each column in the order the columns were added.
        auto integer = [](const char* name, qint64 v, const char* hex) {
            QTest::newRow(name) << Op::Integer << v << QByteArray() << 0.0
                                << QByteArray::fromHex(hex);
        };
        integer("0", 0, "0200");
        integer("127", 127, "027f");
        integer("-128", -128, "0280");
        // One past the int8 range moves to the two-byte form: tag 03, then 128 as 80 00, low byte
        // first. The neighbouring rows probe both sides of the int8 and int16 limits.
        integer("128", 128, "038000");
        integer("-129", -129, "037fff");
        integer("-32768", -32768, "030080");
        integer("32767", 32767, "03ff7f");
        integer("32768", 32768, "0400800000");
        integer("-32769", -32769, "04ff7fffff");
        integer("min", std::numeric_limits<std::int32_t>::min(), "0400000080");

        // The cast is needed because a row value must have exactly the column's type; a plain 0
        // would be an int and Qt Test would reject it.
        QTest::newRow("empty string")
            << Op::String << qint64(0) << QByteArray() << 0.0 << QByteArray::fromHex("0600");
        QTest::newRow("short string") << Op::String << qint64(0) << QByteArray("abc") << 0.0
                                      << QByteArray::fromHex("0603616263");
        QTest::newRow("255 bytes") << Op::String << qint64(0) << QByteArray(255, 'x') << 0.0
                                   << QByteArray::fromHex("06ff") + QByteArray(255, 'x');
        // One length byte reaches only to 255. From 256 on the tag is 0c and the length takes four
        // bytes, low byte first: 00 01 00 00.
        QTest::newRow("256 bytes") << Op::String << qint64(0) << QByteArray(256, 'x') << 0.0
                                   << QByteArray::fromHex("0c00010000") + QByteArray(256, 'x');

        auto real = [](const char* name, double v, const char* hex) {
            QTest::newRow(name) << Op::Float << qint64(0) << QByteArray() << v
                                << QByteArray::fromHex(hex);
        };
        // 50 is 1.5625 times 2^5. The biased exponent is 16383 + 5 = 0x4004, stored last as 04 40,
        // and the mantissa's top byte is c8 because the leading 1 bit is stored explicitly.
        real("50", 50.0, "0500000000000000c80440");
        real("zero", 0.0, "0500000000000000000000");
        real("minus one", -1.0, "050000000000000080ffbf");
        real("half", 0.5, "050000000000000080fe3f");
        // A subnormal double becomes a normalised extended: 2^-1074 gets the exponent 16383 - 1074
        // = 0x3bcd and a mantissa with only its top bit set.
        real("smallest subnormal", std::numeric_limits<double>::denorm_min(),
             "050000000000000080cd3b");
    }
    void writesEachValueInItsShortestForm() {
        QFETCH(Op, op);
        QFETCH(qint64, integer);
        QFETCH(QByteArray, text);
        QFETCH(double, real);
        QFETCH(QByteArray, expected);
        TMemoryStream stream;
        {
            // The inner block ends the writer's life before the comparison. A 2048-byte buffer
            // holds any of these rows whole, so the stream would still be empty without it.
            TWriter writer(stream, 2048);
            switch (op) {
            case Op::Integer:
                writer.WriteInteger(static_cast<std::int32_t>(integer));
                break;
            case Op::String:
                writer.WriteString(text.toStdString());
                break;
            case Op::Float:
                writer.WriteFloat(real);
                break;
            }
        }
        QCOMPARE(Bytes(stream).toHex(), expected.toHex());
    }

    // Values follow one another with no separator or padding; the tag alone tells how many bytes
    // belong to each. 300 is 0x012c and appears as 03 2c 01.
    void writesTheBriefSummaryExample() {
        TMemoryStream stream;
        {
            TWriter writer(stream, 2048);
            writer.WriteInteger(3);
            writer.WriteInteger(300);
            writer.WriteInteger(86400);
            writer.WriteFloat(50);
        }
        QCOMPARE(Bytes(stream).toHex(' '),
                 QByteArray("02 03 03 2c 01 04 80 51 01 00 05 00 00 00 00 00 00 00 c8 04 40"));
    }

    void readsAnyIntegerForm_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("real");
        QTest::newRow("int8") << QByteArray::fromHex("02ff") << -1 << -1.0;
        // The writer would use the one-byte form for 5, but a reader has to accept a wider form
        // too.
        QTest::newRow("int16, not shortest") << QByteArray::fromHex("030500") << 5 << 5.0;
        QTest::newRow("int32, not shortest") << QByteArray::fromHex("04feffffff") << -2 << -2.0;
        QTest::newRow("int32") << QByteArray::fromHex("0400000080")
                               << std::numeric_limits<std::int32_t>::min()
                               << double(std::numeric_limits<std::int32_t>::min());
    }
    void readsAnyIntegerForm() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, integer);
        QFETCH(double, real);
        TMemoryStream stream;
        // Two copies of the value, one for ReadInteger and one for ReadFloat, which also shows
        // that the first read stops exactly at the end of its value.
        Fill(stream, bytes + bytes);
        TReader reader(stream, 2048);
        QCOMPARE(reader.ReadInteger(), integer);
        // The same value where a float stands.
        QCOMPARE(reader.ReadFloat(), real);
    }

    void readsBackWhatWasWritten() {
        TMemoryStream stream;
        // Far beyond 255 bytes, so it takes the long string form, and it is also many times larger
        // than either buffer.
        const std::string longText(70000, 'q');
        {
            TWriter writer(stream, 16); // small buffer: values cross it
            writer.WriteString("Kestrane");
            writer.WriteString(longText);
            writer.WriteFloat(1.0 / 3.0);
            writer.WriteInteger(-70000);
            // Raw bytes carry no tag or length, so the reading side must know to ask for exactly
            // three.
            writer.Write("RAW", 3);
        }
        stream.SetPosition(0);
        // Smaller than the ten bytes of a float, so one value has to be put together from more
        // than one buffer fill. The reads must follow the order of the writes.
        TReader reader(stream, 7);
        QCOMPARE(reader.ReadString(), std::string("Kestrane"));
        QCOMPARE(reader.ReadString(), longText);
        QCOMPARE(reader.ReadFloat(), 1.0 / 3.0);
        QCOMPARE(reader.ReadInteger(), -70000);
        char raw[3];
        reader.Read(raw, 3);
        QCOMPARE(QByteArray(raw, 3), QByteArray("RAW"));
    }

    void readerGivesBackBytesNotUsed() {
        TMemoryStream stream;
        Fill(stream, QByteArray::fromHex("0205") + QByteArray("tail"));
        {
            TReader reader(stream, 2048);
            QCOMPARE(reader.ReadInteger(), 5);
            // Looks at the next tag without consuming it; if it did consume it, the position
            // checked below would be 3.
            QCOMPARE(reader.NextValue(), TValueType('t'));
        }
        // The reader may have buffered all six bytes, yet only the tag and the value 5 were used.
        // When it goes, it sets the stream back to just after them, so other code can carry on
        // from there.
        QCOMPARE(stream.Position(), std::int64_t(2));
    }

    void writerPassesBytesOnWhenFullAndAtTheEnd() {
        TMemoryStream stream;
        {
            TWriter writer(stream, 2048);
            // One byte short of the buffer size, so nothing may reach the stream yet.
            writer.Write(QByteArray(2047, 'a').constData(), 2047);
            QCOMPARE(stream.Size(), std::int64_t(0));
            // The b fills the buffer and sends 2048 bytes on, while the c waits in the emptied
            // buffer until the writer ends, giving 2049.
            writer.Write("bc", 2);
            QCOMPARE(stream.Size(), std::int64_t(2048));
        }
        QCOMPARE(stream.Size(), std::int64_t(2049));
        QCOMPARE(Bytes(stream).right(2), QByteArray("bc"));
    }

    void shortWriteIsAnError() {
        TShortStream stream(10);
        TWriter writer(stream, 2048);
        // Tag, length byte and 19 characters make 21 bytes. They fit the buffer, so the error can
        // only arise at the explicit flush inside the try block.
        writer.WriteString("more than ten bytes");
        try {
            writer.FlushBuffer();
            // QFAIL records the failure and returns, so a missing exception cannot pass unnoticed.
            QFAIL("no error");
        } catch (const EWriteError& e) {
            QCOMPARE(e.Message(), std::string("Stream write error"));
        }
    }

    // Two kinds of failure are told apart by message: a tag or length that is not acceptable, and
    // data that stops before the value is complete.
    void badInputIsRefused_data() {
        QTest::addColumn<Op>("op");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString property = QStringLiteral("Invalid property value");
        const QString end = QStringLiteral("Stream read error");
        QTest::newRow("string for an integer")
            << Op::Integer << QByteArray::fromHex("0600") << property;
        QTest::newRow("float for an integer")
            << Op::Integer << QByteArray::fromHex("0500000000000000c80440") << property;
        QTest::newRow("integer for a string")
            << Op::String << QByteArray::fromHex("0201") << property;
        QTest::newRow("unknown tag") << Op::Float << QByteArray::fromHex("0700") << property;
        QTest::newRow("nothing") << Op::Integer << QByteArray() << end;
        // Tag 04 promises four bytes and only one follows.
        QTest::newRow("end inside an integer") << Op::Integer << QByteArray::fromHex("0401") << end;
        QTest::newRow("end inside a float") << Op::Float << QByteArray::fromHex("050000") << end;
        QTest::newRow("end inside a string")
            << Op::String << QByteArray::fromHex("0605616263") << end;
        // The length claims 0x7fffffff bytes where three exist. It must end as an ordinary read
        // error, not as a failed allocation of that size.
        QTest::newRow("huge string length")
            << Op::String << QByteArray::fromHex("0cffffff7f616263") << end;
        // The same four bytes read as a signed length give -1, which is refused as a bad value
        // before the end of the data matters.
        QTest::newRow("negative string length")
            << Op::String << QByteArray::fromHex("0cffffffff616263") << property;
    }
    void badInputIsRefused() {
        QFETCH(Op, op);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TMemoryStream stream;
        Fill(stream, bytes);
        TReader reader(stream, 2048);
        try {
            switch (op) {
            case Op::Integer:
                reader.ReadInteger();
                break;
            case Op::String:
                reader.ReadString();
                break;
            case Op::Float:
                reader.ReadFloat();
                break;
            }
            QFAIL("no error");
        } catch (const EReadError& e) {
            QCOMPARE(QString::fromStdString(e.Message()), message);
        }
    }

    void extendedHoldsEveryDouble_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("one") << 1.0;
        QTest::newRow("minus zero") << -0.0;
        QTest::newRow("third") << 1.0 / 3.0;
        QTest::newRow("largest") << std::numeric_limits<double>::max();
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
        // Three times the smallest step sets two mantissa bits, so a shift that loses the lowest
        // one would show.
        QTest::newRow("subnormal") << 3 * std::numeric_limits<double>::denorm_min();
        QTest::newRow("infinity") << -std::numeric_limits<double>::infinity();
    }
    void extendedHoldsEveryDouble() {
        QFETCH(double, value);
        const double back = DoubleFromExtended(ExtendedFromDouble(value));
        // Compares bit patterns because == treats -0.0 and 0.0 as equal and would hide a lost
        // sign.
        QCOMPARE(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value));
    }

    void extendedRoundsToNearestDouble_data() {
        QTest::addColumn<QByteArray>("extended");
        QTest::addColumn<double>("value");
        // 1 + 2^-53, exactly half way: to the even neighbour, 1.
        QTest::newRow("half way down") << QByteArray::fromHex("0004000000000080ff3f") << 1.0;
        // A little above half way: up.
        QTest::newRow("above half way")
            << QByteArray::fromHex("0104000000000080ff3f") << 1.0 + std::ldexp(1.0, -52);
        // All 64 mantissa bits set: carries into the next power of two.
        QTest::newRow("carry") << QByteArray::fromHex("ffffffffffffffffff3f") << 2.0;
        // The exponent 0x7ffe is valid in an extended but far above a double's range, so the
        // result is infinity. The next row goes below the range in the same way and gives zero.
        QTest::newRow("beyond a double") << QByteArray::fromHex("0000000000000080fe7f")
                                         << std::numeric_limits<double>::infinity();
        QTest::newRow("below a double") << QByteArray::fromHex("00000000000000800100") << 0.0;
        // The exponent stands for 2^0 but the explicit top mantissa bit is clear and the next one
        // is set, so the value is 0.5. A conversion that takes the leading 1 for granted would get
        // this wrong.
        QTest::newRow("unnormal") << QByteArray::fromHex("0000000000000040ff3f") << 0.5;
    }
    void extendedRoundsToNearestDouble() {
        QFETCH(QByteArray, extended);
        QFETCH(double, value);
        std::array<std::uint8_t, 10> bytes;
        // Copies a fixed ten bytes, so a new row must supply at least that many.
        std::memcpy(bytes.data(), extended.constData(), 10);
        QCOMPARE(DoubleFromExtended(bytes), value);
    }
};

// Supplies a main without a GUI. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestFiler)
#include "test_filer.moc"
