/*
 * Drives the form library's controls through the Qt widgets beneath them and checks that both
 * sides agree. A test that needs a form builds its own Window, places controls on it with make,
 * sets properties or event handlers, then sends synthetic input or grabs the widget to force a
 * paint. Handlers record what they saw in locals, which are compared at the end. A function ending
 * in _data supplies the rows for the test of the same name without that ending. Exceptions that
 * reach the application's handler are collected in one shared list, which is emptied before each
 * run.
 */
#include "vcl/application.h"
#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/stdctrls.h"
#include "win/codepage.h"
#include "win/locale.h"
#include "win/resources.h"

#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <map>
#include <memory>

using namespace vcl;

namespace {

// Tests hold the result as a plain pointer and never delete it. The parent is the form itself, so
// pages and menu items, which belong inside another object, are created directly instead.
template <class T> T* make(TForm& form, int left, int top, int width, int height) {
    auto* control = new T(&form); // owned by the form
    control->SetParent(&form);
    control->SetBounds(left, top, width, height);
    return control;
}

// The form has a fixed size but stays hidden until Show, so a test can set up its controls before
// the first paint. Being a local, it takes the controls it owns with it when the test ends.
struct Window {
    TForm Form{nullptr};
    Window() { Form.SetBounds(0, 0, 480, 360); }
    // Waits until the window is exposed, because clicks, focus and painting need a window that is
    // really on screen. QVERIFY returns from this function alone, so a failure is recorded while
    // the calling test continues.
    void Show() {
        Form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.Widget()));
    }
};

// A control whose own painting raises.
class FailingPaintControl : public TCustomControl {
public:
    explicit FailingPaintControl(TComponent* AOwner) : TCustomControl(AOwner, new QWidget) {}
    // Off at first, so the paints caused by showing the window succeed and a test can choose when
    // failures begin.
    bool Fail = false;

protected:
    // Draws before it throws, so the exception arrives while the canvas is already in use. The
    // test later checks that the canvas holds no painter afterwards.
    void Paint() override {
        Canvas()->TextOut(0, 0, "half");
        if (Fail)
            throw Exception("drawing failed");
    }
};

// A one-frame GIF, enough for a clip.
const QByteArray kClip =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAAAAAAALAAAAAABAAEAAAICRAEAOw==");

} // namespace

// Qt Test runs the private slots as tests, apart from init and the _data functions, which it calls
// for their special roles.
class TestControls : public QObject {
    Q_OBJECT
private:
    // Messages of the exceptions passed to the application's OnException, in order of arrival.
    std::vector<std::string> FReported;

private slots:
    // Qt Test calls this before each test function and again before each data row, so messages
    // reported in one run do not count in the next.
    void init() {
        FReported.clear();
        Application()->OnException = [this](TObject*, Exception& e) {
            FReported.push_back(e.Message());
        };
    }

    // A label sized to its caption grows when it later gets a larger font,
    // as a layout that sets the caption first and the font after does.
    void autoSizedLabelFollowsItsFont() {
        Window w;
        auto* label = make<TLabel>(w.Form, 0, 0, 10, 10);
        label->SetText("Licence usage report");
        // Read after the caption has already sized the label, so any growth seen below comes from
        // the font and not from leaving the initial width of 10.
        const int plainWidth = label->Width();
        label->Font()->SetSize(18);
        label->Font()->SetStyle(fsBold);
        QVERIFY(label->Width() > plainWidth);
        // Growing is not enough: the width must be the one the widget itself asks for with the new
        // font.
        QCOMPARE(label->Width(), label->Widget()->sizeHint().width());
    }

    // The test makes three pages, so 0 to 2 are valid and 3 is the first index past the end. The
    // columns are the index to set, the index expected afterwards and the number of OnPageChanged
    // calls.
    void notebookIgnoresAnIndexOutsideItsPagesOrEqualToTheCurrent_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("changes");
        QTest::newRow("next page") << 1 << 1 << 1;
        QTest::newRow("current page") << 0 << 0 << 0;
        QTest::newRow("past the end") << 3 << 0 << 0;
        QTest::newRow("negative") << -1 << 0 << 0;
    }
    void notebookIgnoresAnIndexOutsideItsPagesOrEqualToTheCurrent() {
        QFETCH(int, index);
        QFETCH(int, expected);
        QFETCH(int, changes);
        Window w;
        auto* book = make<TNotebook>(w.Form, 0, 0, 300, 200);
        for (int i = 0; i < 3; ++i)
            (new TPage(&w.Form))->SetParent(book);
        int changed = 0;
        // Attached after the pages are added, so the count covers the SetPageIndex call alone.
        book->OnPageChanged = [&](TObject*) { ++changed; };
        QCOMPARE(book->PageIndex(), 0);
        book->SetPageIndex(index);
        QCOMPARE(book->PageIndex(), expected);
        QCOMPARE(changed, changes);
        // Exactly one page may be visible, also after an index that was ignored.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(book->Pages(i)->Visible(), i == expected);
        // The page was never given bounds, so its width of 300 shows that the notebook stretched
        // it to its own size.
        QCOMPARE(book->Pages(expected)->Width(), 300);
    }

    // OnChange is asked before the page changes, both for a click on a tab and for a change made
    // in code. The first attempt is refused and the second allowed.
    void tabbedNotebookAsksBeforeChangingAndKeepsARefusedPage() {
        Window w;
        auto* book = make<TTabbedNotebook>(w.Form, 0, 0, 400, 250);
        for (const char* caption : {"Chart", "Summary"}) {
            // The caption is set after the page has joined the notebook, so the tab's text has to
            // follow a later change.
            auto* page = new TTabPage(&w.Form);
            page->SetParent(book);
            page->SetCaption(caption);
        }
        std::vector<int> asked;
        bool allow = false;
        book->OnChange = [&](TObject*, int newTab, bool& allowChange) {
            asked.push_back(newTab);
            allowChange = allow;
        };
        w.Show();
        auto* bar = book->Widget()->findChild<QTabBar*>();
        QCOMPARE(bar->tabText(1), QStringLiteral("Summary"));
        // A real click on the second tab. Since the handler refuses it, the page index and the tab
        // bar must both be at 0 afterwards, or the bar would show a tab whose page is hidden.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(book->PageIndex(), 0);
        QCOMPARE(bar->currentIndex(), 0);
        allow = true;
        book->SetPageIndex(1);
        QCOMPARE(book->PageIndex(), 1);
        QVERIFY(book->Pages(1)->Visible());
        QVERIFY(!book->Pages(0)->Visible());
        // One entry from the refused click and one from SetPageIndex, both asking about page 1.
        const std::vector<int> expected{1, 1};
        QCOMPARE(asked, expected);
    }

    void pickerDateKeepsTheTimeOfDayAndReportsItsEvents() {
        Window w;
        auto* picker = make<TDateTimePicker>(w.Form, 8, 8, 120, 21);
        picker->SetDateTime(45000.75); // 18:00
        // The whole part of a date value counts days and the fraction is the time of day. Setting
        // the date takes 45010 from 45010.2, drops the .2 and keeps the earlier .75, giving
        // 45010.75.
        picker->SetDate(45010.2);
        QCOMPARE(picker->DateTime(), 45010.75);
        QCOMPARE(picker->Date(), 45010.0);

        std::vector<std::string> events;
        picker->OnChange = [&](TObject*) { events.push_back("change"); };
        picker->OnDropDown = [&](TObject*) { events.push_back("dropdown"); };
        picker->OnCloseUp = [&](TObject*) { events.push_back("closeup"); };
        // Filtered to the Up key so that other keys cannot add entries to the event list.
        picker->OnKeyDown = [&](TObject*, win::WORD& key, TShiftState) {
            if (key == VK_UP)
                events.push_back("keydown");
        };
        w.Show();
        picker->SetFocus();
        auto* edit = picker->Widget()->findChild<QDateEdit*>();
        // An arrow key steps the section that is current, so the day has to be chosen for Up to
        // move the date from 45010 to 45011.
        edit->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(picker->Date(), 45011.0);
        QCOMPARE(picker->Time(), 0.75);
        // Four pixels in from the right edge is where the drop-down button lies; a click in the
        // text would not open the calendar.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QWidget* popup = edit->calendarWidget()->window();
        QTRY_VERIFY(popup->isVisible());
        // Closes the calendar without choosing a day, so a close-up is expected but no second
        // change.
        popup->hide();
        // The order matters as well: the key is reported before the change it causes.
        const std::vector<std::string> expected{"keydown", "change", "dropdown", "closeup"};
        QCOMPARE(events, expected);
        QCOMPARE(picker->DroppedDown(), false);

        picker->SetShowCheckbox(true);
        // The box starts ticked, so one click clears it. That disables the date field and counts
        // as a change although the date is the same.
        picker->Widget()->findChild<QCheckBox*>()->click();
        QVERIFY(!picker->Checked());
        QVERIFY(!edit->isEnabled());
        QCOMPARE(events.back(), std::string("change"));
    }

    // The picker writes a day as the tool's own dates are written.
    void pickerShowsTheShortDateFormat_data() {
        // The rows all write 1 December 2026, whose day and month differ, so a swapped order shows
        // up in the text.
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("month first") << QByteArray("M/d/yyyy") << "12/1/2026";
        QTest::newRow("day first, dots") << QByteArray("dd.MM.yyyy") << "01.12.2026";
        QTest::newRow("year first") << QByteArray("yyyy-MM-dd") << "2026-12-01";
        // A lower-case m must be read as the month here, and a two-letter year is cut to 26.
        QTest::newRow("lower case, short year") << QByteArray("d/m/yy") << "1/12/26";
        // Both kinds of quote mark literal text. Without them the d and y of Day would be taken
        // for parts of the date.
        QTest::newRow("quoted text") << QByteArray("'Day' d \"of\" M, yyyy") << "Day 1 of 12, 2026";
    }
    void pickerShowsTheShortDateFormat() {
        QFETCH(QByteArray, format);
        QFETCH(QString, shown);
        char previous[80] = {};
        // Keeps the user's format so that it can be put back below.
        win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, previous,
                            sizeof previous);
        // Set before the picker is created, so the picker finds the new format in place from the
        // start.
        win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, format.constData());
        Window w;
        auto* picker = make<TDateTimePicker>(w.Form, 8, 8, 200, 21);
        const TDateTime day = EncodeDate(2026, 12, 1);
        picker->SetDate(day);
        const QString text = picker->Widget()->findChild<QDateEdit*>()->text();
        const std::string written = DateToStr(day);
        // Both texts are read while the test's format is in force, and the old one returns before
        // the comparisons. A failing QCOMPARE leaves the function at once and would otherwise
        // leave the changed format to later tests.
        win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, previous);
        QCOMPARE(text, shown);
        // The picker and DateToStr have to agree with each other, not just with the expected text.
        QCOMPARE(text.toStdString(), written);
    }

    void upDownKeepsASixteenBitPositionReadBackFromItsEdit() {
        Window w;
        auto* edit = make<TEdit>(w.Form, 8, 8, 80, 21);
        auto* upDown = make<TUpDown>(w.Form, 0, 0, 16, 21);
        upDown->SetMin(10);
        upDown->SetMax(5000);
        // With separators on, the edit would not hold the plain digits compared below.
        upDown->SetThousands(false);
        upDown->SetAssociate(edit);
        // Associating places the buttons inside the edit's former space: the edit shrinks from 80
        // to 80 - 16 = 64, and the buttons start at 8 + 64 = 72.
        QCOMPARE(edit->Width(), 64);
        QCOMPARE(upDown->Left(), 72);
        upDown->SetPosition(250);
        QCOMPARE(QString::fromStdString(edit->GetText()), QStringLiteral("250"));
        edit->SetText("4000");
        // QCOMPARE wants the same type on both sides, hence the cast to the position's sixteen-bit
        // type.
        QCOMPARE(upDown->Position(), std::int16_t(4000));
        edit->SetText("9000"); // out of range: the last good position stays
        QCOMPARE(upDown->Position(), std::int16_t(4000));
        // The first step goes from 4999 to 5000 and the second stays there, because wrapping is
        // still off.
        upDown->SetPosition(4999);
        upDown->Step(TUDBtnType::btNext);
        upDown->Step(TUDBtnType::btNext);
        QCOMPARE(upDown->Position(), std::int16_t(5000));
        upDown->SetWrap(true);
        // With wrapping on, a step up from the maximum of 5000 lands on the minimum of 10.
        upDown->Step(TUDBtnType::btNext);
        QCOMPARE(upDown->Position(), std::int16_t(10));

        w.Show();
        edit->SetFocus();
        // Arrow keys typed in the edit move the associated buttons: 10 goes to 11, then 12, then
        // back to 11, and the edit's text follows.
        QTest::keyClick(edit->Widget(), Qt::Key_Up);
        QTest::keyClick(edit->Widget(), Qt::Key_Up);
        QTest::keyClick(edit->Widget(), Qt::Key_Down);
        QCOMPARE(upDown->Position(), std::int16_t(11));
        QCOMPARE(QString::fromStdString(edit->GetText()), QStringLiteral("11"));
    }

    void ownerDrawnListBoxPaintsThroughItsEvent() {
        Window w;
        auto* list = make<TListBox>(w.Form, 8, 8, 200, 120);
        list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
        list->SetItemHeight(18);
        TObject tag;
        // Added out of alphabetical order, so alpha staying at index 1 also shows that the list
        // did not sort them.
        list->Items()->Add("beta");
        list->Items()->AddObject("alpha", &tag);
        std::vector<std::pair<int, int>> drawn; // index, rect height
        list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState) {
            // A failure here returns from the handler and not from the test, though it is still
            // recorded.
            QCOMPARE(control, list);
            drawn.emplace_back(index, rect.Height());
            list->Canvas()->TextOut(rect.Left + 2, rect.Top, list->Items()->Strings(index));
        };
        w.Show();
        // Grabbing renders the widget before it returns, so the draw handler has run by the next
        // line.
        list->Widget()->grab();
        // Searches for the item instead of comparing the whole list, since showing the window may
        // already have painted it. The height of 18 is the item height set above.
        QVERIFY(std::find(drawn.begin(), drawn.end(), std::make_pair(1, 18)) != drawn.end());
        QCOMPARE(list->Items()->Objects(1), &tag);
        QCOMPARE(QString::fromStdString(list->Items()->Strings(1)), QStringLiteral("alpha"));
    }

    // The list box has two items that fail with different messages, the grid has a first failure
    // and later ones, and the custom control has a single message.
    void drawItemExceptionIsReportedNotThrownThroughQt_data() {
        QTest::addColumn<QString>("painter");
        QTest::addColumn<int>("failures"); // different ones
        QTest::newRow("list box item") << "list" << 2;
        QTest::newRow("grid cell") << "grid" << 2;
        QTest::newRow("custom control") << "custom" << 1;
    }
    // An exception must not pass through Qt's event code, so a failing paint is held back and
    // reported later, once for each different message. The three branches set up one painter each,
    // and the steps after them are shared.
    void drawItemExceptionIsReportedNotThrownThroughQt() {
        QFETCH(QString, painter);
        QFETCH(int, failures);
        Window w;
        TControl* control = nullptr;
        FailingPaintControl* custom = nullptr;
        bool fail = false;
        if (painter == "list") {
            auto* list = make<TListBox>(w.Form, 8, 8, 200, 120);
            list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
            list->Items()->Add("one");
            list->Items()->Add("two");
            list->OnDrawItem = [&](TWinControl*, int index, TRect, TOwnerDrawState) {
                if (fail)
                    throw Exception(index == 0 ? "drawing failed" : "a later item failed");
            };
            control = list;
        } else if (painter == "grid") {
            auto* grid = make<TStringGrid>(w.Form, 8, 8, 300, 120);
            // The first cell drawn fails one way, every later one another.
            grid->OnDrawCell = [&, failed = false](TObject*, int, int, TRect,
                                                   TGridDrawState) mutable {
                if (!fail)
                    return;
                const bool first = !failed;
                failed = true;
                throw Exception(first ? "drawing failed" : "a later cell failed");
            };
            control = grid;
        } else {
            control = custom = make<FailingPaintControl>(w.Form, 8, 8, 100, 50);
        }
        w.Show();
        // Turned on after the window is shown, so the failures start with the grab below.
        fail = true;
        if (custom)
            custom->Fail = true;
        control->Widget()->grab();
        // Not from inside the paint event, where a message box would paint again.
        QVERIFY(FReported.empty());
        // A second failing paint before the event loop has run: its repeated messages must not add
        // to the reports.
        control->Widget()->grab();
        // The reports arrive through the event loop, so this keeps processing events until the
        // expected number is there.
        QTRY_COMPARE(FReported.size(), std::size_t(failures));
        QCOMPARE(QString::fromStdString(FReported.front()), QStringLiteral("drawing failed"));
        // Later repaints fail the same ways and are not reported again.
        control->Widget()->grab();
        control->Widget()->grab();
        // Gives any report still waiting its chance to arrive; without this the count below could
        // pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(FReported.size(), std::size_t(failures));
        // The exception left Paint halfway, and the canvas must still have let go of its painter.
        if (custom)
            QCOMPARE(custom->Canvas()->Painter(), nullptr);
    }

    void listBoxClicksOnUserChoicesNotOnFocus_data() {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("Tab key") << true;
        QTest::newRow("SetFocus") << false;
    }
    // OnClick stands for a choice the user made in the list, by key or mouse. Receiving the focus,
    // by either route, is not such a choice.
    void listBoxClicksOnUserChoicesNotOnFocus() {
        QFETCH(bool, byTab);
        Window w;
        auto* edit = make<TEdit>(w.Form, 8, 8, 100, 21);
        auto* list = make<TListBox>(w.Form, 8, 40, 200, 120);
        list->Items()->Add("first");
        list->Items()->Add("second");
        int clicks = 0;
        list->OnClick = [&](TObject*) { ++clicks; };
        w.Show();
        if (byTab) {
            // The edit must really hold the focus first, because Tab moves on from the focused
            // control to the next one in tab order, here the list.
            edit->SetFocus();
            QTRY_VERIFY(edit->Focused());
            QTest::keyClick(edit->Widget(), Qt::Key_Tab);
        } else {
            list->SetFocus();
        }
        QTRY_VERIFY(list->Focused());
        QCOMPARE(clicks, 0);
        auto* view = static_cast<QListWidget*>(list->Widget());
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(clicks, 1);
        QCOMPARE(list->ItemIndex(), 1);
        // The item's rectangle is in viewport coordinates, so the click is sent to the viewport
        // and not to the list widget.
        const QRect first = view->visualItemRect(view->item(0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(clicks, 2);
        QCOMPARE(list->ItemIndex(), 0);
    }

    void checkListBoxKeepsTicksAndReportsTheUsersClicks() {
        Window w;
        auto* list = make<TCheckListBox>(w.Form, 8, 8, 200, 120);
        list->Items()->Add("OU=Sales");
        list->Items()->Add("OU=Lab");
        int clicks = 0;
        list->OnClickCheck = [&](TObject*) { ++clicks; };
        // A tick set in code must not call OnClickCheck; the count is still 0 after the edits that
        // follow.
        list->SetChecked(1, true);
        TObject tag;
        list->Items()->AddObject("OU=Admin", &tag);
        // Adding an item and replacing the text of another must leave the tick on item 1 and give
        // none to item 0.
        list->Items()->SetStrings(0, "OU=Sales Team");
        QVERIFY(list->Checked(1));
        QVERIFY(!list->Checked(0));
        QCOMPARE(list->Items()->Objects(2), &tag);
        QCOMPARE(clicks, 0);
        auto* view = static_cast<QListWidget*>(list->Widget());
        // Changing the Qt item directly goes around SetChecked, so the control has to treat it as
        // the user's doing.
        view->item(0)->setCheckState(Qt::Checked); // as the user's tick does
        QCOMPARE(clicks, 1);
        // There are three items by now, so 3 is the first index past the end.
        QVERIFY_THROWS_EXCEPTION(EStringListError, list->Checked(3));
    }

    void gridKeepsCellsObjectsAndRowsAndDrawsThroughItsEvent() {
        Window w;
        auto* grid = make<TStringGrid>(w.Form, 0, 0, 400, 200);
        grid->SetColCount(5);
        grid->SetRowCount(3);
        TObject summary;
        // Cells are addressed column first, then row: (0, 2) is the first column of the third row.
        grid->SetCells(0, 0, "Product");
        grid->SetCells(0, 2, "   OU=Sales");
        grid->SetObjects(0, 2, &summary);
        grid->SetCells(3, 2, "50.0 %");
        // The selection starts at row 1 because row 0 is the fixed header.
        QCOMPARE(grid->Row(), 1);
        grid->SetRow(2);
        QCOMPARE(grid->Objects(0, 2), &summary);
        // Clearing a row removes the objects attached to its cells along with their text.
        grid->Rows(2)->Clear();
        QCOMPARE(QString::fromStdString(grid->Cells(3, 2)), QString());
        QCOMPARE(grid->Objects(0, 2), nullptr);
        grid->SetCells(1, 2, "7");
        // Shrinking to two rows discards row 2 for good: when the grid grows again the cell is
        // empty and the 7 does not return.
        grid->SetRowCount(2);
        grid->SetRowCount(3);
        QCOMPARE(QString::fromStdString(grid->Cells(1, 2)), QString());
        // With five columns the last valid one is 4.
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, grid->Cells(5, 0));

        std::vector<std::pair<int, TGridDrawState>> drawn;
        grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState state) {
            if (col == 0)
                drawn.emplace_back(row, state);
        };
        w.Show();
        grid->Widget()->grab();
        // The first entry for row 0 in column 0, the corner cell, has to carry the fixed flag so
        // that a handler can draw headers differently.
        auto fixedRow =
            std::find_if(drawn.begin(), drawn.end(), [](auto& d) { return d.first == 0; });
        QVERIFY(fixedRow != drawn.end());
        QVERIFY(fixedRow->second & gdFixed);
    }

    // The fixed row and column stay in view, drawn through the draw-cell
    // event like the other cells, while the rest scrolls under them.
    void gridKeepsFixedRowsAndColumnsInView_data() {
        // The second column tells whether the move also scrolls horizontally. The wheel goes down
        // only, while Ctrl+End heads for the last cell in both directions.
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("sideways");
        QTest::newRow("wheel") << "wheel" << false;
        QTest::newRow("Ctrl+End") << "Ctrl+End" << true;
    }
    void gridKeepsFixedRowsAndColumnsInView() {
        QFETCH(QString, move);
        QFETCH(bool, sideways);
        Window w;
        auto* grid = make<TStringGrid>(w.Form, 0, 0, 320, 160);
        // Far more cells than fit in 320 by 160 pixels, so there is room to scroll both ways.
        grid->SetColCount(12);
        grid->SetRowCount(10000);
        QCOMPARE(grid->FixedRows(), 1);
        QCOMPARE(grid->FixedCols(), 1);
        // Keyed by column and row, and filled only with cells of the fixed row or column that were
        // drawn with the fixed flag.
        std::map<std::pair<int, int>, TRect> drawn;
        grid->OnDrawCell = [&](TObject*, int col, int row, TRect rect, TGridDrawState state) {
            if ((row == 0 || col == 0) && (state & gdFixed))
                drawn[{col, row}] = rect;
        };
        w.Show();
        auto* view = static_cast<QAbstractScrollArea*>(grid->Widget());
        // Taken before scrolling, as the reference for where the fixed cells must stay.
        const TRect corner = grid->CellRect(0, 0);
        if (move == "wheel") {
            const QPoint at = view->viewport()->rect().center();
            // An angle of 120 is one notch of a common wheel, and the minus sign scrolls down.
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view->viewport(), &wheel);
        } else {
            view->setFocus();
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(grid->Row(), 9999);
        }
        const int top = grid->TopRow();
        QVERIFY(top > 1);
        // The scroll bar counts columns beyond the fixed one: at 0 the first scrolling column is
        // 1, and at 4 it would be 5.
        const int left = view->horizontalScrollBar()->value() + 1;
        QCOMPARE(left > 1, sideways);
        // Forgets the cells drawn before and during the scroll, so the checks below see just the
        // next full paint.
        drawn.clear();
        grid->Widget()->grab();
        // The header's cell above the first column in view, and the fixed
        // cell left of the first row in view, where they were.
        QVERIFY(drawn.count({left, 0}));
        QVERIFY(drawn.count({0, top}));
        // Header cells move sideways but keep their top, and cells of the fixed column move
        // vertically but keep their left. The first scrolling cell must begin at or beyond the
        // corner's edges, so neither covers the other.
        QCOMPARE(grid->CellRect(left, 0).Top, corner.Top);
        QCOMPARE(grid->CellRect(0, top).Left, corner.Left);
        QVERIFY(grid->CellRect(left, top).Top >= corner.Bottom);
        QVERIFY(grid->CellRect(left, top).Left >= corner.Right);
        QCOMPARE(grid->CellRect(0, 0).Top, corner.Top);
        QCOMPARE(grid->CellRect(0, 0).Left, corner.Left);
    }

    void memoKeepsItsTextByteForByte_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("lines");
        // A final line end closes the last line and does not open a third, empty one.
        QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n") << 2;
        QTest::newRow("lone lf") << QByteArray("one\ntwo") << 2;
        // The lone carriage return ends the line a, the pair after it ends an empty line, and b is
        // the third.
        QTest::newRow("cr before crlf") << QByteArray("a\r\r\nb") << 3;
    }
    void memoKeepsItsTextByteForByte() {
        QFETCH(QByteArray, text);
        QFETCH(int, lines);
        Window w;
        auto* memo = make<TMemo>(w.Form, 8, 8, 200, 100);
        memo->SetText(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(memo->GetText()), text);
        QCOMPARE(memo->Lines()->Count(), lines);
        // An added line is closed with a carriage return and line feed, whichever line ends the
        // text had before.
        memo->Lines()->Add("three");
        QVERIFY(QByteArray::fromStdString(memo->GetText()).endsWith("three\r\n"));
    }

    void editLimitsTypedTextAndReportsChanges() {
        Window w;
        auto* edit = make<TEdit>(w.Form, 8, 8, 200, 21);
        edit->SetMaxLength(3);
        int changes = 0;
        edit->OnChange = [&](TObject*) { ++changes; };
        w.Show();
        edit->SetFocus();
        // Five keys are typed but the limit lets three in. The two refused ones change nothing, so
        // OnChange is called three times.
        QTest::keyClicks(edit->Widget(), "12345");
        QCOMPARE(QString::fromStdString(edit->GetText()), QStringLiteral("123"));
        QCOMPARE(changes, 3);
    }

    void editLimitCountsBytesOfTheCodePage() {
        Window w;
        auto* edit = make<TEdit>(w.Form, 8, 8, 200, 21);
        // The limit counts bytes, not characters. At two bytes each, two characters take 4 of the
        // 5 bytes and a third would need 6; at one byte each, five of the six typed fit.
        edit->SetMaxLength(5);
        w.Show();
        edit->SetFocus();
        // Katakana: two bytes each in a double-byte code page, '?' in a single-byte one.
        for (QChar c : QStringLiteral("\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB")) {
            // The event is built by hand so that it carries the character as its text, without
            // needing a keyboard that has such a key.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit->Widget(), &key);
        }
        const int expectedChars = win::IsDBCSCodePage() ? 2 : 5;
        // Read from the Qt widget, where the size is in characters; GetText below gives the bytes
        // of the code page.
        QCOMPARE(int(edit->Widget()->property("text").toString().size()), expectedChars);
        QVERIFY(int(edit->GetText().size()) <= 5);
    }

    void keyPressSeesADoubleByteCharacterByteByByte() {
        Window w;
        auto* edit = make<TEdit>(w.Form, 8, 8, 200, 21);
        std::string seen;
        edit->OnKeyPress = [&](TObject*, char& key) {
            seen.push_back(key);
            // Setting the key to zero swallows it. Of the pair 0x83 0x41 this drops the first
            // byte, while 0x41 is below 0x80 and passes.
            if (static_cast<unsigned char>(key) >= 0x80)
                key = 0;
        };
        w.Show();
        edit->SetFocus();
        // Katakana A: 0x83 0x41 in a double-byte code page, '?' in a single-byte one.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u30A2"));
        QApplication::sendEvent(edit->Widget(), &key);
        if (win::IsDBCSCodePage()) {
            QCOMPARE(seen, std::string("\x83\x41"));
            // The lead byte was dropped; the trail byte goes in alone.
            QCOMPARE(edit->GetText(), std::string("A"));
        } else {
            QCOMPARE(seen, std::string("?"));
            QCOMPARE(edit->GetText(), std::string("?"));
        }
    }

    // Dialog keys are the form's, before the focused control's key events;
    // a memo that wants returns keeps Enter.
    void dialogKeysReachTheButtonsFirst_data() {
        // The last column is what the focused control's own handlers saw: empty when a button took
        // the key first, and both the key-down and the character when the memo kept it.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<int>("result");
        QTest::addColumn<std::string>("keyEvents");
        QTest::newRow("enter in an edit")
            << int(Qt::Key_Return) << false << int(mrOk) << std::string();
        QTest::newRow("escape in an edit")
            << int(Qt::Key_Escape) << false << int(mrCancel) << std::string();
        QTest::newRow("enter in a memo")
            << int(Qt::Key_Return) << true << int(mrNone) << std::string("down, \r");
    }
    void dialogKeysReachTheButtonsFirst() {
        QFETCH(int, key);
        QFETCH(bool, memo);
        QFETCH(int, result);
        QFETCH(std::string, keyEvents);
        Window w;
        auto* ok = make<TButton>(w.Form, 8, 100, 75, 25);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = make<TButton>(w.Form, 90, 100, 75, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        // The two branches make different control types, so one is cast to the shared base to give
        // the expression a single type.
        TWinControl* control = memo ? static_cast<TWinControl*>(make<TMemo>(w.Form, 8, 8, 200, 80))
                                    : make<TEdit>(w.Form, 8, 8, 200, 21);
        std::string seen;
        // Notes just the two dialog keys, so unrelated key-downs cannot disturb the comparison.
        control->OnKeyDown = [&](TObject*, win::WORD& k, TShiftState) {
            if (k == VK_RETURN || k == VK_ESCAPE)
                seen += "down, ";
        };
        control->OnKeyPress = [&](TObject*, char& k) { seen.push_back(k); };
        w.Show();
        control->SetFocus();
        QTest::keyClick(control->Widget(), Qt::Key(key));
        // The button's result reaches the form even though it was opened with Show.
        QCOMPARE(w.Form.ModalResult(), result);
        QCOMPARE(seen, keyEvents);
    }

    void radioGroupMakesOneButtonPerItem() {
        Window w;
        auto* group = make<TRadioGroup>(w.Form, 8, 8, 200, 100);
        group->Items()->Add("Tree walk");
        group->Items()->Add("Catalog");
        int clicks = 0;
        group->OnClick = [&](TObject*) { ++clicks; };
        // The buttons are child controls of the group, in the order of its items.
        QCOMPARE(group->ControlCount(), 2);
        auto* second = dynamic_cast<TRadioButton*>(group->Controls(1));
        QVERIFY(second);
        QCOMPARE(QString::fromStdString(second->Caption()), QStringLiteral("Catalog"));
        // Choosing an item in code does not count as a click.
        group->SetItemIndex(0);
        QCOMPARE(clicks, 0);
        w.Show();
        // Six pixels from the left and halfway down is where the round mark sits. The click moves
        // the choice from item 0 to item 1, calls OnClick once and clears the first button.
        QTest::mouseClick(second->Widget(), Qt::LeftButton, {}, QPoint(6, second->Height() / 2));
        QCOMPARE(group->ItemIndex(), 1);
        QCOMPARE(clicks, 1);
        QVERIFY(!dynamic_cast<TRadioButton*>(group->Controls(0))->Checked());
    }

    // Positions outside 0 to 40 are pulled to the nearest end: 55 becomes 40 and -3 becomes 0. One
    // step of 15 from there gives 15.
    void progressBarStaysInItsRange() {
        Window w;
        auto* bar = make<TProgressBar>(w.Form, 8, 8, 200, 16);
        bar->SetMax(40);
        bar->SetPosition(55);
        QCOMPARE(bar->Position(), 40);
        bar->SetPosition(-3);
        QCOMPARE(bar->Position(), 0);
        bar->SetStep(15);
        bar->StepIt();
        QCOMPARE(bar->Position(), 15);
    }

    void animationPlaysAClipOfTheModuleOrSaysItCannotOpenIt() {
        // Declared before the form, so the directory is removed only after the animation has been
        // destroyed.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("avi")));
        QFile clip(dir.filePath(QStringLiteral("avi/WA_FINDCAT.gif")));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.write(kClip);
        // Closed so that the whole clip is on disk before the control opens it.
        clip.close();
        // The directory plays the part of a module, with the clip found in its avi folder under
        // the resource name.
        const win::HMODULE module = win::RegisterResourceModule(dir.path());
        Window w;
        auto* animate = make<TAnimate>(w.Form, 8, 8, 40, 40);
        animate->SetResHandle(module);
        // Lower case on purpose: the file is named in capitals, and resource names are matched
        // without regard to case.
        animate->SetResName("wa_findcat");
        animate->SetActive(true);
        QVERIFY(animate->Active());
        try {
            // Naming a clip that does not exist must raise at once, here while another clip is
            // active.
            animate->SetResName("WA_MISSING");
            QFAIL("a missing clip was accepted");
        } catch (const EInvalidOperation& e) {
            QCOMPARE(QString::fromStdString(e.Message()), QStringLiteral("Cannot open AVI"));
        }
    }

    void labelShowsTheCaptionsMnemonicAsQtDoes() {
        // A single ampersand marks the shortcut letter and disappears, while a doubled one stands
        // for one real ampersand.
        QCOMPARE(CaptionWithoutMnemonic("&Starting at Context:"),
                 QStringLiteral("Starting at Context:"));
        QCOMPARE(CaptionWithoutMnemonic("Salt && Pepper"), QStringLiteral("Salt & Pepper"));
    }

    void leftButtonHandlerReplacesTheFocusOnAClick_data() {
        QTest::addColumn<bool>("passOn");
        QTest::newRow("handled") << false;
        QTest::newRow("passed on") << true;
    }
    // A handler for the mouse message decides what the click does. If it marks the message
    // handled, the memo never sees the press and the edit keeps the focus; if it passes the
    // message on, the memo takes the focus as usual.
    void leftButtonHandlerReplacesTheFocusOnAClick() {
        QFETCH(bool, passOn);
        Window w;
        auto* edit = make<TEdit>(w.Form, 8, 8, 100, 21);
        auto* memo = make<TMemo>(w.Form, 8, 40, 200, 60);
        memo->SetTabStop(false);
        int presses = 0;
        memo->SetMessageHandler(WM_LBUTTONDOWN, [&](TMessage& m) {
            ++presses;
            m.Handled = !passOn;
        });
        w.Show();
        edit->SetFocus();
        QTRY_VERIFY(edit->Focused());
        // A scroll area receives mouse input on its viewport, so that is where the click has to
        // go.
        auto* viewport = static_cast<QAbstractScrollArea*>(memo->Widget())->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(presses, 1);
        QCOMPARE(memo->Focused(), passOn);
        QCOMPARE(edit->Focused(), !passOn);
    }

    void menusRunTheirItemsAndKeepTheirState() {
        Window w;
        auto* menu = new TMainMenu(&w.Form);
        // Creating the main menu with the form as owner is enough to make it the form's menu.
        QCOMPARE(w.Form.Menu(), menu);
        auto* file = new TMenuItem(&w.Form);
        file->SetCaption("&File");
        menu->Items()->Add(file);
        auto* open = new TMenuItem(&w.Form);
        open->SetCaption("&Open report...");
        file->Add(open);
        auto* info = new TMenuItem(&w.Form);
        info->SetCaption("Catalog information");
        file->Add(info);
        info->SetEnabled(false);
        auto* line = new TMenuItem(&w.Form);
        // A caption of a single dash turns the item into a separator. The Qt action then has no
        // text, but Caption still returns the dash, and a new caption makes it an ordinary item
        // again.
        line->SetCaption("-");
        file->Add(line);
        QVERIFY(line->Action()->isSeparator());
        QVERIFY(line->Action()->text().isEmpty());
        QCOMPARE(line->Caption(), std::string("-"));
        line->SetCaption("E&xit");
        QVERIFY(!line->Action()->isSeparator());
        QCOMPARE(line->Action()->text(), QStringLiteral("E&xit"));
        // Deleting an item takes it out of its parent menu, which is why the count below is 2: the
        // open and information items.
        delete line;
        int opened = 0;
        open->OnClick = [&](TObject*) { ++opened; };
        // Triggering the action is what Qt does when the user picks the item, so it must end in
        // OnClick.
        open->Action()->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(!info->Action()->isEnabled());
        QCOMPARE(file->Count(), 2);
        w.Show();
        QVERIFY(menu->MenuBar()->isVisible());
        // The visible menu bar takes its height from the client area.
        QCOMPARE(w.Form.ClientHeight(), w.Form.Height() - menu->MenuBar()->height());
        delete open;
        QCOMPARE(file->Count(), 1);

        auto* popup = new TPopupMenu(&w.Form);
        auto* print = new TMenuItem(&w.Form);
        popup->Items()->Add(print);
        int printed = 0;
        print->OnClick = [&](TObject*) {
            ++printed;
            // The exception must not escape through the Qt signal that ran the handler; it goes to
            // the application's OnException and appears once in the reports.
            throw Exception("printer jammed");
        };
        print->Action()->trigger();
        QCOMPARE(printed, 1);
        QCOMPARE(FReported.size(), std::size_t(1));
    }

    void formCanvasMeasuresWithTheFormsFont() {
        Window w;
        const int small = w.Form.Canvas()->TextWidth("Finish");
        // A negative height gives the size of the characters themselves in pixels. The canvas must
        // pick up the changed font when it measures the same word again.
        w.Form.Font()->SetHeight(-30);
        QVERIFY(w.Form.Canvas()->TextWidth("Finish") > small);
    }

    void tabOrderAndFocusFollowThePlatformRules() {
        Window w;
        auto* first = make<TEdit>(w.Form, 8, 8, 100, 21);
        auto* second = make<TEdit>(w.Form, 8, 40, 100, 21);
        auto* button = make<TButton>(w.Form, 8, 70, 75, 25);
        QCOMPARE(first->TabOrder(), 0);
        // Controls are numbered from 0 in the order they were added. Moving the button to 0 pushes
        // the two edits up to 1 and 2, so the numbers stay without gaps or duplicates.
        button->SetTabOrder(0);
        QCOMPARE(button->TabOrder(), 0);
        QCOMPARE(first->TabOrder(), 1);
        QCOMPARE(second->TabOrder(), 2);
        second->SetVisible(false);
        QVERIFY(!second->CanFocus());
        w.Show();
        first->SetFocus();
        // The window system may hand over the focus with a delay, so this waits for it before
        // asking the form which control is active.
        QTRY_VERIFY(first->Focused());
        QCOMPARE(w.Form.ActiveControl(), first);
    }
};

// Supplies the main function, with the QApplication that widgets need before any can be created.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
