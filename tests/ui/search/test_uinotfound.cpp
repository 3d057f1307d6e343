// The objects-not-found window fed through its posted messages.
#include "host/textids.h"
#include "host/texts.h"
#include "searchfixture.h"
#include "ui/uinotfound.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messages.h"
#include "win/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace kls;

namespace {

// The two names differ in depth and product, so entries can be told apart and their order checked.
// This one is listed as "ACME+Widget+2.Sales.Acme": the types before each "=" are dropped, the
// separators stay.
const char* const WidgetName =
    "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme";
const char* const GadgetName = "KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1.O=Acme";

// Only queues the message; the window reacts when Settle runs. Messages posted in a row are
// handled in that order.
void Post(TFormErrObectsNotFound& window, win::UINT msg, win::LPARAM lParam = 0) {
    QVERIFY(win::PostMessageA(window.Handle(), msg, 0, lParam));
}

// The 7 travels as the error code, and the name as the pointer-sized value that NewNotFoundName
// returns.
void AddNotFound(TFormErrObectsNotFound& window, const std::string& name) {
    QVERIFY(win::PostMessageA(window.Handle(), UMAddNotFound, 7, NewNotFoundName(name)));
}

QStringList Entries(TFormErrObectsNotFound& window) {
    auto* list = vcl::RequireComponent<vcl::TListBox>(&window, "ListBox");
    QStringList entries;
    for (int i = 0; i < list->Items()->Count(); ++i)
        entries << QString::fromStdString(list->Items()->Strings(i));
    return entries;
}

vcl::TCheckBox* HideBox(TFormErrObectsNotFound& window) {
    return vcl::RequireComponent<vcl::TCheckBox>(&window, "CheckBoxHide");
}

// The first call delivers what is already posted, the second handles the remaining events,
// including those the first one caused.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The x positions at which the list box's entries are written when painted.
QList<int> PaintedTextLefts(TFormErrObectsNotFound& window) {
    auto* list = vcl::RequireComponent<vcl::TListBox>(&window, "ListBox");
    QList<int> lefts;
    // The hook refers to the local list, so it has to be removed again before this function
    // returns.
    list->Canvas()->OnTextOut = [&](int x, int, const std::string&) { lefts << x; };
    window.Show();
    // grab renders the widget at once, so the positions are complete when it returns, without
    // waiting for a paint event.
    list->Widget()->grab();
    list->Canvas()->OnTextOut = nullptr;
    return lefts;
}

} // namespace

class TestNotFound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchWithoutFailuresStaysHidden();
    void failedObjectsShowTheWindow();
    void hideChoiceHoldsUntilTheSearchEnds();
    void nextSearchStartsANewList();
    void failedNameConversionAddsNothing();
    void everyActivationAddsTheExplanation();
    void ownerWindowBecomesParent();
    void entriesDrawnBehindTheBitmap();
    void moduleWithoutBitmapDrawsTextOnly();

private:
    // Rebuilt for each test, so list entries, the hide choice and the finished state do not carry
    // over.
    std::unique_ptr<test::RunFixture> FRun;
};

void TestNotFound::initTestCase() {
    test::UseDirectory("search.ldif");
}

void TestNotFound::init() {
    // Set before each test because moduleWithoutBitmapDrawsTextOnly switches to another module. It
    // must come before the fixture, whose form is created from the current module.
    test::UseHostModule();
    FRun = std::make_unique<test::RunFixture>();
}

void TestNotFound::cleanup() {
    FRun.reset();
}

// The end of a search shows the window only if there is something to list. It disables the hide
// choice in either case.
void TestNotFound::searchWithoutFailuresStaysHidden() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    QVERIFY(!w.Visible());
    QVERIFY(!HideBox(w)->Checked());
    Post(w, UMClearNotFound);
    Post(w, UMSearchDone);
    Settle();
    QVERIFY(!w.Visible());
    QVERIFY(w.SearchFinished());
    QVERIFY(!HideBox(w)->Enabled());
}

void TestNotFound::failedObjectsShowTheWindow() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    Post(w, UMClearNotFound);
    AddNotFound(w, WidgetName);
    Settle();
    // Shown without its attribute types, the error code left out.
    QCOMPARE(Entries(w), QStringList{QStringLiteral("ACME+Widget+2.Sales.Acme")});
    QVERIFY(w.Visible());

    // Cancel hides the window but keeps its entry, so the end of the search brings it up again.
    vcl::RequireComponent<vcl::TButton>(&w, "ButtonCancel")->Click();
    QVERIFY(!w.Visible());
    Post(w, UMSearchDone);
    Settle();
    QVERIFY(w.Visible());
}

void TestNotFound::hideChoiceHoldsUntilTheSearchEnds() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    Post(w, UMClearNotFound);
    Settle();
    // Ticked only after the clear message was handled, because clearing unticks the box.
    HideBox(w)->SetChecked(true);
    AddNotFound(w, WidgetName);
    AddNotFound(w, GadgetName);
    Settle();
    QCOMPARE(Entries(w).size(), 2);
    QVERIFY(!w.Visible());

    // The tick holds back the window only while the search runs; its end shows the two entries
    // collected meanwhile.
    Post(w, UMSearchDone);
    Settle();
    QVERIFY(w.Visible());
    QVERIFY(!HideBox(w)->Enabled());

    // The next tree walk offers the choice again, unticked.
    Post(w, UMClearNotFound);
    Settle();
    QVERIFY(Entries(w).isEmpty());
    QVERIFY(HideBox(w)->Enabled());
    QVERIFY(!HideBox(w)->Checked());
}

// Only a tree walk posts UMClearNotFound. After a finished search without it, the old entries stay
// until a new failure arrives, and that first failure empties the list.
void TestNotFound::nextSearchStartsANewList() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    Post(w, UMClearNotFound);
    AddNotFound(w, WidgetName);
    Post(w, UMSearchDone);
    Settle();
    w.Hide();

    // A catalog scan without failures: the old entries stay and show again.
    Post(w, UMSearchDone);
    Settle();
    QCOMPARE(Entries(w).size(), 1);
    QVERIFY(w.Visible());

    // A catalog scan (no clear) with a failure: its first entry replaces the list.
    AddNotFound(w, GadgetName);
    AddNotFound(w, WidgetName);
    Settle();
    QCOMPARE(Entries(w), (QStringList{QStringLiteral("ACME+Gadget+1.Acme"),
                                      QStringLiteral("ACME+Widget+2.Sales.Acme")}));
    // A failure arriving after the end counts as the start of a new search.
    QVERIFY(!w.SearchFinished());
}

// The conversion error surfaces through the application's OnException, not in the posting code.
// The message queued behind it must still be handled, so one bad name costs only its own entry.
void TestNotFound::failedNameConversionAddsNothing() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    std::optional<std::string> reported;
    vcl::Application()->OnException = [&](vcl::TObject*, vcl::Exception& e) {
        reported = e.Message();
    };
    // Longer than any directory name.
    AddNotFound(w, std::string(600, 'x'));
    AddNotFound(w, WidgetName);
    Settle();
    // The handler refers to the local reported and must not stay set after this test.
    vcl::Application()->OnException = nullptr;
    QVERIFY(reported.has_value());
    QCOMPARE(Entries(w), QStringList{QStringLiteral("ACME+Widget+2.Sales.Acme")});
}

void TestNotFound::everyActivationAddsTheExplanation() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    auto* memo = vcl::RequireComponent<vcl::TMemo>(&w, "MemoExplan");
    // The memo may already hold lines, so the three additions are counted from here.
    const int before = memo->Lines()->Count();
    for (int i = 0; i < 3; ++i)
        w.OnActivate(&w);
    QCOMPARE(memo->Lines()->Count(), before + 3);
    // Without this check, a text that failed to load would compare equal to three empty lines.
    QVERIFY(!LoadText(txNoUsageDataExplanation).empty());
    for (int i = before; i < before + 3; ++i)
        QCOMPARE(memo->Lines()->Strings(i), LoadText(txNoUsageDataExplanation));
}

void TestNotFound::ownerWindowBecomesParent() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    auto owner = std::make_unique<vcl::TForm>(nullptr);
    Post(w, UMSetOwnerWindow, reinterpret_cast<win::LPARAM>(owner->Handle()));
    Settle();
    QCOMPARE(w.Parent(), static_cast<vcl::TWinControl*>(owner.get()));

    // A window that is gone is not taken.
    auto gone = std::make_unique<vcl::TForm>(nullptr);
    // The handle has to be read while the form exists; after the reset it names no window, and the
    // earlier parent must remain.
    const win::HWND stale = gone->Handle();
    gone.reset();
    Post(w, UMSetOwnerWindow, reinterpret_cast<win::LPARAM>(stale));
    Settle();
    QCOMPARE(w.Parent(), static_cast<vcl::TWinControl*>(owner.get()));
    // The owner is destroyed at the end of this function, whereas the fixture keeps the window
    // until cleanup, so the two are parted first.
    w.SetParent(nullptr);
}

void TestNotFound::entriesDrawnBehindTheBitmap() {
    TFormErrObectsNotFound& w = FRun->NotFound();
    QVERIFY(!w.ProductBitmap().Empty());
    AddNotFound(w, WidgetName);
    Settle();
    const QList<int> lefts = PaintedTextLefts(w);
    QVERIFY(!lefts.isEmpty());
    // The text starts 6 to the right of the bitmap's width: a bitmap 16 wide would put it at 22.
    QCOMPARE(lefts.first(), w.ProductBitmap().Width() + 6);
}

void TestNotFound::moduleWithoutBitmapDrawsTextOnly() {
    // A module with the layout and nothing else.
    QTemporaryDir dir;
    // QFile::copy does not create directories, so the target folder must exist first.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("layouts")));
    QVERIFY(QFile::copy(QStringLiteral(KLS_HOST_LAYOUTS "/TFormErrObectsNotFound.ui"),
                        dir.filePath(QStringLiteral("layouts/TFormErrObectsNotFound.ui"))));
    // The old fixture must go before the new one is built. In a plain assignment the new one would
    // be constructed first, and the old one's destructor would then clear the references it had
    // just set.
    FRun.reset();
    SetTextModule(win::RegisterResourceModule(dir.path()));
    FRun = std::make_unique<test::RunFixture>();
    TFormErrObectsNotFound& w = FRun->NotFound();
    QVERIFY(w.ProductBitmap().Empty());
    AddNotFound(w, WidgetName);
    Settle();
    const QList<int> lefts = PaintedTextLefts(w);
    QVERIFY(!lefts.isEmpty());
    // An empty bitmap takes up no width, so just the margin of 6 is left.
    QCOMPARE(lefts.first(), 6);
}

QTEST_MAIN(TestNotFound)
#include "test_uinotfound.moc"
