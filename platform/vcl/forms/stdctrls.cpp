/*
 * Builds the standard controls on Qt widgets: a control's constructor, or its base's, creates the
 * widget, and the methods cast Widget() back to that type. Texts are held as code page bytes and
 * become QString only on the way into the widget. What the user does comes back as Qt signals,
 * which end in Click or in events such as OnChange. Qt sends many of the same signals when the
 * program changes a widget, so flags such as FSyncing, FUpdating and FSettingText are raised
 * around those changes and tested in the handlers. Memo lines and radio items report to their
 * control through a TControlStrings callback, while list box items live in the widget itself.
 */
#include "vcl/forms/stdctrls.h"

#include "vcl/errors.h"
#include "vcl/forms/dispatch.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/paintpacer.h"
#include "vcl/forms/private.h"
#include "win/codepage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace vcl {

// Drops the mark of an access key from a caption: "&File" gives "File", "A && B" gives "A & B",
// and a lone ampersand at the end vanishes.
QString CaptionWithoutMnemonic(const std::string& caption) {
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // Of a doubled ampersand one is kept; the extra step of i skips the second, which
            // would otherwise be read as the start of another mark.
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                shown += '&', ++i;
            continue;
        }
        shown += caption[i];
    }
    return win::ToQString(shown);
}

TControlStrings::~TControlStrings() = default;

namespace {
// Names the change that the list reports while the scope lasts.
class ChangeScope {
public:
    // The owner's callback runs while the base class makes the change, so the slot must be filled
    // before that call and still hold when the callback reads it. The destructor puts back Other,
    // not the earlier value, so a nested scope also ends with Other.
    ChangeScope(TControlStrings::TChange& slot, TControlStrings::TChange change) : FSlot(slot) {
        FSlot = change;
    }
    ~ChangeScope() { FSlot = TControlStrings::TChange::Other; }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    TControlStrings::TChange& FSlot;
};
} // namespace

// A sorted list may put the text anywhere.
int TControlStrings::Add(const std::string& text) {
    ChangeScope scope(FChange, Sorted() ? TChange::Other : TChange::Appended);
    return TStringList::Add(text);
}

void TControlStrings::Insert(int index, const std::string& text) {
    // Compared before the insertion, while Count() is still the old one: with three lines, index 3
    // is an append and index 2 is not.
    ChangeScope scope(FChange, index == Count() ? TChange::Appended : TChange::Other);
    TStringList::Insert(index, text);
}

void TControlStrings::SetObjects(int index, TObject* object) {
    // Lets an owner that shows only the texts pass over the change; the memo does so in
    // LinesChanged.
    ChangeScope scope(FChange, TChange::ObjectOnly);
    TStringList::SetObjects(index, object);
}

// While an update is open (UpdateCount() above zero) the owner is not called, so a batch of
// changes does not redraw the control for each of them.
void TControlStrings::Changed() {
    TStringList::Changed();
    if (UpdateCount() == 0 && FChanged)
        FChanged();
}

// --- TLabel ----------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, new QLabel) {
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this Qt guesses the format, and a caption that looks like markup would be shown as
    // rich text.
    Label()->setTextFormat(Qt::PlainText);
}

QLabel* TLabel::Label() const {
    return static_cast<QLabel*>(Widget());
}

// FText keeps the caption with its ampersands; only the widget gets the stripped one. The size is
// taken last, since the hint depends on the text just set.
void TLabel::SetText(const std::string& text) {
    FText = text;
    Label()->setText(CaptionWithoutMnemonic(text));
    AdjustSize();
}

// The top left corner stays and only width and height follow the hint. A wrapped label keeps its
// bounds, because its width is what the text is broken to.
void TLabel::AdjustSize() {
    if (FAutoSize && !FWordWrap) {
        QSize hint = Label()->sizeHint();
        SetBounds(Left(), Top(), hint.width(), hint.height());
    }
}

// An auto-sized label follows its font as it follows its caption.
void TLabel::FontChanged() {
    TControl::FontChanged();
    AdjustSize();
}

void TLabel::SetAutoSize(bool value) {
    FAutoSize = value;
    AdjustSize();
}

void TLabel::SetWordWrap(bool value) {
    FWordWrap = value;
    Label()->setWordWrap(value);
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
    FAlignment = alignment;
    Qt::Alignment h = alignment == TAlignment::taCenter         ? Qt::AlignHCenter
                      : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                : Qt::AlignLeft;
    Label()->setAlignment(h | Qt::AlignTop);
}

// A label fills its background only with a colour of its own and when not transparent.
void TLabel::SetColor(TColor color) {
    TControl::SetColor(color);
    // Together with SetTransparent this keeps one rule, that the background is filled when the
    // label has its own colour and is not transparent, whichever of the two is called first.
    FOwnColor = true;
    Widget()->setAutoFillBackground(!FTransparent);
}

void TLabel::SetTransparent(bool value) {
    FTransparent = value;
    Widget()->setAutoFillBackground(FOwnColor && !value);
}

// --- TEdit -----------------------------------------------------------------

namespace {

// A line edit that lets pasted text in as its control lets typed text in:
// through the key-press handler.
class EditLine : public QLineEdit {
public:
    // Turns a pasted text into what the control lets in; while it is empty the text goes in
    // unchanged.
    std::function<QString(const QString&)> AsTyped;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Only the paste shortcut is taken over; other keys, and any key in a read-only edit, go
        // to Qt.
        if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
            InsertAsTyped(QGuiApplication::clipboard()->text());
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = createStandardContextMenu();
        // popup() returns while the menu is still open, so the menu has to delete itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* action : menu->actions()) {
            // The menu's Paste is connected to paste(), by name or by
            // pointer as Qt's version has it; ours takes its place.
            const bool byName = disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
            // Both attempts run before the test, and one that finds no connection just returns
            // false. An action that matches neither, such as Copy, keeps what it was connected to.
            const bool byPointer = disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
            if (byName || byPointer)
                connect(action, &QAction::triggered, this,
                        [this] { InsertAsTyped(QGuiApplication::clipboard()->text()); });
        }
        menu->popup(event->globalPos());
    }

private:
    // insert() replaces the selection, so an empty text still matters when something is selected:
    // it removes the selected part. With no selection and nothing let in, the edit is left alone.
    void InsertAsTyped(const QString& text) {
        const QString typed = AsTyped ? AsTyped(text) : text;
        if (!typed.isEmpty() || hasSelectedText())
            insert(typed);
    }
};

} // namespace

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new EditLine) {
    FPlainMouse = false;
    // OnKeyPress is looked up at each paste, so a handler assigned later counts too. Without one
    // the text skips the trip through the code page and back.
    static_cast<EditLine*>(Edit())->AsTyped = [this](const QString& text) {
        return OnKeyPress ? win::ToQString(KeyPressText(win::FromQString(text))) : text;
    };
    // Handles typing, pasting and SetText alike. FShownText is the last accepted text, to which an
    // overlong input falls back. Such a paste is refused whole, not cut to fit.
    QObject::connect(Edit(), &QLineEdit::textChanged, Edit(), [this](const QString& text) {
        if (!FSettingText && FMaxLength > 0 &&
            static_cast<int>(win::FromQString(text).size()) > FMaxLength) {
            // Typed past the limit (in bytes of the code page): the text stays as it was.
            const int cursor = Edit()->cursorPosition() - int(text.size() - FShownText.size());
            // The cursor was worked out before this, since setText moves it to the end. With a
            // limit of 5 and "hello" shown, an "x" typed after "he" gives 6 characters and cursor
            // 3; 3 - (6 - 5) = 2 puts it back where it was. Restoring the text signals again, but
            // that nested call raises no OnChange.
            Edit()->setText(FShownText);
            Edit()->setCursorPosition(std::max(0, cursor));
            return;
        }
        if (text == FShownText)
            return;
        // Stored before the event, so that a handler which sets the text itself is compared with
        // the text now in the edit.
        FShownText = text;
        Fire(this, OnChange, this);
    });
}

QLineEdit* TEdit::Edit() const {
    return static_cast<QLineEdit*>(Widget());
}

std::string TEdit::GetText() const {
    return win::FromQString(Edit()->text());
}

// Code may set a text longer than the limit, which only bounds typing.
void TEdit::SetText(const std::string& text) {
    // textChanged is sent from within setText, so the flag covers exactly that call. It lifts only
    // the length limit: OnChange still fires if the text differs from the one shown.
    FSettingText = true;
    Edit()->setText(win::ToQString(text));
    FSettingText = false;
}

bool TEdit::ReadOnly() const {
    return Edit()->isReadOnly();
}
void TEdit::SetReadOnly(bool value) {
    Edit()->setReadOnly(value);
}

void TEdit::SetMaxLength(int length) {
    // A negative length becomes 0, which means no limit. A text already in the edit is not
    // shortened.
    FMaxLength = std::max(0, length);
}

void TEdit::SelectAll() {
    Edit()->selectAll();
}

// --- TCustomMemo -----------------------------------------------------------

namespace {

// Line breaks are CR LF, a lone CR or a lone LF, as the edit control shows them.
QString ShownText(const std::string& text) {
    // Each break becomes a single line feed, a CR LF pair counting once: "a\r\nb\rc" gives
    // "a\nb\nc", and "a\r\r\nb" keeps its empty line.
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            shown += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            shown += text[i];
        }
    }
    return win::ToQString(shown);
}

// The lines' text always ends with a break; a text that does not shows its
// last line without one, and a line added later must not join it.
bool ShowsAsLines(const std::string& text) {
    // The empty text counts as well, as it has no last line that a new one could join.
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

} // namespace

TCustomMemo::TCustomMemo(TComponent* AOwner) : TWinControl(AOwner, new QPlainTextEdit) {
    FPlainMouse = false;
    // Changes made through the lines arrive in LinesChanged; those this class makes itself are
    // held off there by FSyncing.
    FLines = std::make_unique<TControlStrings>([this] { LinesChanged(); });
    WatchWidget(this, Memo()->viewport(), true);
    // The Tab key moves on to the next control, as in the platform's memo.
    Memo()->setTabChangesFocus(true);
    Memo()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(Memo(), &QPlainTextEdit::textChanged, Memo(), [this] {
        if (FSyncing)
            return;
        // The user typed: the widget's text is now the text.
        std::string text = win::FromQString(Memo()->toPlainText());
        // toPlainText() separates lines with a bare line feed, while FText holds CR LF, so "a\nb"
        // is stored as "a\r\nb".
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        FText = crlf;
        FTextStale = false;
        // Filling the lines calls LinesChanged. Without the flag that would set the widget's text
        // anew under the user's cursor and raise OnChange a second time.
        FSyncing = true;
        FLines->SetText(FText);
        FSyncing = false;
        Fire(this, OnChange, this);
    });
}

TCustomMemo::~TCustomMemo() = default;

QPlainTextEdit* TCustomMemo::Memo() const {
    return static_cast<QPlainTextEdit*>(Widget());
}

// Once lines have been added singly, FText lags behind and the lines hold the truth. The whole
// text is then put together only when someone asks for it.
std::string TCustomMemo::GetText() const {
    return FTextStale ? FLines->Text() : FText;
}

// FText keeps the text exactly as given, including a last line without a break, which the lines'
// own text would not preserve. OnChange is raised even when the text is the same as before.
void TCustomMemo::SetText(const std::string& text) {
    FText = text;
    FTextStale = false;
    FSyncing = true;
    FLines->SetText(text);
    FSyncing = false;
    ShowText();
    Fire(this, OnChange, this);
}

// Showing the whole text again for each added line would make a long build
// quadratic; a line added at the end is added to the widget alone.
void TCustomMemo::LinesChanged() {
    if (FSyncing)
        return;
    using TChange = TControlStrings::TChange;
    // Has to be read during the callback, since the scope that names the change resets it on
    // leaving.
    const TChange change = FLines->LastChange();
    // The object of a line is not shown, so neither the widget nor OnChange is concerned.
    if (change == TChange::ObjectOnly)
        return;
    // The widget shows the lines as lines, so that the new one can be added
    // alone, unless it shows a text set whole that ends without a break.
    if (change == TChange::Appended && (FTextStale || ShowsAsLines(FText))) {
        // From here on GetText answers from the lines, until a text is set whole or the user
        // types.
        FTextStale = true;
        ShowAppendedLine(FLines->Strings(FLines->Count() - 1));
    } else {
        // Takes the lines' text, which ends with a break. After a text "abc" set whole, adding "d"
        // comes through here and shows both lines again; the next line added finds the break and
        // takes the short way.
        FText = FLines->Text();
        FTextStale = false;
        ShowText();
    }
    Fire(this, OnChange, this);
}

void TCustomMemo::ShowText() {
    // Keeps the textChanged handler from reading the widget back into FText, which would replace
    // the original line breaks and raise OnChange.
    FSyncing = true;
    Memo()->setPlainText(ShownText(FText));
    FSyncing = false;
}

// Relies on the widget's text being empty or ending with a break, as LinesChanged has checked: the
// line then starts on the empty last paragraph, and its own break leaves a new empty one for the
// next call.
void TCustomMemo::ShowAppendedLine(const std::string& line) {
    QTextDocument* document = Memo()->document();
    // A cursor apart from the widget's own, so that moving it to the end and inserting does not
    // replace what the user has selected.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    FSyncing = true;
    // Like a text set whole, the program's lines leave nothing to undo.
    document->setUndoRedoEnabled(false);
    cursor.insertText(ShownText(line + "\r\n"));
    // Switching undo off has also emptied the undo history, so the user's earlier typing can no
    // longer be undone; typing from here on can.
    document->setUndoRedoEnabled(true);
    FSyncing = false;
}

void TCustomMemo::SetReadOnly(bool value) {
    FReadOnly = value;
    Memo()->setReadOnly(value);
}

void TCustomMemo::SetWordWrap(bool value) {
    FWordWrap = value;
    Memo()->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
    FScrollBars = value;
    // A bar that is asked for is always shown, even with nothing to scroll, and one that is not
    // asked for never appears.
    const bool h = value == TScrollStyle::ssHorizontal || value == TScrollStyle::ssBoth;
    const bool v = value == TScrollStyle::ssVertical || value == TScrollStyle::ssBoth;
    Memo()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Memo()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::SetBorderStyleNone(bool value) {
    FNoBorder = value;
    Memo()->setFrameShape(value ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomMemo::SetColor(TColor color) {
    TWinControl::SetColor(color);
    // The text area is the viewport, which paints its background with the Base colour of its own
    // palette.
    QPalette palette = Memo()->viewport()->palette();
    palette.setColor(QPalette::Base, ColorToQColor(color));
    Memo()->viewport()->setPalette(palette);
}

// Returning true keeps the key from the memo, so no line break is inserted. The base class sees
// the key first and may use it up.
bool TCustomMemo::WidgetEvent(QEvent* event) {
    if (event->type() == QEvent::KeyPress && !FWantReturns) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Not a new line: the form's default button takes it.
            if (TWinControl::WidgetEvent(event))
                return true;
            // Qt offers an ignored key to the parent widget even though the filter has stopped it
            // here, which is how it gets as far as the form.
            event->ignore();
            return true;
        }
    }
    return TWinControl::WidgetEvent(event);
}

// Counterpart of WidgetEvent: Return belongs to the memo only while FWantReturns is set, and no
// other key is claimed here.
bool TCustomMemo::WantsKey(int virtualKey) const {
    return FWantReturns && virtualKey == VK_RETURN;
}

// --- TButton ---------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButton(AOwner, new QPushButton) {}

TButton::TButton(TComponent* AOwner, QPushButton* widget) : TWinControl(AOwner, widget) {
    FPlainMouse = false;
    // In a dialog Qt would otherwise let a push button become the default by having the focus;
    // here only SetDefault chooses it.
    widget->setAutoDefault(false);
    Connect();
}

void TButton::Connect() {
    // The widget is also the context of the connection, so the connection ends with it and the
    // captured pointer is not used after that.
    QObject::connect(PushButton(), &QPushButton::clicked, PushButton(),
                     [this] { SafeCall(this, [this] { Click(); }); });
}

QPushButton* TButton::PushButton() const {
    return static_cast<QPushButton*>(Widget());
}

void TButton::SetText(const std::string& text) {
    FText = text;
    // The ampersands stay in, unlike in a label, because Qt's buttons read the access key from
    // them.
    PushButton()->setText(win::ToQString(text));
}

void TButton::SetDefault(bool value) {
    FDefault = value;
    PushButton()->setDefault(value);
}

void TButton::Click() {
    // The result is given to the form before the base class handles the click, so code run by that
    // click finds it set and can still change it. FModalResult is passed on whatever its value.
    if (TForm* form = ParentForm())
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

// --- TBitBtn and TSpeedButton ------------------------------------------------

namespace {
QIcon iconOf(const TBitmap& bitmap) {
    // An empty bitmap gives a null icon, which takes the old one off the button.
    return bitmap.Empty() ? QIcon() : QIcon(QPixmap::fromImage(bitmap.Image()));
}
} // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
    // The bitmap reports its own changes, so editing the glyph in place is enough to refresh the
    // button. An empty glyph leaves the icon size as it was.
    FGlyph->OnChange = [this](TObject*) {
        PushButton()->setIcon(iconOf(*FGlyph));
        if (!FGlyph->Empty())
            PushButton()->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
    };
}

TBitBtn::~TBitBtn() {
    // The callback uses both the glyph and the widget, so it is cut off before either of them
    // goes.
    FGlyph->OnChange = nullptr;
}

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TControl(AOwner, new QToolButton), FGlyph(std::make_unique<TBitmap>()) {
    FPlainMouse = false;
    // A click leaves the focus where it was, for instance in the edit the user is working in.
    ToolButton()->setFocusPolicy(Qt::NoFocus);
    ToolButton()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FGlyph->OnChange = [this](TObject*) {
        ToolButton()->setIcon(iconOf(*FGlyph));
        if (!FGlyph->Empty())
            ToolButton()->setIconSize(QSize(FGlyph->Width(), FGlyph->Height()));
    };
    QObject::connect(ToolButton(), &QToolButton::clicked, ToolButton(),
                     [this] { SafeCall(this, [this] { Click(); }); });
}

TSpeedButton::~TSpeedButton() {
    FGlyph->OnChange = nullptr;
}

QToolButton* TSpeedButton::ToolButton() const {
    return static_cast<QToolButton*>(Widget());
}

void TSpeedButton::SetText(const std::string& text) {
    FText = text;
    ToolButton()->setText(win::ToQString(text));
    ToolButton()->setToolButtonStyle(text.empty() ? Qt::ToolButtonIconOnly
                                                  : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetFlat(bool value) {
    FFlat = value;
    ToolButton()->setAutoRaise(value);
}

// --- TCheckBox and TRadioButton ----------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {
    FPlainMouse = false;
    // toggled is also sent when SetChecked changes the state, so the program's change counts as a
    // click here; setting the value it already has does nothing.
    QObject::connect(CheckBox(), &QCheckBox::toggled, CheckBox(),
                     [this] { SafeCall(this, [this] { Click(); }); });
}

QCheckBox* TCheckBox::CheckBox() const {
    return static_cast<QCheckBox*>(Widget());
}

void TCheckBox::SetText(const std::string& text) {
    FText = text;
    CheckBox()->setText(win::ToQString(text));
}

bool TCheckBox::Checked() const {
    return CheckBox()->isChecked();
}
void TCheckBox::SetChecked(bool value) {
    CheckBox()->setChecked(value);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner, new QRadioButton) {
    FPlainMouse = false;
    // Choosing another button of a group sends two signals, one off and one on. Only the one that
    // goes on is a click, so each change of choice gives one.
    QObject::connect(RadioButton(), &QRadioButton::toggled, RadioButton(), [this](bool on) {
        if (on)
            SafeCall(this, [this] { Click(); });
    });
}

QRadioButton* TRadioButton::RadioButton() const {
    return static_cast<QRadioButton*>(Widget());
}

void TRadioButton::SetText(const std::string& text) {
    FText = text;
    RadioButton()->setText(win::ToQString(text));
}

bool TRadioButton::Checked() const {
    return RadioButton()->isChecked();
}
void TRadioButton::SetChecked(bool value) {
    RadioButton()->setChecked(value);
}

// --- TGroupBox and TRadioGroup -----------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TGroupBox(AOwner, new QGroupBox) {}

TGroupBox::TGroupBox(TComponent* AOwner, QGroupBox* widget) : TWinControl(AOwner, widget) {
    widget->setFocusPolicy(Qt::NoFocus);
}

void TGroupBox::SetText(const std::string& text) {
    FText = text;
    static_cast<QGroupBox*>(Widget())->setTitle(win::ToQString(text));
}

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TGroupBox(AOwner), FItems(std::make_unique<TControlStrings>([this] { UpdateButtons(); })) {}

// The buttons are owned by the group and go with its components.
TRadioGroup::~TRadioGroup() = default;

// Makes the buttons match the items after any change. Buttons are added and removed only at the
// end, and all captions are set again: deleting the first of three items deletes the third button
// and moves the texts up.
void TRadioGroup::UpdateButtons() {
    // SetChecked below can reach the OnClick handler through the button's toggled signal; the flag
    // keeps that from counting as the user's choice.
    FUpdating = true;
    while (static_cast<int>(FButtons.size()) > FItems->Count()) {
        delete FButtons.back();
        FButtons.pop_back();
    }
    while (static_cast<int>(FButtons.size()) < FItems->Count()) {
        auto button = std::make_unique<TRadioButton>(this);
        TRadioButton* b = button.release(); // owned by the group
        b->SetParent(this);
        // Taken before push_back, so it is the button's own position. It stays right for the
        // button's life because the ones before it are never removed first.
        const int index = static_cast<int>(FButtons.size());
        b->OnClick = [this, index](TObject*) {
            if (FUpdating)
                return;
            FItemIndex = index;
            TGroupBox::Click();
        };
        FButtons.push_back(b);
    }
    for (int i = 0; i < FItems->Count(); ++i)
        FButtons[static_cast<std::size_t>(i)]->SetText(FItems->Strings(i));
    // FItemIndex is a position and does not follow an item's text; it is dropped only when it lies
    // past the end.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(static_cast<int>(i) == FItemIndex);
    ArrangeButtons();
    FUpdating = false;
}

void TRadioGroup::ArrangeButtons() {
    if (FButtons.empty())
        return;
    const int columns = std::max(1, FColumns);
    // Rounded up so that a partly filled column fits: 5 buttons in 2 columns need (5 + 2 - 1) / 2
    // = 3 rows.
    const int rows = (static_cast<int>(FButtons.size()) + columns - 1) / columns;
    const int top = 16;
    // 16 pixels are left for the title and 4 at the bottom: a client height of 100 with 3 rows
    // gives 80 / 3 = 26 each. A group too small for its buttons still gives them a height of 1.
    const int height = std::max(1, (ClientHeight() - top - 4) / std::max(1, rows));
    const int width = std::max(1, (ClientWidth() - 16) / columns);
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        // Columns are filled from top to bottom: with 3 rows, button 3 is the first of the second
        // column, and button 4 stands below it.
        const int row = static_cast<int>(i) % rows;
        const int column = static_cast<int>(i) / rows;
        FButtons[i]->SetBounds(8 + column * width, top + row * height, width, height);
    }
}

void TRadioGroup::Resized() {
    TGroupBox::Resized();
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int index) {
    // An index with no item is stored as -1 and raises no error.
    if (index < -1 || index >= FItems->Count())
        index = -1;
    // Stored directly, because the buttons' handlers return early while FUpdating is set. Setting
    // the index from code therefore causes no click.
    FItemIndex = index;
    FUpdating = true;
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(static_cast<int>(i) == index);
    FUpdating = false;
}

void TRadioGroup::SetColumns(int columns) {
    FColumns = std::clamp(columns, 1, 16);
    ArrangeButtons();
}

// --- TListBox --------------------------------------------------------------

constexpr int kBytesRole = Qt::UserRole;
// The entry carries the object as a bare pointer and does not own it: deleting the entry leaves
// the object alone.
constexpr int kObjectRole = Qt::UserRole + 1;

// A list widget that says whether the current row is moving under a key
// press: only those moves are clicks (Qt also sets a row when the list merely
// gets the focus).
class ListBoxWidget : public QListWidget {
public:
    // The pending call made by LayOutSoon holds a pointer to this widget, so it is cancelled
    // before the widget is gone.
    ~ListBoxWidget() override { CancelShow(this); }

    bool KeyMoving() const { return FKeyMoving; }

    // Qt lays every item out again after each insertion. While entries keep
    // coming that grows with the square of their number, so the layouts
    // that Qt's own timer asks for are held to the paint pace.
    void doItemsLayout() override {
        // Only layouts begun by the timer are held back; those asked for directly run at once, and
        // so does the first one, when the clock has not started. A layout put off is noted in
        // FLayoutOwed and scheduled, so it is late but not lost.
        if (FInTimer && FLaidOut.isValid() && FLaidOut.elapsed() < kPaintInterval) {
            FLayoutOwed = true;
            LayOutSoon();
            return;
        }
        FLayoutOwed = false;
        FLaidOut.start();
        QListWidget::doItemsLayout();
    }

    // The layout that Qt or the pace still owes, done now.
    void LayOutNow() {
        // For a layout that was put off, Qt's timer has already fired and Qt takes it as done, so
        // executeDelayedItemsLayout() would do nothing; it has to be run directly.
        if (FLayoutOwed)
            doItemsLayout();
        else
            executeDelayedItemsLayout();
    }

    // Qt's zero-delay layout timer can be held back while a worker's reports
    // keep the event loop busy: new entries are also laid out at the paint
    // pace, so that the list follows them.
    void LayOutSoon() {
        ShowSoon(this, [this] { LayOutNow(); });
    }

protected:
    // Qt forgets where the entries lie when one is inserted, and paints none
    // until its delayed layout has run; while entries keep coming, a paint
    // would often find that layout still owed and show the list blank.
    void paintEvent(QPaintEvent* event) override {
        LayOutNow();
        QListWidget::paintEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The base class moves the row and sends currentRowChanged within this call, so the flag
        // is up exactly when the list box's handler asks for it.
        FKeyMoving = true;
        QListWidget::keyPressEvent(event);
        FKeyMoving = false;
    }
    void timerEvent(QTimerEvent* event) override {
        // Tells doItemsLayout that it is being called from Qt's delayed layout and not by the
        // program.
        FInTimer = true;
        QListWidget::timerEvent(event);
        FInTimer = false;
    }

private:
    bool FKeyMoving = false;
    bool FInTimer = false;
    bool FLayoutOwed = false;
    QElapsedTimer FLaidOut;
};

// The items of a list box, kept in its widget.
class ListBoxItems : public TStrings {
public:
    explicit ListBoxItems(TListBox* owner) : FOwner(owner) {}
    ListBoxWidget* List() const { return static_cast<ListBoxWidget*>(FOwner->Widget()); }

    int Count() const override { return List()->count(); }
    std::string Strings(int index) const override {
        // Gives back the stored bytes and not the shown text converted back, so characters the
        // conversion cannot carry both ways are not lost.
        return Item(index)->data(kBytesRole).toByteArray().toStdString();
    }
    void SetStrings(int index, const std::string& text) override {
        // Looked up before the flag is raised: a bad index throws here and does not leave
        // FUpdating set.
        QListWidgetItem* item = Item(index);
        FUpdating = true;
        item->setData(kBytesRole, QByteArray::fromStdString(text));
        item->setText(win::ToQString(text));
        FUpdating = false;
    }
    TObject* Objects(int index) const override {
        // An entry that was never given an object yields null.
        return static_cast<TObject*>(Item(index)->data(kObjectRole).value<void*>());
    }
    void SetObjects(int index, TObject* object) override {
        QListWidgetItem* item = Item(index);
        FUpdating = true;
        item->setData(kObjectRole, QVariant::fromValue(static_cast<void*>(object)));
        FUpdating = false;
    }
    // In a sorted list the new entry goes behind those equal to it: adding "b" to "a", "b", "b",
    // "c" stops at "c" and returns 3. The search is linear and expects the entries to be in order
    // already.
    int Add(const std::string& text) override {
        int index = Count();
        if (FOwner->Sorted()) {
            index = 0;
            while (index < Count() && CompareStrings(Strings(index), text) <= 0)
                ++index;
        }
        Insert(index, text);
        return index;
    }
    void Insert(int index, const std::string& text) override {
        // Count() itself is allowed and means the end. The position is taken as given, even in a
        // sorted list.
        if (index < 0 || index > Count())
            throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
        auto* item = new QListWidgetItem(win::ToQString(text));
        item->setData(kBytesRole, QByteArray::fromStdString(text));
        // The item gets its data and its check box before it joins the list, so none of this is
        // signalled as a change.
        if (dynamic_cast<TCheckListBox*>(FOwner)) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        FUpdating = true;
        // The list takes ownership of the item. Inserting can shift the current row, which the
        // flag keeps from counting as a click.
        List()->insertItem(index, item);
        FUpdating = false;
        List()->LayOutSoon();
    }
    // Deleting a QListWidgetItem also takes it out of its list.
    void Delete(int index) override { delete Item(index); }
    void Clear() override { List()->clear(); }

    // The one bounds check behind reading, changing and deleting entries; it throws and never
    // returns null.
    QListWidgetItem* Item(int index) const {
        QListWidgetItem* item = index >= 0 ? List()->item(index) : nullptr;
        if (!item)
            throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
        return item;
    }
    // Set while the program changes the items: no click, no tick reported.
    bool FUpdating = false;

private:
    TListBox* FOwner;
};

// Paints the items of an owner-drawn list box through its draw-item event.
class ListBoxDelegate : public QStyledItemDelegate {
public:
    ListBoxDelegate(TListBox* owner, QObject* parent)
        : QStyledItemDelegate(parent), FOwner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // An owner-drawn list without a handler is drawn by Qt, though still with the row height
        // from sizeHint.
        if (FOwner->Style() == TListBoxStyle::lbStandard || !FOwner->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        TCanvas* canvas = FOwner->Canvas();
        // Set afresh for each item, since the handler may have changed the canvas while drawing
        // the one before. The handler starts from the control's font and the colours that suit the
        // selection.
        canvas->Font()->Assign(*FOwner->Font());
        canvas->Brush()->Color = (state & odSelected) ? clHighlight : FOwner->Color();
        if (state & odSelected)
            canvas->Font()->SetColor(clHighlightText);
        const QRect r = option.rect;
        // Saved and restored so that pens, fonts or clipping set by the handler do not reach the
        // next item.
        painter->save();
        canvas->SetPainter(painter);
        PaintCall(FOwner, [&] {
            FOwner->OnDrawItem(FOwner, index.row(),
                               Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state);
        });
        // The painter is valid only during this paint, so the canvas must not keep it.
        canvas->SetPainter(nullptr);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is replaced; the width still comes from Qt's measure of the text.
        if (FOwner->Style() != TListBoxStyle::lbStandard)
            size.setHeight(FOwner->ItemHeight());
        return size;
    }

private:
    TListBox* FOwner;
};

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner, new ListBoxWidget), FItems(std::make_unique<ListBoxItems>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
    FPlainMouse = false;
    // Lets the canvas measure text outside a paint, when it has no painter.
    FCanvas->SetMeasureDevice(List()->viewport());
    List()->setItemDelegate(new ListBoxDelegate(this, List()));
    // Qt may then measure one item and use its size for all. That holds because the height depends
    // on the control and not on the entry.
    List()->setUniformItemSizes(true);
    QObject::connect(List(), &QListWidget::itemClicked, List(),
                     [this] { SafeCall(this, [this] { Click(); }); });
    // A mouse press that moves the row also ends up here, but without KeyMoving, so it gives only
    // the one click from itemClicked.
    QObject::connect(List(), &QListWidget::currentRowChanged, List(), [this] {
        // Keyboard moves click as mouse clicks do; focus and programmatic
        // changes do not.
        if (!FItems->FUpdating && FItems->List()->KeyMoving())
            SafeCall(this, [this] { Click(); });
    });
    QObject::connect(List(), &QListWidget::itemDoubleClicked, List(),
                     [this] { Fire(this, OnDblClick, this); });
}

TListBox::~TListBox() = default;

QListWidget* TListBox::List() const {
    return static_cast<QListWidget*>(Widget());
}

TStrings* TListBox::Items() const {
    return FItems.get();
}

int TListBox::ItemIndex() const {
    return List()->currentRow();
}

void TListBox::SetItemIndex(int index) {
    // KeyMoving alone would not be enough: a click handler run by an arrow key may set the index,
    // and without the flag that would click again from within itself.
    FItems->FUpdating = true;
    List()->setCurrentRow(index >= 0 && index < List()->count() ? index : -1);
    FItems->FUpdating = false;
}

void TListBox::SetItemHeight(int height) {
    // Kept at 1 or more. The layout that follows asks the delegate for sizes again and so picks up
    // the new height.
    FItemHeight = std::max(1, height);
    List()->doItemsLayout();
}

void TListBox::SetStyle(TListBoxStyle style) {
    FStyle = style;
    List()->doItemsLayout();
}

void TListBox::SetSorted(bool value) {
    // Turning sorting off leaves the entries in the order they have.
    FSorted = value;
    if (value)
        List()->sortItems();
}

int TListBox::TopIndex() const {
    // itemAt looks at the positions from the last layout, so an owed one is done first. An empty
    // list answers 0.
    FItems->List()->LayOutNow();
    QListWidgetItem* item = List()->itemAt(0, 0);
    return item ? List()->row(item) : 0;
}

TRect TListBox::ItemRect(int index) const {
    FItems->List()->LayOutNow();
    QRect r = List()->visualItemRect(FItems->Item(index));
    // In viewport coordinates. QRect's right and bottom are the last pixels inside, while TRect's
    // lie one past them, hence the + 1: a row from 0 to 99 ends at 100.
    return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TListBox(AOwner) {
    // itemChanged is sent for any change to an item's data, text and object included. The flag
    // raised by the setters sorts those out, which leaves the user's ticks.
    QObject::connect(List(), &QListWidget::itemChanged, List(), [this](QListWidgetItem*) {
        if (!static_cast<ListBoxItems*>(Items())->FUpdating)
            Fire(this, OnClickCheck, this);
    });
}

bool TCheckListBox::Checked(int index) const {
    return static_cast<ListBoxItems*>(Items())->Item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool value) {
    auto* items = static_cast<ListBoxItems*>(Items());
    QListWidgetItem* item = items->Item(index);
    // A tick set by the program raises no OnClickCheck, unlike SetChecked of a single check box,
    // which does click.
    items->FUpdating = true;
    item->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    items->FUpdating = false;
}

// --- TPanel, TBevel, TImage --------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner, new QWidget) {
    Widget()->setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
}

void TPanel::SetText(const std::string& text) {
    FText = text;
    Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    FBevelOuter = bevel;
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    FBevelInner = bevel;
    Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
    FAlignment = alignment;
    Invalidate();
}

void TPanel::Paint() {
    QPainter* p = Canvas()->Painter();
    const QRect r = Widget()->rect();
    p->fillRect(r, ColorToQColor(Color()));
    // Draws the top and left lines in one colour and the bottom and right in the other. Light on
    // top looks raised; any bevel other than none and raised is drawn as lowered.
    auto frame = [&](TPanelBevel bevel, const QRect& rect) {
        if (bevel == TPanelBevel::bvNone)
            return;
        const QColor light = ColorToQColor(clBtnHighlight);
        const QColor dark = ColorToQColor(clBtnShadow);
        const bool raised = bevel == TPanelBevel::bvRaised;
        p->setPen(raised ? light : dark);
        p->drawLine(rect.topLeft(), rect.topRight());
        p->drawLine(rect.topLeft(), rect.bottomLeft());
        p->setPen(raised ? dark : light);
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->drawLine(rect.topRight(), rect.bottomRight());
    };
    frame(FBevelOuter, r.adjusted(0, 0, -1, -1));
    // One pixel further in than the outer bevel on each side, so the two nest without covering
    // each other.
    frame(FBevelInner, r.adjusted(1, 1, -2, -2));
    if (!FText.empty()) {
        p->setFont(Font()->ToQFont());
        p->setPen(ColorToQColor(Font()->Color()));
        Qt::Alignment h = FAlignment == TAlignment::taCenter         ? Qt::AlignHCenter
                          : FAlignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
        p->drawText(r, h | Qt::AlignVCenter, CaptionWithoutMnemonic(FText));
    }
}

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner, new QFrame) {
    // Mouse events pass through the bevel to whatever lies beneath it, so a frame around other
    // controls does not block them.
    Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    Apply();
}

void TBevel::SetShape(TBevelShape shape) {
    FShape = shape;
    Apply();
}

void TBevel::SetStyle(TBevelStyle style) {
    FStyle = style;
    Apply();
}

// Works out the whole look from FShape and FStyle, so the setters may come in any order.
void TBevel::Apply() {
    auto* frame = static_cast<QFrame*>(Widget());
    switch (FShape) {
    case TBevelShape::bsTopLine:
    case TBevelShape::bsBottomLine:
        frame->setFrameShape(QFrame::HLine);
        break;
    case TBevelShape::bsLeftLine:
    case TBevelShape::bsRightLine:
        frame->setFrameShape(QFrame::VLine);
        break;
    case TBevelShape::bsSpacer:
        frame->setFrameShape(QFrame::NoFrame);
        break;
    default:
        frame->setFrameShape(QFrame::Box);
        break;
    }
    frame->setFrameShadow(FStyle == TBevelStyle::bsLowered ? QFrame::Sunken : QFrame::Raised);
}

TImage::TImage(TComponent* AOwner)
    : TControl(AOwner, new QLabel), FPicture(std::make_unique<TPicture>()) {
    // A picture changed in place shows up without the program having to assign it again.
    FPicture->OnChange = [this](TObject*) { ShowPicture(); };
}

TImage::~TImage() {
    // Cut off first, as ShowPicture uses the widget and the picture, both of which are about to
    // go.
    FPicture->OnChange = nullptr;
}

void TImage::SetStretch(bool value) {
    FStretch = value;
    ShowPicture();
}

void TImage::SetCenter(bool value) {
    FCenter = value;
    ShowPicture();
}

void TImage::ShowPicture() {
    auto* label = static_cast<QLabel*>(Widget());
    // A stretched picture fills the label, so the alignment set next shows only when FStretch is
    // off.
    label->setScaledContents(FStretch);
    label->setAlignment(FCenter ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    const TBitmap* bitmap = FPicture->Bitmap();
    // An empty bitmap sets a null pixmap, which clears the picture shown before.
    label->setPixmap(bitmap->Empty() ? QPixmap() : QPixmap::fromImage(bitmap->Image()));
}

} // namespace vcl
