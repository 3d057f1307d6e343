/*
 * Sets up the demo tree that the benchmarks share and walks it synchronously: WalkAll starts a
 * walker that frees itself, then blocks in a local event loop until a callback quits that loop.
 */
#include "demofixture.h"

#include "discovery/treewalker.h"
#include "tests/support/searchcriteria.h"

#include <QEventLoop>

namespace bench {

// Members are initialised in declaration order, so files exists before run and masterCatalog are
// built from it.
DemoTree::DemoTree(int containers)
    : files(1, containers), run(files), masterCatalog(files.MasterCatalog()) {}

kls::SearchParams DemoTree::Criteria(const char* start) const {
    return testsupport::SubtreeSearch(files.model.treeName, start);
}

void DemoTree::WalkAll(const std::function<void(kls::TFoundData*)>& found) const {
    // The loop carries the walker's synchronised calls.
    QEventLoop loop;
    new kls::TTreeWalker( // frees itself
        Criteria("[Root]"), nullptr, kls::WalkLicences, found,
        [](std::int32_t, const char*) { return true; }, [&loop] { loop.quit(); },
        [] { return false; });
    loop.exec();
}

DemoTree& TheDemo() {
    static DemoTree demo(10000);
    return demo;
}

} // namespace bench
