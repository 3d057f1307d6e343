/*
 * Puts a set of controls on top of Qt widgets, with the value of each control held in its own
 * fields and pushed to the widget from there. Input from the user comes back through Qt signals
 * and event filters, which update those fields and then run the control's event handlers. Since Qt
 * also signals changes made by code, FSyncingTabs and FSetting mark such changes, so that they are
 * not taken for the user's. The notebooks collect their pages as child controls come and go, and
 * lay them out again after each change. Animations without a module of their own share one module
 * handle kept for the process.
 */
#include "vcl/forms/comctrls.h"

#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "vcl/forms/dispatch.h"
#include "vcl/forms/paintpacer.h"
#include "vcl/forms/private.h"
#include "vcl/forms/stdctrls.h"
#include "win/codepage.h"
#include "win/resources.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QProgressBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vcl {

// --- notebooks -----------------------------------------------------------------

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner, new QWidget) {
    Widget()->setFocusPolicy(Qt::NoFocus);
}

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner, new QWidget) {
    Widget()->setFocusPolicy(Qt::NoFocus);
}

TPage* TNotebook::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FPages[static_cast<std::size_t>(index)];
}

// The first page to arrive becomes the current one; later pages join hidden. Children that are not
// pages are left out of FPages.
void TNotebook::ControlInserted(TControl* control) {
    if (auto* page = dynamic_cast<TPage*>(control)) {
        FPages.push_back(page);
        if (FPageIndex < 0)
            FPageIndex = 0;
        ShowCurrent();
    }
}

// Looks the control up by address, so a child that is not a page ends the call at once.
// OnPageChanged does not run here, even when another page comes into view.
void TNotebook::ControlRemoved(TControl* control) {
    auto it = std::find(FPages.begin(), FPages.end(), control);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // Keeps the index inside the list: with three pages and the third current, removing it gives
    // index 1. Removing the sole page gives -1, the value that means no page.
    if (FPageIndex >= PageCount())
        FPageIndex = PageCount() - 1;
    ShowCurrent();
}

// Gives hidden pages the full client size too, so a page already fits when it is switched to. Must
// run after any change to FPages, FPageIndex or the client size.
void TNotebook::ShowCurrent() {
    const TRect client = ClientRect();
    for (int i = 0; i < PageCount(); ++i) {
        TPage* page = FPages[static_cast<std::size_t>(i)];
        page->SetBounds(0, 0, client.Width(), client.Height());
        page->SetVisible(i == FPageIndex);
    }
}

void TNotebook::Resized() {
    TCustomControl::Resized();
    ShowCurrent();
}

void TNotebook::SetPageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == FPageIndex)
        return;
    FPageIndex = index;
    ShowCurrent();
    // While the form is loading the page still changes, but no handler runs.
    if (!IsLoading() && OnPageChanged)
        OnPageChanged(this);
}

std::string TNotebook::ActivePage() const {
    return FPageIndex >= 0 ? Pages(FPageIndex)->Caption() : std::string();
}

// Goes through SetPageIndex, so naming the page already shown runs no handler, and a caption that
// no page has leaves the notebook as it is.
void TNotebook::SetActivePage(const std::string& caption) {
    for (int i = 0; i < PageCount(); ++i)
        if (SameName(Pages(i)->Caption(), caption))
            SetPageIndex(i);
}

TTabPage::TTabPage(TComponent* AOwner) : TCustomControl(AOwner, new QWidget) {
    Widget()->setFocusPolicy(Qt::NoFocus);
}

// UpdateTab asks the page for its caption, so the text is stored before the call. Under any other
// parent, or none, there is no tab to update.
void TTabPage::SetText(const std::string& text) {
    FText = text;
    if (auto* book = dynamic_cast<TTabbedNotebook*>(Parent()))
        book->UpdateTab(this);
}

TTabbedNotebook::TTabbedNotebook(TComponent* AOwner)
    : TWinControl(AOwner, new QWidget), FTabFont(std::make_unique<TFont>()) {
    FPlainMouse = false;
    Widget()->setFocusPolicy(Qt::NoFocus);
    FTabBar = new QTabBar(Widget());
    FPageArea = new QWidget(Widget());
    FTabBar->setDrawBase(true);
    // A new font can change the height the tab bar asks for, so the tabs and the page area are
    // laid out again.
    FTabFont->OnChange = [this](TObject*) {
        FTabBar->setFont(FTabFont->ToQFont());
        Resized();
    };
    // Qt has already moved to the clicked tab when this runs. If OnChange refuses, the bar is
    // moved back to FPageIndex, with FSyncingTabs set so that the move back does not come here as
    // a second request.
    QObject::connect(FTabBar, &QTabBar::currentChanged, FTabBar, [this](int index) {
        if (FSyncingTabs)
            return;
        SafeCall(this, [&] {
            if (!ChangeTo(index)) {
                FSyncingTabs = true;
                FTabBar->setCurrentIndex(FPageIndex);
                FSyncingTabs = false;
            }
        });
    });
}

TTabbedNotebook::~TTabbedNotebook() {
    // The font's handler captures this control, so it is cut off before the members it uses go
    // away.
    FTabFont->OnChange = nullptr;
}

TTabPage* TTabbedNotebook::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FPages[static_cast<std::size_t>(index)];
}

// The pages' positions count from the page area, not from the whole control, which is why
// ShowCurrent can place them at 0, 0 and still clear the tabs.
QWidget* TTabbedNotebook::ContainerWidget() const {
    return FPageArea;
}

// FPages and the tabs of FTabBar stay in the same order, so one index serves both.
void TTabbedNotebook::ControlInserted(TControl* control) {
    if (auto* page = dynamic_cast<TTabPage*>(control)) {
        FPages.push_back(page);
        // Qt makes the first tab added to an empty bar current and signals it. The flag keeps that
        // signal from being handled as a user's choice, which would ask OnChange.
        FSyncingTabs = true;
        FTabBar->addTab(CaptionWithoutMnemonic(page->Caption()));
        if (FPageIndex < 0)
            FPageIndex = 0;
        FTabBar->setCurrentIndex(FPageIndex);
        FSyncingTabs = false;
        ShowCurrent();
    }
}

void TTabbedNotebook::ControlRemoved(TControl* control) {
    auto it = std::find(FPages.begin(), FPages.end(), control);
    if (it == FPages.end())
        return;
    // The position is taken before the erase, as it is also the number of the tab to remove.
    const int index = static_cast<int>(it - FPages.begin());
    FPages.erase(it);
    // Removing the current tab makes Qt pick another and signal it. The flag holds that back until
    // FPageIndex has been brought into range and the bar set to match.
    FSyncingTabs = true;
    FTabBar->removeTab(index);
    if (FPageIndex >= PageCount())
        FPageIndex = PageCount() - 1;
    FTabBar->setCurrentIndex(FPageIndex);
    FSyncingTabs = false;
    ShowCurrent();
}

// A page not yet in FPages is passed over; its caption is read when ControlInserted adds the tab.
void TTabbedNotebook::UpdateTab(TTabPage* page) {
    auto it = std::find(FPages.begin(), FPages.end(), page);
    if (it != FPages.end())
        FTabBar->setTabText(static_cast<int>(it - FPages.begin()),
                            CaptionWithoutMnemonic(page->Caption()));
}

// The tabs take the height they ask for and the page area the rest, down to 0 when the control is
// lower than its tabs. The page area must have its new size before ShowCurrent, which copies it to
// the pages.
void TTabbedNotebook::Resized() {
    const int tabHeight = FTabBar->sizeHint().height();
    FTabBar->setGeometry(0, 0, Width(), tabHeight);
    FPageArea->setGeometry(0, tabHeight, Width(), std::max(0, Height() - tabHeight));
    TWinControl::Resized();
    ShowCurrent();
}

void TTabbedNotebook::ShowCurrent() {
    for (int i = 0; i < PageCount(); ++i) {
        TTabPage* page = FPages[static_cast<std::size_t>(i)];
        page->SetBounds(0, 0, FPageArea->width(), FPageArea->height());
        page->SetVisible(i == FPageIndex);
    }
}

// Serves both a click on a tab and SetPageIndex. True means that the requested page is now the
// current one, false that the index was out of range or OnChange refused it; the click handler
// relies on false to put the tab back.
bool TTabbedNotebook::ChangeTo(int index) {
    // Asking for the page already shown counts as success without running a handler.
    if (index < 0 || index >= PageCount() || index == FPageIndex)
        return index == FPageIndex;
    bool allow = true;
    if (OnChange && !IsLoading())
        OnChange(this, index, allow);
    if (!allow)
        return false;
    FPageIndex = index;
    // After a click the bar is already at this index. After SetPageIndex it still has to move, and
    // the flag keeps that move from asking OnChange a second time.
    FSyncingTabs = true;
    FTabBar->setCurrentIndex(index);
    FSyncingTabs = false;
    ShowCurrent();
    if (OnPageChanged && !IsLoading())
        OnPageChanged(this);
    return true;
}

void TTabbedNotebook::SetPageIndex(int index) {
    ChangeTo(index);
}

// --- date-time picker --------------------------------------------------------

namespace {

// The Qt display form of a short-date format, field for field as the
// format routine writes it (vcl/datetime.h): runs of d and m in either
// case, a year of one or two letters as two digits and of more as four,
// text in either quote, and any other letter as text of its own.
QString QtDateFormat(const std::string& format) {
    // For example, dd/mm/yyyy becomes dd/MM/yyyy: in Qt a small m would mean minutes.
    const QString picture = win::ToQString(format);
    QString out;
    // Writes literal text in Qt's single quotes, doubling any quote inside it. Empty text is
    // dropped, because two quotes with nothing between them would show as a quote character in Qt.
    auto text = [&out](QString literal) {
        if (!literal.isEmpty())
            out += QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QLatin1String("''")) +
                   QLatin1Char('\'');
    };
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = picture.indexOf(c, i + 1);
            // Text whose closing quote is missing runs to the end of the format; i then lands past
            // the end and the loop stops.
            if (end < 0)
                end = picture.size();
            text(picture.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        // Longer runs count as four letters, so ddddd gives dddd, the full day name.
        const int fieldLength = static_cast<int>(std::min<qsizetype>(run, 4));
        const bool ascii = c.unicode() < 0x80;
        switch (ascii ? c.toUpper().unicode() : 0) {
        case 'D':
            out += QString(fieldLength, QLatin1Char('d'));
            break;
        case 'M':
            out += QString(fieldLength, QLatin1Char('M'));
            break;
        case 'Y':
            out += QLatin1String(run <= 2 ? "yy" : "yyyy");
            break;
        default:
            // Letters such as h are fields to Qt, so they are quoted to appear as themselves.
            // Separators, digits and characters outside ASCII pass through unchanged.
            if (ascii && c.isLetter())
                text(picture.mid(i, run));
            else
                out += picture.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace

// Day 0 is 30 December 1899, and the fraction is the time of day whatever the sign. So 2.5 is noon
// on 1 January 1900, and -1.25 is 06:00 on 29 December 1899, not 18:00 on the day before.
QDateTime DateTimeToQDateTime(TDateTime value) {
    const double day = std::trunc(value);
    const double fraction = std::fabs(value - day);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
    const int msecs = static_cast<int>(std::llround(fraction * 86400000.0));
    // A fraction just below 1 can round up to 86400000 ms, which QTime would wrap to midnight at
    // the start of the same day. The limit keeps it at the day's last millisecond.
    return QDateTime(date, QTime(0, 0).addMSecs(std::min(msecs, 86399999)));
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
    const double day = static_cast<double>(QDate(1899, 12, 30).daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day 0 the time is subtracted, to mirror DateTimeToQDateTime: day -1 at 06:00 gives
    // -1.25.
    return day >= 0 ? day + fraction : day - fraction;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {
    FPlainMouse = false;
    auto* row = new QHBoxLayout(Widget());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    FCheck = new QCheckBox(Widget());
    FCheck->setChecked(true);
    FCheck->hide();
    FEdit = new QDateEdit(Widget());
    FEdit->setCalendarPopup(true);
    row->addWidget(FCheck);
    row->addWidget(FEdit, 1);
    Widget()->setFocusPolicy(Qt::NoFocus);
    // Focus given to the outer widget goes on to the edit, where the user types.
    Widget()->setFocusProxy(FEdit);
    WatchWidget(this, FEdit);
    // Must come after setCalendarPopup(true): Qt returns no calendar widget while the pop-up is
    // turned off.
    WatchCalendar();
    SetKind(FKind);
    SetDateTime(QDateTimeToDateTime(QDateTime::currentDateTime()));
    // FKind decides which part of the edit's value is taken. With 45000.75 stored, picking the
    // next day gives 45001.75. A time is paired with 30 December 1899, day 0, so its conversion
    // yields the bare fraction to add to the stored day.
    QObject::connect(FEdit, &QDateTimeEdit::dateTimeChanged, FEdit, [this](const QDateTime& dt) {
        if (FSetting)
            return;
        SafeCall(this, [&] {
            // The user changed the day (or the time): the other part stays.
            if (FKind == TDateTimeKind::dtkDate)
                FDateTime = QDateTimeToDateTime(QDateTime(dt.date(), QTime(0, 0))) + Time();
            else
                FDateTime = Date() + QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), dt.time()));
            if (OnChange)
                OnChange(this);
        });
    });
    // FChecked is updated here for clicks and for SetChecked alike, so this must run even while
    // FSetting is set; the flag just holds back OnChange.
    QObject::connect(FCheck, &QCheckBox::toggled, FCheck, [this](bool on) {
        FChecked = on;
        FEdit->setEnabled(on);
        if (!FSetting)
            Fire(this, OnChange, this);
    });
}

void TDateTimePicker::WatchCalendar() {
    // The calendar pop-up's showing and hiding are the drop-down and close-up.
    QWidget* popup = FEdit->calendarWidget()->window();
    // The calendar's window emits no signal for being shown or hidden, so its events are watched.
    // The edit is the parent and deletes the watcher with itself.
    class PopupWatch : public QObject {
    public:
        explicit PopupWatch(TDateTimePicker* picker, QObject* parent)
            : QObject(parent), FPicker(picker) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // The pop-up may be hidden while the picker is being torn down, and no handler should
            // run then.
            if (FPicker->IsDestroying())
                return false;
            // FDroppedDown is compared first, so repeated show or hide events run each handler
            // once per opening or closing. It is set before the handler, which can therefore read
            // the new state.
            if (event->type() == QEvent::Show && !FPicker->FDroppedDown) {
                FPicker->FDroppedDown = true;
                Fire(FPicker, FPicker->OnDropDown, FPicker);
            } else if (event->type() == QEvent::Hide && FPicker->FDroppedDown) {
                FPicker->FDroppedDown = false;
                Fire(FPicker, FPicker->OnCloseUp, FPicker);
            }
            return false;
        }

    private:
        TDateTimePicker* FPicker;
    };
    popup->installEventFilter(new PopupWatch(this, FEdit));
}

QWidget* TDateTimePicker::FocusWidget() const {
    return FEdit;
}

// Setting the edit's value makes Qt signal a change; FSetting marks it as the program's, so
// FDateTime is not rewritten from the edit and OnChange does not run.
void TDateTimePicker::ShowValue() {
    FSetting = true;
    const QDateTime value = DateTimeToQDateTime(FDateTime);
    FEdit->setDateTime(value);
    FSetting = false;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    FDateTime = value;
    ShowValue();
}

TDateTime TDateTimePicker::Date() const {
    return std::trunc(FDateTime);
}

// With a stored value of 45000.75, setting 45010.5 gives 45010.75: the fraction passed in is
// dropped.
void TDateTimePicker::SetDate(TDateTime value) {
    SetDateTime(std::trunc(value) + Time());
}

TDateTime TDateTimePicker::Time() const {
    return std::fabs(FDateTime - std::trunc(FDateTime));
}

void TDateTimePicker::SetTime(TDateTime value) {
    SetDateTime(Date() + std::fabs(value - std::trunc(value)));
}

// Also called to apply a new date format with the kind unchanged. The stored value is shown again
// at the end, since the edit's format has been replaced.
void TDateTimePicker::SetKind(TDateTimeKind kind) {
    FKind = kind;
    FEdit->setCalendarPopup(kind == TDateTimeKind::dtkDate);
    // A short date is written as the tool writes dates everywhere else.
    FEdit->setDisplayFormat(
        kind == TDateTimeKind::dtkTime         ? QLocale().timeFormat(QLocale::ShortFormat)
        : FDateFormat == TDTDateFormat::dfLong ? QLocale().dateFormat(QLocale::LongFormat)
                                               : QtDateFormat(ShortDateFormat()));
    ShowValue();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat format) {
    FDateFormat = format;
    SetKind(FKind);
}

void TDateTimePicker::SetShowCheckbox(bool value) {
    FShowCheckbox = value;
    FCheck->setVisible(value);
}

// FChecked follows through the box's toggled signal, which Qt sends just when the state really
// changes.
void TDateTimePicker::SetChecked(bool value) {
    FSetting = true;
    FCheck->setChecked(value);
    FSetting = false;
}

// --- progress bar ---------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar) {
    static_cast<QProgressBar*>(Widget())->setTextVisible(false);
    Widget()->setFocusPolicy(Qt::NoFocus);
    Apply();
}

void TProgressBar::Apply() {
    auto* bar = static_cast<QProgressBar*>(Widget());
    ChangeQuietly(bar, [&] {
        // A maximum below the minimum is treated as equal to it, leaving a range of one value.
        // FMax itself keeps what was set.
        bar->setRange(FMin, std::max(FMin, FMax));
        bar->setValue(FPosition);
    });
}

void TProgressBar::SetMin(int value) {
    FMin = value;
    // With a position of 50, a new minimum of 60 moves the position to 60.
    FPosition = std::max(FPosition, FMin);
    Apply();
}

void TProgressBar::SetMax(int value) {
    FMax = value;
    FPosition = std::min(FPosition, std::max(FMin, FMax));
    Apply();
}

void TProgressBar::SetPosition(int value) {
    // std::clamp requires its lower bound not to exceed the upper one, hence the corrected
    // maximum.
    FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
    Apply();
}

// --- animation -------------------------------------------------------------------

namespace {
win::HMODULE& instance() {
    static win::HMODULE module = 0;
    return module;
}
} // namespace

win::HMODULE HInstance() {
    return instance();
}
void SetHInstance(win::HMODULE module) {
    instance() = module;
}

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner, new QLabel) {
    Widget()->setFocusPolicy(Qt::NoFocus);
    static_cast<QLabel*>(Widget())->setAlignment(Qt::AlignCenter);
}

TAnimate::~TAnimate() {
    // The movie is stopped and taken off the label first, as the label belongs to the base class
    // and outlasts the FMovie member.
    if (FMovie)
        FMovie->stop();
    static_cast<QLabel*>(Widget())->setMovie(nullptr);
}

void TAnimate::SetResName(const std::string& name) {
    FResName = name;
    Open();
}

// Replaces whatever clip is loaded. An empty name just unloads it; a clip that cannot be read also
// leaves nothing loaded, and raises. Afterwards a null FMovie means that there is no clip.
void TAnimate::Open() {
    auto* label = static_cast<QLabel*>(Widget());
    label->setMovie(nullptr);
    // The movie reads from the buffer and the buffer from the byte array, without owning them, so
    // they are released in that order.
    FMovie.reset();
    FBuffer.reset();
    FClip.reset();
    if (FResName.empty())
        return;
    const win::HMODULE module = FResHandle ? FResHandle : HInstance();
    std::optional<QByteArray> data =
        win::LoadResourceData(module, FResName, win::ResourceType::Avi);
    if (data) {
        FClip = std::make_unique<QByteArray>(*data);
        FBuffer = std::make_unique<QBuffer>(FClip.get());
        FBuffer->open(QIODevice::ReadOnly);
        FMovie = std::make_unique<QMovie>(FBuffer.get());
    }
    if (!FMovie || !FMovie->isValid()) {
        FMovie.reset();
        FBuffer.reset();
        FClip.reset();
        throw EInvalidOperation("Cannot open AVI");
    }
    label->setMovie(FMovie.get());
    // Shows the first frame even when the clip is not playing. OnOpen runs before playback resumes
    // for a control that was already active.
    FMovie->jumpToFrame(0);
    Fire(this, OnOpen, this);
    if (FActive)
        FMovie->start();
}

int TAnimate::FrameCount() const {
    return FMovie ? FMovie->frameCount() : 0;
}

void TAnimate::SetActive(bool value) {
    if (value && !FMovie)
        Open();
    // Open returns without raising when the name is empty, so the movie is checked again. FActive
    // is set after this, and a failed start does not leave the control marked active.
    if (value && !FMovie)
        throw EInvalidOperation("Cannot open AVI");
    FActive = value;
    // Stopping with no clip loaded clears FActive but runs no OnStop.
    if (!FMovie)
        return;
    if (value) {
        FMovie->start();
        Fire(this, OnStart, this);
    } else {
        FMovie->stop();
        Fire(this, OnStop, this);
    }
}

// The clip runs on from `fromFrame` in a loop; the end frame and the count
// of the platform's call are not needed by any caller.
void TAnimate::Play(int fromFrame, int toFrame, int count) {
    (void)toFrame;
    (void)count;
    // Activating comes first because it may be what loads the clip; before that there might be no
    // movie to move to a frame.
    SetActive(true);
    if (FMovie)
        FMovie->jumpToFrame(fromFrame);
}

// --- up-down ------------------------------------------------------------------

namespace {

// Installed on the associated edit's widget, so that the up and down keys step the number while
// the edit has the focus. The up-down owns the filter, so FUpDown stays valid for the filter's
// lifetime.
class ArrowKeyFilter : public QObject {
public:
    explicit ArrowKeyFilter(TUpDown* upDown) : FUpDown(upDown) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !FUpDown->ArrowKeys())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        SafeCall(FUpDown, [&] {
            FUpDown->Step(key == Qt::Key_Up ? TUDBtnType::btNext : TUDBtnType::btPrev);
        });
        // The key is used up here and does not reach the edit.
        return true;
    }

private:
    TUpDown* FUpDown;
};

} // namespace

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner, new QWidget) {
    FPlainMouse = false;
    Widget()->setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(Widget());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* up = new QToolButton(Widget());
    auto* down = new QToolButton(Widget());
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    for (QToolButton* b : {up, down}) {
        b->setFocusPolicy(Qt::NoFocus);
        // A button held down repeats its clicked signal, and each repeat is one step.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(b);
    }
    QObject::connect(up, &QToolButton::clicked, up,
                     [this] { SafeCall(this, [this] { Step(TUDBtnType::btNext); }); });
    QObject::connect(down, &QToolButton::clicked, down,
                     [this] { SafeCall(this, [this] { Step(TUDBtnType::btPrev); }); });
    SetTabStop(false);
}

TUpDown::~TUpDown() {
    // Takes the key filter off the edit and ends the notification, since the edit can live on
    // after the arrows.
    SetAssociate(nullptr);
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The associated control is going away, so its pointer and the filter are dropped without
    // touching its widget.
    if (operation == TOperation::opRemove && component == FAssociate) {
        FAssociate = nullptr;
        FKeyFilter.reset();
    }
}

// Undoes the link to the previous control before making the new one; null just unlinks. The former
// edit does not get back the width it gave up.
void TUpDown::SetAssociate(TWinControl* control) {
    if (FAssociate) {
        if (FKeyFilter && FAssociate->Widget())
            FAssociate->Widget()->removeEventFilter(FKeyFilter.get());
        FKeyFilter.reset();
        FAssociate->RemoveFreeNotification(this);
    }
    FAssociate = control;
    if (!control)
        return;
    control->FreeNotification(this);
    FKeyFilter = std::make_unique<ArrowKeyFilter>(this);
    control->Widget()->installEventFilter(FKeyFilter.get());
    // The arrows take the right end of the edit's place.
    if (control->Parent() && control->Parent() != Parent())
        SetParent(control->Parent());
    // An edit 100 wide with arrows 16 wide becomes 84 wide, and the arrows start at its new right
    // edge. The edit is narrowed first because SetBounds reads its width afterwards.
    const int width = Width() > 0 ? Width() : 16;
    control->SetWidth(std::max(0, control->Width() - width));
    SetBounds(control->Left() + control->Width(), control->Top(), width, control->Height());
    ShowPosition();
}

void TUpDown::SetMin(int value) {
    FMin = static_cast<std::int16_t>(value);
    SetPosition(FPosition);
}

void TUpDown::SetMax(int value) {
    FMax = static_cast<std::int16_t>(value);
    // Sets the stored position again to bring it into the new range and rewrite the edit's text.
    SetPosition(FPosition);
}

std::int16_t TUpDown::Position() const {
    // The edit's text is the position when it holds a number in range, as
    // the user may have typed one.
    if (FAssociate) {
        bool ok = false;
        QString text = win::ToQString(FAssociate->GetText());
        // Group separators are removed because ShowPosition may have written them: 1,000 reads as
        // 1000 in a locale that groups with commas. Text that is no number, or is out of range,
        // leaves the last position in place.
        text.remove(QLocale().groupSeparator());
        const int value = text.trimmed().toInt(&ok);
        const int low = std::min(FMin, FMax);
        const int high = std::max(FMin, FMax);
        if (ok && value >= low && value <= high)
            FPosition = static_cast<std::int16_t>(value);
    }
    return FPosition;
}

void TUpDown::SetPosition(int value) {
    // Min may be larger than Max, so the bounds are sorted before clamping.
    const int low = std::min(FMin, FMax);
    const int high = std::max(FMin, FMax);
    FPosition = static_cast<std::int16_t>(std::clamp(value, low, high));
    ShowPosition();
}

void TUpDown::ShowPosition() {
    if (!FAssociate)
        return;
    QString text =
        FThousands ? QLocale().toString(static_cast<int>(FPosition)) : QString::number(FPosition);
    FAssociate->SetText(win::FromQString(text));
}

void TUpDown::Step(TUDBtnType button) {
    const int low = std::min(FMin, FMax);
    const int high = std::max(FMin, FMax);
    // The next button moves towards Max, whichever way the range runs: with Min 100 and Max 0 it
    // counts down.
    const int direction = (FMin <= FMax) == (button == TUDBtnType::btNext) ? 1 : -1;
    // Position takes in a number the user has typed, so the step starts from there. In a range of
    // 0 to 100, stepping up by 10 from 95 gives 105, which becomes 0 with FWrap and 100 without.
    int next = Position() + direction * FIncrement;
    if (next > high)
        next = FWrap ? low : high;
    if (next < low)
        next = FWrap ? high : low;
    SetPosition(next);
    // Runs after the new position is stored and shown, and also when the step stayed at a limit.
    if (OnClick)
        OnClick(this, button);
}

} // namespace vcl
