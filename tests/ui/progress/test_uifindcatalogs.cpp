// The catalog finding dialogs: where to look (typed, at the root, browsed
// through the directory browser), and the walk for catalogs with its
// choices while it runs, after it has stopped and after it has ended.

#include "host/kit/DFMInDLL.h"
#include "host/textids.h"
#include "host/texts.h"
#include "progressfixture.h"
#include "searchfixture.h"
#include "ui/uifindcatalogs.h"
#include "vcl/application.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/library.h"
#include "win/messagebox.h"

#include <QTest>
#include <QTimer>

using kls::test::Control;
using kls::test::Entries;
using kls::test::MessageBoxes;

namespace {

// Fields not filled here stay zero from the initialisation. The walk starts at O=Acme, so the
// subtree flag decides whether contexts below it are searched too.
kls::SearchParams Criteria(const char* pattern, bool subtree = true) {
    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, "ACME_TREE");
    kls::FillSearchField(criteria.StartContext, "O=Acme");
    kls::FillSearchField(criteria.CatalogPattern, pattern);
    criteria.Subtree = subtree ? 1 : 0;
    return criteria;
}

// Runs Action from the event loop of the modal run about to start.
void Later(std::function<void()> Action) {
    QTimer::singleShot(0, qApp, std::move(Action));
}

// The test's own hold on the browser library keeps its script between calls.
struct FakeBrowser {
    // A handle below 32 means the library did not load; initTestCase checks this, since a
    // constructor cannot report a test failure usefully.
    FakeBrowser() : Library(win::LoadLibraryA("ZXSNAP32.DLL")) {}
    ~FakeBrowser() { win::FreeLibrary(Library); }
    // Gives null for a name the library does not export. The cast checks nothing, so F has to
    // match the exported function's real signature.
    template <class F> F* Entry(const char* name) const {
        return reinterpret_cast<F*>(win::GetProcAddress(Library, name));
    }
    win::HMODULE Library;
};

// The walk reports these two in this order, so with the pattern "*" kMaster is entry 0 of the list
// box and kSlave entry 1.
const std::string kMaster = "MasterCat.Acme";
const std::string kSlave = "SlaveCat.Sales.Acme";

} // namespace

class TestUIFindCatalogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Where to look.
    void startAtRoot();
    void fillCriteria_data();
    void fillCriteria();
    void browse_data();
    void browse();
    void help();
    // The walk.
    void chooseAfterTheWalk();
    void noCatalogFound();
    void directoryError();
    void chooseWhileWalking();
    void cancelWhileTerminating();
    void stopQuestion_data();
    void stopQuestion();
    void doubleClickWithoutSelection();

private:
    std::unique_ptr<kls::TFormUICatalogSearch> NewSearchDialog();

    std::unique_ptr<kls::test::RunContext> FRun;
    std::unique_ptr<FakeBrowser> FBrowser;
};

void TestUIFindCatalogs::initTestCase() {
    kls::test::UseHostModule();
    kls::test::UseDirectory("walk.ldif");
    FRun = std::make_unique<kls::test::RunContext>();
    FBrowser = std::make_unique<FakeBrowser>();
    QVERIFY2(FBrowser->Library >= 32, "the test browser is not found");
}

// Tests use this with Run when they must look at the dialog after the search; SearchCatalogs keeps
// its dialog to itself.
std::unique_ptr<kls::TFormUICatalogSearch> TestUIFindCatalogs::NewSearchDialog() {
    return kls::CreateForm<kls::TFormUICatalogSearch>();
}

void TestUIFindCatalogs::startAtRoot() {
    auto dialog = kls::CreateForm<kls::TFormFindCatalogs>();
    Later([&] {
        Control<vcl::TButton>(dialog.get(), "ButtonCatSrchStartAtRoot")->Click();
        Control<vcl::TButton>(dialog.get(), "ButtonOK")->Click();
    });
    // Execute returns 1 for OK and 2 for Cancel. The context passed in is only the starting text,
    // which the root button has replaced by the time FillCriteria reads it.
    QCOMPARE(dialog->Execute("OU=Sales.O=Acme"), 1);
    kls::SearchParams criteria{};
    dialog->FillCriteria(criteria);
    QCOMPARE(std::string(criteria.StartContext), std::string("[Root]"));
    // The pattern and the subtree choice start as the layout sets them.
    QCOMPARE(std::string(criteria.CatalogPattern), std::string("*"));
    QCOMPARE(int(criteria.Subtree), 1);

    // The same dialog is run a second time, so Execute has to work again after an earlier OK.
    Later([&] { Control<vcl::TButton>(dialog.get(), "ButtonCancel")->Click(); });
    QCOMPARE(dialog->Execute("O=Acme"), 2);
}

void TestUIFindCatalogs::fillCriteria_data() {
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("contextOnly");
    QTest::addColumn<int>("contextLength");
    QTest::addColumn<int>("patternLength");

    QTest::newRow("context only") << QByteArray("O=Acme") << QByteArray("M*") << true << 6 << 2;
    // Of 600 context characters 514 are kept and 86 dropped; of 300 pattern characters 258 are
    // kept and 42 dropped.
    QTest::newRow("long texts are cut")
        << QByteArray(600, 'c') << QByteArray(300, 'p') << false << 514 << 258;
}

// Texts set by code pass the edits' length limits, so the record's widths
// are what bounds them.
void TestUIFindCatalogs::fillCriteria() {
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, contextOnly);
    QFETCH(int, contextLength);
    QFETCH(int, patternLength);
    auto dialog = kls::CreateForm<kls::TFormFindCatalogs>();
    Later([&] {
        Control<vcl::TEdit>(dialog.get(), "EditCatSrchCatName")->SetText(pattern.toStdString());
        // Left alone, the radio buttons keep the layout's choice, which gives Subtree 1.
        if (contextOnly)
            Control<vcl::TRadioButton>(dialog.get(), "RadioButtonCatReadContextOnly")
                ->SetChecked(true);
        Control<vcl::TButton>(dialog.get(), "ButtonOK")->Click();
    });
    QCOMPARE(dialog->Execute(context.toStdString()), 1);
    kls::SearchParams criteria{};
    std::memset(&criteria, 0, sizeof criteria);
    dialog->FillCriteria(criteria);
    QCOMPARE(int(std::strlen(criteria.StartContext)), contextLength);
    QCOMPARE(int(std::strlen(criteria.CatalogPattern)), patternLength);
    QCOMPARE(int(criteria.Subtree), contextOnly ? 0 : 1);
}

// The context column is what the edit must show afterwards. Only status 0 together with a
// non-empty name replaces the starting O=Acme; the other three rows leave it untouched.
void TestUIFindCatalogs::browse_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("context");

    QTest::newRow("chosen") << 0 << QByteArray("OU=Sales.O=Acme") << true << "OU=Sales.O=Acme";
    QTest::newRow("nothing chosen") << 1 << QByteArray("OU=Sales.O=Acme") << true << "O=Acme";
    QTest::newRow("empty name") << 0 << QByteArray() << true << "O=Acme";
    QTest::newRow("no record") << 0 << QByteArray() << false << "O=Acme";
}

void TestUIFindCatalogs::browse() {
    QFETCH(int, status);
    QFETCH(QByteArray, name);
    QFETCH(bool, record);
    QFETCH(QString, context);
    auto script = FBrowser->Entry<void(std::int32_t, const char*)>("FakeBrowserScript");
    auto lastStart = FBrowser->Entry<const char*()>("FakeBrowserLastStart");
    auto lastFilters = FBrowser->Entry<const char*()>("FakeBrowserLastFilters");
    QVERIFY(script && lastStart && lastFilters);
    // The script has to be in place before the browse button is clicked. A null name stands for
    // the browser returning no record, which differs from a record with an empty name.
    script(status, record ? name.constData() : nullptr);

    auto dialog = kls::CreateForm<kls::TFormFindCatalogs>();
    // The global pointer is set for as long as the dialog runs and cleared again before the dialog
    // is destroyed at the end of the test.
    kls::FormFindCatalogs = dialog.get();
    Later([&] {
        Control<vcl::TButton>(dialog.get(), "BitBtnCatSrchStartContext")->Click();
        Control<vcl::TButton>(dialog.get(), "ButtonOK")->Click();
    });
    QCOMPARE(dialog->Execute("O=Acme"), 1);
    kls::FormFindCatalogs = nullptr;

    // The browser must have been opened at the context the edit held and with these four filters,
    // whatever it then returned.
    QCOMPARE(QString::fromLatin1(lastStart()), QStringLiteral("O=Acme"));
    QCOMPARE(QString::fromLatin1(lastFilters()),
             QStringLiteral("Country|Organization|Organizational Unit|Locality"));
    QCOMPARE(QString::fromStdString(
                 Control<vcl::TEdit>(dialog.get(), "EditCatSrchStartContext")->GetText()),
             context);
}

void TestUIFindCatalogs::help() {
    std::vector<std::intptr_t> topics;
    // The handler writes to the local topics, so it has to be removed before this function
    // returns.
    vcl::Application()->SetHelpHandler([&](unsigned, std::intptr_t data) {
        topics.push_back(data);
        return true;
    });
    auto dialog = kls::CreateForm<kls::TFormFindCatalogs>();
    Later([&] {
        Control<vcl::TButton>(dialog.get(), "ButtonHelp")->Click();
        Control<vcl::TButton>(dialog.get(), "ButtonCancel")->Click();
    });
    QCOMPARE(dialog->Execute("O=Acme"), 2);
    vcl::Application()->SetHelpHandler({});
    QCOMPARE(topics, std::vector<std::intptr_t>{80002});
}

// The walk ends with both catalogs listed and none chosen: the dialog says
// so and waits; choosing one then closes it with that catalog.
void TestUIFindCatalogs::chooseAfterTheWalk() {
    MessageBoxes boxes;
    boxes.answer = [](const vcl::TMessageBoxRequest&) {
        // The steps are only queued here. The message box gets its answer first, and the clicks
        // then arrive while the dialog waits in its event loop for a choice.
        Later([] {
            // SearchCatalogs makes its own dialog, so the steps reach it through the global
            // pointer, which is null again once the search has returned.
            kls::TFormUICatalogSearch* dialog = kls::FormUICatalogSearch;
            QCOMPARE(Entries(*dialog->ListBox()), (QStringList{QString::fromStdString(kMaster),
                                                               QString::fromStdString(kSlave)}));
            auto* use = Control<vcl::TButton>(dialog, "ButtonUseCatalog");
            // Nothing is selected yet, so the button stays disabled until the click on entry 1 has
            // been handled.
            QVERIFY(!use->Enabled());
            dialog->ListBox()->SetItemIndex(1);
            dialog->ListBoxClick(dialog->ListBox());
            QVERIFY(use->Enabled() && use->Default());
            QCOMPARE(Control<vcl::TLabel>(dialog, "LabelFoundNum")->Caption(), std::string("2"));
            use->Click();
        });
        return win::IDOK;
    };
    QCOMPARE(kls::SearchCatalogs(Criteria("*")), kSlave);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].Text, kls::LoadText(kls::txChooseCatalog));
    QCOMPARE(boxes.shown[0].Caption, kls::LoadText(kls::txToolTitle));
    QCOMPARE(boxes.shown[0].Flags, win::MB_OK | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
    QCOMPARE(kls::FormUICatalogSearch, nullptr);
}

void TestUIFindCatalogs::noCatalogFound() {
    MessageBoxes boxes;
    // With no match the dialog does not wait for the user: after one message the search returns an
    // empty name.
    QCOMPARE(kls::SearchCatalogs(Criteria("nothing")), std::string());
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].Text, kls::LoadText(kls::txNoCatalogFound));
    QCOMPARE(boxes.shown[0].Flags, win::MB_OK | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
}

// A start that does not exist: the directory error box, owned by the
// dialog's window, then the end with no catalog.
void TestUIFindCatalogs::directoryError() {
    MessageBoxes boxes;
    kls::SearchParams criteria = Criteria("*");
    kls::FillSearchField(criteria.StartContext, "OU=Nowhere.O=Acme");
    QCOMPARE(kls::SearchCatalogs(criteria), std::string());
    // The order matters: the directory error comes first, then the ordinary message that no
    // catalog was found.
    QCOMPARE(boxes.shown.size(), std::size_t(2));
    QCOMPARE(boxes.shown[0].Caption, kls::LoadText(kls::txToolTitle));
    QVERIFY(boxes.shown[0].Flags & win::MB_TASKMODAL);
    QCOMPARE(boxes.shown[1].Text, kls::LoadText(kls::txNoCatalogFound));
}

// Choosing while the walk runs stops it; its end closes the dialog with the
// choice and without the choose-a-catalog message.
void TestUIFindCatalogs::chooseWhileWalking() {
    MessageBoxes boxes;
    auto dialog = NewSearchDialog();
    // This runs inside the handling of the first report, with the search thread held up, so the
    // walk is certain to be unfinished.
    kls::test::OnFirstEntry(*dialog->ListBox(), [&] {
        QVERIFY(dialog->WalkRunning());
        dialog->ListBox()->SetItemIndex(0);
        dialog->ListBoxDblClick(dialog->ListBox());
        // False as soon as the choice has asked the walk to stop, although the search thread is
        // still waiting for this report to be handled.
        QVERIFY(!dialog->WalkRunning());
    });
    QCOMPARE(dialog->Run(Criteria("*")), 1);
    QCOMPARE(dialog->ChosenCatalog(), kMaster);
    QVERIFY(boxes.shown.empty());
    // The label still shows the stopping text after the run because nothing hides it when the
    // dialog closes.
    auto* shutDown = Control<vcl::TLabel>(dialog.get(), "LabelShutDownSearch");
    QVERIFY(shutDown->Visible());
    QCOMPARE(shutDown->Caption(), kls::LoadText(kls::txStoppingSearch));
}

// Cancel after a choice made while the walk runs closes at once with 2. The
// dialog may go before the walk has ended; that walk then reaches neither
// it nor the next search's dialog.
void TestUIFindCatalogs::cancelWhileTerminating() {
    MessageBoxes boxes;
    auto first = NewSearchDialog();
    kls::test::OnFirstEntry(*first->ListBox(), [&first] {
        first->ListBox()->SetItemIndex(0);
        Control<vcl::TButton>(first.get(), "ButtonUseCatalog")->Click();
        Control<vcl::TButton>(first.get(), "ButtonCancel")->Click();
    });
    QCOMPARE(first->Run(Criteria("*")), 2);
    // The choice is still recorded although the run ended with 2, so a caller has to go by the
    // result and not by the chosen name alone.
    QCOMPARE(first->ChosenCatalog(), kMaster);
    first.reset();
    QVERIFY(boxes.shown.empty());

    boxes.answer = [](const vcl::TMessageBoxRequest&) {
        Later([] {
            kls::FormUICatalogSearch->ListBox()->SetItemIndex(0);
            Control<vcl::TButton>(kls::FormUICatalogSearch, "ButtonUseCatalog")->Click();
        });
        return win::IDOK;
    };
    // The pattern matches SlaveCat whatever the case of the letters. It is the only expected
    // entry, so a late report of MasterCat from the first walk would show up as a wrong entry 0.
    QCOMPARE(kls::SearchCatalogs(Criteria("s*")), kSlave);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].Text, kls::LoadText(kls::txChooseCatalog));
}

void TestUIFindCatalogs::stopQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("lastContext");
    // Asked at the first catalog; the walker looks after the first finished
    // subtree (Deep), so Yes leaves Empty unsearched.
    QTest::newRow("yes") << win::IDYES << "Deep.Sales.Acme";
    QTest::newRow("no") << win::IDNO << "Empty.Acme";
}

// After the walk is over, Cancel closes at once without a question.
void TestUIFindCatalogs::stopQuestion() {
    QFETCH(int, answer);
    QFETCH(QString, lastContext);
    MessageBoxes boxes;
    auto dialog = NewSearchDialog();
    auto* cancel = Control<vcl::TButton>(dialog.get(), "ButtonCancel");
    boxes.answer = [&](const vcl::TMessageBoxRequest& request) {
        // This message comes once the walk is over, whether it was stopped or ran to its end. The
        // queued click is the second Cancel, which must bring up no further question.
        if (request.Text == kls::LoadText(kls::txChooseCatalog))
            Later([cancel] { cancel->Click(); });
        return answer;
    };
    // The first Cancel falls in the middle of the walk and therefore asks. The hook fires once, so
    // after No the second catalog does not ask again.
    kls::test::OnFirstEntry(*dialog->ListBox(), [cancel] { cancel->Click(); });
    QCOMPARE(dialog->Run(Criteria("*")), 2);

    // Exactly two boxes: the stop question and the request to choose. Even after Yes the catalog
    // found so far is still offered.
    QCOMPARE(boxes.shown.size(), std::size_t(2));
    QCOMPARE(boxes.shown[0].Text, kls::LoadText(kls::txStopCatalogSearchQuestion));
    QCOMPARE(boxes.shown[0].Flags, win::MB_YESNO | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
    QCOMPARE(boxes.shown[1].Text, kls::LoadText(kls::txChooseCatalog));
    // Only Yes counts as a request to stop; the later Cancel, after the walk, does not set it.
    QCOMPARE(dialog->CancelRequested(), answer == win::IDYES);
    QCOMPARE(
        QString::fromStdString(Control<vcl::TLabel>(dialog.get(), "LabelContextStr")->Caption()),
        lastContext);
    QCOMPARE(dialog->ChosenCatalog(), std::string());
}

void TestUIFindCatalogs::doubleClickWithoutSelection() {
    MessageBoxes boxes;
    auto dialog = NewSearchDialog();
    boxes.answer = [&](const vcl::TMessageBoxRequest&) {
        Later([&] {
            // Index -1 means no selection. The double click must then be ignored, leaving the
            // dialog open with nothing chosen until Cancel ends it with 2.
            dialog->ListBox()->SetItemIndex(-1);
            dialog->ListBoxDblClick(dialog->ListBox());
            QVERIFY(dialog->IsModal());
            QVERIFY(!dialog->CatalogChosen());
            Control<vcl::TButton>(dialog.get(), "ButtonCancel")->Click();
        });
        return win::IDOK;
    };
    QCOMPARE(dialog->Run(Criteria("*")), 2);
}

QTEST_MAIN(TestUIFindCatalogs)
#include "test_uifindcatalogs.moc"
