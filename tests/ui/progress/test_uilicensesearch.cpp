// The licence search dialog over a small directory: what it lists, what goes
// to the product list and to the objects-not-found window, the stop
// question, directory errors through the message box, and the end.

#include "discovery/productlist.h"
#include "host/kit/DFMInDLL.h"
#include "host/textids.h"
#include "host/texts.h"
#include "progressfixture.h"
#include "searchfixture.h"
#include "ui/uilicensesearch.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QDir>
#include <QListWidget>
#include <QTest>

using kls::test::Control;
using kls::test::Entries;
using kls::test::MessageBoxes;
using kls::test::Names;
using kls::test::NotFoundWindow;

namespace {

kls::SearchParams Criteria(const char* start, bool subtree, const char* product = "*") {
    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, "ACME_TREE");
    kls::FillSearchField(criteria.StartContext, start);
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, product);
    kls::FillSearchField(criteria.VersionPattern, "*");
    criteria.Subtree = subtree ? 1 : 0;
    return criteria;
}

const char* const kLegacy = "KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9.O=Acme";
const char* const kWidget = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.O=Acme";
const char* const kGadget = "KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1.Sales.Acme";
const char* const kThing = "KLS:Publisher=Other+KLS:Product=Thing+KLS:Version=3.Deep.Sales.Acme";

} // namespace

class TestUILicenseSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void walk_data();
    void walk();
    void stopQuestion_data();
    void stopQuestion();
    void directoryError();
    void closeWaitsForTheWalk();
    void drawsTheBitmapBeforeEachEntry();
    void searchLicenses();
    void missingLayout();

private:
    // Runs the dialog as SearchLicenses does, but keeps it for a look afterwards.
    int Run(const kls::SearchParams& criteria);

    std::unique_ptr<kls::test::RunContext> FRun;
    std::unique_ptr<kls::TProductList> FList;
    std::unique_ptr<NotFoundWindow> FNotFound;
    std::unique_ptr<kls::TFormUILicenseSearch> FDialog;
};

void TestUILicenseSearch::initTestCase() {
    kls::test::UseHostModule();
    kls::test::UseDirectory("walk.ldif");
    kls::test::InstallUsageService();
    FRun = std::make_unique<kls::test::RunContext>();
}

void TestUILicenseSearch::init() {
    FList = std::make_unique<kls::TProductList>();
    FNotFound = std::make_unique<NotFoundWindow>();
    FDialog = kls::CreateForm<kls::TFormUILicenseSearch>();
    kls::FormUILicenseSearch = FDialog.get();
}

void TestUILicenseSearch::cleanup() {
    kls::FormUILicenseSearch = nullptr;
    FDialog.reset();
    FNotFound.reset();
    FList.reset();
}

int TestUILicenseSearch::Run(const kls::SearchParams& criteria) {
    return FDialog->Run(FList.get(), criteria);
}

void TestUILicenseSearch::walk_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("notFound");

    // The failed Gadget is counted but listed only in the objects-not-found window.
    QTest::newRow("subtree") << QByteArray("O=Acme") << true << QByteArray("*")
                             << QStringList{kWidget, kLegacy, kThing} << "4"
                             << QStringList{QStringLiteral("add 7 ") + kGadget, "done"};
    QTest::newRow("one level") << QByteArray("O=Acme") << false << QByteArray("*")
                               << QStringList{kWidget, kLegacy} << "2" << QStringList{"done"};
    QTest::newRow("nothing found") << QByteArray("O=Acme") << true << QByteArray("nothing")
                                   << QStringList{} << "" << QStringList{"done"};
}

void TestUILicenseSearch::walk() {
    QFETCH(QByteArray, start);
    QFETCH(bool, subtree);
    QFETCH(QByteArray, product);
    QFETCH(QStringList, products);
    QFETCH(QString, count);
    QFETCH(QStringList, notFound);
    MessageBoxes boxes;

    QCOMPARE(Run(Criteria(start.constData(), subtree, product.constData())), 1);
    QCoreApplication::processEvents();

    QCOMPARE(Names(*FList), products); // the list's own order
    auto* listBox = Control<vcl::TListBox>(FDialog.get(), "ListBox");
    QCOMPARE(Entries(*listBox).size(), products.size());
    for (const QString& entry : Entries(*listBox))
        QVERIFY2(!entry.contains("KLS:"), qPrintable(entry)); // shown without types
    QCOMPARE(
        QString::fromStdString(Control<vcl::TLabel>(FDialog.get(), "LabelFoundNum")->Caption()),
        count);
    QCOMPARE(FNotFound->messages, notFound);
    QVERIFY(boxes.shown.empty());
}

void TestUILicenseSearch::stopQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("lastContext");
    // Asked at the first find; the walker looks after the first finished
    // subtree (Deep), so Yes leaves Empty unsearched.
    QTest::newRow("yes") << win::IDYES << "Deep.Sales.Acme";
    QTest::newRow("no") << win::IDNO << "Empty.Acme";
}

void TestUILicenseSearch::stopQuestion() {
    QFETCH(int, answer);
    QFETCH(QString, lastContext);
    MessageBoxes boxes;
    boxes.answer = [answer](const vcl::TMessageBoxRequest&) { return answer; };
    auto* cancel = Control<vcl::TButton>(FDialog.get(), "ButtonCancel");
    auto* shutDown = Control<vcl::TLabel>(FDialog.get(), "LabelShutDownSearch");
    kls::test::OnFirstEntry(*Control<vcl::TListBox>(FDialog.get(), "ListBox"),
                            [cancel] { cancel->Click(); });

    QCOMPARE(Run(Criteria("O=Acme", true)), 1);

    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].Text, kls::LoadText(kls::txStopSearchQuestion));
    QCOMPARE(boxes.shown[0].Caption, kls::LoadText(kls::txToolTitle));
    QCOMPARE(boxes.shown[0].Flags, win::MB_YESNO | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
    QCOMPARE(
        QString::fromStdString(Control<vcl::TLabel>(FDialog.get(), "LabelContextStr")->Caption()),
        lastContext);
    const bool stopped = answer == win::IDYES;
    QCOMPARE(cancel->Enabled(), !stopped);
    QCOMPARE(shutDown->Visible(), stopped);
    if (stopped)
        QCOMPARE(shutDown->Caption(), kls::LoadText(kls::txStoppingSearch));
    QCOMPARE(FDialog->CancelRequested(), stopped);
}

// A start that does not exist ends the walk with a client error, shown
// through the directory error box owned by the dialog; the dialog still
// closes with 1 and the not-found window hears of the end.
void TestUILicenseSearch::directoryError() {
    MessageBoxes boxes;
    QCOMPARE(Run(Criteria("OU=Nowhere.O=Acme", true)), 1);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].Caption, kls::LoadText(kls::txToolTitle));
    QVERIFY(boxes.shown[0].Flags & win::MB_TASKMODAL);
    QVERIFY(!boxes.shown[0].Text.empty());
    QCOMPARE(FList->Count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(FNotFound->messages, QStringList{"done"});
}

// Closing the window while the walker still reports would free the dialog
// under it: the close is refused until the walk has ended.
void TestUILicenseSearch::closeWaitsForTheWalk() {
    MessageBoxes boxes;
    kls::test::OnFirstEntry(*Control<vcl::TListBox>(FDialog.get(), "ListBox"),
                            [&] { FDialog->Close(); });
    QCOMPARE(Run(Criteria("O=Acme", true)), 1);
    QCOMPARE(FList->Count(), 3);
}

// Purple is the bitmap's transparent colour: the background shows there.
void TestUILicenseSearch::drawsTheBitmapBeforeEachEntry() {
    MessageBoxes boxes;
    QCOMPARE(Run(Criteria("O=Acme", false)), 1);
    auto* listBox = Control<vcl::TListBox>(FDialog.get(), "ListBox");
    const QImage bitmap = FDialog->ProductBitmap().Image().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!bitmap.isNull());
    QCOMPARE(bitmap.pixelColor(0, 0), QColor(128, 0, 128));
    auto* list = static_cast<QListWidget*>(listBox->Widget());
    list->doItemsLayout(); // the hidden list lays its items out now
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const vcl::TRect item = listBox->ItemRect(1);
    QCOMPARE(shown.pixelColor(item.Left + 2 + 8, item.Top + 8), bitmap.pixelColor(8, 8));
    QVERIFY(shown.pixelColor(item.Left + 2, item.Top) != QColor(128, 0, 128));
}

void TestUILicenseSearch::searchLicenses() {
    cleanup();
    FList = std::make_unique<kls::TProductList>();
    FNotFound = std::make_unique<NotFoundWindow>();
    MessageBoxes boxes;
    QVERIFY(kls::SearchLicenses(FList.get(), Criteria("O=Acme", false)));
    QCOMPARE(kls::FormUILicenseSearch, nullptr);
    QCOMPARE(FList->Count(), 2);
    // Callbacks that come without the dialog do nothing.
    kls::LicenseSearchDone();
    QVERIFY(!kls::LicenseSearchCancelled());
    QVERIFY(!kls::LicenseSearchError(-601, "X"));
    QVERIFY(boxes.shown.empty());
}

// A resource module without the dialog's layout: a clear error, no walk, and
// the product list as it was.
void TestUILicenseSearch::missingLayout() {
    cleanup();
    FList = std::make_unique<kls::TProductList>();
    FList->AddObject("KLS:Publisher=Kept+KLS:Product=Entry.O=Acme", nullptr);
    const win::HMODULE host = kls::TextModule;
    kls::SetTextModule(win::RegisterResourceModule(
        QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("discovery/texts")));
    QVERIFY_THROWS_EXCEPTION(vcl::EResNotFound,
                             kls::SearchLicenses(FList.get(), Criteria("O=Acme", true)));
    kls::SetTextModule(host);
    QCOMPARE(kls::FormUILicenseSearch, nullptr);
    QCOMPARE(FList->Count(), 1);
}

QTEST_MAIN(TestUILicenseSearch)
#include "test_uilicensesearch.moc"
