#pragma once
// The common controls: notebooks (plain and tabbed) with their pages, the
// date-time picker, the progress bar, the animation and the up-down.

#include "vcl/forms/controls.h"
#include "vcl/forms/export.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDateEdit;
class QCheckBox;
class QTabBar;
class QProgressBar;
class QMovie;
class QBuffer;

namespace vcl {

using TDateTime = double;

// A page of a notebook: only the notebook's current page is visible.
class KLSVCLFORMS_EXPORT TPage : public TCustomControl {
    VCL_CLASS(TPage, TCustomControl)
public:
    explicit TPage(TComponent* AOwner);
};

class KLSVCLFORMS_EXPORT TNotebook : public TCustomControl {
    VCL_CLASS(TNotebook, TCustomControl)
public:
    explicit TNotebook(TComponent* AOwner);
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TPage* Pages(int index) const;
    int PageIndex() const { return FPageIndex; }
    // Ignores an index outside the pages or equal to the current one;
    // otherwise shows that page and runs OnPageChanged.
    void SetPageIndex(int index);
    std::string ActivePage() const;
    void SetActivePage(const std::string& caption);

    TNotifyEvent OnPageChanged;

protected:
    void ControlInserted(TControl* control) override;
    void ControlRemoved(TControl* control) override;
    void Resized() override;

private:
    void ShowCurrent();
    std::vector<TPage*> FPages;
    int FPageIndex = -1;
};

class KLSVCLFORMS_EXPORT TTabPage : public TCustomControl {
    VCL_CLASS(TTabPage, TCustomControl)
public:
    explicit TTabPage(TComponent* AOwner);
    void SetText(const std::string& text) override;
};

using TTabChangeEvent = std::function<void(TObject* Sender, int NewTab, bool& AllowChange)>;

class KLSVCLFORMS_EXPORT TTabbedNotebook : public TWinControl {
    VCL_CLASS(TTabbedNotebook, TWinControl)
public:
    explicit TTabbedNotebook(TComponent* AOwner);
    ~TTabbedNotebook() override;
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabPage* Pages(int index) const;
    int PageIndex() const { return FPageIndex; }
    // Asks OnChange first; a refused change leaves the page as it was.
    void SetPageIndex(int index);
    TFont* TabFont() const { return FTabFont.get(); }
    // Shows a page's new caption on its tab.
    void UpdateTab(TTabPage* page);

    TTabChangeEvent OnChange;
    TNotifyEvent OnPageChanged;

protected:
    void ControlInserted(TControl* control) override;
    void ControlRemoved(TControl* control) override;
    QWidget* ContainerWidget() const override;
    void Resized() override;

private:
    bool ChangeTo(int index);
    void ShowCurrent();
    QTabBar* FTabBar = nullptr;
    QWidget* FPageArea = nullptr;
    std::vector<TTabPage*> FPages;
    std::unique_ptr<TFont> FTabFont;
    int FPageIndex = -1;
    bool FSyncingTabs = false;
};

enum class TDateTimeKind { dtkDate, dtkTime };
enum class TDTDateFormat { dfShort, dfLong };

class KLSVCLFORMS_EXPORT TDateTimePicker : public TWinControl {
    VCL_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* AOwner);
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime value);
    // The day; setting it keeps the time of day.
    TDateTime Date() const;
    void SetDate(TDateTime value);
    TDateTime Time() const;
    void SetTime(TDateTime value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind kind);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat format);
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    // The calendar's open state (a drop-down opens it, a close-up ends it).
    bool DroppedDown() const { return FDroppedDown; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    QWidget* FocusWidget() const override;

private:
    void ShowValue();
    void WatchCalendar();
    QDateEdit* FEdit = nullptr;
    QCheckBox* FCheck = nullptr;
    TDateTime FDateTime = 0;
    TDateTimeKind FKind = TDateTimeKind::dtkDate;
    TDTDateFormat FDateFormat = TDTDateFormat::dfShort;
    bool FShowCheckbox = false;
    bool FChecked = true;
    bool FDroppedDown = false;
    bool FSetting = false;
};

KLSVCLFORMS_EXPORT QDateTime DateTimeToQDateTime(TDateTime value);
KLSVCLFORMS_EXPORT TDateTime QDateTimeToDateTime(const QDateTime& value);

class KLSVCLFORMS_EXPORT TProgressBar : public TWinControl {
    VCL_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int value);
    void SetMax(int value);
    // Kept within Min and Max.
    void SetPosition(int value);
    int Step() const { return FStep; }
    void SetStep(int value) { FStep = value; }
    void StepIt() { SetPosition(FPosition + FStep); }
    void StepBy(int delta) { SetPosition(FPosition + delta); }

private:
    void Apply();
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
};

// The module that resources of the library itself come from (clips,
// bitmaps); 0 until the library sets it.
KLSVCLFORMS_EXPORT win::HMODULE HInstance();
KLSVCLFORMS_EXPORT void SetHInstance(win::HMODULE module);

// Plays a clip resource (any image sequence Qt can animate, e.g. GIF) of
// a module, by name.
class KLSVCLFORMS_EXPORT TAnimate : public TWinControl {
    VCL_CLASS(TAnimate, TWinControl)
public:
    explicit TAnimate(TComponent* AOwner);
    ~TAnimate() override;
    // The module to take the clip from; 0 means the library's own.
    win::HMODULE ResHandle() const { return FResHandle; }
    void SetResHandle(win::HMODULE module) { FResHandle = module; }
    const std::string& ResName() const { return FResName; }
    // Opens the clip; raises "Cannot open AVI" when the module has no such clip.
    void SetResName(const std::string& name);
    bool Active() const { return FActive; }
    void SetActive(bool value);
    int FrameCount() const;
    void Play(int fromFrame, int toFrame, int count);
    void Stop() { SetActive(false); }

    TNotifyEvent OnOpen;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

private:
    void Open();
    win::HMODULE FResHandle = 0;
    std::string FResName;
    bool FActive = false;
    std::unique_ptr<QMovie> FMovie;
    std::unique_ptr<QByteArray> FClip;
    std::unique_ptr<QBuffer> FBuffer;
};

enum class TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

// Up and down arrows for a number shown in an associated edit field. The
// position is a signed 16-bit value; the edit's text is read back as the
// position when it holds a number in range.
class KLSVCLFORMS_EXPORT TUpDown : public TWinControl {
    VCL_CLASS(TUpDown, TWinControl)
public:
    explicit TUpDown(TComponent* AOwner);
    ~TUpDown() override;
    TWinControl* Associate() const { return FAssociate; }
    // Places the arrows at the edit's right and shows the position in it.
    void SetAssociate(TWinControl* control);
    std::int16_t Min() const { return FMin; }
    std::int16_t Max() const { return FMax; }
    void SetMin(int value);
    void SetMax(int value);
    std::int16_t Position() const;
    void SetPosition(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value) { FWrap = value; }
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool value) { FArrowKeys = value; }
    bool Thousands() const { return FThousands; }
    void SetThousands(bool value) { FThousands = value; }
    // Steps as pressing an arrow does.
    void Step(TUDBtnType button);

    TUDClickEvent OnClick;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ShowPosition();
    TWinControl* FAssociate = nullptr;
    std::int16_t FMin = 0;
    std::int16_t FMax = 100;
    mutable std::int16_t FPosition = 0;
    int FIncrement = 1;
    bool FWrap = false;
    bool FArrowKeys = true;
    bool FThousands = true;
    std::unique_ptr<QObject> FKeyFilter;
};

} // namespace vcl
