#pragma once
// The audit table: one bold row per product with the sums over its
// containers, and below it one indented row per product container with its
// licences in use, installed, the percentage and the time of the figures.
// It lives inside the main window's audit panel.

#include "host/kit/DFMInDLL.h"
#include "vcl/forms/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {
class TBitmap;
class TList;
class TPrintDialog;
class TStringGrid;
} // namespace vcl

namespace kls {

class TBriefSummary;
class TMIRLLabel;

class TFormAudit : public TFormChild {
    VCL_CLASS(TFormAudit, TFormChild)
public:
    TFormAudit(vcl::TComponent* AOwner, vcl::TWinControl* Host);
    ~TFormAudit() override;

    void Create() override;

    // Rebuilds the whole table from the run's product list.
    void FillProductGrid();
    // Asks for a printer and prints the table as text lines.
    void PrintAudit();
    // A group row's first cell is non-empty and does not begin with a blank.
    bool IsGroupRow(int Row) const;
    void FillGroupRow(int GroupRow);
    void FillProductRow(int Row);
    // The summaries a row stands for: a group's members, or the row's own.
    // The list is the caller's; the summaries stay the product list's.
    std::unique_ptr<vcl::TList> SelectedSummaries(int Row) const;

    // Published handlers.
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void ButtonCreateReportClick(vcl::TObject* Sender);
    void ButtonExitKLSAuditClick(vcl::TObject* Sender);
    void StringGridProductsDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect,
                                    vcl::TGridDrawState State);

    vcl::TStringGrid* StringGridProducts() const { return FGrid; }
    const vcl::TBitmap* ProductBitmap() const { return FProductBitmap.get(); }
    const vcl::TBitmap* OrgUnitBitmap() const { return FOrgUnitBitmap.get(); }

private:
    TBriefSummary* SummaryOfRow(int Row) const;
    void DrawCell(int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);

    vcl::TStringGrid* FGrid = nullptr;         // owned by the form
    vcl::TPrintDialog* FPrintDialog = nullptr; // owned by the form
    TMIRLLabel* FLabelExplanation = nullptr;   // owned by the form
    std::unique_ptr<vcl::TBitmap> FProductBitmap;
    std::unique_ptr<vcl::TBitmap> FOrgUnitBitmap;
};

// The run's audit table while the main window holds one; cleared when it is freed.
extern TFormAudit* FormAudit;

// The display name of a product container: its short name.
std::string ProductDisplayName(const TBriefSummary& Summary);
// In use over installed as "12.5 %"; 0 when installed is 0 or less.
std::string PercentText(std::int64_t InUse, std::int64_t Installed);

} // namespace kls
