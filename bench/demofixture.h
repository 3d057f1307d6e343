#pragma once
// The demo tree of the benchmarks: the files of a demo directory of a given
// size written once into a temporary folder, and the run's directory
// context, usage store and catalog query library set up over them.

#include "discovery/searchparams.h"
#include "tools/mkdemo/demotree.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

namespace kls {
class TFoundData;
class TKDS;
} // namespace kls

namespace bench {

class DemoTree {
public:
    explicit DemoTree(int containers);
    ~DemoTree();

    // A subtree search from `start` for every product.
    kls::SearchParams Criteria(const char* start) const;
    // The licence search of the whole tree with no window: every report of
    // the walker goes to `found`; returns when the walk is done.
    void WalkAll(const std::function<void(kls::TFoundData*)>& found) const;

    QTemporaryDir folder;
    mkdemo::DemoDirectory model;
    std::unique_ptr<kls::TKDS> kds;
    std::string masterCatalog;
};

// The 10,000-container demo tree, made on first use.
DemoTree& TheDemo();

} // namespace bench
