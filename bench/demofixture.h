#pragma once
// The demo tree of the benchmarks: the files of a demo directory of a given
// size written once into a temporary folder, and the run's directory
// context, usage store and catalog query library set up over them.

#include "discovery/searchparams.h"
#include "tests/support/demosetup.h"

#include <functional>
#include <string>

namespace kls {
class TFoundData;
} // namespace kls

namespace bench {

class DemoTree {
public:
    explicit DemoTree(int containers);

    // A subtree search from `start` for every product.
    kls::SearchParams Criteria(const char* start) const;
    // The licence search of the whole tree with no window: every report of
    // the walker goes to `found`; returns when the walk is done.
    void WalkAll(const std::function<void(kls::TFoundData*)>& found) const;

    testsupport::DemoFiles files;
    testsupport::DemoRun run;
    std::string masterCatalog; // read once, not in the timed loops
};

// The 10,000-container demo tree, made on first use.
DemoTree& TheDemo();

} // namespace bench
