#include "vcl/forms/grids.h"

#include "vcl/errors.h"
#include "vcl/forms/dispatch.h"
#include "win/codepage.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace vcl {

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TStringGrid* grid) : FGrid(grid) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : FGrid->FRowCount;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : FGrid->FColCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return win::ToQString(FGrid->Cells(index.column(), index.row()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (index.row() < FGrid->FFixedRows || index.column() < FGrid->FFixedCols)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void CellChanged(int col, int row) {
        QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }

private:
    TStringGrid* FGrid;
};

// Draws each cell: the default background and text, then the draw-cell event.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(TStringGrid* grid, QObject* parent) : QStyledItemDelegate(parent), FGrid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int col = index.column();
        const int row = index.row();
        TGridDrawState state = 0;
        const bool fixed = row < FGrid->FFixedRows || col < FGrid->FFixedCols;
        if (fixed)
            state |= gdFixed;
        if (option.state & QStyle::State_Selected)
            state |= gdSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= gdFocused;
        const QRect r = option.rect;
        const TRect rect = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        TCanvas* canvas = FGrid->Canvas();
        painter->save();
        canvas->SetPainter(painter);
        canvas->Font()->Assign(*FGrid->Font());
        if (FGrid->FDefaultDrawing) {
            canvas->Brush()->Color = fixed                  ? FGrid->FFixedColor
                                     : (state & gdSelected) ? clHighlight
                                                            : FGrid->Color();
            canvas->Font()->SetColor((state & gdSelected) && !fixed ? clHighlightText
                                                                    : clWindowText);
            canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, FGrid->Cells(col, row));
        }
        if (FGrid->OnDrawCell)
            PaintCall(FGrid, [&] { FGrid->OnDrawCell(FGrid, col, row, rect, state); });
        canvas->SetPainter(nullptr);
        painter->restore();
    }

private:
    TStringGrid* FGrid;
};

namespace {

QTableView* ViewOf(const TStringGrid* grid) {
    return static_cast<QTableView*>(grid->Widget());
}

// The left edge of a fixed column, from the grid's left edge.
int FixedColLeft(const TStringGrid* grid, int col) {
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += grid->ColWidths(c);
    return left;
}

// Paints one fixed cell into `area` (the cell with its grid lines) as the
// table paints the others: through the grid's delegate, lines right and
// below.
void PaintFixedCell(const TStringGrid* grid, QPainter* painter, const QRect& area, int col,
                    int row) {
    QTableView* view = ViewOf(grid);
    const int line = view->showGrid() ? 1 : 0;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.state = QStyle::State_Enabled;
    option.rect = area.adjusted(0, 0, -line, -line);
    view->itemDelegate()->paint(painter, option, view->model()->index(row, col));
    if (!line)
        return;
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    painter->save();
    painter->setPen(QPen(color, 1, view->gridStyle()));
    painter->drawLine(area.right(), area.top(), area.right(), area.bottom());
    painter->drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    painter->restore();
}

// The fixed rows (the table's top header) or the fixed columns (its left
// header): they stay in view while the other cells scroll below or beside
// them. A section is one column (or row) of the grid and shows its fixed
// cells.
class FixedCells : public QHeaderView {
public:
    FixedCells(Qt::Orientation orientation, TStringGrid* grid, QWidget* parent)
        : QHeaderView(orientation, parent), FGrid(grid) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (orientation() == Qt::Horizontal) {
            const int height = FGrid->DefaultRowHeight();
            for (int row = 0; row < FGrid->FixedRows(); ++row)
                PaintFixedCell(FGrid, painter,
                               QRect(rect.left(), row * height, rect.width(), height), section,
                               row);
        } else {
            for (int col = 0; col < FGrid->FixedCols(); ++col)
                PaintFixedCell(FGrid, painter,
                               QRect(FixedColLeft(FGrid, col), rect.top(), FGrid->ColWidths(col),
                                     rect.height()),
                               col, section);
        }
    }

private:
    TStringGrid* FGrid;
};

// The cells that are in a fixed row and a fixed column, over the corner
// where the two headers meet.
class FixedCorner : public QWidget {
public:
    FixedCorner(TStringGrid* grid, QWidget* parent) : QWidget(parent), FGrid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int height = FGrid->DefaultRowHeight();
        for (int row = 0; row < FGrid->FixedRows(); ++row)
            for (int col = 0; col < FGrid->FixedCols(); ++col)
                PaintFixedCell(
                    FGrid, &painter,
                    QRect(FixedColLeft(FGrid, col), row * height, FGrid->ColWidths(col), height),
                    col, row);
    }

private:
    TStringGrid* FGrid;
};

// The table, with the corner of fixed cells laid over its corner button.
class GridView : public QTableView {
public:
    QWidget* Corner = nullptr;

protected:
    void updateGeometries() override {
        QTableView::updateGeometries();
        if (!Corner)
            return;
        const bool shown = !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
        Corner->setVisible(shown);
        if (shown) {
            Corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                                horizontalHeader()->height());
            Corner->raise();
        }
    }
};

} // namespace

// One row of a grid as a string list.
class GridRowStrings : public TStrings {
public:
    GridRowStrings(TStringGrid* grid, int row) : FGrid(grid), FRow(row) {}
    int Count() const override { return FGrid->ColCount(); }
    std::string Strings(int index) const override { return FGrid->Cells(index, FRow); }
    void SetStrings(int index, const std::string& text) override {
        FGrid->SetCells(index, FRow, text);
    }
    TObject* Objects(int index) const override { return FGrid->Objects(index, FRow); }
    void SetObjects(int index, TObject* object) override { FGrid->SetObjects(index, FRow, object); }
    void Insert(int, const std::string&) override {
        throw EStringListError("A grid row cannot grow");
    }
    void Delete(int) override { throw EStringListError("A grid row cannot shrink"); }
    void Clear() override {
        for (int c = 0; c < FGrid->ColCount(); ++c) {
            FGrid->SetCells(c, FRow, {});
            FGrid->SetObjects(c, FRow, nullptr);
        }
    }

private:
    TStringGrid* FGrid;
    int FRow;
};

TStringGrid::TStringGrid(TComponent* AOwner)
    : TWinControl(AOwner, new GridView), FModel(std::make_unique<GridModel>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
    FPlainMouse = false;
    auto* view = static_cast<GridView*>(View());
    FCanvas->SetMeasureDevice(view->viewport());
    view->setHorizontalHeader(new FixedCells(Qt::Horizontal, this, view));
    view->setVerticalHeader(new FixedCells(Qt::Vertical, this, view));
    view->Corner = new FixedCorner(this, view);
    view->setModel(FModel.get());
    view->setItemDelegate(new GridDelegate(this, view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    // Tab leaves the grid (its cells are walked with the arrow keys).
    view->setTabKeyNavigation(false);
    Reshape();
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this](const QModelIndex& current) {
                         if (FSyncing || !current.isValid())
                             return;
                         SafeCall(this, [&] {
                             bool canSelect = true;
                             if (OnSelectCell)
                                 OnSelectCell(this, current.column(), current.row(), canSelect);
                             if (!canSelect) {
                                 ApplyCurrent();
                                 return;
                             }
                             FRow = current.row();
                             FCol = current.column();
                             Click();
                         });
                     });
    QObject::connect(view, &QTableView::doubleClicked, view,
                     [this] { Fire(this, OnDblClick, this); });
}

TStringGrid::~TStringGrid() {
    View()->setModel(nullptr);
}

QTableView* TStringGrid::View() const {
    return static_cast<QTableView*>(Widget());
}

void TStringGrid::Reshape() {
    FCells.resize(static_cast<std::size_t>(FRowCount));
    for (auto& row : FCells)
        row.resize(static_cast<std::size_t>(FColCount));
    FColWidths.resize(static_cast<std::size_t>(FColCount), FDefaultColWidth);
    if (FRowLists.size() > FCells.size())
        FRowLists.resize(FCells.size());
    FModel->Reset();
    QTableView* view = View();
    view->verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    view->verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < FColCount; ++c)
        view->setColumnWidth(c, FColWidths[static_cast<std::size_t>(c)]);
    ApplyFixed();
    FRow = std::clamp(FRow, std::min(FFixedRows, FRowCount - 1), std::max(0, FRowCount - 1));
    FCol = std::clamp(FCol, std::min(FFixedCols, FColCount - 1), std::max(0, FColCount - 1));
    ApplyCurrent();
}

void TStringGrid::ApplyFixed() {
    QTableView* view = View();
    // The fixed rows and columns are the headers' cells, not the table's;
    // those the table hides are always the first ones.
    for (int r = 0; r < FRowCount && (r < FFixedRows || view->isRowHidden(r)); ++r)
        view->setRowHidden(r, r < FFixedRows);
    for (int c = 0; c < FColCount && (c < FFixedCols || view->isColumnHidden(c)); ++c)
        view->setColumnHidden(c, c < FFixedCols);
    view->horizontalHeader()->setVisible(FFixedRows > 0);
    view->horizontalHeader()->setFixedHeight(FFixedRows * FDefaultRowHeight);
    view->verticalHeader()->setVisible(FFixedCols > 0);
    view->verticalHeader()->setFixedWidth(FixedColLeft(this, FFixedCols));
    UpdateFixed();
}

void TStringGrid::UpdateFixed() {
    auto* view = static_cast<GridView*>(View());
    view->horizontalHeader()->viewport()->update();
    view->verticalHeader()->viewport()->update();
    view->Corner->update();
}

void TStringGrid::ApplyCurrent() {
    FSyncing = true;
    View()->setCurrentIndex(FModel->index(FRow, FCol));
    FSyncing = false;
}

void TStringGrid::SetColCount(int count) {
    FColCount = std::max(1, count);
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    Reshape();
}

void TStringGrid::SetRowCount(int count) {
    FRowCount = std::max(1, count);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    Reshape();
}

void TStringGrid::SetFixedRows(int count) {
    if (count < 0 || count >= FRowCount)
        throw EInvalidOperation("Fixed row count must be less than row count");
    FFixedRows = count;
    Reshape();
}

void TStringGrid::SetFixedCols(int count) {
    if (count < 0 || count >= FColCount)
        throw EInvalidOperation("Fixed column count must be less than column count");
    FFixedCols = count;
    Reshape();
}

void TStringGrid::CheckCell(int col, int row) const {
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        throw EInvalidOperation("Grid index out of range (" + std::to_string(col) + ", " +
                                std::to_string(row) + ")");
}

TStringGrid::TCell* TStringGrid::CellAt(int col, int row) {
    CheckCell(col, row);
    return &FCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const TStringGrid::TCell* TStringGrid::CellAt(int col, int row) const {
    CheckCell(col, row);
    return &FCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

std::string TStringGrid::Cells(int col, int row) const {
    return CellAt(col, row)->Text;
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    CellAt(col, row)->Text = text;
    FModel->CellChanged(col, row);
    if (row < FFixedRows || col < FFixedCols)
        UpdateFixed();
}

TObject* TStringGrid::Objects(int col, int row) const {
    return CellAt(col, row)->Object;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
    CellAt(col, row)->Object = object;
}

TStrings* TStringGrid::Rows(int row) {
    CheckCell(0, row);
    if (FRowLists.size() < FCells.size())
        FRowLists.resize(FCells.size());
    auto& list = FRowLists[static_cast<std::size_t>(row)];
    if (!list)
        list = std::make_unique<GridRowStrings>(this, row);
    return list.get();
}

void TStringGrid::SetRow(int row) {
    CheckCell(FCol, row);
    FRow = row;
    ApplyCurrent();
}

void TStringGrid::SetCol(int col) {
    CheckCell(col, FRow);
    FCol = col;
    ApplyCurrent();
}

int TStringGrid::TopRow() const {
    return View()->rowAt(0) < 0 ? 0 : View()->rowAt(0);
}

void TStringGrid::SetDefaultRowHeight(int height) {
    FDefaultRowHeight = std::max(1, height);
    View()->verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    ApplyFixed();
}

void TStringGrid::SetDefaultColWidth(int width) {
    FDefaultColWidth = std::max(0, width);
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    for (int c = 0; c < FColCount; ++c)
        View()->setColumnWidth(c, FDefaultColWidth);
    ApplyFixed();
}

int TStringGrid::ColWidths(int col) const {
    CheckCell(col, 0);
    return FColWidths[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidths(int col, int width) {
    CheckCell(col, 0);
    FColWidths[static_cast<std::size_t>(col)] = width;
    View()->setColumnWidth(col, width);
    if (col < FFixedCols)
        ApplyFixed();
}

void TStringGrid::SetFixedColor(TColor color) {
    FFixedColor = color;
    Invalidate();
}

void TStringGrid::SetColor(TColor color) {
    TWinControl::SetColor(color);
    View()->viewport()->update();
}

void TStringGrid::SetOptions(TGridOptions options) {
    FOptions = options;
    View()->setSelectionBehavior((options & goRowSelect) ? QAbstractItemView::SelectRows
                                                         : QAbstractItemView::SelectItems);
    View()->setShowGrid(options & (goVertLine | goHorzLine));
    ApplyCurrent();
}

TRect TStringGrid::CellRect(int col, int row) const {
    CheckCell(col, row);
    const QTableView* view = View();
    const QWidget* viewport = view->viewport();
    const int x = col < FFixedCols ? view->verticalHeader()->x() + FixedColLeft(this, col)
                                   : viewport->x() + view->columnViewportPosition(col);
    const int width = col < FFixedCols ? ColWidths(col) : view->columnWidth(col);
    const int y = row < FFixedRows ? view->horizontalHeader()->y() + row * FDefaultRowHeight
                                   : viewport->y() + view->rowViewportPosition(row);
    const int height = row < FFixedRows ? FDefaultRowHeight : view->rowHeight(row);
    const int line = view->showGrid() ? 1 : 0;
    return Rect(x, y, x + width - line, y + height - line);
}

} // namespace vcl
