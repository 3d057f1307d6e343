// The catalog scan with a library that lacks KDSCATGetVersion: the user is
// told once, the scan goes on with an empty version, opens the catalog by
// its name after a "." with a context on the search's tree and start, sends
// exactly the query text and closes the catalog once.

#include "discovery/catalogbinding.h"
#include "discovery/productlist.h"
#include "discovery/scancatalog.h"
#include "host/texts.h"
#include "searchfixture.h"
#include "win/library.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QTest>

// Runs one whole scan against a library that keeps a record of its calls, then opens that library
// itself and reads through its exports what the scan sent. The user's messages, the reported
// versions and the product list are checked first.
class TestScanFakeLibrary : public QObject {
    Q_OBJECT
private slots:
    void missingVersionFunction();
};

void TestScanFakeLibrary::missingVersionFunction() {
    kls::test::UseDirectory("walk.ldif");
    kls::test::InstallUsageService();
    kls::test::RunContext run;
    const QString texts = QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("discovery/texts");
    kls::SetTextModule(win::RegisterResourceModule(texts));
    std::vector<std::string> shown;
    win::SetMessageBoxBackend([&](win::HWND, const char* text, const char*, win::UINT) {
        shown.emplace_back(text);
        return win::IDOK;
    });
    kls::LoadCatalogQueryLibrary();
    kls::TProductList list;
    kls::SetRunProductList(&list);

    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, "ACME_TREE");
    // Set so that the start context can be recognised in the text of the last open call below.
    kls::FillSearchField(criteria.StartContext, "OU=Sales.O=Acme");
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, "*");
    kls::FillSearchField(criteria.VersionPattern, "*");
    kls::test::SearchRecorder recorder;
    recorder.keepsUsableSummaries = false;
    QStringList versions;
    new kls::TThreadScanCatalog(
        criteria, [&](const std::string& name) { recorder.CatalogName(name); },
        kls::AddFoundProduct,
        [&](kls::TFoundData* found) {
            // The version is copied out during the callback, so the test need not hold on to the
            // found object after it.
            versions << QString::fromStdString(found->Version());
            recorder.Found(found);
        },
        [&] { recorder.Done(); }, [&] { return recorder.Cancel(); }, "CN=Master.O=Acme");
    QVERIFY(recorder.WaitForDone());
    // The list is a local variable, so the run has to let go of it before this function ends; its
    // contents can still be read below.
    kls::SetRunProductList(nullptr);

    // One message for the whole scan, although three products are reported.
    QCOMPARE(shown, std::vector<std::string>{"No catalog library."});
    QCOMPARE(recorder.events.size(), 3);
    QCOMPARE(versions, (QStringList{"", "", ""}));
    QCOMPARE(list.Count(), 3);

    // The counters are useful only if this is the module the scan called, so it is opened while
    // the scan's own load is still in place; UnloadCatalogQueryLibrary() comes last.
    const win::HMODULE fake = win::LoadLibraryA("KDSCQ32.DLL");
    auto lastQuery =
        reinterpret_cast<const char* (*)()>(win::GetProcAddress(fake, "FakeLastQuery"));
    auto closes = reinterpret_cast<int (*)()>(win::GetProcAddress(fake, "FakeCloseCount"));
    auto lastOpen = reinterpret_cast<const char* (*)()>(win::GetProcAddress(fake, "FakeLastOpen"));
    // An export that is not found gives a null pointer, so the test stops here before calling
    // through one.
    QVERIFY(lastQuery && closes && lastOpen);
    // The parts between the bars are the catalog name with its leading ".", the tree, the start
    // context and a number.
    QCOMPARE(std::string(lastOpen()),
             std::string(".CN=Master.O=Acme|ACME_TREE|OU=Sales.O=Acme|13"));
    QCOMPARE(std::string(lastQuery()),
             std::string("SELECT DSObjectName,DSBaseClass FROM WHERE (DSBaseClass = "
                         "'KLSProduct') OR (DSBaseClass = 'KLS:Product Container')"));
    QCOMPARE(closes(), 1);
    // Balances the load above. The three function pointers lead into this module, so they must not
    // be called after this.
    win::FreeLibrary(fake);
    kls::UnloadCatalogQueryLibrary();
}

QTEST_GUILESS_MAIN(TestScanFakeLibrary)
#include "test_scanfakelibrary.moc"
