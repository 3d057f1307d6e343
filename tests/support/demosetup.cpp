/*
 * Writes a seeded demo directory to disk and sets up a run over it. DemoFiles builds the model,
 * writes the files and points the environment and the shared usage store at them. DemoRun then
 * installs the usage queries and the directory context, so the DemoFiles it is given must come
 * first.
 */
#include "tests/support/demosetup.h"

#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "discovery/catalogbinding.h"
#include "host/libinit.h"
#include "tools/mkdemo/demooutput.h"
#include "usage/runkds.h"

#include <QDir>

namespace testsupport {

DemoFiles::DemoFiles(std::uint64_t seed, int containers)
    : model(mkdemo::BuildDemoDirectory(seed, containers)) {
    mkdemo::WriteDemoFiles(model, folder.path().toStdString());
    const QDir dir(folder.path());
    qputenv("ZX_DIRECTORY", QFile::encodeName(dir.filePath(mkdemo::kDirectoryFile)));
    qputenv("ZX_CATALOG_DB", QFile::encodeName(dir.filePath(mkdemo::kCatalogFile)));
    usagestore::OpenSharedStore(dir.filePath(mkdemo::kUsageFile).toStdString());
}

DemoFiles::~DemoFiles() {
    usagestore::CloseSharedStore();
}

std::string DemoFiles::MasterCatalog() const {
    for (const mkdemo::DemoCatalog& catalog : model.catalogs) {
        const mkdemo::DemoEntry& entry = model.entries[std::size_t(catalog.entry)];
        if (entry.baseClass() == "KDSCat:Master Catalog")
            return mkdemo::ClientName(entry.dn);
    }
    // Empty when the model has no master catalog.
    return {};
}

DemoRun::DemoRun(const DemoFiles& demo) {
    kls::UsageProfileProc = UsageStoreProfileQuery;
    kls::UsageSummaryProc = UsageStoreSummaryQuery;
    kds = std::make_unique<kls::TKDS>(demo.model.treeName);
    kls::SetRunKDS(kds.get());
    kls::LoadCatalogQueryLibrary();
}

DemoRun::~DemoRun() {
    // The destructor body runs before kds is destroyed, so the run's pointer is cleared while its
    // object still exists.
    kls::SetRunKDS(nullptr);
    kls::UnloadCatalogQueryLibrary();
}

} // namespace testsupport
