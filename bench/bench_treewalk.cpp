// A subtree walk and a catalog scan of the 10,000-container demo tree, and
// beside them the raw cost of the same listing through the directory client
// and of fetching the same brief summaries.

#include "demofixture.h"
#include "dirlib/kds.h"
#include "discovery/founddata.h"
#include "discovery/productlist.h"
#include "discovery/scancatalog.h"
#include "usage/briefsummary.h"
#include "usage/runkds.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>

namespace {

using bench::TheDemo;

// Counts the matches of the walk and frees their summaries.
void WalkTree(benchmark::State& state) {
    // Fetched ahead of the loop, so that whatever the first call has to set up stays out of the
    // timing.
    bench::DemoTree& demo = TheDemo();
    for (auto _ : state) {
        int matches = 0;
        demo.WalkAll([&matches](kls::TFoundData* found) {
            // A find with an empty object name reports a container being entered and is not a
            // match. For the others this callback has to free the summary, and deleting a null one
            // does nothing.
            if (!found->ObjectName().empty()) {
                ++matches;
                delete found->Summary;
            }
        });
        state.counters["matches"] = matches;
    }
}

void ScanMasterCatalog(benchmark::State& state) {
    bench::DemoTree& demo = TheDemo();
    for (auto _ : state) {
        int matches = 0;
        QEventLoop loop; // carries the scan's synchronised calls
        kls::TProductList list;
        // AddFoundProduct is passed without a list, so the run's product list is set before the
        // scan starts and reset before the local list goes out of scope.
        kls::SetRunProductList(&list);
        // The pointer is not kept. The loop below runs until the scan's closing callback quits it.
        new kls::TThreadScanCatalog(
            demo.Criteria(""), [](const std::string&) {}, kls::AddFoundProduct,
            [&matches](kls::TFoundData* found) {
                ++matches;
                // Only summaries that carry an error are freed here, unlike in WalkTree, where
                // every match's summary is.
                if (found->Summary != nullptr && found->Summary->ErrorCode != 0) {
                    delete found->Summary;
                }
            },
            [&loop] { loop.quit(); }, [] { return false; }, demo.masterCatalog);
        loop.exec();
        kls::SetRunProductList(nullptr);
        state.counters["matches"] = matches;
    }
}

// The listing alone: every container and the objects of both product
// classes, depth first, with typed names relative to the top.
int ListBelow(std::int32_t context, ZXBuf* buffer, const std::string& container) {
    // Counts the products directly in this container, then adds those of each child container by
    // recursion. All levels share one context and one reply buffer.
    int products = 0;
    for (const char* productClass : {"KLSProduct", "KLS:Product Container"}) {
        // The same value starts a listing and marks its end, so the test has to come after the
        // first call.
        std::int32_t iteration = ZX_NO_MORE_ITERATIONS;
        do {
            ZXDSListByClassAndName(context, container.c_str(), productClass, nullptr, &iteration,
                                   buffer);
            std::uint32_t count = 0;
            ZXDSGetObjectCount(context, buffer, &count);
            products += int(count);
        } while (iteration != ZX_NO_MORE_ITERATIONS);
    }
    // The names are copied out before any recursion, because a nested call overwrites the shared
    // buffer.
    std::vector<std::string> children;
    std::int32_t iteration = ZX_NO_MORE_ITERATIONS;
    do {
        if (ZXDSListContainers(context, container == "[Root]" ? "[Root]" : container.c_str(),
                               &iteration, buffer) != 0) {
            // Ends the listing of this container only; children gathered from earlier replies are
            // still walked.
            break;
        }
        std::uint32_t count = 0;
        ZXDSGetObjectCount(context, buffer, &count);
        for (std::uint32_t i = 0; i < count; ++i) {
            char name[ZX_MAX_DN_BYTES + 1];
            ZXObjectInfo info{};
            // No index is passed: each call takes the next object from the reply, so the loop
            // makes exactly count calls.
            ZXDSGetObjectName(context, buffer, name, nullptr, &info);
            // Container aliases are not descended into, so the walk does not follow them to
            // another place in the tree.
            if ((info.objectFlags & ZX_OBJ_CONTAINER_ALIAS) == 0) {
                // Builds the child's full name from the leaf upwards: OU=Sales below O=Acme
                // becomes OU=Sales.O=Acme, while a child of [Root] keeps its name alone.
                children.push_back(container == "[Root]" ? name : name + ("." + container));
            }
        }
    } while (iteration != ZX_NO_MORE_ITERATIONS);
    for (const std::string& child : children) {
        products += ListBelow(context, buffer, child);
    }
    return products;
}

void ListTreeRaw(benchmark::State& state) {
    bench::DemoTree& demo = TheDemo();
    const std::int32_t context = ZXDSCreateContext();
    // Set before the first listing, so that every call on this context is for the demo tree.
    ZXDSSetContext(context, ZX_CTX_TREE_NAME, demo.files.model.treeName.c_str());
    ZXBuf* buffer = nullptr;
    ZXDSAllocBuf(ZX_DEFAULT_BUF_SIZE, &buffer);
    for (auto _ : state) {
        state.counters["products"] = ListBelow(context, buffer, "[Root]");
    }
    ZXDSFreeBuf(buffer);
    ZXDSFreeContext(context);
}

void FetchSummariesRaw(benchmark::State& state) {
    bench::DemoTree& demo = TheDemo();
    std::vector<std::string> names;
    for (const mkdemo::DemoProduct& product : demo.files.model.products) {
        // Names are converted ahead of the loop, which leaves only the summaries to be timed.
        names.push_back(
            mkdemo::ClientName(demo.files.model.entries[std::size_t(product.entry)].dn));
    }
    for (auto _ : state) {
        int fetched = 0;
        for (const std::string& name : names) {
            // Constructing the summary does the fetch, and its ErrorCode tells at once whether
            // that worked. Its destruction at the end of each pass is timed too.
            kls::TBriefSummary summary(demo.files.model.treeName, name);
            fetched += summary.ErrorCode == 0 ? 1 : 0;
        }
        state.counters["fetched"] = fetched;
    }
}

} // namespace

// A fixed count replaces the library's own search for a suitable number of iterations, which would
// repeat these long passes.
BENCHMARK(WalkTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScanMasterCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ListTreeRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FetchSummariesRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Qt needs an application object before the event loop in ScanMasterCatalog can run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
