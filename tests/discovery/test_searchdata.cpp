// Search criteria records and found data.

#include "discovery/founddata.h"
#include "discovery/searchparams.h"
#include "win/codepage.h"

#include <QTest>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

using kls::FillSearchField;
using kls::SearchParams;
using kls::TFoundData;

// Covers the two records a search works with: the criteria, whose fixed-size text fields are
// filled with a cut at a character boundary, and the found data, whose setters both store a name
// and keep the running count of matches.
class TestSearchData : public QObject {
    Q_OBJECT
private slots:
    void recordStartsEmpty();
    void fillCuts_data();
    void fillCuts();
    void enteringContainerKeepsCountAndLastMatch();
    void matchesCount();
};

void TestSearchData::recordStartsEmpty() {
    // Built over storage full of other bytes, so that zeros cannot come from
    // the stack by chance.
    alignas(SearchParams) unsigned char storage[sizeof(SearchParams)];
    std::memset(storage, 0xAA, sizeof storage);
    // The braces do the work here: without them the new record could keep the 0xAA bytes. The
    // check below reads the raw storage, so it takes in any padding as well.
    const SearchParams& params = *new (storage) SearchParams{};
    QVERIFY(std::all_of(std::begin(storage), std::end(storage),
                        [](unsigned char b) { return b == 0; }));
    // The sizes include the closing zero, so a tree name, for example, has at most 32 bytes of
    // text.
    QCOMPARE(sizeof params.TreeName, std::size_t(33));
    QCOMPARE(sizeof params.StartContext, std::size_t(515));
    QCOMPARE(sizeof params.CatalogPattern, std::size_t(259));
}

void TestSearchData::fillCuts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QByteArray>("expected1252");
    // In the last row the text has 47 + 2 bytes and the limit is 48, which falls inside the pair
    // 82 A0. Under 932 the pair is one character and 47 bytes remain; under 1252 byte 82 is a
    // character of its own and stays, giving 48.
    QTest::addColumn<QByteArray>("expected932");

    QTest::newRow("fits") << QByteArray("*") << 48 << QByteArray("*") << QByteArray("*");
    QTest::newRow("cut to the field")
        << QByteArray(60, 'p') << 48 << QByteArray(48, 'p') << QByteArray(48, 'p');
    // A limit below the field's size wins: of 60 characters 20 remain, though the field has room
    // for 48.
    QTest::newRow("cut to fewer than the field")
        << QByteArray(60, 'c') << 20 << QByteArray(20, 'c') << QByteArray(20, 'c');
    // A double-byte character across the cut is left out whole.
    QTest::newRow("no half character") << QByteArray(47, 'p') + "\x82\xA0" << 48
                                       << QByteArray(47, 'p') + "\x82" << QByteArray(47, 'p');
}

void TestSearchData::fillCuts() {
    QFETCH(QByteArray, text);
    QFETCH(int, maxChars);
    QFETCH(QByteArray, expected1252);
    QFETCH(QByteArray, expected932);
    SearchParams params{};
    FillSearchField(params.PublisherPattern, text.toStdString(), std::size_t(maxChars));
    // Reading the field as a C string also shows that the text is closed by a zero right after the
    // cut. Code pages other than 932 are held to the 1252 column.
    QCOMPARE(QByteArray(params.PublisherPattern),
             win::GetACP() == 932 ? expected932 : expected1252);
    // The fields around it are untouched.
    QCOMPARE(params.TreeName[0], '\0');
    QCOMPARE(params.ProductPattern[0], '\0');
}

void TestSearchData::enteringContainerKeepsCountAndLastMatch() {
    // Declared before the found data, so the owner is still alive when the found data is
    // destroyed.
    vcl::TObject owner;
    TFoundData found(&owner);
    QCOMPARE(found.Owner(), &owner);
    QCOMPARE(found.Count, 0);
    QVERIFY(found.Summary == nullptr);

    found.SetTree("ACME_TREE");
    found.SetContext("O=Acme");
    found.SetObject("Publisher=ACME+Product=Widget+Version=2");
    found.SetCatalog("Master");
    found.SetVersion("1.0");
    found.FullName = "Publisher=ACME+Product=Widget+Version=2.O=Acme";
    // The new context clears object, catalog and version, which belonged to the old container.
    // Tree, FullName and Count stay.
    found.SetContext("OU=Sales.O=Acme");

    QCOMPARE(found.Context(), std::string("OU=Sales.O=Acme"));
    QVERIFY(found.ObjectName().empty());
    QVERIFY(found.CatalogName().empty());
    QVERIFY(found.Version().empty());
    QCOMPARE(found.Tree(), std::string("ACME_TREE"));
    QCOMPARE(found.FullName, std::string("Publisher=ACME+Product=Widget+Version=2.O=Acme"));
    // SetObject() and SetCatalog() each counted one match; the version and the second context
    // added none.
    QCOMPARE(found.Count, 2);
}

void TestSearchData::matchesCount() {
    TFoundData found(nullptr);
    found.SetVersion("7");
    QCOMPARE(found.Count, 0);
    // Each SetObject() replaces the name but adds to the count, and it leaves the version set
    // beforehand alone.
    for (int i = 1; i <= 3; ++i) {
        found.SetObject("P" + std::to_string(i));
        QCOMPARE(found.Count, i);
    }
    QCOMPARE(found.Version(), std::string("7"));
}

QTEST_GUILESS_MAIN(TestSearchData)
#include "test_searchdata.moc"
