// Both searches over the demo directory: a walk of the whole tree and a scan
// of its master catalog find the same product containers.

#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "discovery/catalogbinding.h"
#include "discovery/productlist.h"
#include "discovery/scancatalog.h"
#include "discovery/treewalker.h"
#include "host/libinit.h"
#include "searchfixture.h"
#include "tools/mkdemo/demooutput.h"
#include "usage/runkds.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <set>

using kls::test::SearchRecorder;

class TestDemoSearch : public QObject {
    Q_OBJECT
private slots:
    void walkAndScanAgree();
};

void TestDemoSearch::walkAndScanAgree() {
    QTemporaryDir folder;
    const mkdemo::DemoDirectory demo = mkdemo::BuildDemoDirectory(5, 60);
    mkdemo::WriteDemoFiles(demo, folder.path().toStdString());
    const QDir dir(folder.path());
    qputenv("ZX_DIRECTORY", QFile::encodeName(dir.filePath(mkdemo::kDirectoryFile)));
    qputenv("ZX_CATALOG_DB", QFile::encodeName(dir.filePath(mkdemo::kCatalogFile)));
    usagestore::OpenSharedStore(dir.filePath(mkdemo::kUsageFile).toStdString());
    kls::UsageProfileProc = UsageStoreProfileQuery;
    kls::UsageSummaryProc = UsageStoreSummaryQuery;
    kls::TKDS kds(demo.treeName);
    kls::SetRunKDS(&kds);
    kls::LoadCatalogQueryLibrary();

    std::string master;
    for (const mkdemo::DemoCatalog& catalog : demo.catalogs) {
        const mkdemo::DemoEntry& entry = demo.entries[std::size_t(catalog.entry)];
        if (entry.baseClass() == "KDSCat:Master Catalog") {
            master = mkdemo::ClientName(entry.dn);
        }
    }
    QVERIFY(!master.empty());

    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, demo.treeName);
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, "*");
    kls::FillSearchField(criteria.VersionPattern, "*");

    // Every match, by its name without attribute types.
    auto typeless = [&kds](const QStringList& fullNames) {
        std::set<std::string> names;
        for (const QString& name : fullNames) {
            names.insert(kds.RemoveTypes(name.toStdString()));
        }
        return names;
    };

    SearchRecorder walk;
    QStringList walked;
    kls::SearchParams walkCriteria = criteria;
    kls::FillSearchField(walkCriteria.StartContext, "[Root]");
    walkCriteria.Subtree = 1;
    new kls::TTreeWalker(
        walkCriteria, nullptr, kls::WalkLicences,
        [&](kls::TFoundData* found) {
            if (!found->ObjectName().empty()) {
                walked << QString::fromStdString(found->FullName);
            }
            walk.Found(found);
        },
        [&](std::int32_t code, const char* name) { return walk.Error(code, name); },
        [&] { walk.Done(); }, [&] { return walk.Cancel(); });
    QVERIFY(walk.WaitForDone());
    QVERIFY(walk.errors.isEmpty());

    kls::TProductList list;
    kls::SetRunProductList(&list);
    SearchRecorder scan;
    scan.keepsUsableSummaries = false;
    QStringList scanned;
    new kls::TThreadScanCatalog(
        criteria, [&](const std::string& name) { scan.CatalogName(name); }, kls::AddFoundProduct,
        [&](kls::TFoundData* found) {
            scanned << QString::fromStdString(found->FullName);
            scan.Found(found);
        },
        [&] { scan.Done(); }, [&] { return scan.Cancel(); }, master);
    QVERIFY(scan.WaitForDone());
    kls::SetRunProductList(nullptr);
    kls::SetRunKDS(nullptr);
    kls::UnloadCatalogQueryLibrary();

    QCOMPARE(std::size_t(walked.size()), demo.products.size());
    QCOMPARE(typeless(walked), typeless(scanned));
    // Containers whose usage cannot be fetched stay out of the list.
    const int failed = int(scan.events.filter(QStringLiteral(" error ")).size());
    QVERIFY(failed > 0);
    QCOMPARE(list.Count(), scanned.size() - failed);
}

QTEST_GUILESS_MAIN(TestDemoSearch)
#include "test_demosearch.moc"
