// Building, saving and loading a report over 1,000 product containers of
// 9,504 hours each (the longest period), beside a plain loop that reads the
// same series from the store and sums them: the ratio of the two is the
// report's own cost.

#include "buildreport.h"
#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "host/libinit.h"
#include "host/settings.h"
#include "usage/productsummaryreport.h"
#include "usage/runkds.h"
#include "vcl/streams.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContainers = 1000;
// 396 days of 24 hours, so each stored series covers the 396-day period that the benchmarks pass
// to BuildReport.
constexpr int kHours = 9504;

std::string ContainerName(int i) {
    return "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Unit" + std::to_string(i) +
           ".O=Acme";
}

// Fills a temporary usage store and makes one summary per container for the benchmarks to share.
// The summaries are owned by the vector, while list holds bare pointers to them, so both have to
// live as long as a report is being built from the list.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<kls::TKDS> kds;
    std::vector<std::unique_ptr<kls::TBriefSummary>> summaries;
    vcl::TList list;

    Fixture() {
        const std::string path = dir.filePath(QStringLiteral("usage.db")).toStdString();
        auto store = usagestore::UsageStore::Open(path, usagestore::UsageStore::Mode::Create);
        std::vector<usagestore::UsageRow> rows;
        for (int i = 0; i < kContainers; ++i) {
            usagestore::UsageRow r;
            r.fullName = ContainerName(i);
            r.tree = "CORP";
            r.context = "OU=Unit" + std::to_string(i) + ".O=Acme";
            r.publisher = "ACME";
            r.product = "Widget";
            r.version = "2";
            r.time = 86400;
            for (int h = 0; h < kHours; ++h) {
                // The use cycles through 0 to 49, shifted by container: for i = 3 and h = 10 it is
                // 73 % 50 = 23. The installed count is 40 except at hours 999, 1999 and so on up
                // to 8999, which gives nine entries of -1 per series.
                r.inUseSeries.push_back((h * 7 + i) % 50);
                r.installedSeries.push_back(h % 1000 == 999 ? -1 : 40);
            }
            rows.push_back(std::move(r));
        }
        store->PutAll(rows);
        // The handle that wrote the rows is let go before the same file is opened as the shared
        // store.
        store.reset();
        usagestore::OpenSharedStore(path);
        // The query procedures, the tree name and the run's TKDS are all set before the first
        // summary below is constructed.
        kls::UsageProfileProc = UsageStoreProfileQuery;
        kls::UsageSummaryProc = UsageStoreSummaryQuery;
        kls::SetLaunchTreeName("CORP");
        kds = std::make_unique<kls::TKDS>("CORP");
        kls::SetRunKDS(kds.get());
        for (int i = 0; i < kContainers; ++i) {
            summaries.push_back(std::make_unique<kls::TBriefSummary>("CORP", ContainerName(i)));
            list.Add(summaries.back().get());
        }
    }
};

Fixture* gFixture = nullptr;

void BM_BuildReport(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::BuildReport(gFixture->list, 396));
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveAndLoadReport(benchmark::State& state) {
    // Built once outside the loop, so only saving and loading are timed.
    const auto report = bench::BuildReport(gFixture->list, 396);
    for (auto _ : state) {
        vcl::TMemoryStream stream;
        report->SaveToStream(stream);
        // Writing leaves the position at the end of the stream, and loading has to start from the
        // first byte.
        stream.SetPosition(0);
        benchmark::DoNotOptimize(kls::TProductSummaryReport::CreateFromStream(396, 0, stream));
    }
}
BENCHMARK(BM_SaveAndLoadReport)->Unit(benchmark::kMillisecond);

// The floor: the same series read from the store and summed.
void BM_ReadAndSumSeries(benchmark::State& state) {
    std::vector<std::int32_t> inUse(kHours), installed(kHours);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < kContainers; ++i) {
            const std::string name = ContainerName(i);
            std::int32_t count = 0;
            // The first call asks only for the number of hours. The second fills both buffers,
            // whose size it takes in bytes: 9504 * 4 = 38016. The buffers hold kHours entries, so
            // a longer stored series would need larger ones.
            UsageStoreSummaryQuery(name.c_str(), nullptr, &count, nullptr, nullptr, 0, nullptr,
                                   nullptr);
            UsageStoreSummaryQuery(name.c_str(), nullptr, nullptr, inUse.data(), installed.data(),
                                   count * 4, nullptr, nullptr);
            for (int h = 0; h < count; ++h)
                sum += inUse[h] + installed[h];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAndSumSeries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    gFixture = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    // The fixture is destroyed only when main returns, so the run lets go of its TKDS and the
    // store is closed before the object and the temporary directory go away.
    kls::SetRunKDS(nullptr);
    usagestore::CloseSharedStore();
    return 0;
}
