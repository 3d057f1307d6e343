/*
 * Supplies the shared vocabulary of controls and forms as constants, enumerations and two small
 * structs. Choices that exclude one another are scoped enums, while options that combine are
 * unscoped flag enums whose bits are or-ed into a plain unsigned alias. Colours, modal results,
 * cursors and key codes are all integers, so the compiler does not tell one kind from another.
 */
#pragma once
// Plain value types of the forms layer: rectangles, colours, modal results,
// shift states and the enumerations that layouts and forms use.

#include <cstdint>

namespace vcl {

struct TPoint {
    int X = 0;
    int Y = 0;
};

// Right and Bottom lie one past the last column and row: Rect(2, 3, 10, 8) is 8 wide and 5 high.
// Nothing puts the edges in order, so a Right below Left gives a negative width.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

inline TRect Rect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}

// 0x00BBGGRR, or a system colour: 0x80000000 | the colour's index.
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
// Red sits in the lowest byte, the reverse of the usual RRGGBB notation, so 0x0000FF is red and
// 0xFF0000 is blue.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
// The top bit becomes the sign bit of the 32-bit TColor, so the system colours are negative while
// the plain colours above are not.
constexpr TColor clScrollBar = TColor(0x80000000);
constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clHighlight = TColor(0x8000000D);
constexpr TColor clHighlightText = TColor(0x8000000E);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clBtnShadow = TColor(0x80000010);
constexpr TColor clGrayText = TColor(0x80000011);
constexpr TColor clBtnText = TColor(0x80000012);
constexpr TColor clBtnHighlight = TColor(0x80000014);
constexpr TColor clInfoBk = TColor(0x80000018);

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Each flag has its own bit, so ssShift with ssCtrl is 1 | 4 = 5, and a single flag is tested with
// &.
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssDouble = 16 };
using TShiftState = unsigned;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TBevelShape {
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};
enum class TBevelStyle { bsLowered, bsRaised };
enum class TPanelBevel { bvNone, bvLowered, bvRaised };

enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
};
using TOwnerDrawState = unsigned;

// gdFocused is 2 but odFocused is 16, and both sets travel as unsigned: a grid state passed as an
// owner-draw state compiles, and its focus bit reads as odGrayed.
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

// The screen's cursors that the system uses.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;

// Virtual-key codes the forms see in key events.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

} // namespace vcl
