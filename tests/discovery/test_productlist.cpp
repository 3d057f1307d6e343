// The run's product list: order, duplicates, the summaries it owns, those it
// drops and releases later, and the catalog scan's add callback.

#include "discovery/founddata.h"
#include "discovery/productlist.h"
#include "usage/briefsummary.h"
#include "win/codepage.h"

#include <QTest>
#include <memory>

using kls::TProductList;

namespace {

// A summary stand-in that says when it is freed.
class Probe : public vcl::TObject {
public:
    explicit Probe(int& freed) : FFreed(freed) {}
    ~Probe() override { ++FFreed; }

private:
    int& FFreed;
};

QStringList Names(const TProductList& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        names << QString::fromStdString(list.Strings(i));
    }
    return names;
}

} // namespace

class TestProductList : public QObject {
    Q_OBJECT
private slots:
    void sortedWithoutCase();
    void duplicateKeepsPlaceTakesSummary();
    void caseOfWholeCharactersOnly();
    void droppedSummariesReleasedLater();
    void summaryAddedAgainStaysWithItsEntry();
    void summaryStillShownStaysAside();
    void destroyFreesEverySummary();
    void addFoundProduct_data();
    void addFoundProduct();
};

void TestProductList::sortedWithoutCase() {
    TProductList list;
    QVERIFY(!list.HasProducts());
    list.AddObject("gamma.O=Acme", nullptr);
    list.AddObject("Alpha.O=Acme", nullptr);
    list.AddObject("beta.O=Acme", nullptr);
    QCOMPARE(Names(list), (QStringList{"Alpha.O=Acme", "beta.O=Acme", "gamma.O=Acme"}));
    QVERIFY(list.HasProducts());

    list.SetContext("ACME_TREE", "O=Acme");
    QCOMPARE(list.TreeName, std::string("ACME_TREE"));
    QCOMPARE(list.StartContext, std::string("O=Acme"));
}

void TestProductList::duplicateKeepsPlaceTakesSummary() {
    int freed = 0;
    TProductList list;
    auto* first = new Probe(freed);
    auto* second = new Probe(freed);
    list.AddObject("Widget.O=Acme", first);
    list.AddObject("Zeta.O=Acme", nullptr);
    list.AddObject("WIDGET.o=acme", second);
    QCOMPARE(Names(list), (QStringList{"Widget.O=Acme", "Zeta.O=Acme"}));
    QCOMPARE(list.Objects(0), second);
    // The replaced summary may still be on show: kept, not freed.
    QCOMPARE(freed, 0);
    QCOMPARE(list.DroppedSummaryCount(), std::size_t(1));
    list.ReleaseDroppedSummaries();
    QCOMPARE(freed, 1);
}

// 0x83 0x41 and 0x83 0x61 are two katakana under 932, but a letter and the
// same two letters in either case under 1252.
void TestProductList::caseOfWholeCharactersOnly() {
    TProductList list;
    list.AddObject("\x83\x41.O=Acme", nullptr);
    list.AddObject("\x83\x61.O=Acme", nullptr);
    QCOMPARE(list.Count(), win::GetACP() == 932 ? 2 : 1);
}

void TestProductList::droppedSummariesReleasedLater() {
    int freed = 0;
    TProductList list;
    list.AddObject("A", new Probe(freed));
    list.AddObject("B", new Probe(freed));
    list.AddObject("C", nullptr);
    list.Clear();
    QVERIFY(!list.HasProducts());
    QCOMPARE(freed, 0);
    list.AddObject("D", new Probe(freed));
    list.ReleaseDroppedSummaries();
    QCOMPARE(freed, 2);
    QCOMPARE(list.DroppedSummaryCount(), std::size_t(0));
}

void TestProductList::summaryAddedAgainStaysWithItsEntry() {
    int freed = 0;
    auto list = std::make_unique<TProductList>();
    auto* summary = new Probe(freed);
    list->AddObject("A", summary);
    list->Clear();
    list->AddObject("A", summary);
    list->Clear(); // dropped twice, freed once
    list->AddObject("A", summary);
    list->ReleaseDroppedSummaries();
    QCOMPARE(freed, 0);
    QCOMPARE(list->Objects(0), summary);
    list.reset();
    QCOMPARE(freed, 1);
}

void TestProductList::summaryStillShownStaysAside() {
    int freed = 0;
    auto list = std::make_unique<TProductList>();
    auto* shown = new Probe(freed);
    list->AddObject("A", shown);
    list->AddObject("B", new Probe(freed));
    list->Clear();
    list->ReleaseDroppedSummaries(shown);
    QCOMPARE(freed, 1);
    QCOMPARE(list->DroppedSummaryCount(), std::size_t(1));
    // Shown again and dropped again, it is still kept aside only once.
    list->AddObject("A", shown);
    list->Clear();
    QCOMPARE(list->DroppedSummaryCount(), std::size_t(1));
    list->ReleaseDroppedSummaries();
    QCOMPARE(freed, 2);
    list->AddObject("C", new Probe(freed));
    list->Clear();
    list->ReleaseDroppedSummaries(shown); // no longer one of the list's
    QCOMPARE(freed, 3);
    list.reset();
    QCOMPARE(freed, 3);
}

void TestProductList::destroyFreesEverySummary() {
    int freed = 0;
    {
        TProductList list;
        list.AddObject("A", new Probe(freed));
        list.AddObject("B", new Probe(freed));
        list.Clear();
        list.AddObject("C", new Probe(freed));
        list.AddObject("c", new Probe(freed));
    }
    QCOMPARE(freed, 4);
}

void TestProductList::addFoundProduct_data() {
    QTest::addColumn<bool>("runList");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<int>("entries");
    QTest::newRow("usable summary") << true << 0 << 1;
    QTest::newRow("failed summary") << true << 7 << 0;
    QTest::newRow("no run list") << false << 0 << 0;
}

void TestProductList::addFoundProduct() {
    QFETCH(bool, runList);
    QFETCH(int, errorCode);
    QFETCH(int, entries);

    TProductList list;
    kls::SetRunProductList(runList ? &list : nullptr);
    auto summary = std::make_unique<kls::TBriefSummary>();
    summary->ErrorCode = errorCode;
    kls::TFoundData found(nullptr);
    found.SetObject("KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.O=Acme");
    found.FullName = found.ObjectName();
    found.Summary = summary.get();
    kls::AddFoundProduct(&found);
    kls::SetRunProductList(nullptr);

    QCOMPARE(list.Count(), entries);
    if (entries > 0) {
        QCOMPARE(list.Objects(0), summary.release()); // the list owns it now
        QCOMPARE(list.Strings(0), found.FullName);
    }
}

QTEST_GUILESS_MAIN(TestProductList)
#include "test_productlist.moc"
