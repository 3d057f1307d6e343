/*
 * Splits product container names into publisher, product and version, and turns them back into
 * short names for display. The split goes by the key in front of each value, not by position, and
 * shortens long values only after the parts have been separated. The display functions are checked
 * on complete, reordered and incomplete leaves. ShortObjectName additionally needs the run's TKDS
 * to find the leaf of a full name, so its test registers one and removes it again.
 */
#include "dirlib/kds.h"
#include "dirlib/zxerror.h"
#include "usage/productname.h"
#include "usage/runkds.h"
#include "win/codepage.h"

#include <QTest>

using namespace kls;

class TestProductName : public QObject {
    Q_OBJECT

private slots:
    void split_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("publisher");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::newRow("plain keys") << "Publisher=ACME+Product=Widget+Version=2"
                                    << "ACME"
                                    << "Widget"
                                    << "2";
        // A key counts with or without the KLS: prefix, and the first unescaped dot ends the last
        // value, so the product is Widget without its context.
        QTest::newRow("typed keys, any order, context")
            << "KLS:Version=2+KLS:Publisher=ACME+KLS:Product=Widget.OU=Sales.O=Acme"
            << "ACME"
            << "Widget"
            << "2";
        // Values are never assigned by position: without keys all three stay empty.
        QTest::newRow("no equals sign") << "ACME+Widget+2"
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("publisher alone") << "Publisher=ACME"
                                         << "ACME"
                                         << ""
                                         << "";
        // A backslash keeps the plus, dot or backslash after it from acting as a separator and is
        // then dropped. In the name itself the version reads 1, two backslashes, 2, and one
        // backslash remains.
        QTest::newRow("escapes kept in values") << "Publisher=A\\+B+Product=W\\.X+Version=1\\\\2"
                                                << "A+B"
                                                << "W.X"
                                                << "1\\2";
        // Only the first three parts are examined. CN takes up one of them, so Version comes
        // fourth and is not read.
        QTest::newRow("fourth part ignored") << "CN=x+Publisher=ACME+Product=Widget+Version=2"
                                             << "ACME"
                                             << "Widget"
                                             << "";
        QTest::newRow("other case not a key") << "publisher=ACME+Product=Widget+version=2"
                                              << ""
                                              << "Widget"
                                              << "";
        // A dot ends a value just as a plus does, yet the part after it is still searched for a
        // key, so Publisher is found there.
        QTest::newRow("part ends at the context") << "Product=Widget.Publisher=ACME"
                                                  << "ACME"
                                                  << "Widget"
                                                  << "";
        QTest::newRow("empty value") << "Publisher=+Product=W"
                                     << ""
                                     << "W"
                                     << "";
    }
    void split() {
        QFETCH(QString, name);
        QFETCH(QString, publisher);
        QFETCH(QString, product);
        QFETCH(QString, version);
        const TPublisherProductVersion names(name.toStdString());
        QCOMPARE(QString::fromStdString(names.Publisher()), publisher);
        QCOMPARE(QString::fromStdString(names.Product()), product);
        QCOMPARE(QString::fromStdString(names.Version()), version);
        // The full name is kept as given, with its keys, escapes and context.
        QCOMPARE(QString::fromStdString(names.ContainerName()), name);
    }

    void splitAssignsOnlyWhatItFinds() {
        // A key that is not in the name leaves its variable untouched, so callers have to
        // initialize all three.
        std::string publisher = "old", product = "old", version = "old";
        SplitProductName("Product=New", publisher, product, version);
        QCOMPARE(publisher, std::string("old"));
        QCOMPARE(product, std::string("New"));
        QCOMPARE(version, std::string("old"));
    }

    void longPartsAreCutAtAWholeCharacter() {
        // 254 single bytes and a double-byte character: under a double-byte
        // code page the character does not fit whole and goes.
        const std::string tail = win::AnsiFromUtf8("\u3042"); // two bytes under 932
        // With a two-byte tail the character fills bytes 255 and 256. A plain cut at 255 would
        // keep half of it, so the value has to end after 254.
        const std::string value = std::string(254, 'a') + tail + "bc";
        const TPublisherProductVersion names("Publisher=" + value + "+Product=P");
        const std::string cut = names.Publisher();
        QVERIFY(cut.size() <= 255);
        QCOMPARE(cut.substr(0, 254), std::string(254, 'a'));
        // Under other code pages the tail may have another length, so only the limit and the
        // leading letters are checked there.
        if (tail.size() == 2)
            QCOMPARE(cut.size(), std::size_t(254));
        // The long publisher does not disturb the part after it.
        QCOMPARE(names.Product(), std::string("P"));
        QCOMPARE(std::strlen(names.PublisherText()), cut.size());
    }

    void splitsLongNamesWhole() {
        const std::string context(400, 'c');
        // The whole name has 30 + 300 + 1 + 400 = 731 bytes. It must not be shortened before the
        // split; only the version is cut, from 300 to 255.
        const TPublisherProductVersion names(
            "Publisher=A+Product=B+Version=" + std::string(300, 'v') + "." + context);
        QCOMPARE(names.Publisher(), std::string("A"));
        QCOMPARE(names.Version(), std::string(255, 'v'));
    }

    void buildProductName() {
        QCOMPARE(BuildProductName(TPublisherProductVersion("Publisher=A+Product=B+Version=1")),
                 std::string("A+B+1"));
        // Both separators stay even when all parts are empty.
        QCOMPARE(BuildProductName(*TPublisherProductVersion::CreateFromParts("", "", "")),
                 std::string("++"));
        QCOMPARE(BuildProductName(*TPublisherProductVersion::CreateFromStrings("P", "Q", "R")),
                 std::string("P+Q+R"));
    }

    void shortLeafName_data() {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in order") << "Publisher=ACME+Product=Widget+Version=2"
                                  << "ACME+Widget+2";
        // Product and publisher change places, so the publisher is shown first.
        QTest::newRow("product first") << "Product=Widget+Publisher=ACME+Version=2"
                                       << "ACME+Widget+2";
        QTest::newRow("typed keys") << "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2"
                                    << "ACME+Widget+2";
        // Without a publisher only the leading Product= is removed; the version keeps its key.
        QTest::newRow("no publisher") << "Product=Widget+Version=2"
                                      << "Widget+Version=2";
        // Without a product the leaf comes back unchanged, keys included.
        QTest::newRow("no product") << "Publisher=ACME+Version=2"
                                    << "Publisher=ACME+Version=2";
        // With the version in front the values keep the order of the leaf; only the keys go.
        QTest::newRow("version before publisher") << "Version=2+Product=Widget+Publisher=ACME"
                                                  << "2+Widget+ACME";
        QTest::newRow("other case") << "product=Widget"
                                    << "product=Widget";
        QTest::newRow("escapes removed") << "Publisher=A\\.B+Product=W+Version=1"
                                         << "A.B+W+1";
        QTest::newRow("typeless") << "ACME+Widget+2"
                                  << "ACME+Widget+2";
    }
    void shortLeafName() {
        QFETCH(QString, leaf);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ShortLeafName(leaf.toStdString())), shown);
    }

    void shortObjectNameUsesTheRunsContext() {
        const std::string name = "Product=Widget+Publisher=ACME+Version=2.OU=Sales.O=Acme";
        // Has to run before SetRunKDS, as it checks the error raised when no run is registered.
        QVERIFY_THROWS_EXCEPTION(EZarnix, ShortObjectName(name)); // no run
        TKDS kds("ACME_TREE");
        SetRunKDS(&kds);
        const std::string shown = ShortObjectName(name);
        const std::string leaf = kds.LeafName(name);
        // Unregistered before the checks: a failing one returns at once, and the run would then be
        // left with a pointer to the destroyed local kds.
        SetRunKDS(nullptr);
        QCOMPARE(shown, ShortLeafName(leaf));
        QVERIFY(shown.find("Sales") == std::string::npos);
    }
};

// No window is opened by these tests, so the guiless main with its core application is enough.
QTEST_GUILESS_MAIN(TestProductName)
#include "test_productname.moc"
