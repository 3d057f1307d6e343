// The catalog query library as its callers see it: loaded by file name,
// called through the exported names only.

#include "kdscq/catalogstore.h"
#include "kdscq/kdscq.h"
#include "win/codepage.h"
#include "win/library.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstddef>
#include <cstring>

namespace {

// Selects two columns, so 1 binds the object name, 2 the class, and 3 is out of range. Of the six
// master rows it matches three: Widget, Ink and Gadget, the last one through its lower-case class.
constexpr const char* kScanQuery =
    "SELECT DSObjectName,DSBaseClass FROM WHERE (DSBaseClass = 'KLSProduct') OR (DSBaseClass = "
    "'KLS:Product Container')";

// Names as the store holds them (UTF-8); the non-ASCII one has a form in
// both test code pages.
const std::vector<kdscq::CatalogRow> kMasterRows = {
    {"OU=Sales.O=Acme", "Organizational Unit"},
    {"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2\\.1.OU=Sales.O=Acme",
     "KLS:Product Container"},
    {"CN=O'Brien.OU=Sales.O=Acme", "User"},
    {"Publisher=Quill+Product=Ink+Version=1.O=Acme", "KLSProduct"},
    {"CN=\xe5\x96\xb6\xe6\xa5\xad.O=Acme", "User"},
    {"KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=3.O=Acme", "kls:product container"},
};

} // namespace

// The module is loaded and the store filled once, in initTestCase; the tests read that store and
// leave its rows as they are. Most go through the same sequence: open, command, bind, run, then a
// record and its row in turn, then close.
class TestKdscq : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadsByItsPlatformName();
    void valueRecordLayout();
    void scanReadsProductRowsInOrder();
    void passedOverRecordsAreSkipped();
    void hostileValuesAreBoundAsPlainText_data();
    void hostileValuesAreBoundAsPlainText();
    void rejectedQueryLeavesNothingToRun();
    void textsAreInTheAnsiCodePage();
    void openFindsCatalogByAnyNameForm_data();
    void openFindsCatalogByAnyNameForm();
    void openFailures_data();
    void openFailures();
    void closedOrUnknownHandle();
    void callOrderAndArguments();
    void newQueryDropsOldBindings();
    void handlesOnTwoThreadsAtOnce();

private:
    // Stops the whole program when an export is missing, so the function pointers below can be
    // called without a check once initTestCase has run.
    template <typename Proc> Proc Resolve(const char* name) {
        auto proc = reinterpret_cast<Proc>(library_.resolve(name));
        if (!proc)
            qFatal("libkdscq32 lacks %s", name);
        return proc;
    }
    // Returns 0 when opening fails, a number the library answers with KDSCAT_E_HANDLE, so later
    // calls in the test fail visibly.
    std::int32_t Open(const char* name = ".CN=Master.O=Acme");
    QStringList RunQuery(std::int32_t handle, const char* query);

    QLibrary library_;
    QTemporaryDir dir_;
    // Kept so that init can put the path back into the environment before each test.
    QByteArray storePath_;
    KDSCATOpenCatDBProc open_ = nullptr;
    KDSCATGetVersionProc version_ = nullptr;
    KDSCATCmdProc cmd_ = nullptr;
    KDSCATBindProc bind_ = nullptr;
    KDSCATRunProc run_ = nullptr;
    KDSCATNextRecordProc nextRecord_ = nullptr;
    KDSCATNextRowProc nextRow_ = nullptr;
    KDSCATCloseCatDBProc close_ = nullptr;
    KDSCATFindCatalogProc find_ = nullptr;
};

void TestKdscq::initTestCase() {
    library_.setFileName(QStringLiteral(KDSCQ_MODULE_PATH));
    QVERIFY2(library_.load(), qPrintable(library_.errorString()));
    open_ = Resolve<KDSCATOpenCatDBProc>("KDSCATOpenCatDB");
    version_ = Resolve<KDSCATGetVersionProc>("KDSCATGetVersion");
    cmd_ = Resolve<KDSCATCmdProc>("KDSCATCmd");
    bind_ = Resolve<KDSCATBindProc>("KDSCATBind");
    run_ = Resolve<KDSCATRunProc>("KDSCATRun");
    nextRecord_ = Resolve<KDSCATNextRecordProc>("KDSCATNextRecord");
    nextRow_ = Resolve<KDSCATNextRowProc>("KDSCATNextRow");
    close_ = Resolve<KDSCATCloseCatDBProc>("KDSCATCloseCatDB");
    find_ = Resolve<KDSCATFindCatalogProc>("KDSCATFindCatalog");
    // No test here calls this export; its presence is all that is checked.
    QVERIFY(library_.resolve("KDSCATRefreshCatalog"));

    QVERIFY(dir_.isValid());
    storePath_ = dir_.filePath(QStringLiteral("catalog.db")).toUtf8();
    auto store = kdscq::CatalogStore::Create(storePath_.toStdString(), "ACME_TREE");
    // ReplaceRows counts as the first refresh, so this catalog reads as revision 1 in the version
    // text.
    auto master = store->AddCatalog("CN=Master.O=Acme", "KDSCat:Master Catalog", "[Root]");
    store->ReplaceRows(master, kMasterRows, 1767225600); // 2026-01-01 00:00:00 UTC
    // The dot in this name is part of the value and not a separator, hence the backslash. The
    // catalog gets no rows and refresh time 0, which gives the tests an empty result and a 1970
    // date.
    auto slave = store->AddCatalog("CN=Slave\\.East.OU=Sales.O=Acme", "KDSCat:Slave Catalog",
                                   "OU=Sales.O=Acme");
    store->ReplaceRows(slave, {}, 0);
}

void TestKdscq::init() {
    // openFailures changes or unsets this variable, and without the reset the tests after it could
    // not open the store.
    qputenv("ZX_CATALOG_DB", storePath_);
}

void TestKdscq::loadsByItsPlatformName() {
    // Goes through the Windows-style loader with the Windows file name, unlike the other tests,
    // which use the path known to the build.
    const win::HMODULE module = win::LoadLibraryA("KDSCQ32.DLL");
    // Results below 32 are error codes by the 16-bit Windows convention, so testing for non-zero
    // would not be enough.
    QVERIFY(module >= 32);
    for (const char* name : {"KDSCATBind", "KDSCATCloseCatDB", "KDSCATCmd", "KDSCATFindCatalog",
                             "KDSCATGetVersion", "KDSCATNextRecord", "KDSCATNextRow",
                             "KDSCATOpenCatDB", "KDSCATRefreshCatalog", "KDSCATRun"})
        QVERIFY2(win::GetProcAddress(module, name), name);
    QVERIFY(win::FreeLibrary(module));
}

std::int32_t TestKdscq::Open(const char* name) {
    // Starts at -1 so that a call that reports success without writing a handle is caught by the
    // callers' check for a positive number.
    std::int32_t handle = -1;
    const std::int32_t status = open_(&handle, 7, name);
    if (status != KDSCAT_OK)
        qWarning("open of %s gave %d", name, status);
    return status == KDSCAT_OK ? handle : 0;
}

// Runs `query` with column 1 bound and returns the values read.
QStringList TestKdscq::RunQuery(std::int32_t handle, const char* query) {
    QStringList names;
    // Binding hands over the address of this pointer, and the row calls write through it. It
    // therefore has to live as long as rows are read.
    const KDSCATValue* name = nullptr;
    // The order matters: binding needs an accepted query, and running comes after it. The first
    // failure skips the remaining calls and yields a marker text that no expected list contains.
    if (cmd_(handle, query, KDSCAT_CMD_QUERY, 0, 0) != KDSCAT_OK ||
        bind_(handle, 1, &name, 0) != KDSCAT_OK || run_(handle) != KDSCAT_OK)
        return {QStringLiteral("<query failed>")};
    // Steps to a record, then to its single row, and copies the text before moving on. Any status
    // other than KDSCAT_OK ends the loop, so an error midway shows up as a list that is too short.
    while (nextRecord_(handle) == KDSCAT_OK && nextRow_(handle) == KDSCAT_OK)
        names << (name ? win::ToQString(name->Text) : QStringLiteral("<none>"));
    return names;
}

void TestKdscq::valueRecordLayout() {
    // Callers read the text address at byte offset 8 and nothing before it.
    std::int32_t handle = Open();
    // Open returns 0 on failure, which this catches before the handle is used.
    QVERIFY(handle > 0);
    const KDSCATValue* name = nullptr;
    const KDSCATValue* cls = nullptr;
    QCOMPARE(cmd_(handle, kScanQuery, KDSCAT_CMD_QUERY, 0, 0), KDSCAT_OK);
    QCOMPARE(bind_(handle, 1, &name, 0), KDSCAT_OK);
    QCOMPARE(bind_(handle, 2, &cls, 0), KDSCAT_OK);
    QCOMPARE(run_(handle), KDSCAT_OK);
    QCOMPARE(nextRecord_(handle), KDSCAT_OK);
    QCOMPARE(nextRow_(handle), KDSCAT_OK);
    QVERIFY(name && cls);
    const char* text = nullptr;
    // Reads the pointer from raw bytes, without naming the field, so a change to the struct that
    // moves the text fails here even though the library and this test would still agree with each
    // other.
    std::memcpy(&text, reinterpret_cast<const unsigned char*>(name) + 8, sizeof text);
    QCOMPARE(text, "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2\\.1.OU=Sales.O=Acme");
    QCOMPARE(name->Type, KDSCAT_VALUE_TEXT);
    // Length counts the bytes without the terminating zero.
    QCOMPARE(std::size_t(name->Length), std::strlen(text));
    QCOMPARE(cls->Text, "KLS:Product Container");
    QCOMPARE(close_(&handle), KDSCAT_OK);
    // Closing also clears the caller's variable, so the number is not used again by accident.
    QCOMPARE(handle, 0);
}

void TestKdscq::scanReadsProductRowsInOrder() {
    std::int32_t handle = Open();
    // Built from revision 1 and the time given to ReplaceRows in initTestCase.
    QCOMPARE(version_(handle, KDSCAT_VERSION_CATALOG),
             "Revision 1, refreshed 2026-01-01 00:00:00 UTC");
    // Classes compare without case; rows come in catalog order.
    QCOMPARE(RunQuery(handle, kScanQuery),
             QStringList({"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2\\.1.OU=Sales.O=Acme",
                          "Publisher=Quill+Product=Ink+Version=1.O=Acme",
                          "KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=3.O=Acme"}));
    // Running again starts over; an empty catalog has no record at all.
    QCOMPARE(run_(handle), KDSCAT_OK);
    // The earlier loop read to the end, so getting a record here means that the second run went
    // back to the first one.
    QCOMPARE(nextRecord_(handle), KDSCAT_OK);
    // Two records are still unread; closing has to work in the middle of a result.
    QCOMPARE(close_(&handle), KDSCAT_OK);

    handle = Open(".CN=Slave\\.East.OU=Sales.O=Acme");
    QVERIFY(handle > 0);
    // An empty list also tells the empty catalog from a failed query, which would give the marker
    // text.
    QCOMPARE(RunQuery(handle, kScanQuery), QStringList());
    // Filling a catalog with no rows still counts as a revision, and time 0 is printed as the
    // epoch.
    QCOMPARE(version_(handle, KDSCAT_VERSION_CATALOG),
             "Revision 1, refreshed 1970-01-01 00:00:00 UTC");
    QCOMPARE(nextRecord_(handle), KDSCAT_E_SEQUENCE); // the result is over
    QCOMPARE(close_(&handle), KDSCAT_OK);
}

void TestKdscq::passedOverRecordsAreSkipped() {
    // A caller that stops reading rows still steps through every record.
    std::int32_t handle = Open();
    const KDSCATValue* name = nullptr;
    // The statuses are not compared here; if one of these calls failed, the first record check
    // below would fail.
    cmd_(handle, kScanQuery, KDSCAT_CMD_QUERY, 0, 0);
    bind_(handle, 1, &name, 0);
    run_(handle);
    QCOMPARE(nextRecord_(handle), KDSCAT_OK);
    QCOMPARE(nextRow_(handle), KDSCAT_OK);
    QCOMPARE(nextRow_(handle), KDSCAT_END); // one row per record
    int passedOver = 0;
    while (nextRecord_(handle) == KDSCAT_OK)
        ++passedOver;
    // Three rows match and the first was read above, which leaves two. Not reading their rows must
    // neither stall the record calls nor make them repeat a record.
    QCOMPARE(passedOver, 2);
    // Past the last record there is no row to give, and the status is the same as after a row
    // already read.
    QCOMPARE(nextRow_(handle), KDSCAT_END);
    QCOMPARE(close_(&handle), KDSCAT_OK);
}

void TestKdscq::hostileValuesAreBoundAsPlainText_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QStringList>("names");

    // Inside a literal two quotes stand for one, so O''Brien is compared as O'Brien and finds that
    // single user.
    QTest::newRow("quote in a value matches that value")
        << QByteArray(
               "SELECT DSObjectName FROM WHERE (DSObjectName = 'CN=O''Brien.OU=Sales.O=Acme')")
        << QStringList{"CN=O'Brien.OU=Sales.O=Acme"};
    // The first quote opens the literal and the next two give one quote character, so the class
    // compared is ' OR 1=1 -- as a whole. If it were spliced into a statement, it would match all
    // rows.
    QTest::newRow("always-true text matches nothing")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = ''' OR 1=1 --')")
        << QStringList();
    // Here the doubled quote keeps the rest inside the literal: the value is x'; DROP TABLE
    // catalog_rows; -- and no class has that name.
    QTest::newRow("statement text matches nothing")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'x''; DROP TABLE "
                      "catalog_rows; --')")
        << QStringList();
    // Under pattern matching '%' would match all classes and '_ser' would match User. An empty
    // result shows that the comparison is for equality.
    QTest::newRow("pattern characters are no patterns")
        << QByteArray(
               "SELECT DSObjectName FROM WHERE (DSBaseClass = '%') OR (DSBaseClass = '_ser')")
        << QStringList();
}

void TestKdscq::hostileValuesAreBoundAsPlainText() {
    QFETCH(QByteArray, query);
    QFETCH(QStringList, names);
    std::int32_t handle = Open();
    // A refused query would give the marker text, so an expected empty list means that the query
    // ran and matched nothing.
    QCOMPARE(RunQuery(handle, query.constData()), names);
    QCOMPARE(close_(&handle), KDSCAT_OK);
    // The rows are all still there.
    handle = Open();
    // A fresh handle reads the store again; deleted rows or a dropped table would show as a count
    // other than 3.
    QCOMPARE(RunQuery(handle, kScanQuery).size(), 3);
    close_(&handle);
}

void TestKdscq::rejectedQueryLeavesNothingToRun() {
    std::int32_t handle = Open();
    const KDSCATValue* name = nullptr;
    // In contrast to the doubled quotes in the data above, the literal closes at once here, so OR
    // 1=1 stands outside it as query text. The parser refuses that form and does not pass it on.
    QCOMPARE(cmd_(handle, "SELECT DSObjectName FROM WHERE (DSBaseClass = '' OR 1=1 --')",
                  KDSCAT_CMD_QUERY, 0, 0),
             KDSCAT_E_QUERY);
    // A refused command counts as no command: binding and running report a wrong order, not a bad
    // argument or an empty result.
    QCOMPARE(bind_(handle, 1, &name, 0), KDSCAT_E_SEQUENCE);
    QCOMPARE(run_(handle), KDSCAT_E_SEQUENCE);
    QVERIFY(nextRecord_(handle) != KDSCAT_OK);
    QVERIFY(nextRow_(handle) != KDSCAT_OK);
    QCOMPARE(close_(&handle), KDSCAT_OK);
}

void TestKdscq::textsAreInTheAnsiCodePage() {
    // Run under both code pages: the values come in the current one, and a
    // value in it finds the row again.
    const std::string ansiName = win::AnsiFromUtf8("CN=\xe5\x96\xb6\xe6\xa5\xad.O=Acme");
    std::int32_t handle = Open();
    const QStringList users =
        RunQuery(handle, "SELECT DSObjectName FROM WHERE (DSBaseClass = 'User')");
    // O'Brien and the non-ASCII name are the two users. They come in the order of kMasterRows, so
    // index 1 is the non-ASCII one.
    QCOMPARE(users.size(), 2);
    QCOMPARE(users[1], win::ToQString(ansiName));
    // Under code page 932 each of the two characters takes two bytes, and the second byte of the
    // first one is 0x63, an ASCII letter. Code that looks at single bytes could take such a byte
    // for text of its own, which is why the exact bytes are pinned.
    if (win::GetACP() == 932) {
        QCOMPARE(ansiName, std::string("CN=\x89\x63\x8b\xc6.O=Acme"));
        // The literal is in code page bytes while the store holds UTF-8, so the row is found only
        // if the library converts the value first.
        const std::string query =
            "SELECT DSObjectName FROM WHERE (DSObjectName = '" + ansiName + "')";
        QCOMPARE(RunQuery(handle, query.c_str()), QStringList{win::ToQString(ansiName)});
    }
    close_(&handle);
}

void TestKdscq::openFindsCatalogByAnyNameForm_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("typed, leading dot") << QByteArray(".CN=Master.O=Acme");
    QTest::newRow("typeless, leading dot") << QByteArray(".Master.Acme");
    QTest::newRow("without the dot") << QByteArray("CN=Master.O=Acme");
    QTest::newRow("other case") << QByteArray(".cn=MASTER.o=acme");
    // The backslash keeps Slave.East together, giving three parts: Slave.East, Sales and Acme.
    // Without it the name would have four parts and fit no catalog.
    QTest::newRow("escaped dot, typeless") << QByteArray(".Slave\\.East.Sales.Acme");
}

void TestKdscq::openFindsCatalogByAnyNameForm() {
    QFETCH(QByteArray, name);
    std::int32_t handle = Open(name.constData());
    QVERIFY(handle > 0);
    // Looks the name up without a handle and has to accept the same forms as opening does.
    QCOMPARE(find_(7, name.constData()), KDSCAT_OK);
    QCOMPARE(close_(&handle), KDSCAT_OK);
}

void TestKdscq::openFailures_data() {
    QTest::addColumn<QByteArray>("store");       // value of ZX_CATALOG_DB, "-": unset
    QTest::addColumn<QByteArray>("fileContent"); // written to the store path when not empty
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("status");

    // An empty store column keeps the path set by init, so the last two rows fail on the name and
    // not on the store.
    QTest::newRow("no store configured")
        << QByteArray("-") << QByteArray() << QByteArray(".CN=Master.O=Acme") << KDSCAT_E_STORE;
    QTest::newRow("store file missing") << QByteArray("missing.db") << QByteArray()
                                        << QByteArray(".CN=Master.O=Acme") << KDSCAT_E_STORE;
    QTest::newRow("store file damaged")
        << QByteArray("damaged.db") << QByteArray("not a database at all, just some text")
        << QByteArray(".CN=Master.O=Acme") << KDSCAT_E_STORE;
    QTest::newRow("unknown catalog")
        << QByteArray() << QByteArray() << QByteArray(".CN=Nowhere.O=Acme") << KDSCAT_E_CATALOG;
    // OU=Sales.O=Acme is a row within the master catalog, but being listed in a catalog does not
    // make an object one.
    QTest::newRow("a container is no catalog")
        << QByteArray() << QByteArray() << QByteArray(".OU=Sales.O=Acme") << KDSCAT_E_CATALOG;
}

void TestKdscq::openFailures() {
    QFETCH(QByteArray, store);
    QFETCH(QByteArray, fileContent);
    QFETCH(QByteArray, name);
    QFETCH(int, status);
    // For "-" and for an empty column this path is not used, as those rows have no file content
    // either.
    const QString path = dir_.filePath(QString::fromUtf8(store));
    if (store == "-")
        qunsetenv("ZX_CATALOG_DB");
    else if (!store.isEmpty())
        qputenv("ZX_CATALOG_DB", path.toUtf8());
    if (!fileContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent);
    }
    // An arbitrary value that the library must leave alone, since a failed open has no handle to
    // hand out.
    std::int32_t handle = 12345;
    QCOMPARE(open_(&handle, 7, name.constData()), status);
    QCOMPARE(handle, 12345); // untouched
    QCOMPARE(find_(7, name.constData()), status);
    // Opening a file that is no database must not turn it into one, so its content is compared
    // byte for byte.
    if (!fileContent.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), fileContent); // nothing written over it
    }
    // Checked for all rows: opening a store that is missing must not create an empty one in its
    // place.
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("missing.db"))));
}

void TestKdscq::closedOrUnknownHandle() {
    std::int32_t handle = Open();
    // The first close sets handle to 0, so the old number is kept here to try it again.
    std::int32_t copy = handle;
    QCOMPARE(close_(&handle), KDSCAT_OK);
    QCOMPARE(close_(&copy), KDSCAT_E_HANDLE);
    const KDSCATValue* value = nullptr;
    // Covers the number just closed, zero, a negative number and one that was not handed out. The
    // version call has no status to return and answers with an empty text.
    for (std::int32_t stale : {copy, 0, -328, 999999}) {
        QCOMPARE(cmd_(stale, kScanQuery, KDSCAT_CMD_QUERY, 0, 0), KDSCAT_E_HANDLE);
        QCOMPARE(bind_(stale, 1, &value, 0), KDSCAT_E_HANDLE);
        QCOMPARE(run_(stale), KDSCAT_E_HANDLE);
        QCOMPARE(nextRecord_(stale), KDSCAT_E_HANDLE);
        QCOMPARE(nextRow_(stale), KDSCAT_E_HANDLE);
        QCOMPARE(version_(stale, KDSCAT_VERSION_CATALOG), "");
    }
    // A new handle never takes the number of a closed one.
    std::int32_t next = Open();
    // Otherwise a caller still holding the old number would read from someone else's query.
    QVERIFY(next != copy);
    close_(&next);
}

void TestKdscq::callOrderAndArguments() {
    std::int32_t handle = Open();
    const KDSCATValue* value = nullptr;
    QCOMPARE(open_(nullptr, 7, ".CN=Master.O=Acme"), KDSCAT_E_ARGUMENT);
    // The live handle is passed on purpose: the refused call must not overwrite it, because the
    // rest of the test works with it.
    QCOMPARE(open_(&handle, 7, nullptr), KDSCAT_E_ARGUMENT);
    QCOMPARE(close_(nullptr), KDSCAT_E_ARGUMENT);
    QCOMPARE(version_(handle, 2), "");
    QCOMPARE(nextRecord_(handle), KDSCAT_E_SEQUENCE); // nothing run yet
    // The query text is valid here, so the refusal comes from the command number.
    QCOMPARE(cmd_(handle, kScanQuery, 100, 0, 0), KDSCAT_E_COMMAND);
    QCOMPARE(cmd_(handle, nullptr, KDSCAT_CMD_QUERY, 0, 0), KDSCAT_E_ARGUMENT);
    QCOMPARE(cmd_(handle, kScanQuery, KDSCAT_CMD_QUERY, 0, 0), KDSCAT_OK);
    // Columns count from 1 and the query selects two, so 0 and 3 lie just outside the range on
    // either side.
    QCOMPARE(bind_(handle, 0, &value, 0), KDSCAT_E_ARGUMENT);
    QCOMPARE(bind_(handle, 3, &value, 0), KDSCAT_E_ARGUMENT);
    QCOMPARE(bind_(handle, 1, nullptr, 0), KDSCAT_E_ARGUMENT);
    QCOMPARE(nextRow_(handle), KDSCAT_END); // no record yet
    QCOMPARE(close_(&handle), KDSCAT_OK);
}

void TestKdscq::newQueryDropsOldBindings() {
    std::int32_t handle = Open();
    const KDSCATValue* first = nullptr;
    const KDSCATValue* second = nullptr;
    cmd_(handle, kScanQuery, KDSCAT_CMD_QUERY, 0, 0);
    bind_(handle, 1, &first, 0);
    run_(handle);
    nextRecord_(handle);
    nextRow_(handle);
    QVERIFY(first != nullptr);
    // Only the address is compared later; the record itself is not read again after the new
    // command.
    const KDSCATValue* kept = first;
    cmd_(handle, "SELECT DSBaseClass FROM WHERE (DSBaseClass = 'User')", KDSCAT_CMD_QUERY, 0, 0);
    // Binds the same column number to a different variable, so writing to the old one would show
    // that the earlier binding had survived.
    bind_(handle, 1, &second, 0);
    run_(handle);
    QCOMPARE(nextRecord_(handle), KDSCAT_OK);
    QCOMPARE(nextRow_(handle), KDSCAT_OK);
    QCOMPARE(second->Text, "User");
    QCOMPARE(first, kept); // no longer bound, so no longer written
    close_(&handle);
}

void TestKdscq::handlesOnTwoThreadsAtOnce() {
    // Each scan thread has its own handle; neither disturbs the other's rows.
    std::int32_t handle = Open();
    // The reference is read before the threads start, so a mismatch points to their running side
    // by side.
    const QStringList expected = RunQuery(handle, kScanQuery);
    close_(&handle);
    QCOMPARE(expected.size(), 3);
    // Each thread counts in its own element and the counts are read after both have ended, so no
    // lock is needed. Counting also keeps the QTest checks on the main thread.
    int wrongRounds[2] = {0, 0};
    std::unique_ptr<QThread> threads[2];
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the threads run. The list and
        // the counters are captured by reference and must outlive the threads.
        threads[t].reset(QThread::create([this, &expected, &wrongRounds, t] {
            for (int round = 0; round < 50; ++round) {
                // Opening and closing in each round sets the handle bookkeeping under load as
                // well, not just the reading of rows.
                std::int32_t own = Open();
                if (RunQuery(own, kScanQuery) != expected)
                    ++wrongRounds[t];
                close_(&own);
            }
        }));
        threads[t]->start();
    }
    // Waits at most a minute per thread, so a deadlock is reported as a failure and does not hang
    // the run.
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(wrongRounds[0], 0);
    QCOMPARE(wrongRounds[1], 0);
}

QTEST_GUILESS_MAIN(TestKdscq)
#include "test_kdscq.moc"
