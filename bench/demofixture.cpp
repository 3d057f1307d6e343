#include "demofixture.h"

#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "discovery/catalogbinding.h"
#include "discovery/treewalker.h"
#include "host/libinit.h"
#include "tools/mkdemo/demooutput.h"
#include "usage/runkds.h"

#include <QDir>
#include <QEventLoop>

namespace bench {

DemoTree::DemoTree(int containers) : model(mkdemo::BuildDemoDirectory(1, containers)) {
    mkdemo::WriteDemoFiles(model, folder.path().toStdString());
    const QDir dir(folder.path());
    qputenv("ZX_DIRECTORY", QFile::encodeName(dir.filePath(mkdemo::kDirectoryFile)));
    qputenv("ZX_CATALOG_DB", QFile::encodeName(dir.filePath(mkdemo::kCatalogFile)));
    usagestore::OpenSharedStore(dir.filePath(mkdemo::kUsageFile).toStdString());
    kls::UsageProfileProc = UsageStoreProfileQuery;
    kls::UsageSummaryProc = UsageStoreSummaryQuery;
    kds = std::make_unique<kls::TKDS>(model.treeName);
    kls::SetRunKDS(kds.get());
    kls::LoadCatalogQueryLibrary();
    for (const mkdemo::DemoCatalog& catalog : model.catalogs) {
        const mkdemo::DemoEntry& entry = model.entries[std::size_t(catalog.entry)];
        if (entry.baseClass() == "KDSCat:Master Catalog")
            masterCatalog = mkdemo::ClientName(entry.dn);
    }
}

DemoTree::~DemoTree() {
    kls::SetRunKDS(nullptr);
}

kls::SearchParams DemoTree::Criteria(const char* start) const {
    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, model.treeName);
    kls::FillSearchField(criteria.StartContext, start);
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, "*");
    kls::FillSearchField(criteria.VersionPattern, "*");
    criteria.Subtree = 1;
    return criteria;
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
