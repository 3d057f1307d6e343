#pragma once
// The standard controls: labels, edits, memos, buttons, check and radio
// buttons, group boxes, radio groups, list boxes (owner-drawn too), check-list
// boxes, panels, bevels, images, speed and bitmap buttons.

#include "vcl/forms/controls.h"
#include "vcl/forms/export.h"
#include "vcl/stringlist.h"

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QListWidget;
class QFrame;

namespace vcl {

// A string list that tells its control when it changed, and what the change
// was, so that a control can show a single added line without redoing the rest.
class KLSVCLFORMS_EXPORT TControlStrings : public TStringList {
public:
    enum class TChange { Other, Appended, ObjectOnly };

    explicit TControlStrings(std::function<void()> changed) : FChanged(std::move(changed)) {}
    ~TControlStrings() override;

    int Add(const std::string& text) override;
    void Insert(int index, const std::string& text) override;
    void SetObjects(int index, TObject* object) override;
    // The change being reported; Other for the end of an update bracket.
    TChange LastChange() const { return FChange; }

protected:
    void Changed() override;

private:
    std::function<void()> FChanged;
    TChange FChange = TChange::Other;
};

class KLSVCLFORMS_EXPORT TLabel : public TControl {
    VCL_CLASS(TLabel, TControl)
public:
    explicit TLabel(TComponent* AOwner);
    void SetText(const std::string& text) override;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    void SetColor(TColor color) override;
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

protected:
    void FontChanged() override;

private:
    QLabel* Label() const;
    void AdjustSize();
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FOwnColor = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
};

class KLSVCLFORMS_EXPORT TEdit : public TWinControl {
    VCL_CLASS(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* AOwner);
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    int MaxLength() const { return FMaxLength; }
    // 0: no limit. The limit counts bytes of the code page, as the text does.
    void SetMaxLength(int length);
    void SelectAll();

    TNotifyEvent OnChange;

private:
    QLineEdit* Edit() const;
    int FMaxLength = 0;
    QString FShownText;
    bool FSettingText = false;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class KLSVCLFORMS_EXPORT TCustomMemo : public TWinControl {
    VCL_CLASS(TCustomMemo, TWinControl)
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    // The whole text, lines ended by CR LF; kept byte for byte as set.
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    TStrings* Lines() const { return FLines.get(); }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }
    bool BorderStyleNone() const { return FNoBorder; }
    // True: no border (bsNone); false: the single sunken border.
    void SetBorderStyleNone(bool value);
    void SetColor(TColor color) override;

    TNotifyEvent OnChange;

protected:
    bool WidgetEvent(QEvent* event) override;
    // A memo that wants returns takes Enter for a new line.
    bool WantsKey(int virtualKey) const override;

private:
    QPlainTextEdit* Memo() const;
    void LinesChanged();
    void ShowText();
    void ShowAppendedLine(const std::string& line);
    std::unique_ptr<TControlStrings> FLines;
    // Lines were added since FText was made: the text is made from them.
    bool FTextStale = false;
    bool FReadOnly = false;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FNoBorder = false;
    bool FSyncing = false;
    TScrollStyle FScrollBars = TScrollStyle::ssNone;
};

class KLSVCLFORMS_EXPORT TMemo : public TCustomMemo {
    VCL_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};

class KLSVCLFORMS_EXPORT TButton : public TWinControl {
    VCL_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);
    void SetText(const std::string& text) override;
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    // Escape presses the form's cancel button.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    // Sets the form's modal result from the button's, then runs OnClick.
    void Click() override;

protected:
    TButton(TComponent* AOwner, QPushButton* widget);
    QPushButton* PushButton() const;

private:
    void Connect();
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

class KLSVCLFORMS_EXPORT TBitBtn : public TButton {
    VCL_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;
    // The glyph; the button shows each change of it.
    TBitmap* Glyph() const { return FGlyph.get(); }

private:
    std::unique_ptr<TBitmap> FGlyph;
};

class KLSVCLFORMS_EXPORT TSpeedButton : public TControl {
    VCL_CLASS(TSpeedButton, TControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    void SetText(const std::string& text) override;
    TBitmap* Glyph() const { return FGlyph.get(); }
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);

private:
    QToolButton* ToolButton() const;
    std::unique_ptr<TBitmap> FGlyph;
    bool FFlat = false;
};

class KLSVCLFORMS_EXPORT TCheckBox : public TWinControl {
    VCL_CLASS(TCheckBox, TWinControl)
public:
    explicit TCheckBox(TComponent* AOwner);
    void SetText(const std::string& text) override;
    bool Checked() const;
    // Runs OnClick when the state changes, as a click would.
    void SetChecked(bool value);

private:
    QCheckBox* CheckBox() const;
};

class KLSVCLFORMS_EXPORT TRadioButton : public TWinControl {
    VCL_CLASS(TRadioButton, TWinControl)
public:
    explicit TRadioButton(TComponent* AOwner);
    void SetText(const std::string& text) override;
    bool Checked() const;
    // Checking one clears the other radio buttons of the same parent.
    void SetChecked(bool value);

private:
    QRadioButton* RadioButton() const;
};

class KLSVCLFORMS_EXPORT TGroupBox : public TWinControl {
    VCL_CLASS(TGroupBox, TWinControl)
public:
    explicit TGroupBox(TComponent* AOwner);
    void SetText(const std::string& text) override;

protected:
    explicit TGroupBox(TComponent* AOwner, QGroupBox* widget);
};

// A group box of radio buttons, one per item, as child controls of the group.
class KLSVCLFORMS_EXPORT TRadioGroup : public TGroupBox {
    VCL_CLASS(TRadioGroup, TGroupBox)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;
    TStrings* Items() const { return FItems.get(); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    int Columns() const { return FColumns; }
    void SetColumns(int columns);

protected:
    void Resized() override;

private:
    void UpdateButtons();
    void ArrangeButtons();
    std::unique_ptr<TControlStrings> FItems;
    std::vector<TRadioButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class ListBoxItems;

class KLSVCLFORMS_EXPORT TListBox : public TWinControl {
    VCL_CLASS(TListBox, TWinControl)
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    TStrings* Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    int TopIndex() const;
    // The canvas that owner-draw handlers paint on.
    TCanvas* Canvas() const { return FCanvas.get(); }
    TRect ItemRect(int index) const;

    TDrawItemEvent OnDrawItem;

protected:
    QListWidget* List() const;

private:
    friend class ListBoxDelegate;
    std::unique_ptr<ListBoxItems> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    int FItemHeight = 13;
    TListBoxStyle FStyle = TListBoxStyle::lbStandard;
    bool FSorted = false;
};

class KLSVCLFORMS_EXPORT TCheckListBox : public TListBox {
    VCL_CLASS(TCheckListBox, TListBox)
public:
    explicit TCheckListBox(TComponent* AOwner);
    bool Checked(int index) const;
    void SetChecked(int index, bool value);

    // The user ticked or cleared a box.
    TNotifyEvent OnClickCheck;
};

class KLSVCLFORMS_EXPORT TPanel : public TCustomControl {
    VCL_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent* AOwner);
    void SetText(const std::string& text) override;
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);

protected:
    void Paint() override;

private:
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    TAlignment FAlignment = TAlignment::taCenter;
};

class KLSVCLFORMS_EXPORT TBevel : public TControl {
    VCL_CLASS(TBevel, TControl)
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle style);

private:
    void Apply();
    TBevelShape FShape = TBevelShape::bsBox;
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};

class KLSVCLFORMS_EXPORT TImage : public TControl {
    VCL_CLASS(TImage, TControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* Picture() const { return FPicture.get(); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);

private:
    void ShowPicture();
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
};

// Shows '&x' as the mnemonic of a caption and '&&' as an ampersand, for
// widgets that do not read mnemonics themselves.
KLSVCLFORMS_EXPORT QString CaptionWithoutMnemonic(const std::string& caption);

} // namespace vcl
