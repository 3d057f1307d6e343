// The tree walker over a small directory: both modes, one level and the
// subtree, aliases and product containers never entered, patterns, names of
// double-byte characters, cancel, a listing that fails, a client error and
// another failure ending the walk.

#include "discovery/treewalker.h"
#include "searchfixture.h"
#include "vcl/application.h"
#include "vcl/thread.h"
#include "win/codepage.h"
#include "win/messagebox.h"

#include <QTest>
#include <stdexcept>

using kls::SearchParams;
using kls::TTreeWalker;
using kls::test::SearchRecorder;

namespace {

// The catalog pattern is empty by default, as the licence walks do not need one. Texts are copied
// into the record's own fields, so the arguments need not outlive the call.
SearchParams Criteria(const char* start, bool subtree, const char* publisher = "*",
                      const char* product = "*", const char* version = "*",
                      const char* catalog = "") {
    SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, "ACME_TREE");
    kls::FillSearchField(criteria.StartContext, start);
    kls::FillSearchField(criteria.PublisherPattern, publisher);
    kls::FillSearchField(criteria.ProductPattern, product);
    kls::FillSearchField(criteria.VersionPattern, version);
    kls::FillSearchField(criteria.CatalogPattern, catalog);
    criteria.Subtree = subtree ? 1 : 0;
    return criteria;
}

// Starts a walker whose callbacks go to the recorder; extra runs in the found
// callback after the recorder has seen the report.
void Walk(SearchRecorder& recorder, const SearchParams& criteria,
          std::uint8_t mode = kls::WalkLicences, std::function<void(kls::TFoundData*)> extra = {}) {
    // The walk goes on after this function returns. The extra callback is therefore captured by
    // copy, while the recorder is captured by reference and has to live until the done report.
    new TTreeWalker(
        criteria, nullptr, mode,
        [&recorder, extra](kls::TFoundData* found) {
            // The recorder comes first, so a report is on record even if extra then throws or
            // takes the directory away.
            recorder.Found(found);
            if (extra) {
                extra(found);
            }
        },
        [&recorder](std::int32_t code, const char* name) { return recorder.Error(code, name); },
        [&recorder] { recorder.Done(); }, [&recorder] { return recorder.Cancel(); });
}

// Only the object's own name: the tests append the container and the count, as in ".O=Acme #2".
const QString kWidget = "found KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2";
const QString kLegacy = "found KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9";

} // namespace

// Each test starts a walker on the small directory, waits for its done report and compares the
// recorded events as text. "enter" marks a container, "found" a product and "catalog" a catalog,
// the last two with the running count, so the order of the events shows the path of the walk.
class TestTreeWalker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void walk_data();
    void walk();
    void catalogs_data();
    void catalogs();
    void doubleByteNames_data();
    void doubleByteNames();
    void cancelAfterContainer();
    void terminateFromOutside();
    void failedListing_data();
    void failedListing();
    void clientErrorEndsWalk();
    void otherFailureEndsWalk();

private:
    // Lives as long as the test object, so one run context serves all the walks.
    std::unique_ptr<kls::test::RunContext> FRun;
};

void TestTreeWalker::initTestCase() {
    kls::test::UseDirectory("walk.ldif");
    kls::test::InstallUsageService();
    FRun = std::make_unique<kls::test::RunContext>();
}

void TestTreeWalker::walk_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QByteArray>("publisher");
    QTest::addColumn<QStringList>("expected");
    // How often the walker asks whether to cancel: once for each container in a subtree walk, and
    // not at all when it stays on one level.
    QTest::addColumn<int>("cancelQueries");

    // The start container appears as it was given, "O=Acme", whereas containers reached from it
    // appear without types, as in "Sales.Acme".
    QTest::newRow("one level") << QByteArray("O=Acme") << false << QByteArray("*")
                               << QStringList{"enter O=Acme", kLegacy + ".O=Acme #1",
                                              kWidget + ".O=Acme #2"}
                               << 0;
    // The walk goes depth first: a container's own products come before the containers below it,
    // and Deep is finished before Empty is entered. Gadget keeps its number 3 although its summary
    // fails. Four containers make four queries.
    QTest::newRow("subtree")
        << QByteArray("O=Acme") << true << QByteArray("*")
        << QStringList{"enter O=Acme",
                       kLegacy + ".O=Acme #1",
                       kWidget + ".O=Acme #2",
                       "enter Sales.Acme",
                       "found KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1.Sales.Acme #3 "
                       "error 7",
                       "enter Deep.Sales.Acme",
                       "found KLS:Publisher=Other+KLS:Product=Thing+KLS:Version=3.Deep.Sales.Acme "
                       "#4",
                       "enter Empty.Acme"}
        << 4;
    // A pattern limits the reports, not the path: Deep and Empty are still entered without a
    // match. Only matches count, so Widget moves up from #2 to #1, and "a*" matches ACME whatever
    // the case.
    QTest::newRow("publisher pattern")
        << QByteArray("O=Acme") << true << QByteArray("a*")
        << QStringList{"enter O=Acme",
                       kWidget + ".O=Acme #1",
                       "enter Sales.Acme",
                       "found KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1.Sales.Acme #2 "
                       "error 7",
                       "enter Deep.Sales.Acme",
                       "enter Empty.Acme"}
        << 4;
    // Six containers are entered, the root included, which makes six queries. The product directly
    // below the root has the publisher Root and fails "b*", so the single match comes last, in
    // Beta.
    QTest::newRow("from the root, subtree")
        << QByteArray("[Root]") << true << QByteArray("b*")
        << QStringList{"enter [Root]",
                       "enter Acme",
                       "enter Sales.Acme",
                       "enter Deep.Sales.Acme",
                       "enter Empty.Acme",
                       "enter Beta",
                       "found KLS:Publisher=Beta+KLS:Product=Tool+KLS:Version=1.Beta #1"}
        << 6;
    // Without the subtree flag neither Acme nor Beta is entered; only the product that lies
    // directly below the root is reported.
    QTest::newRow("from the root, one level")
        << QByteArray("[Root]") << false << QByteArray("*")
        << QStringList{"enter [Root]",
                       "found KLS:Publisher=Root+KLS:Product=Top+KLS:Version=1.[Root] #1"}
        << 0;
}

void TestTreeWalker::walk() {
    QFETCH(QByteArray, start);
    QFETCH(bool, subtree);
    QFETCH(QByteArray, publisher);
    QFETCH(QStringList, expected);
    QFETCH(int, cancelQueries);

    SearchRecorder recorder;
    Walk(recorder, Criteria(start.constData(), subtree, publisher.constData()));
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(recorder.events, expected);
    QCOMPARE(recorder.cancelQueries, cancelQueries);
    // A summary that fails, like Gadget's error 7, is part of its found report and does not go
    // through the error callback.
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(!recorder.wrongThread);
}

void TestTreeWalker::catalogs_data() {
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("every catalog")
        << QByteArray("*")
        << QStringList{"catalog MasterCat.Acme #1", "catalog SlaveCat.Sales.Acme #2"};
    // MasterCat is passed over without taking a number, so SlaveCat is #1 here and #2 in the row
    // above.
    QTest::newRow("by name") << QByteArray("s*") << QStringList{"catalog SlaveCat.Sales.Acme #1"};
}

void TestTreeWalker::catalogs() {
    QFETCH(QByteArray, pattern);
    QFETCH(QStringList, found);

    SearchRecorder recorder;
    // The start is given without its type this time, and the three product patterns are empty, as
    // this mode looks for catalogs alone.
    Walk(recorder, Criteria("Acme", true, "", "", "", pattern.constData()), kls::WalkCatalogs);
    QVERIFY(recorder.WaitForDone());
    // Keeps the catalog reports and drops the "enter" events, which this test does not compare.
    QStringList catalogs = recorder.events.filter(QStringLiteral("catalog "));
    QCOMPARE(catalogs, found);
    // The same directory holds products, so this shows that none of them is reported in catalog
    // mode.
    QVERIFY(!recorder.events.join(' ').contains(QStringLiteral("found")));
}

// Under 932 some trail bytes of these names read as a backslash just before
// a separator, and one is a lead byte itself.
void TestTreeWalker::doubleByteNames_data() {
    // An int, because the table needs a type that Qt can store without further registration;
    // doubleByteNames() casts it back to the walker's byte.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QStringList>("expected");

    const QString wanted = "found KLS:Publisher=アソ+KLS:Product=表+KLS:Version=ソ.ソ.Acme";
    const QString other = "found KLS:Publisher=アソ+KLS:Product=データ+KLS:Version=1.ソ.Acme";
    const QString deep = "found KLS:Publisher=ａｂ+KLS:Product=表+KLS:Version=２.表.ソ.Acme";
    // The product between the two matches has another name and takes no number, so the one in the
    // deeper container is #2.
    QTest::newRow("by product") << int(kls::WalkLicences) << "*"
                                << "表"
                                << ""
                                << QStringList{"enter O=Acme", "enter ソ.Acme", wanted + " #1",
                                               "enter 表.ソ.Acme", deep + " #2"};
    // Both products in the first container have the publisher アソ and match "ア*". The deeper
    // container is still entered, but its product's publisher ａｂ does not match.
    QTest::newRow("by publisher") << int(kls::WalkLicences) << "ア*"
                                  << "*"
                                  << ""
                                  << QStringList{"enter O=Acme", "enter ソ.Acme", wanted + " #1",
                                                 other + " #2", "enter 表.ソ.Acme"};
    // Only the catalog's name is matched here, and the container below it is still entered
    // afterwards.
    QTest::newRow("catalogs") << int(kls::WalkCatalogs) << ""
                              << ""
                              << "カ*"
                              << QStringList{"enter O=Acme", "enter ソ.Acme",
                                             "catalog カタログ.ソ.Acme #1", "enter 表.ソ.Acme"};
}

void TestTreeWalker::doubleByteNames() {
    // Comes before the directory is changed, so a skipped row leaves the shared one in place.
    if (!win::IsDBCSCodePage()) {
        QSKIP("the names are double-byte only under a double-byte code page");
    }
    QFETCH(int, mode);
    QFETCH(QString, publisher);
    QFETCH(QString, product);
    QFETCH(QString, catalog);
    QFETCH(QStringList, expected);

    kls::test::UseDirectory("walk_double_byte.ldif");
    // A failing check returns from the function at once, so the directory is put back by a
    // destructor. Without it the later tests would walk the double-byte directory.
    struct RestoreDirectory {
        ~RestoreDirectory() { kls::test::UseDirectory("walk.ldif"); }
    } restore;
    SearchRecorder recorder;
    // The patterns are turned into code page bytes, the form the walker compares. The temporary
    // strings live until Walk() has returned, and by then Criteria() has copied them.
    Walk(recorder,
         Criteria("O=Acme", true, win::FromQString(publisher).c_str(),
                  win::FromQString(product).c_str(), "*", win::FromQString(catalog).c_str()),
         std::uint8_t(mode));
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(recorder.events, expected);
    QVERIFY(recorder.errors.isEmpty());
}

void TestTreeWalker::cancelAfterContainer() {
    SearchRecorder recorder;
    recorder.cancelAfter = 1; // after the first container walked to its end
    Walk(recorder, Criteria("O=Acme", true));
    QVERIFY(recorder.WaitForDone());
    // One yes is enough: the walker does not ask again for the containers it leaves on its way
    // back up, where an uncancelled walk would have asked four times.
    QCOMPARE(recorder.cancelQueries, 1);
    // The first query comes after the deepest container; nothing is entered after it.
    QCOMPARE(recorder.events.last(),
             QString("found KLS:Publisher=Other+KLS:Product=Thing+KLS:Version=3.Deep.Sales.Acme "
                     "#4"));
    // Empty is the last container of the full walk, so its absence shows that the walk was cut
    // short.
    QVERIFY(!recorder.events.contains(QStringLiteral("enter Empty.Acme")));
}

void TestTreeWalker::terminateFromOutside() {
    SearchRecorder recorder;
    // The found callback reads this variable through a reference, so the assignment below has to
    // be done before the first report arrives.
    TTreeWalker* walker = nullptr;
    walker = new TTreeWalker(
        Criteria("O=Acme", true), nullptr, kls::WalkLicences,
        [&](kls::TFoundData* found) {
            recorder.Found(found);
            // A report with an empty object name announces a container, so this picks out the
            // moment O=Acme is entered, before any of its products.
            if (found->ObjectName().empty() && found->Context() == "O=Acme") {
                QVERIFY(walker->Running());
                walker->Terminate();
                // Running() turns false as soon as Terminate() is called, although the walk still
                // has reports to deliver.
                QVERIFY(!walker->Running());
            }
        },
        [&](std::int32_t code, const char* name) { return recorder.Error(code, name); },
        [&] { recorder.Done(); }, [&] { return recorder.Cancel(); });
    QVERIFY(recorder.WaitForDone());
    // The products of the container being searched are still reported.
    QCOMPARE(recorder.events.filter(QStringLiteral("enter ")), QStringList{"enter O=Acme"});
    // A terminated walker ends without asking whether to cancel, although this is a subtree walk.
    QCOMPARE(recorder.cancelQueries, 0);
}

void TestTreeWalker::failedListing_data() {
    QTest::addColumn<bool>("goOn");
    QTest::newRow("answered false") << false;
    QTest::newRow("answered true") << true;
}

// The directory goes away while the walker is in Sales, just before it lists
// the containers below: the listing fails and the error callback decides.
// The directory is back by the time the answer is given.
void TestTreeWalker::failedListing() {
    QFETCH(bool, goOn);
    SearchRecorder recorder;
    recorder.errorAnswer = goOn;
    // Synchronize() carries the change over to the main thread and returns only when it is done,
    // so the directory is back before the recorder's answer reaches the walker.
    recorder.onError = [] {
        vcl::TThread::Synchronize(nullptr, [] { kls::test::UseDirectory("walk.ldif"); });
    };
    Walk(recorder, Criteria("O=Acme", true), kls::WalkLicences, [](kls::TFoundData* found) {
        // Gadget is the product in Sales, so its report is the last moment before the containers
        // below Sales are listed.
        if (found->ObjectName().find("Gadget") != std::string::npos) {
            kls::test::UseDirectory("missing.ldif");
        }
    });
    QVERIFY(recorder.WaitForDone());

    // Just one error: after an answer of true the walk goes on in the restored directory without
    // another failure.
    QCOMPARE(recorder.errors.size(), 1);
    // The name context of the listing: the parent of Sales.
    QVERIFY2(recorder.errors.first().endsWith(QStringLiteral(" Acme")),
             qPrintable(recorder.errors.first()));
    QVERIFY(recorder.events.contains(QStringLiteral("enter Sales.Acme")));
    // Deep is known only through the listing that failed, so it is lost whatever the answer. Empty
    // lies beside Sales in a listing already made, so it is entered if the answer is true.
    QVERIFY(!recorder.events.contains(QStringLiteral("enter Deep.Sales.Acme")));
    QCOMPARE(recorder.events.contains(QStringLiteral("enter Empty.Acme")), goOn);
}

void TestTreeWalker::clientErrorEndsWalk() {
    SearchRecorder recorder;
    Walk(recorder, Criteria("OU=Nowhere.O=Acme", true));
    QVERIFY(recorder.WaitForDone());
    // The start container is announced before the directory is asked about it, so even a container
    // that does not exist has its "enter" event.
    QCOMPARE(recorder.events, QStringList{"enter OU=Nowhere.O=Acme"});
    QCOMPARE(recorder.errors.size(), 1);
    // An error is recorded as code, blank and name, so a blank at the end means that no name was
    // passed.
    QVERIFY(recorder.errors.first().endsWith(' ')); // an empty name
    QVERIFY(!recorder.wrongThread);
}

// A failure that is not the directory's reaches the application object, and
// the done report still follows.
void TestTreeWalker::otherFailureEndsWalk() {
    // Filled by a handler that refers to this local variable, which is why the previous handler is
    // kept and put back below.
    std::vector<std::string> shown;
    auto previous =
        win::SetMessageBoxBackend([&](win::HWND, const char* text, const char*, win::UINT) {
            shown.emplace_back(text);
            return win::IDOK;
        });
    SearchRecorder recorder;
    Walk(recorder, Criteria("O=Acme", true), kls::WalkLicences, [](kls::TFoundData* found) {
        // Container reports have an empty object name and pass, so the exception comes with the
        // first product.
        if (!found->ObjectName().empty()) {
            throw std::runtime_error("the dialog failed");
        }
    });
    QVERIFY(recorder.WaitForDone());
    // Only after the done report, since the message is shown while the walk is ending and has to
    // reach the handler above.
    win::SetMessageBoxBackend(previous);
    QCOMPARE(shown, std::vector<std::string>{"the dialog failed"});
    // The exception goes to the application object alone; the error callback does not hear of it.
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(recorder.events.size(), 2); // entered O=Acme, found one
}

QTEST_GUILESS_MAIN(TestTreeWalker)
#include "test_treewalker.moc"
