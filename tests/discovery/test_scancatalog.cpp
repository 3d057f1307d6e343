// The catalog scan against a catalog store: matches with their counts, a
// summary that fails, no products, cancel half-way, an unknown catalog,
// names of double-byte characters, and the scan without the library.

#include "discovery/catalogbinding.h"
#include "discovery/productlist.h"
#include "discovery/scancatalog.h"
#include "host/texts.h"
#include "kdscq/catalogstore.h"
#include "searchfixture.h"
#include "win/codepage.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <stdexcept>

using kls::SearchParams;
using kls::test::SearchRecorder;

namespace {

// The empty braces zero the whole record, so the start context, catalog pattern and subtree flag
// stay zero and only the product pattern differs from test to test.
SearchParams Criteria(const char* product = "*") {
    SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, "ACME_TREE");
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, product);
    kls::FillSearchField(criteria.VersionPattern, "*");
    return criteria;
}

// Starts a scan and returns without waiting for it. The callbacks hold the recorder by reference,
// so a caller has to wait for the done report before its recorder goes out of scope.
void Scan(SearchRecorder& recorder, const SearchParams& criteria, const std::string& catalog) {
    recorder.keepsUsableSummaries = false;
    new kls::TThreadScanCatalog(
        criteria, [&recorder](const std::string& name) { recorder.CatalogName(name); },
        kls::AddFoundProduct, [&recorder](kls::TFoundData* found) { recorder.Found(found); },
        [&recorder] { recorder.Done(); }, [&recorder] { return recorder.Cancel(); }, catalog);
}

// One literal serves twice: whole, it is the event text before the " #n" count; without its first
// six characters, "found ", it is the object name that goes into the store and is expected in the
// product list.
const QString kWidget = "found KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.O=Acme";
const QString kGadget = "found KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1.OU=Sales.O=Acme";
const QString kLegacy = "found KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9.O=Acme";

// Under 932 some trail bytes of these names read as a backslash just before
// a separator, and one is a lead byte itself.
const QString kDoubleByteCatalog = "CN=カタログ.OU=ソ.O=Acme";
// These three carry no "found " prefix. kOther shares publisher and context with kWanted but not
// the product, while kDeep has the same product under another publisher, so a search by product
// has to keep kWanted and kDeep.
const QString kWanted = "KLS:Publisher=アソ+KLS:Product=表+KLS:Version=ソ.OU=ソ.O=Acme";
const QString kOther = "KLS:Publisher=アソ+KLS:Product=データ+KLS:Version=1.OU=ソ.O=Acme";
const QString kDeep = "KLS:Publisher=ａｂ+KLS:Product=表+KLS:Version=２.OU=表.OU=ソ.O=Acme";

// Filled by the message box handler, which is installed once for the whole run; init() empties it,
// so each test sees just its own messages.
std::vector<std::string> gShown;

} // namespace

// The store and the message handler are set up once, the library and the product list anew for
// each test. A test starts a scan, waits for the done report and then compares what the recorder,
// the list and gShown have collected.
class TestScanCatalog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queryText();
    void scan_data();
    void scan();
    void doubleByteNames();
    void cancelHalfWay();
    void withoutLibrary();
    void otherFailureEndsScan();

private:
    // Declared first and so destroyed last: the directory with the store file in it outlasts the
    // other members.
    QTemporaryDir FDir;
    std::unique_ptr<kls::test::RunContext> FRun;
    std::unique_ptr<kls::TProductList> FList;
};

void TestScanCatalog::initTestCase() {
    kls::test::UseDirectory("walk.ldif");
    kls::test::InstallUsageService();
    FRun = std::make_unique<kls::test::RunContext>();
    const QString texts = QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("discovery/texts");
    kls::SetTextModule(win::RegisterResourceModule(texts));
    // Answers at once, so that a message is noted instead of waiting for a user.
    win::SetMessageBoxBackend([](win::HWND, const char* text, const char*, win::UINT) {
        gShown.emplace_back(text);
        return win::IDOK;
    });

    const std::string path = FDir.filePath("catalogs.db").toStdString();
    auto store = kdscq::CatalogStore::Create(path, "ACME_TREE");
    const auto master = store->AddCatalog("CN=Master.O=Acme", "KDSCat:Master Catalog", "[Root]");
    // Three product records with a User row among them. Both classes named in the query occur, so
    // losing either half of its OR would drop a match.
    store->ReplaceRows(master,
                       {{kWidget.mid(6).toStdString(), "KLS:Product Container"},
                        {"CN=Admin.O=Acme", "User"},
                        {kGadget.mid(6).toStdString(), "KLS:Product Container"},
                        {kLegacy.mid(6).toStdString(), "KLSProduct"}},
                       0);
    const auto empty = store->AddCatalog("CN=Empty.O=Acme", "KDSCat:Slave Catalog", "O=Acme");
    store->ReplaceRows(empty, {{"CN=Admin.O=Acme", "User"}}, 0);
    const auto doubleByte =
        store->AddCatalog(kDoubleByteCatalog.toStdString(), "KDSCat:Master Catalog", "O=Acme");
    store->ReplaceRows(doubleByte,
                       {{kWanted.toStdString(), "KLS:Product Container"},
                        {kOther.toStdString(), "KLSProduct"},
                        {kDeep.toStdString(), "KLS:Product Container"}},
                       0);
    // Gives up this test's hold on the store before the environment variable names the file for
    // the scans.
    store.reset();
    qputenv("ZX_CATALOG_DB", QFile::encodeName(FDir.filePath("catalogs.db")));
}

// withoutLibrary() replaces the library with a failed load, and scans add to the list, so both
// start afresh here, for each row of scan() too.
void TestScanCatalog::init() {
    gShown.clear();
    kls::LoadCatalogQueryLibrary();
    FList = std::make_unique<kls::TProductList>();
    kls::SetRunProductList(FList.get());
}

// The run's pointer is cleared before the list is destroyed, so it is not left pointing to a
// deleted list.
void TestScanCatalog::cleanup() {
    kls::SetRunProductList(nullptr);
    FList.reset();
    kls::UnloadCatalogQueryLibrary();
}

void TestScanCatalog::queryText() {
    // 43 is the length of the text below up to and including the blank after WHERE: 7 + 13 + 12 +
    // 5 + 6.
    QCOMPARE(std::strlen(kls::ScanQueryHead), std::size_t(43));
    QCOMPARE(kls::ScanQueryText(),
             std::string("SELECT DSObjectName,DSBaseClass FROM WHERE (DSBaseClass = "
                         "'KLSProduct') OR (DSBaseClass = 'KLS:Product Container')"));
}

void TestScanCatalog::scan_data() {
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("listed");

    // Gadget takes number 2 although its summary fails, so Legacy is still number 3, but the list
    // gets only Widget and Legacy. The User row is neither reported nor counted.
    QTest::newRow("three matches, one failing")
        << QByteArray("CN=Master.O=Acme") << QByteArray("*")
        << QStringList{kWidget + " #1", kGadget + " #2 error 7", kLegacy + " #3"}
        << QStringList{kWidget.mid(6), kLegacy.mid(6)};
    // The lower-case "w*" has to match Widget: case makes no difference to a pattern.
    QTest::newRow("by product") << QByteArray("CN=Master.O=Acme") << QByteArray("w*")
                                << QStringList{kWidget + " #1"} << QStringList{kWidget.mid(6)};
    QTest::newRow("no products") << QByteArray("CN=Empty.O=Acme") << QByteArray("*")
                                 << QStringList{} << QStringList{};
    // Even here scan() expects the catalog's name and the done report, and no message to the user.
    QTest::newRow("unknown catalog")
        << QByteArray("CN=Nothing.O=Acme") << QByteArray("*") << QStringList{} << QStringList{};
}

void TestScanCatalog::scan() {
    QFETCH(QByteArray, catalog);
    QFETCH(QByteArray, product);
    QFETCH(QStringList, events);
    QFETCH(QStringList, listed);

    SearchRecorder recorder;
    Scan(recorder, Criteria(product.constData()), catalog.toStdString());
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(recorder.catalogNames, QStringList{QString::fromLatin1(catalog)});
    QCOMPARE(recorder.events, events);
    QStringList names;
    for (int i = 0; i < FList->Count(); ++i) {
        names << QString::fromStdString(FList->Strings(i));
    }
    QCOMPARE(names, listed);
    QVERIFY(gShown.empty());
    QVERIFY(!recorder.wrongThread);
}

void TestScanCatalog::doubleByteNames() {
    if (!win::IsDBCSCodePage()) {
        QSKIP("the names are double-byte only under a double-byte code page");
    }
    SearchRecorder recorder;
    // Criteria and catalog name go in as code page bytes, whereas the store was filled through
    // toStdString(), which gives UTF-8.
    Scan(recorder, Criteria(win::FromQString("表").c_str()), win::FromQString(kDoubleByteCatalog));
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(recorder.catalogNames, QStringList{kDoubleByteCatalog});
    QCOMPARE(recorder.events, (QStringList{"found " + kWanted + " #1", "found " + kDeep + " #2"}));
    QStringList names;
    for (int i = 0; i < FList->Count(); ++i) {
        names << win::ToQString(FList->Strings(i));
    }
    QCOMPARE(names, (QStringList{kDeep, kWanted})); // the list keeps its names sorted
    QVERIFY(gShown.empty());
}

// Cancel from the second of the three product records on: the rest are
// passed over unread, each still asked about, and the scan ends normally.
void TestScanCatalog::cancelHalfWay() {
    SearchRecorder recorder;
    // Query 1 is answered no and Widget is read; queries 2 and 3 are answered yes, so Gadget and
    // Legacy are skipped. The User row costs no query, hence 3 and not 4.
    recorder.cancelAfter = 2;
    Scan(recorder, Criteria(), "CN=Master.O=Acme");
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(recorder.events, QStringList{kWidget + " #1"});
    QCOMPARE(recorder.cancelQueries, 3);
    QCOMPARE(FList->Count(), 1);
}

void TestScanCatalog::withoutLibrary() {
    // init() has already loaded the library, so that one has to go before the load by another name
    // is tried.
    kls::UnloadCatalogQueryLibrary();
    kls::LoadCatalogQueryLibrary("NOSUCH.DLL");
    SearchRecorder recorder;
    Scan(recorder, Criteria(), "CN=Master.O=Acme");
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(gShown, std::vector<std::string>{"No catalog library."});
    QVERIFY(recorder.events.isEmpty());
    // No record is reached, so nothing asks about cancelling, yet the done report has come.
    QCOMPARE(recorder.cancelQueries, 0);
}

// A failure that is not the directory's reaches the application object; the
// catalog is still closed and the done report follows.
void TestScanCatalog::otherFailureEndsScan() {
    SearchRecorder recorder;
    recorder.keepsUsableSummaries = false;
    new kls::TThreadScanCatalog(
        Criteria(), [&](const std::string& name) { recorder.CatalogName(name); },
        kls::AddFoundProduct,
        [&](kls::TFoundData* found) {
            // Recorded before the throw; the other way round, the one event expected below would
            // be missing.
            recorder.Found(found);
            throw std::runtime_error("the dialog failed");
        },
        [&] { recorder.Done(); }, [&] { return recorder.Cancel(); }, "CN=Master.O=Acme");
    QVERIFY(recorder.WaitForDone());
    QCOMPARE(gShown, std::vector<std::string>{"the dialog failed"});
    QCOMPARE(recorder.events, QStringList{kWidget + " #1"});
}

// Supplies a main() with a QCoreApplication, so the test needs no window system.
QTEST_GUILESS_MAIN(TestScanCatalog)
#include "test_scancatalog.moc"
