/*
 * Fills, draws and prints a grid of product usage in which a group row stands above the container
 * rows it sums. FillProductGrid goes through the run's product list, opens a group whenever the
 * display name changes, and attaches each summary to its row as a cell object. The other methods
 * read the grid back instead of keeping a model of their own: SummaryOfRow fetches the summary,
 * and IsGroupRow tells the row kinds apart by their first character. The order of the list
 * therefore decides the grouping: names in the order A, B, A give three groups.
 */
#include "ui/uiaudit.h"

#include "dirlib/kds.h"
#include "dirlib/mbstring.h"
#include "host/kit/MiLabel.h"
#include "host/kit/PrnStuff.h"
#include "host/textids.h"
#include "host/texts.h"
#include "ui/busycursor.h"
#include "ui/runobjects.h"
#include "ui/uimain.h"
#include "ui/uiwizard.h"
#include "usage/briefsummary.h"
#include "vcl/datetime.h"
#include "vcl/format.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/graphics.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/printers.h"
#include "vcl/list.h"
#include "vcl/stringlist.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kls {

TFormAudit* FormAudit = nullptr;

namespace {

// PrintAudit passes columns 0 to 4 to its line format by plain number, so a moved or added column
// has to be changed there too.
constexpr int colName = 0, colInUse = 1, colInstalled = 2, colPercent = 3, colFetched = 4;
constexpr int kColumns = 5;
// This leading blank makes IsGroupRow answer false for a container row; without it the row would
// end its group's sum early.
const std::string kIndent = "   ";
constexpr vcl::TColor kTransparent = vcl::clPurple;

void PublishHandlers() {
    static const bool done = [] {
        vcl::PublishHandler("FormCreate", &TFormAudit::FormCreate);
        vcl::PublishHandler("FormShow", &TFormAudit::FormShow);
        vcl::PublishHandler("ButtonCreateReportClick", &TFormAudit::ButtonCreateReportClick);
        vcl::PublishHandler("ButtonExitKLSAuditClick", &TFormAudit::ButtonExitKLSAuditClick);
        vcl::PublishHandler("StringGridProductsDrawCell", &TFormAudit::StringGridProductsDrawCell);
        return true;
    }();
    (void)done;
}

// A cell's text as a count: 0 when it is empty or no number. A group's sums
// may pass 32 bits.
std::int64_t CellCount(const std::string& text) {
    return vcl::StrToInt64Def(text, 0);
}

} // namespace

std::string ProductDisplayName(const TBriefSummary& Summary) {
    return ShortObjectName(ContainerNameOf(Summary));
}

std::string PercentText(std::int64_t InUse, std::int64_t Installed) {
    // The test avoids a division by zero. 3 in use of 24 installed gives 100.0 * 3 / 24, shown as
    // "12.5 %"; 30 of 24 gives "125.0 %", as nothing caps the value.
    const double percent = Installed > 0 ? 100.0 * double(InUse) / double(Installed) : 0.0;
    return vcl::Format("%.1f %%", {percent});
}

TFormAudit::TFormAudit(vcl::TComponent* AOwner, vcl::TWinControl* Host)
    : TFormChild(AOwner, Host), FProductBitmap(std::make_unique<vcl::TBitmap>()),
      FOrgUnitBitmap(std::make_unique<vcl::TBitmap>()) {}

TFormAudit::~TFormAudit() {
    BeforeDestruction();
    // Cleared only when it points to this form, so that freeing an older form leaves a newer one
    // in place.
    if (FormAudit == this)
        FormAudit = nullptr;
}

void TFormAudit::Create() {
    PublishHandlers();
    TFormChild::Create();
}

void TFormAudit::FormCreate(vcl::TObject*) {
    FGrid = vcl::RequireComponent<vcl::TStringGrid>(this, "StringGridProducts");
    FPrintDialog = vcl::RequireComponent<vcl::TPrintDialog>(this, "PrintDialog");
    FLabelExplanation = vcl::RequireComponent<TMIRLLabel>(this, "LabelExplanation");
    // The heading texts need consecutive numbers from txAuditProductHeading on, in column order.
    for (int col = 0; col < kColumns; ++col)
        FGrid->SetCells(col, 0, LoadText(static_cast<std::uint16_t>(txAuditProductHeading + col)));
    SetAlign(vcl::TAlign::alClient);
    FLabelExplanation->SetText(LoadText(txAuditExplanation));
    // A bitmap the module lacks stays empty and is simply not drawn.
    FProductBitmap->LoadFromResource(TextModule, "PRODUCTCONTAINER");
    FOrgUnitBitmap->LoadFromResource(TextModule, "BMP_ORG_UNIT");
}

void TFormAudit::FormShow(vcl::TObject*) {
    FGrid->Canvas()->Font()->Assign(*FGrid->Font());
    FillProductGrid();
}

TBriefSummary* TFormAudit::SummaryOfRow(int Row) const {
    // The cast gives null for a cell without an object as well as for one of another type, so
    // callers test the result.
    return dynamic_cast<TBriefSummary*>(FGrid->Objects(colName, Row));
}

bool TFormAudit::IsGroupRow(int Row) const {
    const std::string first = FGrid->Cells(colName, Row);
    // The heading row can pass this test too, which is why DrawCell, PrintAudit and
    // SelectedSummaries rule out row 0 themselves.
    return !first.empty() && first[0] != ' ';
}

void TFormAudit::FillProductGrid() {
    // Back to the heading and one body row. That row outlives the shrinking with its old cells, so
    // it is cleared separately.
    FGrid->SetRowCount(2);
    FGrid->Rows(1)->Clear();
    TProductList* products = RunProductList();
    if (products == nullptr || !products->HasProducts()) {
        FGrid->SetCells(colName, 1, LoadText(txNothingFound));
        return;
    }
    // The first entry always opens a group, even one of an empty name.
    std::optional<std::string> currentName;
    int groupRow = -1;
    int nextRow = 1;
    for (int i = 0; i < products->Count(); ++i) {
        auto* summary = dynamic_cast<TBriefSummary*>(products->Objects(i));
        if (summary == nullptr)
            continue;
        const std::string name = ProductDisplayName(*summary);
        if (name != currentName) {
            // The finished group is summed before the grid grows. The new row is still blank at
            // that point and would not stop the loop in FillGroupRow, which here ends at the row
            // count. For names A, A, B the group rows are 1 and 4 and the containers are in rows
            // 2, 3 and 5. The first group adds no row for itself, as it takes the body row that is
            // already there.
            if (groupRow >= 0) {
                FillGroupRow(groupRow);
                FGrid->SetRowCount(FGrid->RowCount() + 1);
            }
            groupRow = nextRow++;
            currentName = name;
        }
        FGrid->SetRowCount(FGrid->RowCount() + 1);
        // The object must be set first: FillProductRow reads the summary back from the row and
        // writes nothing without it.
        FGrid->SetObjects(colName, nextRow, summary);
        FillProductRow(nextRow++);
    }
    // The last group has no successor to close it. If no entry was a TBriefSummary, no group was
    // opened and row 1 stays blank.
    if (groupRow >= 0)
        FillGroupRow(groupRow);
}

void TFormAudit::FillProductRow(int Row) {
    const TBriefSummary* summary = SummaryOfRow(Row);
    if (summary == nullptr)
        return;
    const std::string containerName = ContainerNameOf(*summary);
    // The group row already carries the short name, so this row shows the parent of the container.
    // DrawCell removes the types only on the screen; the cell itself, and so the printed line,
    // keeps the text as set here.
    FGrid->SetCells(colName, Row,
                    kIndent + TKDS::ParentName(RunKDS().CanonicalizeName(containerName)));
    FGrid->SetCells(colInUse, Row, vcl::IntToStr(summary->InUse));
    FGrid->SetCells(colInstalled, Row, InstalledText(summary->Installed));
    // -1 means unlimited, for which there is no percentage, so the cell is blank; 0 installed
    // still shows "0.0 %".
    FGrid->SetCells(colPercent, Row,
                    summary->Installed == -1 ? std::string()
                                             : PercentText(summary->InUse, summary->Installed));
    FGrid->SetCells(colFetched, Row, FormatDateTimeLocal(summary->FetchTime()));
}

void TFormAudit::FillGroupRow(int GroupRow) {
    FGrid->Rows(GroupRow)->Clear();
    // The sums may pass 32 bits.
    std::int64_t inUse = 0, installed = 0;
    bool unlimited = false;
    vcl::TDateTime latest = 0;
    bool first = true;
    for (int row = GroupRow + 1; row < FGrid->RowCount() && !IsGroupRow(row); ++row) {
        const TBriefSummary* summary = SummaryOfRow(row);
        if (summary == nullptr)
            continue;
        if (first) {
            FGrid->SetCells(colName, GroupRow, ProductDisplayName(*summary));
            first = false;
        }
        inUse += summary->InUse;
        // One unlimited container makes the whole group unlimited. With 50, -1 and 20 installed
        // and 10, 5 and 7 in use, the use adds up to 22, while the installed sum stops at 50 and
        // is replaced by the unlimited text below.
        if (!unlimited) {
            if (summary->Installed == -1)
                unlimited = true;
            else
                installed += summary->Installed;
        }
        latest = std::max(latest, summary->FetchTime());
    }
    // Without any fetch time the value is still 0, and the cell stays blank instead of showing the
    // zero date.
    if (latest > 0)
        FGrid->SetCells(colFetched, GroupRow, FormatDateTimeLocal(latest));
    if (!first) {
        FGrid->SetCells(colInUse, GroupRow, vcl::IntToStr(inUse));
        FGrid->SetCells(colInstalled, GroupRow, vcl::IntToStr(installed));
    }
    if (unlimited) {
        FGrid->SetCells(colInstalled, GroupRow, LoadText(txUnlimited));
        FGrid->SetCells(colPercent, GroupRow, std::string());
    } else {
        FGrid->SetCells(colPercent, GroupRow, PercentText(inUse, installed));
    }
}

std::unique_ptr<vcl::TList> TFormAudit::SelectedSummaries(int Row) const {
    auto list = std::make_unique<vcl::TList>();
    // The heading and rows outside the grid give an empty list, not null, so the caller can ask
    // for its count at once.
    if (Row < 1 || Row >= FGrid->RowCount())
        return list;
    if (IsGroupRow(Row)) {
        for (int row = Row + 1; row < FGrid->RowCount() && !IsGroupRow(row); ++row) {
            if (TBriefSummary* summary = SummaryOfRow(row))
                list->Add(summary);
        }
    } else if (TBriefSummary* summary = SummaryOfRow(Row)) {
        list->Add(summary);
    }
    return list;
}

void TFormAudit::ButtonCreateReportClick(vcl::TObject*) {
    std::unique_ptr<vcl::TList> summaries = SelectedSummaries(FGrid->Row());
    // The list is freed when this handler returns, so the wizard can use it only during the call.
    // A group with a single container passes false, just like a container row.
    if (FormAuWizard != nullptr)
        FormAuWizard->StartWizard(summaries.get(), summaries->Count() > 1);
}

void TFormAudit::ButtonExitKLSAuditClick(vcl::TObject*) {
    if (FormKLSAuditMain != nullptr)
        FormKLSAuditMain->Close();
}

void TFormAudit::PrintAudit() {
    if (!FPrintDialog->Execute())
        return;
    TBusyCursor busy;
    vcl::Printer()->SetTitle(LoadText(txAuditTitle));
    vcl::TStringList lines;
    lines.Add(LoadText(txAuditTitle));
    lines.Add(vcl::Format("(%s)", {FormatDateTimeLocal(vcl::Now())}));
    lines.Add("");
    lines.Add("");
    const std::string lineFormat = LoadText(txAuditLine);
    // Row 0 goes through the same format as the others, which keeps the headings over their
    // columns.
    for (int row = 0; row < FGrid->RowCount(); ++row) {
        if (row > 0 && IsGroupRow(row))
            lines.Add("");
        lines.Add(vcl::Format(lineFormat,
                              {FGrid->Cells(0, row), FGrid->Cells(1, row), FGrid->Cells(2, row),
                               FGrid->Cells(3, row), FGrid->Cells(4, row)}));
    }
    // The grid's font at a fixed pitch, in which the padded cells line up.
    vcl::TFont font;
    font.Assign(*FGrid->Font());
    font.SetName(vcl::FixedPitchFontName());
    PrintStrings(font, lines);
}

void TFormAudit::StringGridProductsDrawCell(vcl::TObject*, int ACol, int ARow, vcl::TRect Rect,
                                            vcl::TGridDrawState State) {
    // A cell that cannot be drawn stays as far as it got; the grid goes on.
    try {
        DrawCell(ACol, ARow, Rect, State);
    } catch (...) {
    }
}

void TFormAudit::DrawCell(int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State) {
    vcl::TCanvas* canvas = FGrid->Canvas();
    // All cells share this canvas, so font, style and colours are set anew each time; otherwise
    // the bold or red of one cell would carry over to the next.
    canvas->Font()->Assign(*FGrid->Font());
    const bool selected = (State & vcl::gdSelected) != 0;
    const bool group = ARow > 0 && IsGroupRow(ARow);
    if (ARow == 0)
        canvas->Brush()->Color = FGrid->FixedColor();
    else
        canvas->Brush()->Color = selected ? vcl::clHighlight : FGrid->Color();
    canvas->Font()->SetStyle(group ? vcl::TFontStyles(vcl::fsBold) : vcl::TFontStyles(0));

    vcl::TColor textColor = vcl::clBlack;
    if (ARow > 0) {
        const std::string installed = FGrid->Cells(colInstalled, ARow);
        // The unlimited text has to be ruled out first, because CellCount turns a text that is no
        // number into 0 and any use would then exceed it. The counts come from the row, not from
        // the cell being drawn, so the whole row turns red: 30 in use of 24 does, 24 of 24 does
        // not. Red also wins over the selection's text colour.
        const bool over = installed != LoadText(txUnlimited) &&
                          CellCount(FGrid->Cells(colInUse, ARow)) > CellCount(installed);
        if (over)
            textColor = vcl::clRed;
        else if (selected)
            textColor = vcl::clHighlightText;
    }
    canvas->Font()->SetColor(textColor);

    // A bitmap `left` pixels into the cell, purple transparent; an empty one is not drawn.
    auto drawBitmap = [&](const vcl::TBitmap& bitmap, int left) {
        if (bitmap.Empty())
            return;
        const int x = Rect.Left + left, y = Rect.Top + 2;
        canvas->BrushCopy(vcl::Rect(x, y, x + bitmap.Width(), y + bitmap.Height()), &bitmap,
                          vcl::Rect(0, 0, bitmap.Width(), bitmap.Height()), kTransparent);
    };
    const std::string text = FGrid->Cells(ACol, ARow);
    if (ARow == 0 || ACol != colName) {
        canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, text);
    } else if (group) {
        // The text comes before the bitmap because TextRect fills the cell's background and would
        // wipe the picture out. The offset is the bitmap's left edge of 2, its width and a gap of
        // 2: a width of 16 puts the text at 20. Container rows do the same from 12.
        canvas->TextRect(Rect, Rect.Left + FProductBitmap->Width() + 4, Rect.Top + 2, text);
        TProductList* products = RunProductList();
        // The row with txNothingFound can pass as a group row, and it should show no product
        // bitmap.
        if (products != nullptr && products->HasProducts())
            drawBitmap(*FProductBitmap, 2);
    } else {
        canvas->TextRect(Rect, Rect.Left + FOrgUnitBitmap->Width() + 14, Rect.Top + 2,
                         RunKDS().RemoveTypes(text));
        drawBitmap(*FOrgUnitBitmap, 12);
    }
}

} // namespace kls
