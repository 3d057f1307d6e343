#pragma once
// The demo directory that the benchmarks and the tests run on: a seeded demo
// of a given size written into a temporary folder, and the run set up over
// it.

#include "tools/mkdemo/demotree.h"

#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>

namespace kls {
class TKDS;
}

namespace testsupport {

// The demo's files, with the directory (ZX_DIRECTORY), the catalog store
// (ZX_CATALOG_DB) and the shared usage store pointed at them; the store is
// closed again when the files go.
class DemoFiles {
public:
    DemoFiles(std::uint64_t seed, int containers);
    ~DemoFiles();
    DemoFiles(const DemoFiles&) = delete;
    DemoFiles& operator=(const DemoFiles&) = delete;

    // The full name of the demo's master catalog.
    std::string MasterCatalog() const;

    QTemporaryDir folder;
    mkdemo::DemoDirectory model;
};

// The run over the demo: the usage queries answered from its store, the
// run's directory context on its tree and the catalog query library loaded.
class DemoRun {
public:
    explicit DemoRun(const DemoFiles& demo);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    std::unique_ptr<kls::TKDS> kds;
};

} // namespace testsupport
