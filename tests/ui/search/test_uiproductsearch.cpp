// The product search: the search method dialog, then the chosen search on
// the run's product list.
#include "discovery/productlist.h"
#include "host/settings.h"
#include "host/texts.h"
#include "searchfixture.h"
#include "ui/runobjects.h"
#include "ui/uinotfound.h"
#include "ui/uipickmethod.h"
#include "ui/uiproductsearch.h"
#include "usage/briefsummary.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/resources.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kls;

namespace {

// The walk names a container by its leaf and the context it walks.
const char* const WidgetName = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.Sales.Acme";

// Keeps the list's order, so comparisons check the sequence as well as the names.
QStringList Names(const TProductList& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << QString::fromStdString(list.Strings(i));
    return names;
}

QStringList NotFoundEntries(TFormErrObectsNotFound& window) {
    // Entries reach the window as posted messages. Without delivering them first, the list box
    // would be read before they are in it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    auto* list = vcl::RequireComponent<vcl::TListBox>(&window, "ListBox");
    QStringList entries;
    for (int i = 0; i < list->Items()->Count(); ++i)
        entries << QString::fromStdString(list->Items()->Strings(i));
    return entries;
}

// Answers the search method dialog once it is up.
void WhenChoiceShown(std::function<void(TFormPickFindLicenseMethod&)> step) {
    // The step is moved into the callback because it runs after this function has returned.
    // Callers capture locals by reference, so they have to run FindLicenses in the same scope.
    test::WhenModal([] { return FormPickFindLicenseMethod; },
                    [step = std::move(step)](vcl::TForm& form) {
                        step(static_cast<TFormPickFindLicenseMethod&>(form));
                    });
}

void PressOk(TFormPickFindLicenseMethod& d) {
    auto* ok = vcl::RequireComponent<vcl::TButton>(&d, "ButtonOk");
    if (!ok->Enabled())
        d.SetModalResult(vcl::mrAbort); // fails in the test rather than hanging
    test::Press(ok);
}

} // namespace

// Each test sets up its answer to the dialog, calls FindLicenses, which blocks until the dialog is
// closed, and then looks at the run's product list and the window of names not found.
class TestProductSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelLeavesTheListAlone();
    void treeWalkRefillsTheList();
    void catalogScanKeepsTheOldNotFoundList();
    void missingLayoutFailsClearly();
    void criteria_data();
    void criteria();

private:
    std::unique_ptr<test::RunFixture> FRun;
    // Filled by the message box answerer for the whole run and emptied in init, so it holds the
    // messages of the current test only.
    QStringList FMessages;
};

void TestProductSearch::initTestCase() {
    test::UseDirectory("search.ldif");
    test::InstallUsageService();
    // Stays installed for all tests, so that an unexpected message is recorded and answered with
    // OK instead of waiting for a user.
    vcl::SetMessageBoxAnswerer([this](const vcl::TMessageBoxRequest& r) {
        FMessages << QString::fromStdString(r.Text);
        return win::IDOK;
    });
}

void TestProductSearch::init() {
    test::UseHostModule();
    // All tests share this key, so choices saved by one are loaded by the next. A test that
    // presses OK therefore selects its page itself.
    SetLaunchTreeName("SEARCH_TREE");
    FRun = std::make_unique<test::RunFixture>();
    TProductList& list = FRun->Products();
    list.SetContext("SEARCH_TREE", "O=Acme");
    // Shows afterwards whether a search cleared the list or left it alone.
    list.AddObject("Old.O=Acme", new TBriefSummary); // the list's
    FMessages.clear();
}

void TestProductSearch::cleanup() {
    FRun.reset();
}

void TestProductSearch::cancelLeavesTheListAlone() {
    TProductList& list = FRun->Products();
    QString shownTree;
    WhenChoiceShown([&](TFormPickFindLicenseMethod& d) {
        shownTree = QString::fromStdString(d.TreeName());
        test::Press(vcl::RequireComponent<vcl::TButton>(&d, "ButtonCancel"));
    });
    // False means that the user did not confirm; the list then keeps its entries, tree and
    // context.
    QVERIFY(!FindLicenses(list));
    QCOMPARE(shownTree, QStringLiteral("SEARCH_TREE"));
    QCOMPARE(Names(list), QStringList{QStringLiteral("Old.O=Acme")});
    QCOMPARE(list.TreeName, std::string("SEARCH_TREE"));
    QCOMPARE(list.StartContext, std::string("O=Acme"));
    QVERIFY(FormPickFindLicenseMethod == nullptr);
}

void TestProductSearch::treeWalkRefillsTheList() {
    TProductList& list = FRun->Products();
    // An entry of an earlier search that the walk's clear must drop.
    QVERIFY(win::PostMessageA(FRun->NotFound().Handle(), UMAddNotFound, 7,
                              NewNotFoundName("Earlier.O=Acme")));
    // This check also delivers the posted entry. Left in the queue, it would arrive after the
    // walk's clear and appear among the new results.
    QCOMPARE(NotFoundEntries(FRun->NotFound()).size(), 1);

    WhenChoiceShown([&](TFormPickFindLicenseMethod& d) {
        // The page saved by an earlier run does not count here.
        vcl::RequireComponent<vcl::TTabbedNotebook>(&d, "Notebook")->SetPageIndex(0);
        vcl::RequireComponent<vcl::TButton>(&d, "ButtonWalkTreeStartAtRoot")->Click();
        PressOk(d);
    });
    QVERIFY(FindLicenses(list));
    QVERIFY(FormPickFindLicenseMethod == nullptr);
    QCOMPARE(Names(list), QStringList{QString::fromLatin1(WidgetName)});
    // The scope chosen in the dialog is written back to the list, replacing the O=Acme from init.
    QCOMPARE(list.StartContext, std::string("[Root]"));
    QCOMPARE(list.TreeName, std::string("SEARCH_TREE"));
    QVERIFY(!list.UseCatalog);
    // A single entry proves both steps: the earlier name was cleared, and the walk then reported
    // its own.
    QCOMPARE(NotFoundEntries(FRun->NotFound()), QStringList{QStringLiteral("ACME+Gadget+1.Acme")});
    QVERIFY(FMessages.isEmpty());
}

void TestProductSearch::catalogScanKeepsTheOldNotFoundList() {
    TProductList& list = FRun->Products();
    // The window shows names without their types, so this entry is listed as Earlier.Acme.
    QVERIFY(win::PostMessageA(FRun->NotFound().Handle(), UMAddNotFound, 7,
                              NewNotFoundName("Earlier.O=Acme")));
    QCOMPARE(NotFoundEntries(FRun->NotFound()).size(), 1);

    WhenChoiceShown([&](TFormPickFindLicenseMethod& d) {
        vcl::RequireComponent<vcl::TTabbedNotebook>(&d, "Notebook")->SetPageIndex(1);
        vcl::RequireComponent<vcl::TEdit>(&d, "EditCatalogDN")->SetText("Missing.O=Acme");
        PressOk(d);
    });
    // True says that the dialog was confirmed, not that something was found: the catalog named
    // here yields no product.
    QVERIFY(FindLicenses(list));
    QVERIFY(list.UseCatalog);
    // Old.O=Acme is gone, so a scan empties the product list even though it leaves the list of
    // names not found alone.
    QVERIFY(Names(list).isEmpty());
    // The catalog path leaves the list's tree and context as they were.
    QCOMPARE(list.StartContext, std::string("O=Acme"));
    // No clear before a scan: the old entry is still listed.
    QCOMPARE(NotFoundEntries(FRun->NotFound()), QStringList{QStringLiteral("Earlier.Acme")});
}

void TestProductSearch::missingLayoutFailsClearly() {
    TProductList& list = FRun->Products();
    QTemporaryDir empty;
    // A module on an empty directory has no layout to offer. It stays selected until init chooses
    // the host's module again.
    SetTextModule(win::RegisterResourceModule(empty.path()));
    try {
        FindLicenses(list);
        QFAIL("no error without the dialog's layout");
    } catch (const vcl::EResNotFound& e) {
        QCOMPARE(e.Message(), std::string("Resource TFormPickFindLicenseMethod not found"));
    }
    // The global must not be left pointing to a form whose creation failed.
    QVERIFY(FormPickFindLicenseMethod == nullptr);
    // The error comes before any search starts, so the list is as init left it.
    QCOMPARE(Names(list), QStringList{QStringLiteral("Old.O=Acme")});
    QCOMPARE(list.StartContext, std::string("O=Acme"));
}

void TestProductSearch::criteria_data() {
    QTest::addColumn<bool>("useCatalog");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QString>("treeSeen");
    QTest::addColumn<QString>("contextSeen");
    QTest::addColumn<QString>("patternSeen");
    QTest::addColumn<int>("subtreeSeen");

    const QString tree40(40, QLatin1Char('T'));
    // 296 characters and the four of .O=A make 300, which is 45 over the limit of 255. The cut
    // therefore removes the whole ending and leaves only the letter c.
    const QString context300 = QString(296, QLatin1Char('c')) + QStringLiteral(".O=A");
    const QString pattern60(60, QLatin1Char('p'));
    QTest::newRow("walk below") << false << "SEARCH_TREE"
                                << "O=Acme"
                                << "Wid*" << true << "SEARCH_TREE"
                                << "O=Acme"
                                << "Wid*" << 1;
    QTest::newRow("walk one level") << false << "SEARCH_TREE"
                                    << "O=Acme"
                                    << "*" << false << "SEARCH_TREE"
                                    << "O=Acme"
                                    << "*" << 0;
    // Each text has a limit of its own: the tree goes from 40 to 32 characters, the context from
    // 300 to 255 and the pattern from 60 to 48.
    QTest::newRow("walk, long texts cut")
        << false << tree40 << context300 << pattern60 << true << tree40.left(32)
        << context300.left(255) << pattern60.left(48) << 1;
    // A scan drops the context and the subtree flag even though both are given, but its patterns
    // are cut to 48 like those of a walk.
    QTest::newRow("scan: no context, no subtree") << true << "SEARCH_TREE"
                                                  << "O=Acme" << pattern60 << true << "SEARCH_TREE"
                                                  << "" << pattern60.left(48) << 0;
}

void TestProductSearch::criteria() {
    QFETCH(bool, useCatalog);
    QFETCH(QString, tree);
    QFETCH(QString, context);
    QFETCH(QString, pattern);
    QFETCH(bool, subtree);
    QFETCH(QString, treeSeen);
    QFETCH(QString, contextSeen);
    QFETCH(QString, patternSeen);
    QFETCH(int, subtreeSeen);

    // A separate list, so that only the row's tree and context reach the criteria.
    TProductList list;
    list.SetContext(tree.toStdString(), context.toStdString());
    TSearchChoice choice;
    choice.UseCatalog = useCatalog;
    choice.CatalogDN = "Master.O=Acme";
    choice.Publisher = "ACME";
    choice.Product = pattern.toStdString();
    choice.Version = "2";
    choice.ReadSubtree = subtree;
    const SearchParams c = SearchCriteria(list, choice);
    // fromLatin1 reads up to the terminator, so the rows with cut texts also check that a full
    // field is still terminated.
    QCOMPARE(QString::fromLatin1(c.TreeName), treeSeen);
    QCOMPARE(QString::fromLatin1(c.StartContext), contextSeen);
    QCOMPARE(QString::fromLatin1(c.PublisherPattern), QStringLiteral("ACME"));
    QCOMPARE(QString::fromLatin1(c.ProductPattern), patternSeen);
    QCOMPARE(QString::fromLatin1(c.VersionPattern), QStringLiteral("2"));
    // The catalog name set in the choice is not passed on through the criteria; this field stays
    // empty for walks and scans alike.
    QCOMPARE(QString::fromLatin1(c.CatalogPattern), QString());
    // Compared as a number, so the flag has to be exactly 0 or 1.
    QCOMPARE(int(c.Subtree), subtreeSeen);
}

QTEST_MAIN(TestProductSearch)
#include "test_uiproductsearch.moc"
