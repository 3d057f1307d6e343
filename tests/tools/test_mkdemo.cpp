// The demo-data tool: its name forms and LDIF lines, the same bytes for the
// same seed, and outputs that the directory client, the catalog library and
// the usage queries all read as one consistent directory.

#include "console/usagestore/usagestore.h"
#include "kdscq/catalogrefresh.h"
#include "kdscq/catalogstore.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/smalldisk.h"
#include "tools/mkdemo/demooutput.h"
#include "tools/mkdemo/demotree.h"
#include "tools/mkdemo/ldifwriter.h"
#include "tools/mkdemo/usagehistory.h"
#include "win/codepage.h"
#include "zarnix/zxcall.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxstore.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

using namespace mkdemo;

// Lets a Dn be a test data column: QTest::addColumn and QFETCH pass values through the meta-type
// system, which must know the type.
Q_DECLARE_METATYPE(mkdemo::Dn)

namespace kdscq {
// Shown by QCOMPARE when two row lists differ.
char* toString(const std::vector<CatalogRow>& rows) {
    // QCOMPARE finds this overload by argument-dependent lookup through CatalogRow, the vector's
    // element type, so the function has to stay in that type's namespace.
    QByteArray text;
    for (const CatalogRow& row : rows)
        text += QByteArray::fromStdString(row.objectName + " (" + row.baseClass + ")\n");
    // QCOMPARE frees the text with delete[], so it gets a heap copy; a pointer into the local
    // QByteArray would dangle.
    return qstrdup(text.constData());
}
} // namespace kdscq

namespace {

// The seed of the shared demo. The disk test passes it to the tool as well, and the usage
// histories are drawn from it.
constexpr std::uint64_t kSeed = 5;
// Product containers in the shared demo; the master catalog test expects exactly this many rows.
constexpr int kContainers = 60;

// Orders a copy by object name alone, so that two row lists can be compared whatever order their
// sources deliver.
std::vector<kdscq::CatalogRow> Sorted(std::vector<kdscq::CatalogRow> rows) {
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.objectName < b.objectName; });
    return rows;
}

// Gives an empty array for a file that cannot be opened, while an existing empty file still has a
// 32-byte hash. Two missing files therefore compare equal unless the caller first checks that one
// digest is not empty.
QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The tests that read a demo share the one initTestCase writes, and take their expected values
// from model_, the directory it was written from. Tests that run the tool as a program write to
// other folders, so they leave the shared demo as it is.
class TestMkdemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void names_data();
    void names();
    void ldifLines_data();
    void ldifLines();
    void sameSeedSameBytes();
    void badArguments_data();
    void badArguments();
    void fullDiskKeepsTheOldDemo_data();
    void fullDiskKeepsTheOldDemo();
    void catalogsMatchTheDirectory();
    void masterCatalogAnswersTheScanWithEveryProduct();
    void usageQueriesAnswerForEveryContainer();
    void demoHasWhatTheToolNeeds();
    void largeDemoHasUniqueNames();

private:
    std::string DemoFile(const char* name) const {
        return QString(demo_ + "/" + name).toStdString();
    }
    int RunTool(const QStringList& arguments, QByteArray* errors = nullptr);

    // Removed with everything in it when the test object goes.
    QTemporaryDir dir_;
    QString demo_;
    // The demo in memory, with names in UTF-8; the files under demo_ are written from it.
    DemoDirectory model_;
};

void TestMkdemo::initTestCase() {
    // When a check in initTestCase fails, Qt Test runs none of the test functions, so they can
    // rely on the demo being there.
    QVERIFY(dir_.isValid());
    demo_ = dir_.filePath(QStringLiteral("demo"));
    model_ = BuildDemoDirectory(kSeed, kContainers);
    WriteDemoFiles(model_, demo_.toStdString());
    ZXCallsInit(nullptr, nullptr);
    // The directory client finds its data through this variable, so the calls made in this process
    // read the demo just written.
    qputenv("ZX_DIRECTORY", QByteArray::fromStdString(DemoFile(kDirectoryFile)));
}

// Runs the built tool and waits up to a minute. The result is its exit code, or -1 when it did not
// start, did not finish in time or crashed, which matches none of the codes 0, 1 and 2 that the
// tests expect.
int TestMkdemo::RunTool(const QStringList& arguments, QByteArray* errors) {
    QProcess process;
    process.start(QStringLiteral(MKDEMO_PATH), arguments);
    if (!process.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = process.readAllStandardError();
    // An exit code means something only after a normal exit, so a crash is turned into -1 here.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A Dn lists its parts from the entry up to the root, and each part holds one or more pairs of
// type and value. Each row gives the same name in both text forms: commas between the parts for
// LDAP, dots for the client.
void TestMkdemo::names_data() {
    QTest::addColumn<Dn>("dn");
    QTest::addColumn<QByteArray>("ldap");
    QTest::addColumn<QByteArray>("client");

    // The empty name is an empty text in LDAP but has a written form of its own for the client.
    QTest::newRow("root") << Dn{} << QByteArray("") << QByteArray("[Root]");
    QTest::newRow("plain") << Dn{{{"cn", "Admin"}}, {{"ou", "Sales"}}, {{"o", "Acme"}}}
                           << QByteArray("cn=Admin,ou=Sales,o=Acme")
                           << QByteArray("CN=Admin.OU=Sales.O=Acme");
    // The dot separates parts in the client form only, so only that form escapes it within a
    // value.
    QTest::newRow("dot in a value") << Dn{{{"cn", "A.B"}}, {{"o", "Acme"}}}
                                    << QByteArray("cn=A.B,o=Acme") << QByteArray("CN=A\\.B.O=Acme");
    // A part with three pairs, joined by plus signs. The pluses of "C++" are therefore escaped in
    // both forms, the dot of "7.1" in the client form only. The l type turns into a capital, while
    // the KLS types keep their spelling.
    QTest::newRow("product container")
        << Dn{{{"KLS:Publisher", "Quill"}, {"KLS:Product", "C++ Forge"}, {"KLS:Version", "7.1"}},
              {{"l", "Z\xc3\xbcrich"}}}
        << QByteArray(
               "KLS:Publisher=Quill+KLS:Product=C\\+\\+ Forge+KLS:Version=7.1,l=Z\xc3\xbcrich")
        << QByteArray(
               "KLS:Publisher=Quill+KLS:Product=C\\+\\+ Forge+KLS:Version=7\\.1.L=Z\xc3\xbcrich");
    // LDAP also escapes a leading number sign, blanks at either end, commas, quotes, semicolons,
    // angle brackets, equals signs and backslashes. Of these the client form escapes just the
    // equals sign and the backslash.
    QTest::newRow("LDAP specials")
        << Dn{{{"cn", "#1, \"x\"; <y>=z\\ "}}, {{"o", " Acme"}}}
        << QByteArray("cn=\\#1\\, \\\"x\\\"\\; \\<y\\>\\=z\\\\\\ ,o=\\ Acme")
        << QByteArray("CN=#1, \"x\"; <y>\\=z\\\\ .O= Acme");
}

void TestMkdemo::names() {
    QFETCH(Dn, dn);
    QFETCH(QByteArray, ldap);
    QFETCH(QByteArray, client);
    QCOMPARE(QByteArray::fromStdString(LdapName(dn)), ldap);
    QCOMPARE(QByteArray::fromStdString(ClientName(dn)), client);
}

// A value that LDIF can hold as it is follows one colon and a blank; other values follow two
// colons in Base64.
void TestMkdemo::ldifLines_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << QByteArray("o=Acme") << QByteArray("dn: o=Acme\n");
    // With no value, no blank follows the colon either.
    QTest::newRow("empty") << QByteArray("") << QByteArray("dn:\n");
    // One character outside ASCII puts the whole value into Base64: its nine UTF-8 bytes become
    // twelve characters.
    QTest::newRow("not ASCII") << QByteArray("l=Z\xc3\xbcrich")
                               << QByteArray("dn:: bD1aw7xyaWNo\n");
    // A reader skips blanks after the colon, so a value's own leading blank would be lost in plain
    // form.
    QTest::newRow("leading blank") << QByteArray(" x") << QByteArray("dn:: IHg=\n");
    // Written plainly, a leading colon could be taken for the second colon that announces Base64.
    QTest::newRow("leading colon") << QByteArray(":x") << QByteArray("dn:: Ong=\n");
    // The name, colon and blank take 4 of the 76 columns, so 72 of the 80 letters fit. The other 8
    // go on a line that starts with a blank, which a reader drops when it joins the lines.
    QTest::newRow("folded at 76") << QByteArray(80, 'a')
                                  << QByteArray("dn: " + QByteArray(72, 'a') + "\n " +
                                                QByteArray(8, 'a') + "\n");
}

void TestMkdemo::ldifLines() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, line);
    QCOMPARE(QByteArray::fromStdString(LdifLine("dn", value.toStdString())), line);
}

// The first two runs differ in folder and option order but share the seed, so their files must
// match byte for byte. The third has another seed, to show that the seed has an effect at all.
void TestMkdemo::sameSeedSameBytes() {
    const QString first = dir_.filePath(QStringLiteral("first"));
    const QString second = dir_.filePath(QStringLiteral("second"));
    const QString other = dir_.filePath(QStringLiteral("other"));
    const QStringList common = {QStringLiteral("--containers"), QStringLiteral("40")};
    QCOMPARE(RunTool(QStringList{"--out", first, "--seed", "11"} + common), 0);
    QCOMPARE(RunTool(QStringList{"--seed", "11", "--out", second} + common), 0);
    QCOMPARE(RunTool(QStringList{"--out", other, "--seed", "12"} + common), 0);
    for (const char* file : {kDirectoryFile, kUsageFile, kCatalogFile}) {
        const QByteArray digest = Digest(first + "/" + file);
        // Without this check, files missing from both folders would pass as equal.
        QVERIFY(!digest.isEmpty());
        QCOMPARE(Digest(second + "/" + file), digest);
        // No temporary file may be left beside a finished output.
        QVERIFY(!QFile::exists(first + "/" + file + ".part"));
    }
    QVERIFY(Digest(other + "/" + kDirectoryFile) != Digest(first + "/" + kDirectoryFile));
    // Writing over an earlier demo gives the same files again.
    QCOMPARE(RunTool(QStringList{"--out", second, "--seed", "11"} + common), 0);
    for (const char* file : {kDirectoryFile, kUsageFile, kCatalogFile})
        QCOMPARE(Digest(second + "/" + file), Digest(first + "/" + file));
}

// Exit code 2 stands for arguments the tool refuses, 1 for an output it cannot write.
void TestMkdemo::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown option")
        << QStringList{"--size", "3"} << 2 << QByteArray("unknown option --size");
    // The name is checked before the value is looked for, so an unknown option at the end is
    // reported as unknown and not as lacking a value.
    QTest::newRow("unknown option last")
        << QStringList{"--size"} << 2 << QByteArray("unknown option --size");
    QTest::newRow("missing value")
        << QStringList{"--seed"} << 2 << QByteArray("missing value after --seed");
    // Leading digits are not enough; the whole argument has to be a number.
    QTest::newRow("count not a number")
        << QStringList{"--containers", "12x"} << 2 << QByteArray("--containers needs");
    QTest::newRow("count zero") << QStringList{"--containers", "0"} << 2
                                << QByteArray("--containers needs");
    QTest::newRow("negative seed")
        << QStringList{"--seed", "-1"} << 2 << QByteArray("--seed needs");
    // The kernel lets nobody make folders in /proc, not even root, so this row fails for every
    // user.
    QTest::newRow("folder that cannot be made") << QStringList{"--out", "/proc/no-such-folder/demo"}
                                                << 1 << QByteArray("/proc/no-such-folder/demo");
}

void TestMkdemo::badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    const QString out = dir_.filePath(QStringLiteral("refused"));
    QByteArray errors;
    // Rows without a folder of their own get one in front, which keeps an option that lacks its
    // value last on the command line.
    QCOMPARE(
        RunTool(arguments.contains("--out") ? arguments : QStringList{"--out", out} + arguments,
                &errors),
        exitCode);
    QVERIFY2(errors.contains(message), errors.constData());
    // Refused arguments must be noticed before the output folder is made.
    QVERIFY(!QFile::exists(out));
}

// The failure is placed on a chosen file by the room allowed: almost none stops the directory
// file, a little more lets that one through and stops the usage store. The size limit holds for
// each file by itself, whereas the tmpfs counts all files together.
void TestMkdemo::fullDiskKeepsTheOldDemo_data() {
    QTest::addColumn<bool>("tmpfs");  // else the file-size limit
    QTest::addColumn<qint64>("room"); // left on the disk, or the limit
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QByteArray>("message");
    // Asked from the system, so that the expected words are those of the C library in use.
    const QByteArray tooLarge = std::strerror(EFBIG);
    const QByteArray noSpace = std::strerror(ENOSPC);
    QTest::newRow("size limit below the directory file")
        << false << qint64(4096) << kDirectoryFile << "cannot write the file: " + tooLarge;
    QTest::newRow("size limit below the usage store")
        << false << qint64(64 * 1024) << kUsageFile << QByteArray("usage store");
    QTest::newRow("tmpfs full") << true << qint64(0) << kDirectoryFile
                                << "cannot write the file: " + noSpace;
    QTest::newRow("tmpfs nearly full")
        << true << qint64(128 * 1024) << kUsageFile << QByteArray("usage store");
}

// A run that the disk cannot take leaves the demo of the run before as it
// was, and none of its temporaries.
void TestMkdemo::fullDiskKeepsTheOldDemo() {
    QFETCH(bool, tmpfs);
    QFETCH(qint64, room);
    QFETCH(QString, failing);
    QFETCH(QByteArray, message);
    // Declared outside the branch, so that the disk stays mounted until the last check has read
    // from it.
    std::optional<testsupport::SmallDisk> disk;
    QString folder = dir_.filePath(QStringLiteral("full"));
    if (tmpfs) {
        disk.emplace(4 * 1024 * 1024);
        if (!disk->Mounted())
            QSKIP("this process may not mount a file system");
        // A folder below the disk's root, because Fill puts its filler file in the root, where the
        // listing of the demo's files would find it.
        folder = disk->Path() + "/demo";
    }
    const QStringList arguments = {"--out",        folder,
                                   "--seed",       QString::number(kSeed),
                                   "--containers", QString::number(kContainers)};
    // The first run has all the room it needs and makes the demo that the second must not harm.
    QCOMPARE(RunTool(arguments), 0);
    // In the order of names that entryList gives, since the two lists are compared as they stand.
    const QStringList files = {kCatalogFile, kDirectoryFile, kUsageFile};
    QList<QByteArray> before;
    for (const QString& file : files)
        before << Digest(folder + "/" + file);

    std::optional<testsupport::FileSizeLimit> limit;
    if (tmpfs) {
        // Filled after the first run, so the room left is what the second run finds beside the old
        // demo.
        QVERIFY(disk->Fill(room));
    } else {
        // Processes started from here inherit a file-size limit, which is how it reaches the tool.
        limit.emplace(static_cast<rlim_t>(room));
        QVERIFY(limit->Set());
    }
    QByteArray errors;
    const int exitCode = RunTool(arguments, &errors);
    // The limit is meant for the tool's run alone, so it ends before the checks.
    limit.reset();
    QCOMPARE(exitCode, 1);
    const QByteArray expected = QFile::encodeName(folder + "/" + failing) + ": " + message;
    QVERIFY2(errors.contains(expected), errors.constData());
    // Hidden files are listed too, so a temporary with a leading dot would show up.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(Digest(folder + "/" + files[i]), before[i]);
}

void TestMkdemo::catalogsMatchTheDirectory() {
    // What the catalog store says is what a rebuild from the directory finds,
    // name for name: the two name forms and the class lists agree.
    char problem[256] = {};
    QVERIFY2(ZXStoreStatus(problem, sizeof problem) == ZX_SUCCESS, problem);
    const std::int32_t context = ZXDSCreateContext();
    QVERIFY(context != ZX_NO_CONTEXT);
    auto store = kdscq::CatalogStore::Open(DemoFile(kCatalogFile), false);
    QCOMPARE(store->TreeName(), model_.treeName);
    const auto catalogs = store->Catalogs();
    QCOMPARE(catalogs.size(), 2u);
    for (const kdscq::CatalogInfo& catalog : catalogs) {
        // Two empty lists would compare equal and prove nothing.
        QVERIFY(!store->Rows(catalog.id).empty());
        QCOMPARE(Sorted(store->Rows(catalog.id)),
                 Sorted(kdscq::ReadCatalogRows(context, catalog.scope)));
    }
    ZXDSFreeContext(context);
}

// Asks the master catalog for both classes a product container can have, and expects the products
// of the model, no more and no fewer.
void TestMkdemo::masterCatalogAnswersTheScanWithEveryProduct() {
    auto store = kdscq::CatalogStore::Open(DemoFile(kCatalogFile), false);
    const auto master = store->FindCatalog(".Master Catalog.Alderway");
    QVERIFY(master);
    QCOMPARE(master->baseClass, std::string("KDSCat:Master Catalog"));
    kdscq::RowCursor cursor(*store, master->id,
                            kdscq::ParseQuery("SELECT DSObjectName,DSBaseClass FROM WHERE "
                                              "(DSBaseClass = 'KLSProduct') OR "
                                              "(DSBaseClass = 'KLS:Product Container')"));
    // A multiset keeps repeated names, so a product listed twice makes the comparison fail; a set
    // would hide it.
    std::multiset<std::string> found;
    while (cursor.Next())
        found.insert(cursor.Value(0));
    std::multiset<std::string> expected;
    for (const DemoProduct& product : model_.products)
        expected.insert(ClientName(model_.entries[product.entry].dn));
    // Compared before the contents because QCOMPARE shows both numbers when they differ.
    QCOMPARE(found.size(), std::size_t(kContainers));
    QVERIFY(found == expected);
}

// Asks for each container in two ways, by its separate name parts and by its full name, and
// expects both answers to agree with the model. The shared store has to be open before the first
// query.
void TestMkdemo::usageQueriesAnswerForEveryContainer() {
    usagestore::OpenSharedStore(DemoFile(kUsageFile));
    const std::int32_t directory = ZXDSCreateContext();
    int unfetchable = 0;
    for (std::size_t k = 0; k < model_.products.size(); ++k) {
        const DemoProduct& product = model_.products[k];
        const Dn& dn = model_.entries[product.entry].dn;
        // The model holds UTF-8 while the queries take text in the ANSI code page, so names are
        // converted on the way.
        const std::string fullName = win::AnsiFromUtf8(ClientName(dn));
        // The profile query is asked with the typeless context.
        char context[ZX_MAX_DN_BYTES + 1] = {};
        // The parent's name is the container's without its first part.
        const std::string parent = win::AnsiFromUtf8(ClientName(Dn(dn.begin() + 1, dn.end())));
        QCOMPARE(ZXDSRemoveAllTypes(directory, parent.c_str(), context), ZX_SUCCESS);
        TUsageInfo info{};
        const std::int32_t profile = UsageStoreProfileQuery(
            model_.treeName.c_str(), context, win::AnsiFromUtf8(product.publisher).c_str(),
            win::AnsiFromUtf8(product.product).c_str(), win::AnsiFromUtf8(product.version).c_str(),
            &info, 0, nullptr, nullptr);
        // Starts at a value no count can have, so a query that leaves it alone is noticed.
        std::int32_t count = -1;
        const std::int32_t summary = UsageStoreSummaryQuery(fullName.c_str(), nullptr, &count,
                                                            nullptr, nullptr, 0, nullptr, nullptr);
        // A container that cannot be fetched must fail in both queries.
        if (!product.usage.fetchable) {
            ++unfetchable;
            QVERIFY(profile != 0);
            QVERIFY(summary != 0);
            continue;
        }
        QVERIFY2(profile == 0, fullName.c_str());
        QCOMPARE(summary, 0);
        // One figure per hour: a plan of 396 days answers with 9504.
        QCOMPARE(info.Count, product.usage.days * 24);
        QCOMPARE(count, info.Count);
        QCOMPARE(info.Time, model_.time);
    }
    // Makes sure that the failing branch above was really taken.
    QVERIFY(unfetchable >= 2);
    ZXDSFreeContext(directory);
    usagestore::CloseSharedStore();
}

// Guards the variety of the demo: if the generator stopped making one of these cases, the tests
// and users that rely on it would no longer meet it.
void TestMkdemo::demoHasWhatTheToolNeeds() {
    std::set<std::string> classes;
    bool typedKeys = false, plainKeys = false;
    std::size_t deepest = 0;
    for (const DemoEntry& entry : model_.entries)
        classes.insert(entry.baseClass());
    for (const DemoProduct& product : model_.products) {
        // The first type of the container's own part tells which of the two key spellings it uses.
        const Dn& dn = model_.entries[product.entry].dn;
        (dn.front().front().type.starts_with("KLS:") ? typedKeys : plainKeys) = true;
        deepest = std::max(deepest, dn.size());
    }
    for (const char* cls :
         {"Organization", "Organizational Unit", "Country", "Locality", "User", "Alias",
          "KLS:Product Container", "KLSProduct", "KDSCat:Master Catalog", "KDSCat:Slave Catalog"})
        QVERIFY2(classes.count(cls), cls);
    QVERIFY(typedKeys && plainKeys);
    QVERIFY(deepest >= 4); // the product below three levels of units

    bool unlimited = false, overLimit = false, fullYear = false, purchase = false;
    for (std::size_t k = 0; k < model_.products.size(); ++k) {
        const UsagePlan& plan = model_.products[k].usage;
        // A seed for each product: 5 * 1000003 + k, so 5000015 for the first and 5000016 for the
        // second.
        const UsageHistory history = DrawUsageHistory(plan, model_.time, kSeed * 1000003u + k);
        QCOMPARE(history.inUse.size(), std::size_t(plan.days) * 24);
        QVERIFY(plan.days <= 396);
        fullYear |= plan.days == 396;
        // An installed count of -1 means unlimited.
        unlimited |= plan.unlimited && history.installed.front() == -1;
        // A purchase shows as a last figure lower than the first.
        purchase |= plan.purchaseHour > 0 && history.installed.back() < history.installed.front();
        // Hours with -1 installed are left out, as any use at all would exceed that number.
        for (std::size_t i = 0; i < history.inUse.size(); ++i)
            overLimit |= history.installed[i] >= 0 && history.inUse[i] > history.installed[i];
    }
    QVERIFY(unlimited && overLimit && fullYear && purchase);
}

// Looks at every entry, not just the products; insert reports false in second for a name that is
// already there.
void TestMkdemo::largeDemoHasUniqueNames() {
    const DemoDirectory large = BuildDemoDirectory(3, 10000);
    QCOMPARE(large.products.size(), 10000u);
    std::set<std::string> names;
    for (const DemoEntry& entry : large.entries)
        QVERIFY(names.insert(ClientName(entry.dn)).second);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestMkdemo)
#include "test_mkdemo.moc"
