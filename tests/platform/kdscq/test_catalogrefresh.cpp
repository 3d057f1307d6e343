// Rebuilding a catalog from the directory: what a catalog holds, in which
// name form, and that a failed rebuild keeps the old rows.

#include "kdscq/catalogstore.h"
#include "kdscq/kdscq.h"
#include "zarnix/zxcall.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using kdscq::CatalogRow;

namespace {

// A small tree in LDIF form, with blank lines between records; the one with the empty dn describes
// the tree itself. Objects lie under two organizations so that a refresh limited to O=Other can be
// told from one over the whole tree. The raw string keeps backslashes as typed, so C\+\+ reaches
// the file with them. The dot in Version=2.1 is plain here but becomes 2\.1 in a catalog name,
// where a bare dot separates name parts.
constexpr const char* kDirectory = R"(version: 1
dn:
objectClass: Tree
treeName: REFRESH_TREE

dn: o=Acme
objectClass: Top
objectClass: Organization

dn: ou=Sales,o=Acme
objectClass: Top
objectClass: Organizational Unit

dn: KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.1,ou=Sales,o=Acme
objectClass: Top
objectClass: KLS:Product Container

dn: Publisher=Quill+Product=C\+\+ Forge+Version=7,o=Acme
objectClass: Top
objectClass: KLSProduct

dn: cn=Admin,ou=Sales,o=Acme
objectClass: Top
objectClass: User

dn: cn=Printer 1,ou=Sales,o=Acme
objectClass: Top
objectClass: Printer

dn: cn=Sales Link,o=Acme
objectClass: Top
objectClass: Alias
aliasedObjectName: ou=Sales,o=Acme

dn: cn=Master,o=Acme
objectClass: Top
objectClass: KDSCat:Master Catalog

dn: o=Other
objectClass: Top
objectClass: Organization

dn: KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=9,o=Other
objectClass: Top
objectClass: KLS:Product Container

dn: cn=Slave,o=Other
objectClass: Top
objectClass: KDSCat:Slave Catalog
)";

// Works on its own copy, so a temporary can be passed in. The order is by the bytes of objectName,
// and expected lists must be written that way: O=Acme comes before OU=Sales because '=' sorts
// below 'U'.
std::vector<CatalogRow> Sorted(std::vector<CatalogRow> rows) {
    std::sort(rows.begin(), rows.end(),
              [](const CatalogRow& a, const CatalogRow& b) { return a.objectName < b.objectName; });
    return rows;
}

} // namespace

// Shown by QCOMPARE when two row lists differ.
namespace kdscq {
// Found through argument-dependent lookup, since CatalogRow belongs to this namespace.
char* toString(const std::vector<CatalogRow>& rows) {
    QByteArray text;
    for (const CatalogRow& row : rows)
        text += QByteArray::fromStdString(row.objectName + " (" + row.baseClass + ")\n");
    // QTest releases the result with delete[], so it needs its own copy; a pointer into the local
    // byte array would dangle.
    return qstrdup(text.constData());
}

} // namespace kdscq

// The library learns its paths from the environment: ZX_DIRECTORY names the source and
// ZX_CATALOG_DB the store. The tests share one loaded module and one folder, while store and
// context are made anew by init for each test and data row.
class TestCatalogRefresh : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refreshRebuildsFromTheDirectory();
    void refreshKeepsTheScope();
    void failedRefreshKeepsOldRows_data();
    void failedRefreshKeepsOldRows();

private:
    void WriteFile(const QString& name, const QByteArray& content);
    std::vector<CatalogRow> RowsOf(const char* catalog);

    QLibrary library_;
    KDSCATRefreshCatalogProc refresh_ = nullptr;
    QTemporaryDir dir_;
    std::int32_t context_ = ZX_NO_CONTEXT;
};

void TestCatalogRefresh::initTestCase() {
    library_.setFileName(QStringLiteral(KDSCQ_MODULE_PATH));
    QVERIFY2(library_.load(), qPrintable(library_.errorString()));
    refresh_ = reinterpret_cast<KDSCATRefreshCatalogProc>(library_.resolve("KDSCATRefreshCatalog"));
    QVERIFY(refresh_);
    // Runs once, ahead of the first ZXDSCreateContext in init.
    ZXCallsInit(nullptr, nullptr);
    WriteFile(QStringLiteral("directory.ldif"), kDirectory);
    // The constant ends in a line break, so the one added here leaves a blank line and starts a
    // new record. Its name has nothing between two commas, which damages the file after a long
    // valid part.
    WriteFile(QStringLiteral("damaged.ldif"),
              QByteArray(kDirectory) + "\ndn: cn=Broken,,o=Acme\nobjectClass: User\n");
}

void TestCatalogRefresh::init() {
    // Set again before each run because failedRefreshKeepsOldRows points it elsewhere or unsets
    // it.
    qputenv("ZX_DIRECTORY", dir_.filePath(QStringLiteral("directory.ldif")).toUtf8());
    const QString store = dir_.filePath(QStringLiteral("catalog.db"));
    // Without a leftover file, revisions count from the start and a test cannot see the rows of
    // the one before.
    QFile::remove(store);
    qputenv("ZX_CATALOG_DB", store.toUtf8());
    auto catalogs = kdscq::CatalogStore::Create(store.toStdString(), "REFRESH_TREE");
    // This object is not in the directory, so finding the row later proves that a catalog was not
    // rebuilt.
    const std::vector<CatalogRow> stale = {{"CN=Gone.O=Acme", "User"}};
    // AddCatalog yields the id that ReplaceRows fills. This first fill brings the catalog to
    // revision 1 with refresh time 0, and the tests measure against both values. The scope is the
    // whole tree here and one organization for the second catalog.
    catalogs->ReplaceRows(
        catalogs->AddCatalog("CN=Master.O=Acme", "KDSCat:Master Catalog", "[Root]"), stale, 0);
    catalogs->ReplaceRows(
        catalogs->AddCatalog("CN=Slave.O=Other", "KDSCat:Slave Catalog", "O=Other"), stale, 0);
    context_ = ZXDSCreateContext();
    QVERIFY(context_ != ZX_NO_CONTEXT);
}

void TestCatalogRefresh::cleanup() {
    // QTest calls cleanup after a failed test too, so the context from init is released in either
    // case.
    ZXDSFreeContext(context_);
}

void TestCatalogRefresh::WriteFile(const QString& name, const QByteArray& content) {
    QFile file(dir_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Opens the store afresh, so the rows come from what the library left in the file. The catalog
// must exist, since the lookup result is dereferenced at once.
std::vector<CatalogRow> TestCatalogRefresh::RowsOf(const char* catalog) {
    auto store = kdscq::CatalogStore::Open(qgetenv("ZX_CATALOG_DB").toStdString(), false);
    return store->Rows(store->FindCatalog(catalog)->id);
}

void TestCatalogRefresh::refreshRebuildsFromTheDirectory() {
    // The typeless name has to lead to the catalog stored as CN=Master.O=Acme.
    QCOMPARE(refresh_(context_, ".Master.Acme"), KDSCAT_OK);
    // Containers, products of both classes, users, catalogs and the alias;
    // the alias is not followed and the printer is not a class catalogs hold.
    const std::vector<CatalogRow> expected = {
        {"CN=Admin.OU=Sales.O=Acme", "User"},
        {"CN=Master.O=Acme", "KDSCat:Master Catalog"},
        {"CN=Sales Link.O=Acme", "Alias"},
        {"CN=Slave.O=Other", "KDSCat:Slave Catalog"},
        {"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2\\.1.OU=Sales.O=Acme",
         "KLS:Product Container"},
        {"KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=9.O=Other", "KLS:Product Container"},
        {"O=Acme", "Organization"},
        {"O=Other", "Organization"},
        {"OU=Sales.O=Acme", "Organizational Unit"},
        {"Publisher=Quill+Product=C\\+\\+ Forge+Version=7.O=Acme", "KLSProduct"},
    };
    QCOMPARE(Sorted(RowsOf("CN=Master.O=Acme")), expected);
    auto store = kdscq::CatalogStore::Open(qgetenv("ZX_CATALOG_DB").toStdString(), false);
    const auto master = store->FindCatalog("CN=Master.O=Acme");
    // Init left revision 1 and time 0, so one successful refresh gives 2 and a time above zero.
    QCOMPARE(master->revision, 2);
    QVERIFY(master->refreshed > 0);
    // The other catalog is left alone.
    QCOMPARE(RowsOf("CN=Slave.O=Other"), (std::vector<CatalogRow>{{"CN=Gone.O=Acme", "User"}}));
}

void TestCatalogRefresh::refreshKeepsTheScope() {
    QCOMPARE(refresh_(context_, ".CN=Slave.O=Other"), KDSCAT_OK);
    const std::vector<CatalogRow> expected = {
        {"CN=Slave.O=Other", "KDSCat:Slave Catalog"},
        {"KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=9.O=Other", "KLS:Product Container"},
    };
    // Nothing from O=Acme appears because the scope stored with this catalog is O=Other. The
    // scope's own container is not listed either, while the objects beneath it are.
    QCOMPARE(Sorted(RowsOf("CN=Slave.O=Other")), expected);
}

void TestCatalogRefresh::failedRefreshKeepsOldRows_data() {
    QTest::addColumn<QByteArray>("directory"); // file in the test folder, empty: unset
    QTest::addColumn<QByteArray>("catalog");
    QTest::addColumn<bool>("badContext");
    QTest::addColumn<int>("status");

    // The records before the broken one are valid, so this row also shows that a partly read
    // directory does not replace the rows.
    QTest::newRow("damaged directory")
        << QByteArray("damaged.ldif") << QByteArray(".CN=Master.O=Acme") << false
        << KDSCAT_E_DIRECTORY;
    QTest::newRow("no directory") << QByteArray() << QByteArray(".CN=Master.O=Acme") << false
                                  << KDSCAT_E_DIRECTORY;
    QTest::newRow("not a context") << QByteArray("directory.ldif")
                                   << QByteArray(".CN=Master.O=Acme") << true << KDSCAT_E_DIRECTORY;
    QTest::newRow("unknown catalog")
        << QByteArray("directory.ldif") << QByteArray(".CN=Nowhere.O=Acme") << false
        << KDSCAT_E_CATALOG;
}

void TestCatalogRefresh::failedRefreshKeepsOldRows() {
    QFETCH(QByteArray, directory);
    QFETCH(QByteArray, catalog);
    QFETCH(bool, badContext);
    QFETCH(int, status);
    if (directory.isEmpty())
        qunsetenv("ZX_DIRECTORY");
    else
        qputenv("ZX_DIRECTORY", dir_.filePath(QString::fromUtf8(directory)).toUtf8());
    QCOMPARE(refresh_(badContext ? 424242 : context_, catalog.constData()), status);
    // Master is checked in each data row, even where the call named another catalog.
    QCOMPARE(RowsOf("CN=Master.O=Acme"), (std::vector<CatalogRow>{{"CN=Gone.O=Acme", "User"}}));
    auto store = kdscq::CatalogStore::Open(qgetenv("ZX_CATALOG_DB").toStdString(), false);
    // Equal rows alone would not reveal a rewrite with the same content; the unchanged revision
    // does.
    QCOMPARE(store->FindCatalog("CN=Master.O=Acme")->revision, 1);
}

QTEST_GUILESS_MAIN(TestCatalogRefresh)
#include "test_catalogrefresh.moc"
