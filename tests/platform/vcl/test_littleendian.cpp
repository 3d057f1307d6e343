// Little-endian values: least significant byte first, Width bytes exactly.

#include "vcl/littleendian.h"

#include <QTest>

using namespace vcl;

class TestLittleEndian : public QObject {
    Q_OBJECT

private slots:
    void valuesLieLowByteFirst_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one byte") << 1 << quint64(0x7F) << QByteArray::fromHex("7f");
        QTest::newRow("two bytes") << 2 << quint64(0x1234) << QByteArray::fromHex("3412");
        QTest::newRow("four bytes") << 4 << quint64(0x12345678) << QByteArray::fromHex("78563412");
        // The value is unsigned: four bytes of ff load as 0xFFFFFFFF, with the upper half of the
        // 64 bits left zero and no sign extended.
        QTest::newRow("minus one in four bytes")
            << 4 << quint64(0xFFFFFFFF) << QByteArray::fromHex("ffffffff");
        // A width that is no power of two and goes past 32 bits. Bit 0 lands in the first byte as
        // 01 and bit 39 in the fifth as 80.
        QTest::newRow("five bytes")
            << 5 << quint64(0x8000000001) << QByteArray::fromHex("0100000080");
        QTest::newRow("eight bytes")
            << 8 << quint64(0x0102030405060708) << QByteArray::fromHex("0807060504030201");
    }
    void valuesLieLowByteFirst() {
        QFETCH(int, width);
        QFETCH(quint64, value);
        QFETCH(QByteArray, bytes);
        const auto* from = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        QCOMPARE(LoadLittleEndian(from, width), value);
        // The byte after them stays as it was.
        QByteArray stored(width + 1, '\xAA');
        StoreLittleEndian(reinterpret_cast<std::uint8_t*>(stored.data()), value, width);
        // Comparing as hex text makes a mismatch readable in the test log.
        QCOMPARE(stored.toHex(), QByteArray(bytes + '\xAA').toHex());
    }

    // A value too wide for the width is cut, not refused: 0xABCDEF in two bytes is stored as EF CD
    // and loads as 0xCDEF.
    void storingKeepsOnlyTheLowBytes() {
        std::uint8_t bytes[2] = {};
        StoreLittleEndian(bytes, 0xABCDEF, 2);
        QCOMPARE(LoadLittleEndian(bytes, 2), quint64(0xCDEF));
    }
};

QTEST_GUILESS_MAIN(TestLittleEndian)
#include "test_littleendian.moc"
