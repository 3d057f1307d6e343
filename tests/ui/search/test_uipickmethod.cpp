// The search method dialog on its real layout: the saved choices, the OK
// button's state, the directory browser and the catalog finding command.
#include "host/settings.h"
#include "host/textids.h"
#include "host/texts.h"
#include "searchfixture.h"
#include "ui/dsbrowser.h"
#include "ui/uifindcatalogs.h"
#include "ui/uipickmethod.h"
#include "vcl/application.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/stringlist.h"
#include "win/library.h"
#include "win/messagebox.h"

#include <QTest>
#include <cstring>
#include <memory>
#include <optional>

using namespace kls;

namespace {

// Both lists are written as the scripted browser reports its filters, joined with a bar, so a
// missing, extra or reordered filter fails the comparison in browsing.
const char* const Containers = "Country|Organization|Organizational Unit|Locality";
const char* const Catalogs = "KDSCat:Catalog|KDSCat:Master Catalog|KDSCat:Slave Catalog";

// The scripted browser's controls, through a load of its own.
struct FakeBrowser {
    // The tests rely on this load sharing its state with the library the dialog calls: what Script
    // sets here is what the dialog's browse gets, and the Last functions report that browse.
    FakeBrowser() : Library(win::LoadLibraryA("ZXSNAP32.DLL")) {}
    // Releases the one load made above, so keep a single owner: a copied object would free the
    // same handle again.
    ~FakeBrowser() { win::FreeLibrary(Library); }
    // The cast is unchecked. F has to match the signature of the export exactly, and the result
    // must not be called if the name is not exported.
    template <class F> F Get(const char* name) const {
        return reinterpret_cast<F>(win::GetProcAddress(Library, name));
    }
    // A null name makes the browser report no record at all, while an empty string is a record
    // with an empty name. The rows of browsing use both.
    void Script(int status, const char* name) const {
        Get<void (*)(int, const char*)>("FakeBrowserScript")(status, name);
    }
    QString LastStart() const {
        return QString::fromLatin1(Get<const char* (*)()>("FakeBrowserLastStart")());
    }
    QString LastFilters() const {
        return QString::fromLatin1(Get<const char* (*)()>("FakeBrowserLastFilters")());
    }
    // Counts over the whole run, because the browser outlives the single tests; compare it with a
    // value taken just before the step.
    int Calls() const { return Get<int (*)()>("FakeBrowserCalls")(); }
    win::HMODULE Library;
};

vcl::TEdit* EditOf(TFormPickFindLicenseMethod& d, const char* name) {
    return vcl::RequireComponent<vcl::TEdit>(&d, name);
}
// Takes a plain form, unlike its neighbours, because the buttons of the catalog finding dialog are
// reached through it too.
vcl::TButton* ButtonOf(vcl::TForm& d, const char* name) {
    return vcl::RequireComponent<vcl::TButton>(&d, name);
}
vcl::TTabbedNotebook* NotebookOf(TFormPickFindLicenseMethod& d) {
    return vcl::RequireComponent<vcl::TTabbedNotebook>(&d, "Notebook");
}

// OK enabled and default, or disabled with Cancel the default button.
void VerifyOk(TFormPickFindLicenseMethod& d, bool enabled) {
    // A failing QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling test carries on with its next line.
    QCOMPARE(ButtonOf(d, "ButtonOk")->Enabled(), enabled);
    QCOMPARE(ButtonOf(d, "ButtonOk")->Default(), enabled);
    QCOMPARE(ButtonOf(d, "ButtonCancel")->Default(), !enabled);
}

} // namespace

// QTest calls init and cleanup around each data row, so a row starts with a fresh dialog and
// settings of its own. Only the browser library stays loaded from initTestCase to the end.
class TestPickMethod : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyStartContextWaitsForOne();
    void savedCatalogPageComesBack();
    void okFollowsPageAndCatalogField();
    void patternsAndTheirLimits();
    void confirmedChoicesAreSaved_data();
    void confirmedChoicesAreSaved();
    void cancelSavesNothing();
    void browsing_data();
    void browsing();
    void browserAnswersOnlyWhatItHas();
    void helpTopicOfThePage_data();
    void helpTopicOfThePage();
    void layoutOfTheLibraryModule();
    void findCatalogWithoutResultEmptiesCatalog();
    void findCatalogCancelledKeepsCatalog();

private:
    // Owns the dialog. The global FormPickFindLicenseMethod merely points to it, so both have to
    // be set and cleared together.
    std::unique_ptr<TFormPickFindLicenseMethod> FDialog;
    std::unique_ptr<FakeBrowser> FBrowser;
};

void TestPickMethod::initTestCase() {
    test::UseDirectory("search.ldif");
    FBrowser = std::make_unique<FakeBrowser>();
    // A handle below 32 counts as a failed load here, the convention of 16-bit Windows.
    QVERIFY(FBrowser->Library >= 32);
    // Looks up one export in advance. If it is missing, initTestCase fails and QTest runs none of
    // the tests, instead of one of them calling through a null pointer.
    QVERIFY(FBrowser->Get<void (*)()>("FakeBrowserScript"));
}

void TestPickMethod::init() {
    // Has to come before CreateForm, which takes the layout from the current text module. It is
    // repeated for each test because layoutOfTheLibraryModule switches to another module.
    test::UseHostModule();
    // Every test has a tree, and so settings, of its own.
    SetLaunchTreeName(QTest::currentTestFunction() + std::string("_") +
                      (QTest::currentDataTag() ? QTest::currentDataTag() : ""));
    FDialog = CreateForm<TFormPickFindLicenseMethod>();
    // The browser callback works through this global and answers nothing while it is null, so
    // browsing needs it set.
    FormPickFindLicenseMethod = FDialog.get();
}

void TestPickMethod::cleanup() {
    // Cleared before the dialog is destroyed, so that the global does not point to a deleted form.
    FormPickFindLicenseMethod = nullptr;
    FDialog.reset();
    // The handler set by helpTopicOfThePage refers to a local variable of that test and must not
    // outlive it.
    vcl::Application()->SetHelpHandler(nullptr);
}

void TestPickMethod::emptyStartContextWaitsForOne() {
    TFormPickFindLicenseMethod& d = *FDialog;
    d.Prepare("SEARCH_TREE", "");
    // Nothing is saved under this test's key, and unsaved settings select the tree page.
    QCOMPARE(NotebookOf(d)->PageIndex(), 0);
    VerifyOk(d, false);
    QCOMPARE(d.TreeName(), std::string("SEARCH_TREE"));
    QVERIFY(!EditOf(d, "EditWalkScope")->TabStop());
    QVERIFY(!EditOf(d, "EditCatalogDN")->TabStop());

    // The root button writes [Root] into the scope field, and a filled scope is what the tree page
    // needs for OK.
    ButtonOf(d, "ButtonWalkTreeStartAtRoot")->Click();
    QCOMPARE(d.WalkScope(), std::string("[Root]"));
    VerifyOk(d, true);
}

void TestPickMethod::savedCatalogPageComesBack() {
    // Settings are kept under the launch tree name, here savedCatalogPageComesBack_, and not under
    // the SEARCH_TREE given to Prepare.
    const std::string key = GetLaunchTreeName();
    // The dialog was already created in init, so finding these values in it later shows that they
    // are read after construction.
    WriteScanTree(key, false);
    WriteScanSubTree(key, false);
    WriteCatalogName(key, "Master.O=Acme");
    TFormPickFindLicenseMethod& d = *FDialog;
    d.Prepare("SEARCH_TREE", "O=Acme");
    QCOMPARE(NotebookOf(d)->PageIndex(), 1);
    QVERIFY(d.UseCatalog());
    QCOMPARE(d.CatalogDN(), std::string("Master.O=Acme"));
    QCOMPARE(d.WalkScope(), std::string("O=Acme"));
    // The one start context given to Prepare fills both the walk scope and the start of the
    // catalog search.
    QCOMPARE(d.CatalogSearchStart, std::string("O=Acme"));
    QVERIFY(vcl::RequireComponent<vcl::TRadioButton>(&d, "RadioButtonReadOneLevel")->Checked());
    QVERIFY(!d.ReadSubtree());
    VerifyOk(d, true);

    // Showing the dialog selects the saved page too.
    NotebookOf(d)->SetPageIndex(0);
    d.OnShow(&d);
    QCOMPARE(NotebookOf(d)->PageIndex(), 1);
}

void TestPickMethod::okFollowsPageAndCatalogField() {
    TFormPickFindLicenseMethod& d = *FDialog;
    d.Prepare("SEARCH_TREE", "O=Acme");
    VerifyOk(d, true);
    NotebookOf(d)->SetPageIndex(1);
    // No catalog name is saved in this test, so the catalog page opens with an empty field and OK
    // has to wait for one.
    VerifyOk(d, false);
    NotebookOf(d)->SetPageIndex(0);
    VerifyOk(d, true);
    QVERIFY(d.ReadSubtree());

    // The catalog field sets OK's state whatever page is shown; the default
    // button stays as it was.
    EditOf(d, "EditCatalogDN")->SetText("Master.O=Acme");
    // The field was empty to begin with; it is filled first so that emptying it is a real change.
    EditOf(d, "EditCatalogDN")->SetText("");
    // VerifyOk cannot be used for this state, since it expects Default to follow Enabled.
    QVERIFY(!ButtonOf(d, "ButtonOk")->Enabled());
    QVERIFY(ButtonOf(d, "ButtonOk")->Default());
}

void TestPickMethod::patternsAndTheirLimits() {
    TFormPickFindLicenseMethod& d = *FDialog;
    for (const char* name : {"EditPublisher", "EditProduct", "EditVersion"}) {
        QCOMPARE(EditOf(d, name)->MaxLength(), 48);
        QCOMPARE(EditOf(d, name)->GetText(), std::string("*"));
    }
    for (const char* name : {"EditPublisherScanCat", "EditProductScanCat", "EditVersionScanCat"}) {
        // A MaxLength of 0 means no limit, so the catalog page takes longer patterns than the 48
        // characters of the tree page.
        QCOMPARE(EditOf(d, name)->MaxLength(), 0);
        QCOMPARE(EditOf(d, name)->GetText(), std::string("*"));
    }
    EditOf(d, "EditProductScanCat")->SetText(std::string(60, 'p'));
    // The dialog hands on all 60 characters. Shortening to 48 is left to SearchCriteria.
    QCOMPARE(d.ProductScanCat(), std::string(60, 'p'));
}

void TestPickMethod::confirmedChoicesAreSaved_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("subtree");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("savedCatalog");

    // An empty catalog field does not overwrite the saved name: Old.O=Acme is written before the
    // dialog opens and is still there after OK.
    QTest::newRow("walk below") << 0 << true << ""
                                << "Old.O=Acme";
    QTest::newRow("walk one level") << 0 << false << ""
                                    << "Old.O=Acme";
    // A catalog name is saved even when the tree page is the one confirmed.
    QTest::newRow("walk with a catalog") << 0 << true << "New.O=Acme"
                                         << "New.O=Acme";
    // The depth is saved from the catalog page as well.
    QTest::newRow("scan") << 1 << false << "New.O=Acme"
                          << "New.O=Acme";
}

void TestPickMethod::confirmedChoicesAreSaved() {
    QFETCH(int, page);
    QFETCH(bool, subtree);
    QFETCH(QString, catalog);
    QFETCH(QString, savedCatalog);
    const std::string key = GetLaunchTreeName();
    WriteCatalogName(key, "Old.O=Acme");
    WriteScanTree(key, page == 0);

    TFormPickFindLicenseMethod& d = *FDialog;
    // Execute returns only when the dialog closes, so the step that fills it in and presses the
    // button has to be set up first.
    test::WhenModal([&] { return FDialog.get(); },
                    [&](vcl::TForm&) {
                        vcl::RequireComponent<vcl::TRadioButton>(
                            &d, subtree ? "RadioButtonReadSubtree" : "RadioButtonReadOneLevel")
                            ->SetChecked(true);
                        EditOf(d, "EditCatalogDN")->SetText(catalog.toStdString());
                        // The catalog field has set OK from itself; a page change sets it again.
                        NotebookOf(d)->SetPageIndex(1 - page);
                        // The saved setting already opens the dialog on this page, so selecting it
                        // directly would change nothing. 1 - page gives the other one: 1 for 0,
                        // and 0 for 1.
                        NotebookOf(d)->SetPageIndex(page);
                        if (!ButtonOf(d, "ButtonOk")->Enabled())
                            d.SetModalResult(vcl::mrAbort); // fails below rather than hanging
                        test::Press(ButtonOf(d, "ButtonOk"));
                    });
    QCOMPARE(d.Execute("SEARCH_TREE", "O=Acme"), int(vcl::mrOk));
    QCOMPARE(ReadScanTree(key), page == 0);
    QCOMPARE(ReadScanSubTree(key), subtree);
    QCOMPARE(QString::fromStdString(ReadCatalogName(key)), savedCatalog);
    // The saved depth and the depth of the search are separate. The search uses it on the tree
    // page: page 0 with true gives true, page 0 with false gives false, and so does the scan row.
    QCOMPARE(d.ReadSubtree(), page == 0 && subtree);
}

void TestPickMethod::cancelSavesNothing() {
    const std::string key = GetLaunchTreeName();
    TFormPickFindLicenseMethod& d = *FDialog;
    test::WhenModal([&] { return FDialog.get(); },
                    [&](vcl::TForm&) {
                        NotebookOf(d)->SetPageIndex(1);
                        EditOf(d, "EditCatalogDN")->SetText("New.O=Acme");
                        vcl::RequireComponent<vcl::TRadioButton>(&d, "RadioButtonReadOneLevel")
                            ->SetChecked(true);
                        test::Press(ButtonOf(d, "ButtonCancel"));
                    });
    QCOMPARE(d.Execute("SEARCH_TREE", "O=Acme"), int(vcl::mrCancel));
    // Nothing was stored under this key, so these are the values of unsaved settings: the tree
    // page, the whole subtree and no catalog name.
    QVERIFY(ReadScanTree(key));
    QVERIFY(ReadScanSubTree(key));
    QCOMPARE(ReadCatalogName(key), std::string());
}

void TestPickMethod::browsing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reportsRecord");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("startSeen");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("result");

    QTest::newRow("walk scope chosen") << "BitBtnWalkScope" << 0 << true << "OU=Sales.O=Acme"
                                       << "" << Containers << "OU=Sales.O=Acme";
    // The browser reports a record here as well, but a status other than 0 makes the dialog ignore
    // it and keep the field as it was, which is empty.
    QTest::newRow("walk scope, browser cancelled")
        << "BitBtnWalkScope" << 1 << true << "OU=Sales.O=Acme"
        << "" << Containers << "";
    // With status 0 but no record there is nothing to take over, so the scope stays empty and OK
    // disabled.
    QTest::newRow("walk scope, no record") << "BitBtnWalkScope" << 0 << false << ""
                                           << "" << Containers << "";
    QTest::newRow("walk scope, empty name") << "BitBtnWalkScope" << 0 << true << ""
                                            << "" << Containers << "";
    // The start is the context of the name already in the field: Master.O=Acme gives O=Acme. It
    // cannot come from the start context, which is empty, nor from CatalogSearchStart, which is
    // OU=Lab.O=Acme.
    QTest::newRow("catalog chosen") << "BitBtnBrowseCatalog" << 0 << true << "Slave.OU=Sales.O=Acme"
                                    << "O=Acme" << Catalogs << "Slave.OU=Sales.O=Acme";
    QTest::newRow("catalog, browser cancelled")
        << "BitBtnBrowseCatalog" << 2 << true << "Slave.O=Acme"
        << "O=Acme" << Catalogs << "Master.O=Acme";
    QTest::newRow("catalog search start chosen") << "CatalogSearchStart" << 0 << true << "O=Beta"
                                                 << "OU=Lab.O=Acme" << Containers << "O=Beta";
}

void TestPickMethod::browsing() {
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(bool, reportsRecord);
    QFETCH(QString, chosen);
    QFETCH(QString, startSeen);
    QFETCH(QString, filters);
    QFETCH(QString, result);
    WriteCatalogName(GetLaunchTreeName(), "Master.O=Acme");
    TFormPickFindLicenseMethod& d = *FDialog;
    // No start context: OK waits for a browsed one.
    d.Prepare("SEARCH_TREE", "");
    // Set after Prepare, which puts its own start context into this field.
    d.CatalogSearchStart = "OU=Lab.O=Acme";
    // Held in a local so that the pointer given to Script stays valid during the click; a
    // temporary would be gone by then.
    const QByteArray name = chosen.toLatin1();
    FBrowser->Script(status, reportsRecord ? name.constData() : nullptr);
    const int calls = FBrowser->Calls();

    std::string after;
    if (command == QLatin1String("CatalogSearchStart")) {
        // This row's command is no component name, so the handler is called directly instead of
        // through a button.
        d.BitBtnCatSrchStartContextClick(&d);
        after = d.CatalogSearchStart;
    } else {
        vcl::RequireComponent<vcl::TButton>(&d, command.toStdString())->Click();
        after = command == QLatin1String("BitBtnWalkScope") ? d.WalkScope() : d.CatalogDN();
    }
    QCOMPARE(FBrowser->Calls(), calls + 1);
    QCOMPARE(FBrowser->LastStart(), startSeen);
    QCOMPARE(FBrowser->LastFilters(), filters);
    QCOMPARE(QString::fromStdString(after), result);
    // The tree page is showing, where the scope decides both OK and the default button. A catalog
    // name changes only whether OK is enabled, so those rows are left out.
    if (command == QLatin1String("BitBtnWalkScope"))
        VerifyOk(d, !result.isEmpty());
}

void TestPickMethod::browserAnswersOnlyWhatItHas() {
    vcl::TStringList filters;
    filters.Add("Country");
    const void* result = nullptr;
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // With a single filter only index 0 exists. Index 1 is just past the end and -1 before it, and
    // neither may touch the buffer.
    AnswerBrowserMessage(515, 1, reinterpret_cast<std::intptr_t>(buffer), filters, result);
    AnswerBrowserMessage(515, -1, reinterpret_cast<std::intptr_t>(buffer), filters, result);
    // One byte is enough to check, because even an empty text would have put its terminator here.
    QCOMPARE(buffer[0], '#');
    // The index is valid but there is no buffer; the call has to return without writing.
    AnswerBrowserMessage(515, 0, 0, filters, result);
    // Starts at -1, which no count can be, so an answer can be told from no answer.
    std::int32_t count = -1;
    // Bits above the low word do not change the message: 0x20000 | 514 is still answered as 514,
    // with the number of filters.
    AnswerBrowserMessage(0x20000 | 514, reinterpret_cast<std::intptr_t>(&count), 0, filters,
                         result);
    QCOMPARE(count, 1);

    // Without a dialog the callback answers nothing.
    FormPickFindLicenseMethod = nullptr;
    count = -1;
    QCOMPARE(TFormPickFindLicenseMethod::PickMethodBrowserCallback(
                 0, 514, reinterpret_cast<std::intptr_t>(&count), 0),
             0);
    QCOMPARE(count, -1);
}

void TestPickMethod::helpTopicOfThePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("topic");
    QTest::newRow("tree") << 0 << 80000;
    QTest::newRow("catalog") << 1 << 80001;
}

void TestPickMethod::helpTopicOfThePage() {
    QFETCH(int, page);
    QFETCH(int, topic);
    // Stays empty if the handler is never called, so a missing help call cannot pass for a topic.
    std::optional<std::intptr_t> shown;
    vcl::Application()->SetHelpHandler([&](unsigned, std::intptr_t data) {
        shown = data;
        return true;
    });
    TFormPickFindLicenseMethod& d = *FDialog;
    d.Prepare("SEARCH_TREE", "O=Acme");
    NotebookOf(d)->SetPageIndex(page);
    ButtonOf(d, "ButtonHelp")->Click();
    QCOMPARE(shown, std::optional<std::intptr_t>(topic));
}

void TestPickMethod::layoutOfTheLibraryModule() {
    // Before the host hands over its module the dialog comes from the library's.
    SetTextModule(LibraryModule());
    // A second dialog is needed because init has already built FDialog from the host's layout.
    auto d = CreateForm<TFormPickFindLicenseMethod>();
    d->Prepare("SEARCH_TREE", "O=Acme");
    QCOMPARE(d->Publisher(), std::string("*"));
    QCOMPARE(NotebookOf(*d)->PageCount(), 2);
    VerifyOk(*d, true);
}

void TestPickMethod::findCatalogWithoutResultEmptiesCatalog() {
    test::RunFixture run;
    WriteCatalogName(GetLaunchTreeName(), "Old.O=Acme");
    TFormPickFindLicenseMethod& d = *FDialog;
    d.Prepare("SEARCH_TREE", "O=Acme");
    NotebookOf(d)->SetPageIndex(1);
    VerifyOk(d, true);

    QString startShown;
    test::WhenModal(
        [] { return FormFindCatalogs; },
        [&](vcl::TForm& find) {
            // Read before OK is pressed, since the dialog is gone once the command returns.
            startShown = QString::fromStdString(
                vcl::RequireComponent<vcl::TEdit>(&find, "EditCatSrchStartContext")->GetText());
            test::Press(ButtonOf(find, "ButtonOK"));
        });
    // The walk finds no catalog: its message, then an empty name.
    QStringList messages;
    // Installed before the click, because the message comes up while the command is still running.
    vcl::SetMessageBoxAnswerer([&](const vcl::TMessageBoxRequest& r) {
        messages << QString::fromStdString(r.Text);
        return win::IDOK;
    });
    ButtonOf(d, "ButtonFindCatalog")->Click();
    // The answerer writes to the local messages, so it has to go before the test returns.
    vcl::SetMessageBoxAnswerer(nullptr);

    QCOMPARE(startShown, QStringLiteral("O=Acme"));
    QCOMPARE(messages, QStringList{QString::fromStdString(LoadText(txNoCatalogFound))});
    // A confirmed search replaces the name even when its result is empty. Old.O=Acme is lost and
    // OK goes with it, unlike after Cancel.
    QCOMPARE(d.CatalogDN(), std::string());
    QVERIFY(!ButtonOf(d, "ButtonOk")->Enabled());
    QVERIFY(FormFindCatalogs == nullptr);
}

void TestPickMethod::findCatalogCancelledKeepsCatalog() {
    WriteCatalogName(GetLaunchTreeName(), "Old.O=Acme");
    TFormPickFindLicenseMethod& d = *FDialog;
    d.Prepare("SEARCH_TREE", "O=Acme");
    test::WhenModal([] { return FormFindCatalogs; },
                    [&](vcl::TForm& find) { test::Press(ButtonOf(find, "ButtonCancel")); });
    ButtonOf(d, "ButtonFindCatalog")->Click();
    // Cancel returns no result to take over, so the name loaded from the settings stays.
    QCOMPARE(d.CatalogDN(), std::string("Old.O=Acme"));
    QVERIFY(FormFindCatalogs == nullptr);
}

QTEST_MAIN(TestPickMethod)
#include "test_uipickmethod.moc"
