/*
 * Keeps a grid's contents, counts, current cell and look in plain members, with inline getters
 * beside setters that are defined elsewhere. Callers give the column first and the row second,
 * while the storage is a vector of rows, so the indexes swap on the way in. GridModel and
 * GridDelegate are friends and can reach the private members directly, so a change to those
 * members concerns them too. Drawing and selection are opened to the program through two public
 * callback members.
 */
#pragma once
// The string grid: cells with texts and attached objects (never owned),
// fixed rows and columns, a current row and a draw-cell event.

#include "vcl/forms/controls.h"
#include "vcl/forms/export.h"
#include "vcl/stringlist.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTableView;

namespace vcl {

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

// Each option is one bit, combined with |, so goVertLine | goHorzLine is 4 + 8 = 12. Bits 8 and 12
// have no name here, and the values must stay distinct bits.
enum TGridOption : unsigned {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goEditing = 1 << 9,
    goTabs = 1 << 10,
    goRowSelect = 1 << 11,
    goThumbTracking = 1 << 13,
};
using TGridOptions = unsigned;

class GridModel;

class KLSVCLFORMS_EXPORT TStringGrid : public TWinControl {
    VCL_CLASS(TStringGrid, TWinControl)
public:
    explicit TStringGrid(TComponent* AOwner);
    // Defined out of line because FModel is a unique_ptr to GridModel, which is only declared here
    // and must be complete where it is deleted.
    ~TStringGrid() override;

    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    // New rows are empty; rows cut off lose their cells.
    void SetRowCount(int count);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);

    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* object);
    // A row's cells as a list (Clear empties the row's texts and objects).
    TStrings* Rows(int row);

    int Row() const { return FRow; }
    void SetRow(int row);
    int Col() const { return FCol; }
    void SetCol(int col);
    int TopRow() const;

    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor color);
    void SetColor(TColor color) override;
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions options);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    // Stores the flag and nothing more, so the call itself causes no repaint.
    void SetDefaultDrawing(bool value) { FDefaultDrawing = value; }
    // In the grid's own coordinates; the fixed rows and columns stay in view
    // while the other cells scroll.
    TRect CellRect(int col, int row) const;
    // The grid keeps ownership of the canvas; callers must not delete it.
    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawCellEvent OnDrawCell;
    // CanSelect is passed by reference, so the handler gives its answer by writing to it.
    TSelectCellEvent OnSelectCell;

private:
    friend class GridDelegate;
    friend class GridModel;
    // A new cell has empty text and a null object.
    struct TCell {
        std::string Text;
        TObject* Object = nullptr;
    };
    QTableView* View() const;
    TCell* CellAt(int col, int row);
    const TCell* CellAt(int col, int row) const;
    void CheckCell(int col, int row) const;
    void Reshape();
    void ApplyFixed();
    void UpdateFixed();
    void ApplyCurrent();

    std::unique_ptr<GridModel> FModel;
    std::unique_ptr<TCanvas> FCanvas;
    // The outer index is the row and the inner one the column: FCells[row][col].
    std::vector<std::vector<TCell>> FCells; // by row
    std::vector<std::unique_ptr<TStrings>> FRowLists;
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedRows = 1;
    int FFixedCols = 1;
    // The current cell starts at column 1, row 1, the first one outside the single fixed row and
    // column.
    int FRow = 1;
    int FCol = 1;
    int FDefaultRowHeight = 24;
    int FDefaultColWidth = 64;
    std::vector<int> FColWidths;
    TColor FFixedColor = clBtnFace;
    // The first five options, 1 + 2 + 4 + 8 + 16 = 31; goEditing is off until it is set.
    TGridOptions FOptions =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool FDefaultDrawing = true;
    bool FSyncing = false;
};

} // namespace vcl
