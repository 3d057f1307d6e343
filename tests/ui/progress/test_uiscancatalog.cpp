// The catalog scan dialog over a small catalog store: what it lists, what
// the add callback puts into the product list, what goes to the
// objects-not-found window, and the stop question.

#include "discovery/catalogbinding.h"
#include "discovery/productlist.h"
#include "host/kit/DFMInDLL.h"
#include "host/textids.h"
#include "host/texts.h"
#include "kdscq/catalogstore.h"
#include "progressfixture.h"
#include "searchfixture.h"
#include "ui/uiscancatalog.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"

#include <QTemporaryDir>
#include <QTest>

using kls::test::Control;
using kls::test::Entries;
using kls::test::MessageBoxes;
using kls::test::Names;
using kls::test::NotFoundWindow;

namespace {

// Builds search criteria in which only the product pattern varies; the struct is
// value-initialised, so fields not filled here stay zero. The tree name has to equal the one
// initTestCase gives the catalog store.
kls::SearchParams Criteria(const char* product = "*") {
    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, "ACME_TREE");
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, product);
    kls::FillSearchField(criteria.VersionPattern, "*");
    return criteria;
}

// Full names with their attribute types, as the product list and the objects-not-found window
// report them. kGadget is the one whose adding is expected to fail with code 7; the other two
// reach the list.
const char* const kWidget = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.O=Acme";
const char* const kGadget = "KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1.OU=Sales.O=Acme";
const char* const kLegacy = "KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9.O=Acme";

} // namespace

class TestUIScanCatalog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scan_data();
    void scan();
    void stopQuestion_data();
    void stopQuestion();
    void scanCatalog();

private:
    // Declared first and so destroyed last, which keeps the catalog file's directory in place
    // until the other members are gone.
    QTemporaryDir FDir;
    std::unique_ptr<kls::test::RunContext> FRun;
    std::unique_ptr<kls::TProductList> FList;
    std::unique_ptr<NotFoundWindow> FNotFound;
    std::unique_ptr<kls::TFormUIScanCatatalog> FDialog;
};

// Prepares once what all the tests share: the host module, the directory, the usage service, the
// run context and a database with two catalogs. The tests only read the catalogs, so the rows
// written here decide every expected result.
void TestUIScanCatalog::initTestCase() {
    kls::test::UseHostModule();
    kls::test::UseDirectory("walk.ldif");
    kls::test::InstallUsageService();
    FRun = std::make_unique<kls::test::RunContext>();

    const std::string path = FDir.filePath("catalogs.db").toStdString();
    auto store = kdscq::CatalogStore::Create(path, "ACME_TREE");
    const auto master = store->AddCatalog("CN=Master.O=Acme", "KDSCat:Master Catalog", "[Root]");
    // Three product rows and one user row. kLegacy carries a different class name from the other
    // two and is still expected as a match, while the user row must not be counted.
    store->ReplaceRows(master,
                       {{kWidget, "KLS:Product Container"},
                        {"CN=Admin.O=Acme", "User"},
                        {kGadget, "KLS:Product Container"},
                        {kLegacy, "KLSProduct"}},
                       0);
    // This catalog does have a row, just not a product. The "no products" case therefore checks
    // that records of other classes are skipped, not merely that an empty table works.
    const auto empty = store->AddCatalog("CN=Empty.O=Acme", "KDSCat:Slave Catalog", "O=Acme");
    store->ReplaceRows(empty, {{"CN=Admin.O=Acme", "User"}}, 0);
    // The writing store object is destroyed before the path is published and the query library
    // loaded, so the test no longer holds the file when the dialog reads it. The variable is set
    // before the load so that it is in place whenever the library looks at it.
    store.reset();
    qputenv("ZX_CATALOG_DB", QFile::encodeName(FDir.filePath("catalogs.db")));
    kls::LoadCatalogQueryLibrary();
}

// Gives each test, and each data row, a fresh list, window and dialog. The run's product list and
// the global form pointer refer to objects owned here, so both must be cleared before those
// objects go.
void TestUIScanCatalog::init() {
    FList = std::make_unique<kls::TProductList>();
    kls::SetRunProductList(FList.get());
    FNotFound = std::make_unique<NotFoundWindow>();
    FDialog = kls::CreateForm<kls::TFormUIScanCatatalog>();
    kls::FormUIScanCatatalog = FDialog.get();
}

// Clears each global pointer before destroying the object behind it. Running it twice is harmless,
// as every step accepts a null member; scanCatalog relies on that, because Qt Test calls it again
// after the test.
void TestUIScanCatalog::cleanup() {
    kls::FormUIScanCatatalog = nullptr;
    FDialog.reset();
    FNotFound.reset();
    kls::SetRunProductList(nullptr);
    FList.reset();
}

// "products" is what the add callback stored, "listed" the number of rows in the dialog's list
// box, "count" the label text, and "notFound" the exact message sequence. They are separate
// because a failed add separates them: in the first row 3 are matched, 2 are listed and 1 is
// reported.
void TestUIScanCatalog::scan_data() {
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("notFound");

    // The failed Gadget is counted but reaches only the objects-not-found window.
    QTest::newRow("three matches, one failing")
        << QByteArray("CN=Master.O=Acme") << QByteArray("*") << QStringList{kWidget, kLegacy} << 2
        << "3" << QStringList{QStringLiteral("add 7 ") + kGadget, "done"};
    // The lower-case pattern must find "Widget", so matching ignores case. Gadget is filtered out
    // before the add step, which is why no "add 7" message is expected.
    QTest::newRow("by product") << QByteArray("CN=Master.O=Acme") << QByteArray("w*")
                                << QStringList{kWidget} << 1 << "1" << QStringList{"done"};
    // Before the first match the count shows what the layout gives.
    QTest::newRow("no products") << QByteArray("CN=Empty.O=Acme") << QByteArray("*")
                                 << QStringList{} << 0 << "0" << QStringList{"done"};
    // A catalog name the store does not hold is not an error for the caller: the run still returns
    // 1, shows no message box and ends with "done".
    QTest::newRow("unknown catalog") << QByteArray("CN=Nothing.O=Acme") << QByteArray("*")
                                     << QStringList{} << 0 << "0" << QStringList{"done"};
}

void TestUIScanCatalog::scan() {
    QFETCH(QByteArray, catalog);
    QFETCH(QByteArray, product);
    QFETCH(QStringList, products);
    QFETCH(int, listed);
    QFETCH(QString, count);
    QFETCH(QStringList, notFound);
    // Has to exist before the run, so that a box raised during the scan is captured and can be
    // checked at the end.
    MessageBoxes boxes;

    QCOMPARE(
        FDialog->Run(Criteria(product.constData()), catalog.toStdString(), kls::AddFoundProduct),
        1);
    // Delivers what is still queued after the run before the controls and messages are read.
    QCoreApplication::processEvents();

    QCOMPARE(Names(*FList), products);
    auto* listBox = Control<vcl::TListBox>(FDialog.get(), "ListBox");
    QCOMPARE(Entries(*listBox).size(), listed);
    for (const QString& entry : Entries(*listBox))
        QVERIFY2(!entry.contains("KLS:"), qPrintable(entry)); // shown without types
    QCOMPARE(
        QString::fromStdString(Control<vcl::TLabel>(FDialog.get(), "LabelCatalogDN")->Caption()),
        QString::fromLatin1(catalog));
    QCOMPARE(
        QString::fromStdString(Control<vcl::TLabel>(FDialog.get(), "LabelScannedNum")->Caption()),
        count);
    // Comparing the whole list also fixes the order and the number of messages: "done" comes once,
    // after any failed add.
    QCOMPARE(FNotFound->messages, notFound);
    QVERIFY(boxes.shown.empty());
}

void TestUIScanCatalog::stopQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("products");
    // Asked while the first match is listed: Yes leaves the other records unhandled.
    QTest::newRow("yes") << win::IDYES << QStringList{kWidget};
    QTest::newRow("no") << win::IDNO << QStringList{kWidget, kLegacy};
}

// Presses Cancel in the middle of a scan and checks both answers to the question that follows.
void TestUIScanCatalog::stopQuestion() {
    QFETCH(int, answer);
    QFETCH(QStringList, products);
    MessageBoxes boxes;
    boxes.answer = [answer](const vcl::TMessageBoxRequest&) { return answer; };
    auto* cancel = Control<vcl::TButton>(FDialog.get(), "ButtonCancel");
    auto* shutDown = Control<vcl::TLabel>(FDialog.get(), "LabelShutDownSearch");
    // Run returns only when the scan is over, so the click has to come from inside it. The first
    // list entry is the trigger, at which point kWidget is stored and kGadget and kLegacy are
    // still ahead.
    kls::test::OnFirstEntry(*Control<vcl::TListBox>(FDialog.get(), "ListBox"),
                            [cancel] { cancel->Click(); });

    // The result is 1 for a stopped scan too; it does not tell the two answers apart.
    QCOMPARE(FDialog->Run(Criteria(), "CN=Master.O=Acme", kls::AddFoundProduct), 1);
    QCoreApplication::processEvents();

    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].Text, kls::LoadText(kls::txStopSearchQuestion));
    QCOMPARE(boxes.shown[0].Caption, kls::LoadText(kls::txToolTitle));
    QCOMPARE(boxes.shown[0].Flags, win::MB_YESNO | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
    QCOMPARE(Names(*FList), products);
    const bool stopped = answer == win::IDYES;
    // After Yes the button is disabled, so the question cannot be asked again, and the
    // shutting-down label appears. After No both stay as they were.
    QCOMPARE(cancel->Enabled(), !stopped);
    QCOMPARE(shutDown->Visible(), stopped);
    // kGadget comes second in the catalog. Its failure message therefore shows whether the scan
    // went on after the question: absent after Yes, present after No.
    QCOMPARE(FNotFound->messages.contains(QStringLiteral("add 7 ") + kGadget), !stopped);
    QCOMPARE(FNotFound->messages.last(), QStringLiteral("done"));
}

// Exercises the ScanCatalog entry point, which is called without a dialog from the test. The one
// made by init is dropped first, then the list and the window that the callbacks need are built
// anew.
void TestUIScanCatalog::scanCatalog() {
    cleanup();
    FList = std::make_unique<kls::TProductList>();
    kls::SetRunProductList(FList.get());
    FNotFound = std::make_unique<NotFoundWindow>();
    MessageBoxes boxes;
    QCOMPARE(kls::ScanCatalog(Criteria(), "CN=Master.O=Acme", kls::AddFoundProduct), 1);
    // No global form may be left behind once the call returns; the callbacks below depend on this
    // to see that there is no dialog.
    QCOMPARE(kls::FormUIScanCatatalog, nullptr);
    QCOMPARE(Names(*FList), (QStringList{kWidget, kLegacy}));
    // Callbacks that come without the dialog do nothing.
    kls::ScanShowCatalog("X");
    kls::ScanDone();
    // With no dialog there is nobody who could have cancelled, so the answer has to be false.
    QVERIFY(!kls::ScanCancelled());
}

QTEST_MAIN(TestUIScanCatalog)
#include "test_uiscancatalog.moc"
