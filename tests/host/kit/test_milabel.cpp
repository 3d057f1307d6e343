/*
 * Checks the label that is really a read-only memo: its look, how it joins the lines of its text,
 * and how it reacts to the mouse. Each test gets a new form with one label, both made in init. The
 * text is read back through the label, while wrapping and selection are read from the Qt editor
 * beneath it. Size changes take effect through the event loop, so the tests show the form first
 * and then poll for the result.
 */
#include "host/kit/MiLabel.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/stdctrls.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

namespace {

QPlainTextEdit* MemoOf(kls::TMIRLLabel& label) {
    return qobject_cast<QPlainTextEdit*>(label.Widget());
}

// Lines the text takes as laid out in the control, wrapped lines included.
int LaidOutLines(kls::TMIRLLabel& label) {
    // The layouts are filled only when the text is painted, so the line counts are read after the
    // grab. An empty paragraph counts as one line.
    QPlainTextEdit* memo = MemoOf(label);
    memo->grab(); // lays the visible text out
    int lines = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? b.layout()->lineCount() : 0;
    return lines;
}

} // namespace

class TestMiLabel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void looksLikeALabel();
    void reflowsWhenLoaded();
    void reflowsOnResize();
    void wrapsParagraphsAtItsWidth();
    void leftClickTakesNoFocus();

private:
    std::unique_ptr<vcl::TForm> FForm;
    kls::TMIRLLabel* FLabel = nullptr;
};

void TestMiLabel::init() {
    FForm = std::make_unique<vcl::TForm>(nullptr);
    FForm->SetBounds(0, 0, 400, 300);
    FLabel = new kls::TMIRLLabel(FForm.get()); // owned by the form
    FLabel->SetParent(FForm.get());
    FLabel->SetBounds(10, 10, 300, 120);
}

// The form takes the label with it. FLabel is not cleared, but init points it at a new label
// before the next test.
void TestMiLabel::cleanup() {
    FForm.reset();
}

void TestMiLabel::looksLikeALabel() {
    QCOMPARE(FLabel->Color(), vcl::clBtnFace);
    QVERIFY(FLabel->BorderStyleNone());
    QVERIFY(FLabel->ReadOnly());
    QVERIFY(!FLabel->TabStop());
    QVERIFY(!FLabel->WantReturns());
    QVERIFY(FLabel->WordWrap());
    QCOMPARE(FLabel->ScrollBars(), vcl::TScrollStyle::ssNone);
    QVERIFY(FLabel->Enabled());
}

void TestMiLabel::reflowsWhenLoaded() {
    // The first break joins two words with a blank. The empty line and the indented line keep
    // their breaks, as both mark a layout that is meant.
    FLabel->SetText("one\r\ntwo\r\n\r\n  indented");
    FLabel->SetLoading();
    FLabel->Loaded();
    QCOMPARE(FLabel->GetText(), std::string("one two\r\n\r\n  indented"));
}

void TestMiLabel::reflowsOnResize() {
    // Text set by code is left as it is until the next size change.
    FLabel->SetText("set\r\nlater");
    QCOMPARE(FLabel->GetText(), std::string("set\r\nlater"));
    FForm->Show();
    // From 300 to 250 pixels: the change of size, not the new text, sets off the joining.
    FLabel->SetWidth(250);
    QTRY_COMPARE(FLabel->GetText(), std::string("set later"));
}

void TestMiLabel::wrapsParagraphsAtItsWidth() {
    FForm->Show();
    FLabel->SetText("alpha beta\r\ngamma delta\r\nepsilon\r\n\r\nlast");
    // Wide enough that nothing wraps: the joined paragraph, the empty line and "last" make three
    // lines.
    FLabel->SetWidth(2000);
    QTRY_COMPARE(FLabel->GetText(), std::string("alpha beta gamma delta epsilon\r\n\r\nlast"));
    // Wide: each paragraph (and the empty line) takes one line.
    QTRY_COMPARE(LaidOutLines(*FLabel), 3);

    // Narrow: the joined paragraph wraps at word boundaries.
    const QFontMetrics metrics(MemoOf(*FLabel)->font());
    // Room for three of the five words, with 24 pixels to spare for the margins. The rest needs at
    // least one more line: 2 + 1 + 1 = 4, or more, depending on the font.
    FLabel->SetWidth(metrics.horizontalAdvance(QStringLiteral("alpha beta gamma")) + 24);
    QTRY_VERIFY(LaidOutLines(*FLabel) >= 4);
    // Still three paragraphs: wrapping belongs to the layout and puts no breaks into the text.
    QCOMPARE(MemoOf(*FLabel)->document()->blockCount(), 3);
}

void TestMiLabel::leftClickTakesNoFocus() {
    // A second control that can hold the focus, so that losing it to the label would show.
    auto* edit = new vcl::TEdit(FForm.get()); // owned by the form
    edit->SetParent(FForm.get());
    edit->SetBounds(10, 200, 100, 24);
    int clicks = 0;
    FLabel->OnClick = [&](vcl::TObject*) { ++clicks; };
    FLabel->SetText("click me");
    FForm->Show();
    FForm->Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm->Widget()));
    edit->SetFocus();
    QTRY_VERIFY(edit->Focused());

    // In a Qt scroll area the viewport receives the mouse events, not the editor itself.
    QWidget* target = MemoOf(*FLabel)->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    // A double click would select a word in an ordinary editor.
    QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(edit->Focused());
    QVERIFY(!FLabel->Focused());
    QCOMPARE(clicks, 0);
    QVERIFY(!MemoOf(*FLabel)->textCursor().hasSelection());
}

QTEST_MAIN(TestMiLabel)
#include "test_milabel.moc"
