// Directory files of the shapes that exports of an ordinary directory take,
// each walked from the top: the product containers found, or the file
// refused with its reason. The exports that a real directory server made of
// a directory in the tool's shape (tests/data/directory/slapd, remade by its
// make-exports) are walked for products and for catalogs too.

#include "discovery/treewalker.h"
#include "searchfixture.h"
#include "tests/support/searchcriteria.h"
#include "usage/productname.h"
#include "win/codepage.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxstore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using kls::test::SearchRecorder;

namespace {

const QByteArray kRoot = "dn:\nobjectClass: Tree\ntreeName: ACME_TREE\n\n";
const QByteArray kAcme = "dn: o=Acme\nobjectClass: Organization\n\n";
const QByteArray kSales = "dn: ou=Sales,o=Acme\nobjectClass: Organizational Unit\n\n";
const QByteArray kWidget =
    "dn: KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2,ou=Sales,o=Acme\n"
    "objectClass: KLS:Product Container\n\n";
const QString kWidgetFound = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.Sales.Acme";

// A name as the recorder reads it from the client: through the current code
// page, so that what the code page lacks reads as '?'.
QString Ansi(const char* utf8) {
    return win::ToQString(win::AnsiFromUtf8(utf8));
}

// The whole tree, catalogs included.
kls::SearchParams WholeTree() {
    kls::SearchParams criteria = testsupport::SubtreeSearch("ACME_TREE");
    kls::FillSearchField(criteria.CatalogPattern, "*");
    return criteria;
}

// What a walk of the whole tree finds: the products' full names (licence
// mode) or the catalogs' names (catalog mode), sorted.
QStringList WalkFinds(std::uint8_t mode, QStringList& errors) {
    SearchRecorder recorder;
    new kls::TTreeWalker(
        WholeTree(), nullptr, mode, [&recorder](kls::TFoundData* data) { recorder.Found(data); },
        [&recorder](std::int32_t code, const char* name) { return recorder.Error(code, name); },
        [&recorder] { recorder.Done(); }, [&recorder] { return recorder.Cancel(); });
    if (!recorder.WaitForDone())
        errors << "the walk did not end";
    QStringList finds = recorder.events.filter(QRegularExpression("^(found|catalog) "));
    finds.replaceInStrings(QRegularExpression("^(found|catalog) | #\\d+$"), QString());
    finds.sort();
    errors << recorder.errors;
    return finds;
}

QString ServerExport(const char* name) {
    return QDir(qEnvironmentVariable("KLS_TEST_DATA"))
        .filePath(QStringLiteral("directory/slapd/") + QString::fromLatin1(name));
}

} // namespace

class TestDirectoryExports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void walk_data();
    void walk();
    void serverExports_data();
    void serverExports();

private:
    std::unique_ptr<kls::test::RunContext> FRun;
};

void TestDirectoryExports::initTestCase() {
    kls::test::InstallUsageService();
    FRun = std::make_unique<kls::test::RunContext>();
}

void TestDirectoryExports::cleanup() {
    qunsetenv("ZX_TREE_NAME");
}

void TestDirectoryExports::walk_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("treeName"); // ZX_TREE_NAME
    QTest::addColumn<QStringList>("found");   // sorted
    QTest::addColumn<QString>("refused");     // the reason, when the file is refused

    QFile exportFile(QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("discovery/export.ldif"));
    QVERIFY(exportFile.open(QIODevice::ReadOnly));
    QTest::newRow("an export as ldapsearch writes it")
        << exportFile.readAll() << QByteArray("ACME_TREE")
        << QStringList{"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.Sales.acme.example",
                       "KLS:Publisher=Lab+KLS:Product=Scope+KLS:Version=3.R&D.acme.example",
                       "KLS:Publisher=Vendor+KLS:Product=Tool+KLS:Version=1." + Ansi("Продажи") +
                           ".acme.example"}
        << QString();

    QTest::newRow("classes in any order and case, top last, trailing blanks")
        << kRoot + "dn: o=Acme\nobjectClass: organization \nobjectClass: top\n\n"
                   "dn: ou=Sales,o=Acme\nobjectClass: TOP\nobjectClass: organizationalUnit\n\n"
                   "dn: KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2,ou=Sales,o=Acme\n"
                   "objectClass: kls:product container  \nobjectClass: Top\n\n"
                   "dn: KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9,o=Acme\n"
                   "objectClass: top\nobjectClass: KLSProduct\nobjectClass: extensibleObject\n"
        << QByteArray()
        << QStringList{kWidgetFound, "KLS:Publisher=Old+KLS:Product=Legacy+KLS:Version=9.Acme"}
        << QString();
    QTest::newRow("binary attributes and values by URL, never read")
        << kRoot + kAcme + kSales +
               "dn: KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2,ou=Sales,o=Acme\n"
               "objectClass: KLS:Product Container\njpegPhoto:: /9j/4AAQSkZJRgABAQ==\n"
               "userCertificate;binary:: MIIB\x01not base64 at all\n"
               "description:< file:///nonexistent/never/opened\n"
               "thumbnail: \xFF\xFE not UTF-8\n"
        << QByteArray() << QStringList{kWidgetFound} << QString();
    QTest::newRow("names outside ASCII and outside the code page")
        << kRoot + kAcme + kSales + kWidget + "dn:: " + QByteArray("ou=Продажи,o=Acme").toBase64() +
               "\nobjectClass: Organizational Unit\n\n"
               "dn:: " +
               QByteArray("KLS:Publisher=Vendor+KLS:Product=Tool+KLS:Version=1,ou=Продажи,o=Acme")
                   .toBase64() +
               "\nobjectClass: KLSProduct\n\n"
               "dn:: " +
               QByteArray("cn=Иван,ou=Sales,o=Acme").toBase64() +
               "\nobjectClass: User\n\n"
               "dn:: " +
               QByteArray("cn=Петр,ou=Sales,o=Acme").toBase64() + "\nobjectClass: User\n"
        << QByteArray()
        << QStringList{kWidgetFound, "KLS:Publisher=Vendor+KLS:Product=Tool+KLS:Version=1." +
                                         Ansi("Продажи") + ".Acme"}
        << QString();
    QTest::newRow("no root entry, the tree named by the setting")
        << kAcme + kSales + kWidget << QByteArray("ACME_TREE") << QStringList{kWidgetFound}
        << QString();
    QTest::newRow("no root entry and no tree name")
        << kAcme + kSales + kWidget << QByteArray() << QStringList()
        << ": no root entry (an entry with an empty dn) and no tree name";
    QTest::newRow("a subtree whose parents are elsewhere")
        << kRoot + kWidget + kSales << QByteArray() << QStringList{kWidgetFound} << QString();
    QTest::newRow("an alias pointing outside the export")
        << kRoot + kAcme + kSales + kWidget +
               "dn: cn=Partners,o=Acme\nobjectClass: Alias\naliasedObjectName: o=Other\n"
        << QByteArray() << QStringList{kWidgetFound} << QString();
    QTest::newRow("the result lines of a search")
        << "# extended LDIF\n#\n# LDAPv3\n\n" + kRoot + kAcme + kSales + kWidget +
               "# search result\nsearch: 2\nresult: 0 Success\n\n# numResponses: 5\n"
        << QByteArray() << QStringList{kWidgetFound} << QString();
    QTest::newRow("the result lines of a failed search")
        << kRoot + kAcme + kSales + kWidget + "search: 2\nresult: 4 Size limit exceeded\n"
        << QByteArray() << QStringList()
        << ":15: the export is incomplete: the search ended with \"4 Size limit exceeded\"";
    QTest::newRow("a byte-order mark") << "\xEF\xBB\xBF" + kRoot + kAcme + kSales + kWidget
                                       << QByteArray() << QStringList{kWidgetFound} << QString();
    QFile cutShort(ServerExport("ldapsearch-sizelimit.ldif"));
    QVERIFY(cutShort.open(QIODevice::ReadOnly));
    QTest::newRow("a server's export cut short by a size limit")
        << cutShort.readAll() << QByteArray("ACME_TREE") << QStringList()
        << ":48: the export is incomplete: the search ended with \"4 Size limit exceeded\"";
    QTest::newRow("an escape outside the specials")
        << kRoot + kAcme +
               "dn: ou=R\\&D,o=Acme\nobjectClass: Organizational Unit\n\n"
               "dn: KLS:Publisher=Lab+KLS:Product=Scope+KLS:Version=3,ou=R\\&D,o=Acme\n"
               "objectClass: KLS:Product Container\n"
        << QByteArray() << QStringList{"KLS:Publisher=Lab+KLS:Product=Scope+KLS:Version=3.R&D.Acme"}
        << QString();
}

void TestDirectoryExports::walk() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, treeName);
    QFETCH(QStringList, found);
    QFETCH(QString, refused);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("directory.ldif");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
    if (!treeName.isEmpty())
        qputenv("ZX_TREE_NAME", treeName);

    char reason[512] = {};
    const std::int32_t status = ZXStoreStatus(reason, sizeof reason);
    QStringList errors;
    const QStringList products = WalkFinds(kls::WalkLicences, errors);

    if (refused.isEmpty()) {
        QVERIFY2(status == ZX_SUCCESS, reason);
        QCOMPARE(products, found);
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(status, ZX_ERR_DATABASE_FORMAT);
        QVERIFY2(QString::fromUtf8(reason).startsWith(path + refused), reason);
        QCOMPARE(products, QStringList());
        QCOMPARE(errors, QStringList{"-617 "});
    }
}

// Every product container and catalog of the server's directory is found,
// named publisher first, whether the server wrote the export with comments,
// a search reference and a result line, without them, or whole with its
// operational attributes.
void TestDirectoryExports::serverExports_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("ldapsearch") << ServerExport("ldapsearch.ldif");
    QTest::newRow("ldapsearch -LLL") << ServerExport("ldapsearch-LLL.ldif");
    QTest::newRow("slapcat") << ServerExport("slapcat.ldif");
}

void TestDirectoryExports::serverExports() {
    QFETCH(QString, file);
    qputenv("ZX_DIRECTORY", QFile::encodeName(file));
    qputenv("ZX_TREE_NAME", "ACME_TREE");
    char reason[512] = {};
    QVERIFY2(ZXStoreStatus(reason, sizeof reason) == ZX_SUCCESS, reason);

    QStringList errors;
    const QStringList products = WalkFinds(kls::WalkLicences, errors);
    QStringList expected{
        "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=1.Sales.Acme",
        "KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=10.Sales.Acme",
        "KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=11.Boston.US.Acme",
        "KLS:Publisher=Smith, Jones & Co+KLS:Product=Ledger+KLS:Version=2\\.1.Sales.Acme",
        Ansi("KLS:Publisher=Вектор+KLS:Product=Карта+KLS:Version=3.Продажи.Acme"),
        Ansi("KLS:Publisher=アソ+KLS:Product=表計算+KLS:Version=5.ソフト.Acme"),
        Ansi("KLS:Publisher=Éditions Lumière+KLS:Product=Café+KLS:Version=3.Développement.Acme")};
    expected.sort();
    QCOMPARE(products, expected);

    QStringList shown;
    for (const QString& product : products)
        shown << win::ToQString(kls::ShortObjectName(win::FromQString(product)));
    shown.sort();
    QStringList displayed{"ACME+Widget+1",
                          "Orbis+Atlas+10",
                          "Orbis+Atlas+11",
                          "Smith, Jones & Co+Ledger+2.1",
                          Ansi("Вектор+Карта+3"),
                          Ansi("アソ+表計算+5"),
                          Ansi("Éditions Lumière+Café+3")};
    displayed.sort();
    QCOMPARE(shown, displayed);

    QCOMPARE(WalkFinds(kls::WalkCatalogs, errors),
             QStringList({"Master.Sales.Acme", "Slave.Boston.US.Acme"}));
    QCOMPARE(errors, QStringList());
}

QTEST_GUILESS_MAIN(TestDirectoryExports)
#include "test_directoryexports.moc"
