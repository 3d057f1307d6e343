/*
 * Checks the hourly series under the usage report: adding one to another, change events, index
 * limits, the search for the peak and for hours over the limit, and the stream format. A series is
 * a byte size with 32-bit entries, four bytes to the hour, and -1 among the installed figures
 * means unlimited. The tests share no state; they build series through Series or from raw bytes
 * through Fill and compare them as plain vectors from Entries.
 */
#include "usage/recordlist.h"
#include "usage/rollover.h"
#include "vcl/errors.h"
#include "vcl/streams.h"

#include <QTest>

using namespace kls;

namespace {

std::unique_ptr<TRollOverArray> Series(std::vector<std::int32_t> entries) {
    // The size is in bytes and must be worked out before the vector is moved away in the next
    // statement; three entries give 12.
    const auto size = static_cast<std::int32_t>(entries.size() * 4);
    return std::make_unique<TRollOverArray>(size, std::move(entries));
}

std::vector<std::int32_t> Entries(const TRollOverArray& a) {
    std::vector<std::int32_t> v;
    for (int i = 0; i < a.Count(); ++i)
        v.push_back(a.Items(i));
    return v;
}

// Rewinds after writing, since a reader starts at the current position.
void Fill(vcl::TMemoryStream& stream, const QByteArray& bytes) {
    stream.Write(bytes.constData(), bytes.size());
    stream.SetPosition(0);
}

} // namespace

class TestRollOver : public QObject {
    Q_OBJECT

private slots:
    void addArray_data() {
        QTest::addColumn<std::vector<std::int32_t>>("mine");
        QTest::addColumn<std::vector<std::int32_t>>("other");
        QTest::addColumn<std::vector<std::int32_t>>("sum");
        using V = std::vector<std::int32_t>;
        QTest::newRow("sums") << V{5, 0} << V{3, 2} << V{8, 2};
        // An unlimited hour on either side makes the sum unlimited; added as a plain number, -1
        // and 3 would give 2.
        QTest::newRow("unlimited wins") << V{-1, 3} << V{3, -1} << V{-1, -1};
        QTest::newRow("shorter other") << V{1, 1, 1, 1, 1} << V{2, 2, 2} << V{3, 3, 3, 1, 1};
        // The hours this series lacks add nothing: the other's figures stand.
        QTest::newRow("longer other") << V{1, 1} << V{2, -1, 2} << V{3, -1, 2};
        QTest::newRow("empty") << V{} << V{4} << V{4};
    }
    void addArray() {
        QFETCH(std::vector<std::int32_t>, mine);
        QFETCH(std::vector<std::int32_t>, other);
        QFETCH(std::vector<std::int32_t>, sum);
        auto a = Series(mine);
        std::vector<int> changed;
        // The handler must be told of the series itself as sender, so that a listener on several
        // series can tell them apart.
        a->OnChange = [&](vcl::TObject* sender, int index) {
            QCOMPARE(sender, a.get());
            changed.push_back(index);
        };
        a->AddArray(*Series(other));
        QCOMPARE(Entries(*a), sum);
        // The byte size has to follow when a longer series makes this one grow: two entries plus
        // three give 12, not 8.
        QCOMPARE(a->Size(), std::int32_t(sum.size() * 4));
        // One event for each entry of the other series, not of this one: adding three hours to
        // five reports three changes.
        QCOMPARE(int(changed.size()), int(other.size()));
    }

    void cloneDropsTheChangeEvent() {
        auto a = Series({1, 2});
        // Any handler will do. If the copy kept it, changes to the copy would be reported to a
        // listener of the original.
        a->OnChange = [](vcl::TObject*, int) {};
        auto copy = a->Clone();
        QVERIFY(!copy->OnChange);
        QCOMPARE(Entries(*copy), Entries(*a));
        // Shows that the entries are copied as well; with shared storage the original would change
        // to 9.
        copy->SetItem(0, 9);
        QCOMPARE(a->Items(0), 1);
    }

    void indicesStayInsideTheSeries() {
        auto a = Series({1, 2, 3});
        // The index is cut to 16 bits before it is checked, so 65538 becomes 2 and reads the third
        // entry. The limits apply after that: 3 equals the count and is refused, and so is -1.
        QCOMPARE(a->Items(65536 + 2), 3); // 16-bit indices
        QVERIFY_THROWS_EXCEPTION(vcl::EListError, a->Items(3));
        QVERIFY_THROWS_EXCEPTION(vcl::EListError, a->SetItem(-1, 0));
        TRollOver empty;
        QCOMPARE(empty.Count(), 0);
    }

    void rollOverSharesItsChangeEvent() {
        TRollOver r(8, {1, 2}, {4, -1});
        int calls = 0;
        // One handler is set on the pair and reaches both series, hence two calls for one change
        // in each.
        r.SetOnChange([&](vcl::TObject*, int) { ++calls; });
        r.InUse().SetItem(0, 3);
        r.Installed().SetItem(1, 5);
        QCOMPARE(calls, 2);
        QVERIFY(bool(r.OnChange()));
        QCOMPARE(r.Count(), 2);
    }

    void percFinder_data() {
        QTest::addColumn<std::vector<std::int32_t>>("inUse");
        QTest::addColumn<std::vector<std::int32_t>>("installed");
        QTest::addColumn<int>("peak");
        QTest::addColumn<std::vector<int>>("over");
        using V = std::vector<std::int32_t>;
        // Hours 1 and 2 both have 5 in use, and the earlier index is kept. Both count as over with
        // 5 of 4; hour 3 is unlimited and does not.
        QTest::newRow("first of equal peaks")
            << V{1, 5, 5, 2} << V{4, 4, 4, -1} << 1 << std::vector<int>{1, 2};
        QTest::newRow("nothing in use") << V{0, 0} << V{0, -1} << 0 << std::vector<int>{};
        // An unlimited hour can still be the peak, though it is not reported as over.
        QTest::newRow("unlimited never over") << V{0, 9} << V{-1, -1} << 1 << std::vector<int>{};
        QTest::newRow("equal is within") << V{4} << V{4} << 0 << std::vector<int>{};
    }
    void percFinder() {
        QFETCH(std::vector<std::int32_t>, inUse);
        QFETCH(std::vector<std::int32_t>, installed);
        QFETCH(int, peak);
        QFETCH(std::vector<int>, over);
        // The finder carries its best figure from call to call, as found holds no more than an
        // index. It therefore needs a new object for each series, and found starts at 0, which
        // remains the answer when nothing is in use.
        TPercFinder finder;
        int found = 0;
        std::vector<int> hours;
        for (int i = 0; i < int(inUse.size()); ++i)
            if (finder.Check(inUse[i], installed[i], i, found))
                hours.push_back(i);
        QCOMPARE(found, peak);
        QCOMPARE(hours, over);
    }

    void streamsSeriesAndRecords() {
        // 70000 does not fit into 16 bits and -1 needs the sign, so both would show an entry
        // stored too narrow.
        TRollOver r(12, {1, -1, 70000}, {4, 4, -1});
        TRecordList list;
        list.Add(std::make_unique<TOverageRecord>(TOverageRecord{4, 5, 45000.25, 1}));
        list.Add(std::make_unique<TOverageRecord>(TOverageRecord{-1, 2, 45000.5, 2}));
        vcl::TMemoryStream stream;
        {
            // The block destroys the writer, which hands its buffered rest to the stream before
            // the bytes are looked at.
            vcl::TWriter writer(stream, 2048);
            r.WriteData(writer);
            list.WriteData(writer);
        }
        const QByteArray bytes(static_cast<const char*>(stream.Memory()), stream.Size());
        // Size 12 as a one-byte integer, then the raw entries.
        QCOMPARE(bytes.left(14).toHex(), QByteArray("020c01000000ffffffff70110100"));
        // Each record: Installed, InUse, When, Hour.
        QCOMPARE(bytes.mid(28, 22).toHex(),
                 QByteArray("020204000000050000000000000008f9e54001000000"));

        stream.SetPosition(0);
        vcl::TReader reader(stream, 2048);
        // Nothing in the stream names what follows, so the parts must be read in the order they
        // were written, and through the same reader, which may already have buffered the next
        // part.
        auto back = TStreamable::CreateFromReader<TRollOver>(reader);
        auto backList = TRecordList::CreateFromReader(reader);
        QCOMPARE(Entries(back->InUse()), Entries(r.InUse()));
        QCOMPARE(Entries(back->Installed()), Entries(r.Installed()));
        QCOMPARE(backList->Count(), 2);
        QCOMPARE(*backList->Records(1), *list.Records(1));
    }

    void hostileSizesAreRefusedBeforeAllocation_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("records");
        QTest::addColumn<QString>("message");
        const QString property = QStringLiteral("Invalid property value");
        const QString end = QStringLiteral("Stream read error");
        QTest::newRow("negative size") << QByteArray::fromHex("02fc") << false << property;
        QTest::newRow("huge size") << QByteArray::fromHex("04ffffff7f00") << false << property;
        QTest::newRow("size beyond the stream")
            << QByteArray::fromHex("0308000102") << false << end;
        // The two series of a rollover carry a size each, and the second must equal the first, or
        // an hour would have one figure without the other.
        QTest::newRow("series of two sizes")
            << QByteArray::fromHex("02040100000002080100000002000000") << false << property;
        QTest::newRow("negative count") << QByteArray::fromHex("02ff") << true << property;
        // A count is not refused for being large; reading the records meets the end of the stream
        // instead, so nothing may be reserved for the announced number beforehand.
        QTest::newRow("huge count") << QByteArray::fromHex("04ffffff7f") << true << end;
        QTest::newRow("truncated record") << QByteArray::fromHex("0201000102") << true << end;
    }
    void hostileSizesAreRefusedBeforeAllocation() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, records);
        QFETCH(QString, message);
        vcl::TMemoryStream stream;
        Fill(stream, bytes);
        vcl::TReader reader(stream, 2048);
        try {
            if (records)
                TRecordList::CreateFromReader(reader);
            else
                TStreamable::CreateFromReader<TRollOver>(reader);
            QFAIL("no error");
        } catch (const vcl::EReadError& e) {
            // Bad values and a stream that ends too early both arrive as EReadError, so the
            // message is compared to tell them apart.
            QCOMPARE(QString::fromStdString(e.Message()), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestRollOver)
#include "test_rollover.moc"
