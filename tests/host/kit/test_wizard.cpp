/*
 * Drives the wizard base form through small test forms: the placing of its buttons, the walk
 * through the notebook's pages, focus, Enter, and the steps that events take over. The forms are
 * built from layouts in a test resource module, which is registered once and made current before
 * each test. Tests mostly press the real buttons with the mouse, then read the page index, the
 * button states and what the form's handlers recorded. SetPages comes before Show, because a show
 * starts at the first page of the sequence.
 */
#include "host/kit/Wizard.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

// Records what the wizard tells a derived form: who sent each event, and the state at that moment.
// The layout file bears the name of the class, so the two must be renamed together.
class TFormTestWizard : public kls::TFormWizard {
    VCL_CLASS(TFormTestWizard, kls::TFormWizard)
public:
    using kls::TFormWizard::TFormWizard;
    std::string WizardText() override { return {}; }

    void FormShow(vcl::TObject* Sender) {
        ShowSenders.push_back(Sender);
        // Taken during the event, to show that the first page is already turned up when the form's
        // own handler runs.
        PageAtShow = Notebook()->PageIndex();
    }
    void NotebookPageChanged(vcl::TObject* Sender) {
        PageChangeSenders.push_back(Sender);
        // The wizard has set its buttons before this runs.
        BackEnabledAtChange = BackButton()->Enabled();
    }

    std::vector<vcl::TObject*> ShowSenders;
    std::vector<vcl::TObject*> PageChangeSenders;
    // No page has this index, so a FormShow that never ran can't be taken for page 0.
    int PageAtShow = -1;
    bool BackEnabledAtChange = true;
};

// Its layout gives the wizard a Help button, which the other test form lacks.
class TFormHelpWizard : public kls::TFormWizard {
    VCL_CLASS(TFormHelpWizard, kls::TFormWizard)
public:
    using kls::TFormWizard::TFormWizard;
    std::string WizardText() override { return {}; }
};

class TFormNoNotebookWizard : public kls::TFormWizard {
    VCL_CLASS(TFormNoNotebookWizard, kls::TFormWizard)
public:
    using kls::TFormWizard::TFormWizard;
    std::string WizardText() override { return {}; }
};

namespace {

std::vector<vcl::TButton*> AllButtons(kls::TFormWizard& w) {
    std::vector<vcl::TButton*> buttons{w.BackButton(), w.FinishButton(), w.NextButton(),
                                       w.CancelButton()};
    // The Help button is null in a wizard without help, so it joins the list only if it exists.
    if (w.HelpButton())
        buttons.push_back(w.HelpButton());
    return buttons;
}

// The first pixel to the right of the control: if it equals the Left of the next one, the two
// touch without a gap.
int Right(const vcl::TControl* c) {
    return c->Left() + c->Width();
}

void Press(vcl::TButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

} // namespace

class TestWizard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonsAlongTheBottom();
    void wideCaptionsWidenEveryButton();
    void helpButtonAndLastNotebook();
    void layoutWithoutNotebookIsSilentlyRefused();
    void walkWithoutPageSequence();
    void walkAlongPageSequence();
    void singlePageSequence();
    void focusRules();
    void enterPressesCancelWhileForwardDisabled();
    void defaultFinishAndCancelSteps();
    void stepsTakenOverByEvents();

private:
    win::HMODULE FModule = 0;
    std::unique_ptr<TFormTestWizard> FWizard;
};

void TestWizard::initTestCase() {
    FModule = win::RegisterResourceModule(qEnvironmentVariable("KLS_TEST_DATA") + "/layouts/kit");
    QVERIFY(FModule >= 32);
    // The handlers are published by name before init creates the first form, so the names are
    // known when a layout is loaded.
    vcl::PublishHandler<TFormTestWizard>("FormShow", &TFormTestWizard::FormShow);
    vcl::PublishHandler<TFormTestWizard>("NotebookPageChanged",
                                         &TFormTestWizard::NotebookPageChanged);
}

void TestWizard::init() {
    // Set for every test, since wideCaptionsWidenEveryButton switches to a module of its own.
    kls::SetTextModule(FModule);
    FWizard = kls::CreateForm<TFormTestWizard>();
}

void TestWizard::cleanup() {
    FWizard.reset();
}

void TestWizard::buttonsAlongTheBottom() {
    kls::TFormWizard& w = *FWizard;
    QVERIFY(w.HelpButton() == nullptr);
    // The layout's 300 pixels and the row of buttons.
    QCOMPARE(w.ClientHeight(), 333);
    int widest = 0;
    for (vcl::TButton* b : AllButtons(w))
        widest = std::max(widest, w.Canvas()->TextWidth(b->Caption()));
    // Makes sure that every caption fits the standard width with its 16 pixels of padding. With a
    // wider font the checks below would test another rule.
    QVERIFY(widest + 16 <= 85);
    for (vcl::TButton* b : AllButtons(w)) {
        QCOMPARE(b->Width(), 85);
        QCOMPARE(b->Height(), 25);
        QCOMPARE(b->Top(), 333 - 8 - 25);
        QVERIFY(b->ShowHint());
    }
    QCOMPARE(Right(w.CancelButton()), w.ClientWidth() - 8);
    // Finish and Next share one place, as only one of them is shown at a time.
    QCOMPARE(w.FinishButton()->Left(), w.NextButton()->Left());
    QCOMPARE(Right(w.BackButton()), w.NextButton()->Left());
    QCOMPARE(Right(w.NextButton()) + 8, w.CancelButton()->Left());

    QCOMPARE(w.BackButton()->Caption(), std::string("< &Back"));
    QCOMPARE(w.NextButton()->Hint(), std::string("Go on to the next step"));
    QCOMPARE(w.FinishButton()->Caption(), std::string("&Finish"));
    QVERIFY(w.CancelButton()->Cancel());
    // Before the first show Cancel is the default button. The forward button takes that over once
    // the wizard is shown.
    QVERIFY(w.CancelButton()->Default());
    QCOMPARE(w.CurrentForwardButton(), w.NextButton());
    QCOMPARE(w.Notebook()->Name(), std::string("NotebookSteps"));
}

void TestWizard::wideCaptionsWidenEveryButton() {
    // The same layout with long captions.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("layouts") && QDir(dir.path()).mkpath("strings"));
    const QString source = qEnvironmentVariable("KLS_TEST_DATA") + "/layouts/kit/layouts/";
    QVERIFY(QFile::copy(source + "TFormTestWizard.ui", dir.filePath("layouts/TFormTestWizard.ui")));
    QFile rc(dir.filePath("strings/wide.rc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    // Replaces the captions only. The long one belongs to Next, yet all buttons must grow with it.
    rc.write("STRINGTABLE\n{\n 33026, \"Back\"\n 33028, \"Cancel\"\n"
             " 33034, \"Next to the step after this one\"\n 33035, \"Finish\"\n}\n");
    rc.close();
    kls::SetTextModule(win::RegisterResourceModule(dir.path()));
    auto wide = kls::CreateForm<TFormTestWizard>();

    const int widest = wide->Canvas()->TextWidth("Next to the step after this one");
    // Guards the test itself: the caption must really exceed the standard width of 85.
    QVERIFY(widest + 16 > 85);
    for (vcl::TButton* b : AllButtons(*wide))
        QCOMPARE(b->Width(), widest + 16);
    QCOMPARE(Right(wide->BackButton()), wide->NextButton()->Left());
    QCOMPARE(Right(wide->CancelButton()), wide->ClientWidth() - 8);
}

void TestWizard::helpButtonAndLastNotebook() {
    auto w = kls::CreateForm<TFormHelpWizard>();
    QVERIFY(w->HelpButton() != nullptr);
    QCOMPARE(w->HelpButton()->Caption(), std::string("&Help"));
    // Help takes the right edge here, and Cancel moves to its left with a gap of 8.
    QCOMPARE(Right(w->HelpButton()), w->ClientWidth() - 8);
    QCOMPARE(Right(w->CancelButton()) + 8, w->HelpButton()->Left());
    // The notebook that comes last among the components is walked.
    QCOMPARE(w->Notebook()->Name(), std::string("NotebookSteps"));

    std::vector<std::intptr_t> topics;
    // Returning true marks the request as handled. The handler refers to a local vector, so it is
    // removed below before the test ends.
    vcl::Application()->SetHelpHandler([&](unsigned, std::intptr_t data) {
        topics.push_back(data);
        return true;
    });
    w->Show();
    // One topic per page. 0 stands for none, so page 0 falls back to topic 500, while page 1 asks
    // for 77.
    w->SetPageHelpContexts({0, 77});
    Press(w->HelpButton()); // page 0: no topic of its own
    Press(w->NextButton());
    Press(w->HelpButton());
    vcl::Application()->SetHelpHandler({});
    QCOMPARE(topics, (std::vector<std::intptr_t>{500, 77}));
}

void TestWizard::layoutWithoutNotebookIsSilentlyRefused() {
    // EAbort is the VCL's silent exception: creating the form fails without an error message.
    QVERIFY_THROWS_EXCEPTION(vcl::EAbort, kls::CreateForm<TFormNoNotebookWizard>());
}

void TestWizard::walkWithoutPageSequence() {
    TFormTestWizard& w = *FWizard;
    w.Show();
    QCOMPARE(w.Notebook()->PageIndex(), 0);
    QCOMPARE(w.PageAtShow, 0);
    QCOMPARE(w.ShowSenders, std::vector<vcl::TObject*>{&w});
    // The show tells the chained page-change handler, with the form as sender.
    QVERIFY(!w.PageChangeSenders.empty());
    QCOMPARE(w.PageChangeSenders.back(), static_cast<vcl::TObject*>(&w));
    QVERIFY(!w.BackButton()->Enabled());
    QVERIFY(w.NextButton()->Visible() && w.NextButton()->Enabled());
    QVERIFY(!w.FinishButton()->Visible());

    // Cleared so that only the press below counts: it must bring exactly one call, this time with
    // the notebook as sender.
    w.PageChangeSenders.clear();
    Press(w.NextButton());
    QCOMPARE(w.Notebook()->PageIndex(), 1);
    QCOMPARE(w.PageChangeSenders, std::vector<vcl::TObject*>{w.Notebook()});
    QVERIFY(w.BackEnabledAtChange);
    QVERIFY(w.NextButton()->Visible());

    Press(w.NextButton());
    QCOMPARE(w.Notebook()->PageIndex(), 2);
    // Page 2 is the last, so Finish takes the place of Next and becomes the default button.
    QVERIFY(!w.NextButton()->Visible());
    QVERIFY(w.FinishButton()->Visible() && w.FinishButton()->Enabled());
    QCOMPARE(w.CurrentForwardButton(), w.FinishButton());
    QVERIFY(w.FinishButton()->Default());

    Press(w.BackButton());
    QCOMPARE(w.Notebook()->PageIndex(), 1);
    Press(w.BackButton());
    QCOMPARE(w.Notebook()->PageIndex(), 0);
    QVERIFY(!w.BackButton()->Enabled());
    QCOMPARE(w.CurrentForwardButton(), w.NextButton());
}

void TestWizard::walkAlongPageSequence() {
    TFormTestWizard& w = *FWizard;
    // Positions in the sequence count, not page numbers: page 2 is the start, where Back is
    // disabled, and page 0 is the end, where Finish shows.
    w.SetPages({2, 0});
    w.Show();
    QCOMPARE(w.Notebook()->PageIndex(), 2);
    QVERIFY(!w.BackButton()->Enabled());
    QVERIFY(w.NextButton()->Visible());
    Press(w.NextButton());
    QCOMPARE(w.Notebook()->PageIndex(), 0);
    QVERIFY(w.FinishButton()->Visible());
    QVERIFY(w.BackButton()->Enabled());
    Press(w.BackButton());
    QCOMPARE(w.Notebook()->PageIndex(), 2);

    // A new sequence between runs; every show starts at its first page.
    w.Hide();
    w.SetPages({1, 2});
    // The new sequence replaces the old one. Appending would give four entries.
    QCOMPARE(w.PageList()->Count(), 2);
    w.Show();
    QCOMPARE(w.Notebook()->PageIndex(), 1);
}

void TestWizard::singlePageSequence() {
    TFormTestWizard& w = *FWizard;
    // The only page is first and last at once: no way back, and Finish right away.
    w.SetPages({2});
    w.Show();
    QCOMPARE(w.Notebook()->PageIndex(), 2);
    QVERIFY(!w.BackButton()->Enabled());
    QVERIFY(!w.NextButton()->Visible());
    QVERIFY(w.FinishButton()->Visible() && w.FinishButton()->Enabled());
}

void TestWizard::focusRules() {
    TFormTestWizard& w = *FWizard;
    w.Show();
    w.Widget()->activateWindow();
    // Focus reaches a control only in the active window, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(w.Widget()));
    w.FocusFirstControl();
    // The control at tab position 0, not the first one in the page.
    auto* first = vcl::RequireComponent<vcl::TEdit>(&w, "EditFirst");
    QTRY_VERIFY(first->Focused());

    Press(w.NextButton());
    auto* group = vcl::RequireComponent<vcl::TRadioGroup>(&w, "RadioGroupScope");
    QVERIFY(group->ControlCount() > 0);
    // A radio group takes no focus itself: its first button does.
    auto* firstRadio = dynamic_cast<vcl::TWinControl*>(group->Controls(0));
    QVERIFY(firstRadio);
    QTRY_VERIFY(firstRadio->Focused());

    // No tab stop at position 0: the forward button.
    Press(w.NextButton());
    QTRY_VERIFY(w.FinishButton()->Focused());
}

void TestWizard::enterPressesCancelWhileForwardDisabled() {
    TFormTestWizard& w = *FWizard;
    int cancels = 0, nexts = 0;
    // With handlers set, the wizard neither closes nor turns the page, so both halves of the test
    // run on the same open form.
    w.OnCancel = [&](vcl::TObject*) { ++cancels; };
    w.OnNext = [&](vcl::TObject*) { ++nexts; };
    w.Show();
    w.Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.Widget()));

    w.EnableForward(false);
    QVERIFY(!w.NextButton()->Enabled());
    QVERIFY(!w.NextButton()->Default());
    QVERIFY(w.CancelButton()->Default());
    // The key goes to whatever has the focus, not to a button, so it is the default button that
    // must react.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(cancels, 1);
    QCOMPARE(nexts, 0);

    w.EnableForward(true);
    QVERIFY(w.NextButton()->Default());
    QVERIFY(!w.CancelButton()->Default());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(nexts, 1);
    QCOMPARE(cancels, 1);
}

void TestWizard::defaultFinishAndCancelSteps() {
    TFormTestWizard& w = *FWizard;
    w.SetPages({2});
    w.Show();
    Press(w.FinishButton()); // no Finish step of its own
    QVERIFY(w.Visible());
    Press(w.CancelButton()); // never run modally: Cancel closes
    QVERIFY(!w.Visible());

    // Queued before Execute, which returns only when the modal run is over. The click fires inside
    // its event loop.
    QTimer::singleShot(0, [&] { Press(w.CancelButton()); });
    QCOMPARE(w.Execute(), vcl::mrCancel);

    // Once run modally, Cancel no longer closes the form by itself.
    w.Show();
    // Takes away the button's own way of closing a form, so that what remains is the wizard's
    // Cancel step.
    w.CancelButton()->SetModalResult(vcl::mrNone);
    Press(w.CancelButton());
    QVERIFY(w.Visible());
}

void TestWizard::stepsTakenOverByEvents() {
    TFormTestWizard& w = *FWizard;
    std::vector<vcl::TObject*> senders;
    auto record = [&](vcl::TObject* s) { senders.push_back(s); };
    w.OnNext = record;
    w.OnBack = record;
    w.OnFinish = record;
    w.Show();
    Press(w.NextButton());
    QCOMPARE(w.Notebook()->PageIndex(), 0);
    // OnNext has kept the wizard on page 0, so the page is set directly to reach one where Back
    // and Finish can be pressed.
    w.Notebook()->SetPageIndex(2);
    Press(w.BackButton());
    QCOMPARE(w.Notebook()->PageIndex(), 2);
    Press(w.FinishButton());
    // Each event gets the pressed button as its sender, once per press and in the order of the
    // presses.
    QCOMPARE(senders,
             (std::vector<vcl::TObject*>{w.NextButton(), w.BackButton(), w.FinishButton()}));
}

QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
