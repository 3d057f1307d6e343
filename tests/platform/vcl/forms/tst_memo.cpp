/*
 * Checks that a memo's lines, its text and its Qt widget stay in step when code or the user
 * changes them. Each test builds a MemoWindow, changes the memo through Lines() and compares
 * GetText() with the text of the widget. A table of changes runs twice per entry, once bare and
 * once between BeginUpdate and EndUpdate. Two further tests count the document's contentsChange
 * signals and the OnChange calls, to tell an appended line from a text that is shown again as a
 * whole. The last one mixes typed and added text.
 */
#include "vcl/forms/forms.h"
#include "vcl/forms/stdctrls.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtTest>
#include <functional>

using namespace vcl;

namespace {

using Change = std::function<void(TStrings&)>;

struct MemoWindow {
    // Must stay declared above Memo: members are initialised in declaration order, and Memo's
    // initialiser passes the address of Form as the owner.
    TForm Form{nullptr};
    TMemo* Memo = new TMemo(&Form); // owned by the form
    MemoWindow() {
        Form.SetBounds(0, 0, 320, 240);
        Memo->SetParent(&Form);
        Memo->SetBounds(8, 8, 300, 200);
    }
    // The cast is unchecked, so it holds only as long as the memo's widget is a QPlainTextEdit.
    QPlainTextEdit* Widget() const { return static_cast<QPlainTextEdit*>(Memo->Widget()); }
    QString Shown() const { return Widget()->toPlainText(); }
};

// The widget shows every line break as a new line.
QString Shown(const QByteArray& text) {
    // Pairs go first: were a lone '\r' replaced before them, "a\r\nb" would become "a\n\nb" and
    // show a break too many. The copy is needed because replace() works in place.
    return QString::fromLatin1(QByteArray(text).replace("\r\n", "\n").replace('\r', '\n'));
}

} // namespace

// Lets a Change travel through a test data column and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestMemo : public QObject {
    Q_OBJECT
private slots:
    // What the lines hold is what the memo shows and gives back, whether the
    // change came alone or inside an update bracket.
    void memoFollowsItsLines_data() {
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QByteArray>("expected");
        struct Case {
            const char* name;
            QByteArray initial;
            Change change;
            QByteArray expected;
        };
        const Case cases[] = {
            {"add", "one\r\ntwo\r\n", [](TStrings& l) { l.Add("three"); },
             "one\r\ntwo\r\nthree\r\n"},
            {"add after a text without a final break", "one\r\ntwo",
             [](TStrings& l) { l.Add("three"); }, "one\r\ntwo\r\nthree\r\n"},
            {"add to an empty memo", "", [](TStrings& l) { l.Add("one"); }, "one\r\n"},
            {"add several", "one",
             [](TStrings& l) {
                 // Only the last entry gets a break after it from the first Add onwards: "one" has
                 // none, so Add("two") must supply it, and the empty line then shows as two breaks
                 // in a row.
                 l.Add("two");
                 l.Add("");
                 l.Add("four");
             },
             "one\r\ntwo\r\n\r\nfour\r\n"},
            {"add a line holding a break", "one\r\n", [](TStrings& l) { l.Add("two\rthree"); },
             "one\r\ntwo\rthree\r\n"},
            {"add with an object", "one\r\n",
             [](TStrings& l) { l.AddObject("two", reinterpret_cast<TObject*>(&l)); },
             "one\r\ntwo\r\n"},
            {"insert at the end", "one\r\ntwo\r\n", [](TStrings& l) { l.Insert(2, "three"); },
             "one\r\ntwo\r\nthree\r\n"},
            {"insert at the start", "one\r\ntwo\r\n", [](TStrings& l) { l.Insert(0, "zero"); },
             "zero\r\none\r\ntwo\r\n"},
            {"delete", "one\r\ntwo\r\n", [](TStrings& l) { l.Delete(0); }, "two\r\n"},
            {"delete then add", "one\r\ntwo\r\n",
             [](TStrings& l) {
                 l.Delete(1);
                 l.Add("deux");
             },
             "one\r\ndeux\r\n"},
            {"replace", "one\r\ntwo\r\n", [](TStrings& l) { l.SetStrings(1, "deux"); },
             "one\r\ndeux\r\n"},
            {"clear", "one\r\ntwo\r\n", [](TStrings& l) { l.Clear(); }, ""},
            {"clear then add", "one\r\ntwo\r\n",
             [](TStrings& l) {
                 l.Clear();
                 l.Add("three");
             },
             "three\r\n"},
        };
        for (const Case& c : cases) {
            for (const bool bracket : {false, true}) {
                const Change change =
                    bracket ? Change([c](TStrings& l) {
                        l.BeginUpdate();
                        c.change(l);
                        l.EndUpdate();
                    })
                            : c.change;
                // The suffix keeps the two rows of a case apart by name, so a failure tells
                // whether the bracket matters.
                QTest::addRow("%s%s", c.name, bracket ? ", bracketed" : "")
                    << c.initial << change << c.expected;
            }
        }
    }
    void memoFollowsItsLines() {
        QFETCH(QByteArray, initial);
        QFETCH(Change, change);
        QFETCH(QByteArray, expected);
        MemoWindow w;
        w.Memo->SetText(initial.toStdString());
        change(*w.Memo->Lines());
        // The same expectation is checked on three paths: the memo's own text, the text of its
        // lines, and the widget, where the breaks are turned into newlines first.
        QCOMPARE(QByteArray::fromStdString(w.Memo->GetText()), expected);
        QCOMPARE(QByteArray::fromStdString(w.Memo->Lines()->Text()), expected);
        QCOMPARE(w.Shown(), Shown(expected));
    }

    // A line added at the end goes into the widget by itself: the text that
    // is there is not taken out and put back, which for a long build line by
    // line would grow with the square of the line count.
    void memoAddsALineWithoutShowingTheTextAgain() {
        MemoWindow w;
        for (int i = 0; i < 3; ++i)
            w.Memo->Lines()->Add("line " + std::to_string(i));
        int removed = 0;
        int added = 0;
        // Connected only after the first three lines are in, so the counters see the fourth line
        // alone.
        connect(w.Widget()->document(), &QTextDocument::contentsChange, this,
                [&](int, int charsRemoved, int charsAdded) {
                    removed += charsRemoved;
                    added += charsAdded;
                });
        int changes = 0;
        w.Memo->OnChange = [&](TObject*) { ++changes; };
        w.Memo->Lines()->Add("line 3");
        QCOMPARE(removed, 0);
        QCOMPARE(added, int(sizeof "line 3"));
        QCOMPARE(changes, 1);
        QCOMPARE(w.Shown(), QStringLiteral("line 0\nline 1\nline 2\nline 3\n"));
    }

    // Inside a bracket, nested or not, the memo shows nothing new and reports
    // no change; the outermost EndUpdate shows the whole text once.
    void memoShowsABracketedBuildOnceAtTheOutermostEnd() {
        MemoWindow w;
        w.Memo->SetText("old\r\n");
        int shows = 0;
        connect(w.Widget()->document(), &QTextDocument::contentsChange, this,
                [&](int, int, int) { ++shows; });
        int changes = 0;
        w.Memo->OnChange = [&](TObject*) { ++changes; };
        TStrings& lines = *w.Memo->Lines();
        lines.BeginUpdate();
        lines.Clear();
        lines.Add("one");
        // The inner pair must not show anything when it closes: its EndUpdate brings the nesting
        // from two back to one, and "three" still belongs to the same build.
        lines.BeginUpdate();
        lines.Add("two");
        lines.EndUpdate();
        lines.Add("three");
        // The lines have been cleared and refilled by now, yet the widget must still hold the text
        // from before the bracket.
        QCOMPARE(w.Shown(), QStringLiteral("old\n"));
        QCOMPARE(shows, 0);
        QCOMPARE(changes, 0);
        lines.EndUpdate();
        QCOMPARE(w.Shown(), QStringLiteral("one\ntwo\nthree\n"));
        QCOMPARE(QByteArray::fromStdString(w.Memo->GetText()), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(changes, 1);
        // Only a lower bound, because replacing a whole text may make the document signal more
        // than once. What counts as one is the change report above.
        QVERIFY(shows >= 1);
        const int shownAtEnd = shows;
        // After the bracket has closed, an Add must again go straight to the widget, with exactly
        // one more signal.
        lines.Add("four");
        QCOMPARE(shows, shownAtEnd + 1);
        QCOMPARE(w.Shown(), QStringLiteral("one\ntwo\nthree\nfour\n"));
    }

    // Typed text keeps the lines in step, and a line added after it does not
    // join the last typed line.
    void memoAddsAfterTypedText() {
        MemoWindow w;
        w.Form.Show();
        // Focus and key input need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.Form.Widget()));
        w.Memo->SetFocus();
        QTest::keyClicks(w.Widget(), "typed");
        // Typing leaves no final break, so the text is "typed" alone. The Add that follows has to
        // put a break before its own line, or the result would be "typedadded".
        QCOMPARE(QByteArray::fromStdString(w.Memo->GetText()), QByteArray("typed"));
        w.Memo->Lines()->Add("added");
        QCOMPARE(QByteArray::fromStdString(w.Memo->GetText()), QByteArray("typed\r\nadded\r\n"));
        QCOMPARE(w.Shown(), QStringLiteral("typed\nadded\n"));
    }
};

// Creates a full QApplication, which the widgets need.
QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
