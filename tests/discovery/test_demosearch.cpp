// Both searches over the demo directory: a walk of the whole tree and a scan
// of its master catalog find the same product containers.

#include "dirlib/kds.h"
#include "discovery/productlist.h"
#include "discovery/scancatalog.h"
#include "discovery/treewalker.h"
#include "searchfixture.h"
#include "tests/support/demosetup.h"
#include "tests/support/searchcriteria.h"

#include <QTest>
#include <set>

using kls::test::SearchRecorder;

class TestDemoSearch : public QObject {
    Q_OBJECT
private slots:
    void walkAndScanAgree();
};

void TestDemoSearch::walkAndScanAgree() {
    const testsupport::DemoFiles demoFiles(5, 60);
    const mkdemo::DemoDirectory& demo = demoFiles.model;
    testsupport::DemoRun run(demoFiles);
    kls::TKDS& kds = *run.kds;

    const std::string master = demoFiles.MasterCatalog();
    QVERIFY(!master.empty());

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
    new kls::TTreeWalker(
        testsupport::SubtreeSearch(demo.treeName), nullptr, kls::WalkLicences,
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
        testsupport::EveryProduct(demo.treeName),
        [&](const std::string& name) { scan.CatalogName(name); }, kls::AddFoundProduct,
        [&](kls::TFoundData* found) {
            scanned << QString::fromStdString(found->FullName);
            scan.Found(found);
        },
        [&] { scan.Done(); }, [&] { return scan.Cancel(); }, master);
    QVERIFY(scan.WaitForDone());
    kls::SetRunProductList(nullptr);

    QCOMPARE(std::size_t(walked.size()), demo.products.size());
    QCOMPARE(typeless(walked), typeless(scanned));
    // Containers whose usage cannot be fetched stay out of the list.
    const int failed = int(scan.events.filter(QStringLiteral(" error ")).size());
    QVERIFY(failed > 0);
    QCOMPARE(list.Count(), scanned.size() - failed);
}

QTEST_GUILESS_MAIN(TestDemoSearch)
#include "test_demosearch.moc"
