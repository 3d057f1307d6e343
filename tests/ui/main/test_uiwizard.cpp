/*
 * Drives a modal wizard with button and mouse clicks and checks its pages, its final text and
 * which summaries stay in the list it was given. For each test, init builds a fresh run object and
 * window, and cleanup takes them down again. Apart from the label check, the tests hand Run some
 * summaries and a lambda of steps; Run starts the wizard, has the steps played once it is on
 * screen, and returns after the wizard has closed. The modal result, the list and the recorded
 * message texts outlive the run and can be checked afterwards.
 */
#include "host/kit/DFMInDLL.h"
#include "host/textids.h"
#include "host/texts.h"
#include "mainfixture.h"
#include "ui/runobjects.h"
#include "ui/uiaudit.h"
#include "ui/uiwizard.h"
#include "usage/briefsummary.h"
#include "vcl/application.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"
#include "win/codepage.h"

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <memory>
#include <vector>

using namespace kls;
using namespace kls::test;

namespace {

QStringList Lines(const vcl::TListBox* list) {
    QStringList lines;
    for (int i = 0; i < list->Items()->Count(); ++i)
        lines << win::ToQString(list->Items()->Strings(i));
    return lines;
}

// The two spaces match how the final page sets names and contexts under their headings; the
// headings are compared without them.
QString Indented(const std::string& text) {
    return QStringLiteral("  ") + win::ToQString(text);
}

// Clicks the tick box of a check list entry as the user does.
void ClickTick(vcl::TCheckListBox* list, int index) {
    auto* view = static_cast<QListWidget*>(list->Widget());
    // visualItemRect answers in viewport coordinates, so the click below has to go to the viewport
    // and not to the list widget itself.
    const QRect item = view->visualItemRect(view->item(index));
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = item;
    // Tells the style that the item has a tick box; without this feature the style reserves no
    // rectangle for one and there is nothing to aim at.
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

class TestWizard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneSummaryShowsTheFinalPageAlone();
    void threeSummariesListContextsLastFirst();
    void untickingAllDisablesNext();
    void finishDropsTheUntickedSummaries();
    void backKeepsTheUsersTicks();
    void cancelLeavesTheListAsGiven();
    void noProductsRefusesToRun();
    void labelsShowTheirWholeText();

private:
    // Runs the wizard on the given summaries; Steps drive it once it is shown.
    int Run(std::vector<TBriefSummary*> Summaries, std::function<void()> Steps);
    // The types are removed first, then the entry's own name is cut off, leaving the typeless
    // context that the final page lists.
    std::string Context(const std::string& FullName) {
        return TKDS::ParentName(FRun->KDS().RemoveTypes(FullName));
    }

    std::unique_ptr<RunFixture> FRun;
    std::unique_ptr<TFormAuWizard> FWizard;
    std::unique_ptr<vcl::TList> FList;
    std::vector<std::string> FMessages;
};

void TestWizard::initTestCase() {
    UseHostModule();
    UseDirectory("audit.ldif");
}

void TestWizard::init() {
    FRun = std::make_unique<RunFixture>();
    FWizard = CreateForm<TFormAuWizard>();
    FormAuWizard = FWizard.get();
    FMessages.clear();
    vcl::SetMessageBoxAnswerer([this](const vcl::TMessageBoxRequest& request) {
        FMessages.push_back(request.Text);
        return 1;
    });
}

// Undoes init in reverse. The answerer captures this, so it goes first, and the global pointer is
// cleared before the window it points to is destroyed. The run object that handed out the
// summaries goes last.
void TestWizard::cleanup() {
    vcl::SetMessageBoxAnswerer({});
    FormAuWizard = nullptr;
    FWizard.reset();
    FList.reset();
    FRun.reset();
}

// Returns 1 if the steps ran and 0 if the wizard never came up. FList is a member so that a test
// can still look at it after the wizard has changed it.
int TestWizard::Run(std::vector<TBriefSummary*> Summaries, std::function<void()> Steps) {
    FList = std::make_unique<vcl::TList>();
    for (TBriefSummary* summary : Summaries)
        FList->Add(summary);
    bool ran = false;
    const auto pending = WhenShown([this] { return FWizard->IsModal() && FWizard->Visible(); },
                                   [&] {
                                       ran = true;
                                       // A failed QCOMPARE or QVERIFY inside the steps returns
                                       // from that lambda only. The check after this call then
                                       // closes the wizard, so a failure cannot leave the modal
                                       // run waiting.
                                       Steps();
                                       // Whatever the steps left open ends here.
                                       if (FWizard->IsModal())
                                           FWizard->SetModalResult(vcl::mrCancel);
                                   });
    // The flag says whether there is more than one summary: one gives false and the wizard opens
    // on page 2, three give true and it opens on page 0.
    FWizard->StartWizard(FList.get(), FList->Count() > 1);
    return ran ? 1 : 0;
}

void TestWizard::oneSummaryShowsTheFinalPageAlone() {
    TBriefSummary* sales = FRun->Add(kWidgetSales, 1, 2);
    Run({sales}, [&] {
        QCOMPARE(FWizard->Notebook()->PageIndex(), 2);
        QVERIFY(!FWizard->BackButton()->Enabled());
        QVERIFY(FWizard->FinishButton()->Visible());
        QVERIFY(FWizard->FinishButton()->Enabled());
        const QStringList expected{Text(txFinalProduct), Indented(ShortObjectName(kWidgetSales)),
                                   Text(txFinalContext), Indented(Context(kWidgetSales))};
        QCOMPARE(Lines(FWizard->ListBoxFinalScreen()), expected);
        FWizard->FinishButton()->Click();
    });
    QCOMPARE(FWizard->ModalResult(), vcl::mrCancel); // closed by Finish
    QCOMPARE(FList->Count(), 1);
}

void TestWizard::threeSummariesListContextsLastFirst() {
    TBriefSummary* a = FRun->Add(kWidgetBeta, 1, 2);
    TBriefSummary* b = FRun->Add(kWidgetLab, 1, 2);
    TBriefSummary* c = FRun->Add(kWidgetSales, 1, 2);
    // Copied while the final page is open and compared only after Finish has closed the wizard.
    QStringList finalLines;
    Run({a, b, c}, [&] {
        QCOMPARE(FWizard->Notebook()->PageIndex(), 0);
        FWizard->NextButton()->Click();
        QCOMPARE(FWizard->Notebook()->PageIndex(), 1);
        QCOMPARE(FWizard->CheckListBoxDNAdded()->Items()->Count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(FWizard->CheckListBoxDNAdded()->Checked(i));
        FWizard->NextButton()->Click();
        QCOMPARE(FWizard->Notebook()->PageIndex(), 2);
        finalLines = Lines(FWizard->ListBoxFinalScreen());
        FWizard->FinishButton()->Click();
    });
    // The shared product is named once for all three summaries. The contexts run opposite to the
    // list, so a, b, c comes out as Sales, Lab, Beta, under the plural heading.
    const QStringList expected{Text(txFinalProduct),
                               Indented(ShortObjectName(kWidgetBeta)),
                               " ",
                               Text(txFinalContexts),
                               Indented(Context(kWidgetSales)),
                               Indented(Context(kWidgetLab)),
                               Indented(Context(kWidgetBeta))};
    QCOMPARE(finalLines, expected);
    QCOMPARE(FList->Count(), 3);
}

void TestWizard::untickingAllDisablesNext() {
    TBriefSummary* a = FRun->Add(kWidgetBeta, 1, 2);
    TBriefSummary* b = FRun->Add(kWidgetLab, 1, 2);
    Run({a, b}, [&] {
        FWizard->NextButton()->Click();
        vcl::TCheckListBox* list = FWizard->CheckListBoxDNAdded();
        ClickTick(list, 0);
        QVERIFY(FWizard->SelectionTouched());
        // One of the two entries is still ticked, which is enough to go on.
        QVERIFY(FWizard->NextButton()->Enabled());
        ClickTick(list, 1);
        QVERIFY(!list->Checked(1));
        QVERIFY(!FWizard->NextButton()->Enabled());
        // With no tick left, the default button moves to Cancel; ticking one entry again has to
        // undo both changes.
        QVERIFY(FWizard->CancelButton()->Default());
        ClickTick(list, 1);
        QVERIFY(FWizard->NextButton()->Enabled());
        QVERIFY(!FWizard->CancelButton()->Default());
    });
}

void TestWizard::finishDropsTheUntickedSummaries() {
    TBriefSummary* a = FRun->Add(kWidgetBeta, 1, 2);
    TBriefSummary* b = FRun->Add(kWidgetLab, 1, 2);
    TBriefSummary* c = FRun->Add(kWidgetSales, 1, 2);
    Run({a, b, c}, [&] {
        FWizard->NextButton()->Click();
        ClickTick(FWizard->CheckListBoxDNAdded(), 1);
        FWizard->NextButton()->Click();
        // Skips the four lines before the contexts: product heading, product name, blank line and
        // context heading. Entry 1 is the middle of three, so its removal leaves the first and
        // last summaries.
        QCOMPARE(Lines(FWizard->ListBoxFinalScreen()).mid(4),
                 (QStringList{Indented(Context(kWidgetSales)), Indented(Context(kWidgetBeta))}));
        FWizard->FinishButton()->Click();
    });
    QCOMPARE(FList->Count(), 2);
    // The remaining summaries keep their given order, although the final page shows them reversed.
    QCOMPARE(FList->Items(0), static_cast<void*>(a));
    QCOMPARE(FList->Items(1), static_cast<void*>(c));
}

void TestWizard::backKeepsTheUsersTicks() {
    TBriefSummary* a = FRun->Add(kWidgetBeta, 1, 2);
    TBriefSummary* b = FRun->Add(kWidgetLab, 1, 2);
    Run({a, b}, [&] {
        vcl::TCheckListBox* list = FWizard->CheckListBoxDNAdded();
        FWizard->NextButton()->Click();
        ClickTick(list, 0);
        FWizard->NextButton()->Click();
        // Going back must not fill the check list anew, or entry 0 would be ticked again. The
        // wizard is left open here and Run closes it.
        FWizard->BackButton()->Click();
        QCOMPARE(FWizard->Notebook()->PageIndex(), 1);
        QVERIFY(!list->Checked(0));
        QVERIFY(list->Checked(1));
    });
}

void TestWizard::cancelLeavesTheListAsGiven() {
    TBriefSummary* a = FRun->Add(kWidgetBeta, 1, 2);
    TBriefSummary* b = FRun->Add(kWidgetLab, 1, 2);
    Run({a, b}, [&] {
        FWizard->NextButton()->Click();
        ClickTick(FWizard->CheckListBoxDNAdded(), 0);
        FWizard->CancelButton()->Click();
    });
    QCOMPARE(FWizard->ModalResult(), vcl::mrCancel);
    // The untick has no effect on the list: only Finish removes summaries, as
    // finishDropsTheUntickedSummaries shows.
    QCOMPARE(FList->Count(), 2);
}

void TestWizard::noProductsRefusesToRun() {
    auto summary = std::make_unique<TBriefSummary>();
    // A summary with nothing filled in gives the wizard no product, so it shows one message and
    // returns without going modal. The steps never run, hence 0.
    QCOMPARE(Run({summary.get()}, [] {}), 0);
    QCOMPARE(FMessages, std::vector<std::string>{LoadText(txNoProducts)});
    QVERIFY(!FWizard->Visible());
}

// A label sized to its caption must also fit the caption's own font (the
// greeting's heading is bold).
void TestWizard::labelsShowTheirWholeText() {
    int checked = 0;
    for (int i = 0; i < FWizard->ComponentCount(); ++i) {
        auto* label = dynamic_cast<vcl::TLabel*>(FWizard->Components(i));
        // Labels with a fixed size or wrapped text do not take their width from the caption, so
        // the comparison would mean nothing for them.
        if (label == nullptr || !label->AutoSize() || label->WordWrap())
            continue;
        ++checked;
        QVERIFY2(label->Width() >= label->Widget()->sizeHint().width(), label->Name().c_str());
    }
    // Keeps the test from passing when the loop found no label to measure.
    QVERIFY(checked > 0);
}

QTEST_MAIN(TestWizard)
#include "test_uiwizard.moc"
