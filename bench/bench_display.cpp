// The work the user waits for in front of a display, each beside its floor,
// on the 10,000-container demo tree. Run under a display server
// (bench/run-on-display) to measure painting; offscreen it measures the rest.
//
//   Report396_*        a report on one container over 396 days: behind the
//                      status window, built with no window, and the floor of
//                      as many empty synchronised calls as the build reports
//   LargestProduct_*   a report on the product with the most containers:
//                      its summary into the report window's memo and into a
//                      plain list, and a period change in the shown window
//   Walk10000_*        the licence search over the whole tree with its
//                      dialog shown, and the same walk with no dialog
//   AuditTable_Fill    the audit table filled from that search's products

#include "buildreport.h"
#include "demofixture.h"
#include "discovery/founddata.h"
#include "discovery/productlist.h"
#include "host/kit/DFMInDLL.h"
#include "host/texts.h"
#include "tools/mkdemo/demotree.h"
#include "ui/uiaudit.h"
#include "ui/uilicensesearch.h"
#include "ui/uireport.h"
#include "ui/uistatus.h"
#include "usage/briefsummary.h"
#include "usage/productsummaryreport.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/grids.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"
#include "vcl/thread.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QApplication>
#include <QEventLoop>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::BuildReport;
using bench::TheDemo;

// The licence search of the whole tree with no window: its usable finds go
// into the list the way the search dialog puts them, the rest are freed.
void WalkWholeTree(kls::TProductList& list) {
    TheDemo().WalkAll([&list](kls::TFoundData* found) {
        if (found->ObjectName().empty() || found->Summary == nullptr)
            return; // a container entered
        if (found->Summary->ErrorCode == 0)
            list.AddObject(found->FullName, found->Summary);
        else
            delete found->Summary;
    });
}

// What the benchmarks share: the products of one search of the whole tree
// and the largest product among them. Made once and kept to the end of the
// process.
struct Products {
    kls::TProductList list;
    vcl::TList largest; // the summaries of the product with the most containers
};

Products& TheProducts() {
    static Products* products = [] {
        auto* p = new Products;
        WalkWholeTree(p->list);
        std::map<std::string, std::vector<kls::TBriefSummary*>> byProduct;
        for (int i = 0; i < p->list.Count(); ++i) {
            auto* summary = static_cast<kls::TBriefSummary*>(p->list.Objects(i));
            byProduct[kls::ProductDisplayName(*summary)].push_back(summary);
        }
        const auto largest =
            std::max_element(byProduct.begin(), byProduct.end(), [](const auto& a, const auto& b) {
                return a.second.size() < b.second.size();
            });
        for (kls::TBriefSummary* summary : largest->second)
            p->largest.Add(summary);
        return p;
    }();
    return *products;
}

// ---- a report on one container over 396 days ----

// The progress reports of a build over OneContainer(), counted by the set-up.
int gReports396 = 0;

// The container with the longest history: a report over 396 days has a
// progress report for each of its hours.
vcl::TList& OneContainer() {
    static std::unique_ptr<kls::TBriefSummary> summary;
    static vcl::TList list;
    if (!summary) {
        const mkdemo::DemoDirectory& model = TheDemo().files.model;
        const mkdemo::DemoProduct* longest = nullptr;
        for (const mkdemo::DemoProduct& product : model.products)
            if (product.usage.fetchable && (!longest || product.usage.days > longest->usage.days))
                longest = &product;
        summary = std::make_unique<kls::TBriefSummary>(
            model.treeName, mkdemo::ClientName(model.entries[std::size_t(longest->entry)].dn));
        list.Add(summary.get());
    }
    return list;
}

std::unique_ptr<kls::TProductSummaryReport> BuildBehindStatusWindow() {
    std::unique_ptr<kls::TProductSummaryReport> report;
    std::exception_ptr failure;
    kls::RunStatusWindow(396, 0, OneContainer(), report, failure);
    if (failure)
        std::rethrow_exception(failure);
    return report;
}

void Report396_StatusWindow(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildBehindStatusWindow());
}

void Report396_NoWindow(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildReport(OneContainer(), 396, &gReports396));
    state.counters["reports"] = gReports396;
}

// The floor: a thread that only makes as many synchronised calls.
class EmptyCalls : public vcl::TThread {
public:
    EmptyCalls(int calls, QEventLoop& loop) : TThread(false), FCalls(calls), FLoop(loop) {
        FreeOnTerminate = true;
    }

protected:
    void Execute() override {
        for (int i = 0; i < FCalls; ++i)
            Synchronize([] {});
        Synchronize([this] { FLoop.quit(); });
    }

private:
    int FCalls;
    QEventLoop& FLoop;
};

void Report396_SyncFloor(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop loop;
        new EmptyCalls(gReports396, loop);
        loop.exec();
    }
    state.counters["calls"] = gReports396;
}

// ---- the summary of the largest product ----

struct ReportWindow {
    std::unique_ptr<kls::TFormAuditReport> form = kls::CreateForm<kls::TFormAuditReport>();
    ReportWindow() {
        form->Report = BuildReport(TheProducts().largest, 31);
        form->ResetDateRange();
    }
};

void LargestProduct_SummaryIntoMemo(benchmark::State& state) {
    ReportWindow window;
    auto* memo = vcl::RequireComponent<vcl::TMemo>(window.form.get(), "MemoSummary");
    for (auto _ : state)
        window.form->BuildSummary();
    state.counters["containers"] = TheProducts().largest.Count();
    state.counters["lines"] = memo->Lines()->Count();
}

void LargestProduct_SummaryIntoList(benchmark::State& state) {
    ReportWindow window;
    vcl::TStringList lines;
    for (auto _ : state)
        window.form->Report->BuildSummaryLines(lines);
    state.counters["lines"] = lines.Count();
}

// From the changed date to the chart and summary painted.
void LargestProduct_PeriodChange(benchmark::State& state) {
    ReportWindow window;
    window.form->Show();
    QApplication::processEvents();
    auto* from = vcl::RequireComponent<vcl::TDateTimePicker>(window.form.get(),
                                                             "DateTimePickerFrom");
    const double start = from->DateTime();
    int change = 0;
    for (auto _ : state) {
        from->SetDate(start - (++change % 2) * 30);
        window.form->DateTimePickerChange(from);
        window.form->Widget()->repaint();
    }
    window.form->Hide();
}

// ---- the licence search over the whole tree ----

// Times `search` filling a fresh product list; freeing its summaries is not
// timed.
template <class Search> void TimeSearch(benchmark::State& state, Search search) {
    int found = 0;
    for (auto _ : state) {
        kls::TProductList list;
        search(list);
        found = list.Count();
        state.PauseTiming();
        list.Clear();
        list.ReleaseDroppedSummaries();
        state.ResumeTiming();
    }
    state.counters["products"] = found;
}

void Walk10000_Dialog(benchmark::State& state) {
    TimeSearch(state, [](kls::TProductList& list) {
        kls::SearchLicenses(&list, TheDemo().Criteria("[Root]"));
    });
}

void Walk10000_NoDialog(benchmark::State& state) {
    TimeSearch(state, WalkWholeTree);
}

// ---- the audit table ----

void AuditTable_Fill(benchmark::State& state) {
    vcl::TForm host(nullptr);
    host.SetBounds(0, 0, 900, 600);
    auto* panel = new vcl::TPanel(&host); // owned by the host form
    panel->SetParent(&host);
    panel->SetAlign(vcl::TAlign::alClient);
    kls::SetRunProductList(&TheProducts().list);
    auto* audit = kls::CreateOwnedForm<kls::TFormAudit>(host, panel);
    host.Show();
    for (auto _ : state) {
        audit->FillProductGrid();
        QApplication::processEvents();
    }
    state.counters["rows"] = audit->StringGridProducts()->RowCount() - 1;
    host.Hide();
    kls::SetRunProductList(nullptr);
}

} // namespace

BENCHMARK(Report396_StatusWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Report396_NoWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Report396_SyncFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LargestProduct_SummaryIntoMemo)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestProduct_SummaryIntoList)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestProduct_PeriodChange)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk10000_Dialog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Walk10000_NoDialog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AuditTable_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const win::HMODULE module = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
    if (module < 32)
        throw std::runtime_error("cannot load the host resource module " KLS_HOST_RESOURCE_FILE);
    kls::SetTextModule(module);
    // A directory error would wait for an answer; the walk goes on.
    vcl::SetMessageBoxAnswerer([](const vcl::TMessageBoxRequest&) { return win::IDYES; });
    {
        // No benchmark pays for what the first of a run would: the demo
        // files, the first reads of the usage store, the first window's
        // fonts and styles.
        TheProducts();
        BuildReport(OneContainer(), 396, &gReports396);
        auto first = kls::CreateForm<kls::TFormUIStatus>();
        first->Show();
        QApplication::processEvents();
        first->Hide();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
