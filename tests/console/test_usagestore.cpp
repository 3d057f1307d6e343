#include "console/usagestore/usagestore.h"
#include "win/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace usagestore;

namespace {

UsageRow SalesWidget() {
    UsageRow row;
    row.fullName = "Publisher=ACME+Product=Widget+Version=2.OU=Sales.O=Org";
    row.tree = "CORP";
    row.context = "OU=Sales.O=Org";
    row.publisher = "ACME";
    row.product = "Widget";
    row.version = "2";
    row.inUse = 3;
    row.installed = 4;
    row.time = 86400;
    row.inUseSeries = {1, 5, 5, 2};
    row.installedSeries = {4, 4, 4, -1};
    return row;
}

constexpr std::int32_t kUntouched = 0x5A5A5A5A;

} // namespace

class TestUsageStore : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FPath;

    // Writes a row through SQL of its own, bypassing the writer's checks.
    void ExecRaw(const char* sql) {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(FPath.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    }

private slots:
    void init() {
        FPath = FDir.filePath(QStringLiteral("usage-%1.db").arg(QTest::currentTestFunction()));
        QFile::remove(FPath);
        auto store = UsageStore::Open(FPath.toStdString(), UsageStore::Mode::Create);
        store->Put(SalesWidget());
        store.reset();
        OpenSharedStore(FPath.toStdString());
    }
    void cleanup() { CloseSharedStore(); }

    void summaryQueryInTwoPhases() {
        std::int32_t time = 0, count = 0, inUse = 0, installed = 0;
        QCOMPARE(UsageStoreSummaryQuery("Publisher=ACME+Product=Widget+Version=2.OU=Sales.O=Org",
                                        &time, &count, nullptr, nullptr, 0, &inUse, &installed),
                 0);
        QCOMPARE(time, 86400);
        QCOMPARE(count, 4);
        QCOMPARE(inUse, 3);
        QCOMPARE(installed, 4);

        std::array<std::int32_t, 4> used{}, inst{};
        QCOMPARE(UsageStoreSummaryQuery("Publisher=ACME+Product=Widget+Version=2.OU=Sales.O=Org",
                                        nullptr, nullptr, used.data(), inst.data(), 16, nullptr,
                                        nullptr),
                 0);
        QCOMPARE(used, (std::array<std::int32_t, 4>{1, 5, 5, 2}));
        QCOMPARE(inst, (std::array<std::int32_t, 4>{4, 4, 4, -1}));
    }

    void namesMatchWithoutCaseAndTypes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << QByteArray(
                                      "Publisher=ACME+Product=Widget+Version=2.OU=Sales.O=Org")
                               << true;
        QTest::newRow("other case")
            << QByteArray("publisher=acme+PRODUCT=widget+version=2.ou=SALES.o=org") << true;
        QTest::newRow("typeless") << QByteArray("ACME+Widget+2.Sales.Org") << true;
        QTest::newRow("other version")
            << QByteArray("Publisher=ACME+Product=Widget+Version=3.OU=Sales.O=Org") << false;
        QTest::newRow("other context")
            << QByteArray("Publisher=ACME+Product=Widget+Version=2.O=Org") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void namesMatchWithoutCaseAndTypes() {
        QFETCH(QByteArray, name);
        QFETCH(bool, found);
        std::int32_t count = kUntouched;
        const std::int32_t status = UsageStoreSummaryQuery(name.constData(), nullptr, &count,
                                                           nullptr, nullptr, 0, nullptr, nullptr);
        QCOMPARE(status, found ? 0 : kStatusNoSuchEntry);
        QCOMPARE(count, found ? 4 : kUntouched);
    }

    void namesInTheCodePage() {
        // A name outside ASCII, stored in UTF-8 and asked for in the code page.
        const bool dbcs = win::GetACP() == 932;
        const std::string utf8 = dbcs ? "\u30A2\u30AF\u30E1" : "\u00C9tude";
        UsageRow row = SalesWidget();
        row.fullName = "Publisher=" + utf8 + "+Product=Widget+Version=2.O=Org";
        row.publisher = utf8;
        CloseSharedStore();
        UsageStore::Open(FPath.toStdString(), UsageStore::Mode::ReadWrite)->Put(row);
        OpenSharedStore(FPath.toStdString());

        const std::string ansi = win::AnsiFromUtf8(row.fullName);
        QVERIFY(ansi != row.fullName);
        std::int32_t count = 0;
        QCOMPARE(UsageStoreSummaryQuery(ansi.c_str(), nullptr, &count, nullptr, nullptr, 0, nullptr,
                                        nullptr),
                 0);
        QCOMPARE(count, 4);
        TUsageInfo info{};
        const std::string lower = win::AnsiFromUtf8(dbcs ? utf8 : "\u00E9tude");
        QCOMPARE(UsageStoreProfileQuery("CORP", "Sales.Org", lower.c_str(), "Widget", "2", &info, 0,
                                        nullptr, nullptr),
                 0);
        QCOMPARE(info.Count, 4);
    }

    void profileQueryInTwoPhases() {
        TUsageInfo info{};
        QCOMPARE(UsageStoreProfileQuery("corp", "Sales.Org", "acme", "WIDGET", "2", &info, 0,
                                        nullptr, nullptr),
                 0);
        QCOMPARE(info.Time, 86400);
        QCOMPARE(info.Count, 4);
        QCOMPARE(info.InUse, 3);
        QCOMPARE(info.Installed, 4);

        std::array<std::int32_t, 4> used{}, inst{};
        QCOMPARE(UsageStoreProfileQuery("CORP", "OU=Sales.O=Org", "ACME", "Widget", "2", &info, 4,
                                        used.data(), inst.data()),
                 0);
        QCOMPARE(used, (std::array<std::int32_t, 4>{1, 5, 5, 2}));
        QCOMPARE(inst, (std::array<std::int32_t, 4>{4, 4, 4, -1}));

        // Fewer entries than there are: the newest ones.
        std::array<std::int32_t, 3> two{0, 0, kUntouched};
        QCOMPARE(UsageStoreProfileQuery("CORP", "Sales.Org", "ACME", "Widget", "2", nullptr, 2,
                                        two.data(), nullptr),
                 0);
        QCOMPARE(two, (std::array<std::int32_t, 3>{1, 5, kUntouched}));
    }

    void profileQueryRefusals_data() {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown product")
            << QByteArray("CORP") << QByteArray("Gadget") << 0 << int(kStatusNoSuchEntry);
        QTest::newRow("other tree")
            << QByteArray("HOME") << QByteArray("Widget") << 0 << int(kStatusNoSuchEntry);
        QTest::newRow("more than there are")
            << QByteArray("CORP") << QByteArray("Widget") << 5 << int(kStatusInsufficientBuffer);
        QTest::newRow("negative count")
            << QByteArray("CORP") << QByteArray("Widget") << -1 << int(kStatusInsufficientBuffer);
    }
    void profileQueryRefusals() {
        QFETCH(QByteArray, tree);
        QFETCH(QByteArray, product);
        QFETCH(int, count);
        QFETCH(int, status);
        std::array<std::int32_t, 5> used;
        used.fill(kUntouched);
        TUsageInfo info{};
        info.Count = kUntouched;
        QCOMPARE(UsageStoreProfileQuery(tree.constData(), "Sales.Org", "ACME", product.constData(),
                                        "2", &info, count, used.data(), nullptr),
                 status);
        QCOMPARE(info.Count, kUntouched);
        for (std::int32_t v : used)
            QCOMPARE(v, kUntouched);
    }

    void tooSmallArrayFillsNothing() {
        std::array<std::int32_t, 4> used;
        used.fill(kUntouched);
        std::int32_t time = kUntouched;
        QCOMPARE(UsageStoreSummaryQuery("ACME+Widget+2.Sales.Org", &time, nullptr, used.data(),
                                        nullptr, 12, nullptr, nullptr),
                 kStatusInsufficientBuffer);
        QCOMPARE(time, kUntouched);
        for (std::int32_t v : used)
            QCOMPARE(v, kUntouched);
    }

    void damagedRowsAreRefused_data() {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("series not whole entries")
            << QByteArray("UPDATE containers SET in_use_series = x'0102030405', "
                          "installed_series = x'0102030405'");
        QTest::newRow("series of different lengths")
            << QByteArray("UPDATE containers SET installed_series = x'01000000'");
        QTest::newRow("null series") << QByteArray("UPDATE containers SET in_use_series = NULL");
        QTest::newRow("text for a series")
            << QByteArray("UPDATE containers SET installed_series = 'abcdabcdabcdabcd'");
        QTest::newRow("null figure") << QByteArray("UPDATE containers SET installed = NULL");
        QTest::newRow("figure beyond 32 bits")
            << QByteArray("UPDATE containers SET time = 4294967296");
    }
    void damagedRowsAreRefused() {
        QFETCH(QByteArray, damage);
        CloseSharedStore();
        ExecRaw(damage.constData());
        OpenSharedStore(FPath.toStdString());

        std::array<std::int32_t, 8> used;
        used.fill(kUntouched);
        std::int32_t count = kUntouched;
        QCOMPARE(UsageStoreSummaryQuery("ACME+Widget+2.Sales.Org", nullptr, &count, used.data(),
                                        used.data(), 32, nullptr, nullptr),
                 kStatusDamagedRow);
        QCOMPARE(count, kUntouched);
        QCOMPARE(used[0], kUntouched);
        TUsageInfo info{};
        QCOMPARE(UsageStoreProfileQuery("CORP", "Sales.Org", "ACME", "Widget", "2", &info, 0,
                                        nullptr, nullptr),
                 kStatusDamagedRow);
    }

    void storeNamedByEnvironment() {
        CloseSharedStore();
        qputenv("ZX_USAGE_DB", FPath.toUtf8());
        std::int32_t count = 0;
        QCOMPARE(UsageStoreSummaryQuery("ACME+Widget+2.Sales.Org", nullptr, &count, nullptr,
                                        nullptr, 0, nullptr, nullptr),
                 0);
        QCOMPARE(count, 4);

        CloseSharedStore();
        qputenv("ZX_USAGE_DB", FDir.filePath(QStringLiteral("missing.db")).toUtf8());
        QCOMPARE(UsageStoreSummaryQuery("ACME+Widget+2.Sales.Org", nullptr, &count, nullptr,
                                        nullptr, 0, nullptr, nullptr),
                 kStatusNoSuchEntry);
        qunsetenv("ZX_USAGE_DB");
    }

    void openRefusesWhatIsNotAStore() {
        const QString junk = FDir.filePath(QStringLiteral("junk.db"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a database, only some text of no use to anybody at all");
        file.close();
        QVERIFY_THROWS_EXCEPTION(UsageStoreError,
                                 UsageStore::Open(junk.toStdString(), UsageStore::Mode::ReadOnly));
        QVERIFY_THROWS_EXCEPTION(
            UsageStoreError,
            UsageStore::Open(FDir.filePath(QStringLiteral("none.db")).toStdString(),
                             UsageStore::Mode::ReadOnly));
        // The junk file is left as it was.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("this is not a database"));
    }

    // A folder where the store should be is named as one, in every mode,
    // and nothing is made inside it.
    void folderIsSaidToBeAFolder_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("read only") << int(UsageStore::Mode::ReadOnly);
        QTest::newRow("read and write") << int(UsageStore::Mode::ReadWrite);
        QTest::newRow("create") << int(UsageStore::Mode::Create);
    }
    void folderIsSaidToBeAFolder() {
        QFETCH(int, mode);
        const QString folder = FDir.filePath(QStringLiteral("folder.db"));
        QVERIFY(QDir().mkpath(folder));
        QString message;
        try {
            UsageStore::Open(folder.toStdString(), UsageStore::Mode(mode));
        } catch (const UsageStoreError& e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, "usage store " + folder + ": it is a folder, not a store file");
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void batchIsAllOrNothing() {
        CloseSharedStore();
        auto store = UsageStore::Open(FPath.toStdString(), UsageStore::Mode::ReadWrite);
        std::vector<UsageRow> rows(2, SalesWidget());
        rows[0].fullName = "Publisher=ACME+Product=Gadget+Version=1.O=Org";
        rows[1].fullName = "Publisher=ACME+Product=Broken+Version=1.O=Org";
        rows[1].installedSeries.pop_back();
        QVERIFY_THROWS_EXCEPTION(UsageStoreError, store->PutAll(rows));
        store.reset();
        OpenSharedStore(FPath.toStdString());
        QCOMPARE(UsageStoreSummaryQuery("ACME+Gadget+1.Org", nullptr, nullptr, nullptr, nullptr, 0,
                                        nullptr, nullptr),
                 kStatusNoSuchEntry);
    }

    void queriesFromManyThreads() {
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&failures] {
                for (int i = 0; i < 200; ++i) {
                    std::array<std::int32_t, 4> used{};
                    if (UsageStoreSummaryQuery("ACME+Widget+2.Sales.Org", nullptr, nullptr,
                                               used.data(), nullptr, 16, nullptr, nullptr) != 0 ||
                        used[1] != 5)
                        ++failures;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
    }

    void bareNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bare");
        QTest::newRow("typed") << "CN=Admin.O=Org"
                               << "Admin.Org";
        QTest::newRow("multi-valued") << "Publisher=A+Product=B+Version=1.O=Org"
                                      << "A+B+1.Org";
        QTest::newRow("typeless") << "Admin.Org"
                                  << "Admin.Org";
        QTest::newRow("escaped") << "CN=A\\.B\\=C.O=Org"
                                 << "A\\.B\\=C.Org";
        QTest::newRow("second equals kept") << "CN=a=b"
                                            << "a=b";
    }
    void bareNames() {
        QFETCH(QString, name);
        QFETCH(QString, bare);
        QCOMPARE(QString::fromStdString(BareName(name.toStdString())), bare);
    }
};

QTEST_GUILESS_MAIN(TestUsageStore)
#include "test_usagestore.moc"
