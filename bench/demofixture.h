#pragma once
// The demo tree of the benchmarks: the files of a demo directory of a given
// size written once into a temporary folder, and the run's directory
// context, usage store and catalog query library set up over them.

#include "discovery/searchparams.h"
#include "tools/mkdemo/demotree.h"

#include <QTemporaryDir>
#include <memory>
#include <string>

namespace kls {
class TKDS;
}

namespace bench {

class DemoTree {
public:
    explicit DemoTree(int containers);
    ~DemoTree();

    // A subtree search from `start` for every product.
    kls::SearchParams Criteria(const char* start) const;

    QTemporaryDir folder;
    mkdemo::DemoDirectory model;
    std::unique_ptr<kls::TKDS> kds;
    std::string masterCatalog;
};

// The 10,000-container demo tree, made on first use.
DemoTree& TheDemo();

} // namespace bench
