// The directory calls of the client over small LDIF files.

#include "win/codepage.h"
#include "zarnix/zxconn.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxstore.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray Fixture(const char* name) {
    // KLS_TEST_DATA must be set; if it is not, the path starts at /directory/ and the client finds
    // no file there.
    return qgetenv("KLS_TEST_DATA") + "/directory/" + name;
}

// A context that is freed at the end of the scope.
struct Ctx {
    // One handle for each object, freed by the destructor. Do not copy a Ctx, as the copy would
    // free the same handle again.
    int32_t h = ZXDSCreateContext();
    ~Ctx() { ZXDSFreeContext(h); }
    // Replaces the whole set of flags rather than adding to it, so a caller names every flag it
    // wants to keep. A failed QCOMPARE here returns only from this helper, and the calling test
    // goes on.
    void Flags(uint32_t flags) const { QCOMPARE(ZXDSSetContext(h, ZX_CTX_FLAGS, &flags), 0); }
    // The form of the value depends on the key: flags go in through a pointer to the number, a
    // name context as the text itself.
    void NameContext(const char* name) const {
        QCOMPARE(ZXDSSetContext(h, ZX_CTX_NAME_CONTEXT, name), 0);
    }
};

// Holds copies, so a listing can be used after its reply buffer is freed. A failed call appears as
// an entry whose name is "status" and the number.
struct Listed {
    QByteArray name;
    uint32_t flags;
    QByteArray baseClass;
};

// Every entry of a listing, and the number of replies it took.
QList<Listed> ListAll(int32_t ctx, const char* object, const char* cls, int* replies = nullptr) {
    // A null `cls` lists the containers below `object`, otherwise the entries of that class. An
    // empty list can also mean that the buffer could not be allocated.
    QList<Listed> out;
    ZXBuf* buf = nullptr;
    if (ZXDSAllocBuf(ZX_DEFAULT_BUF_SIZE, &buf) != 0)
        return out;
    // The same value starts a listing and marks its end, which is why the loop tests it after the
    // call and not before.
    int32_t iteration = ZX_NO_MORE_ITERATIONS;
    int count = 0;
    do {
        const int32_t status =
            cls ? ZXDSListByClassAndName(ctx, object, cls, nullptr, &iteration, buf)
                : ZXDSListContainers(ctx, object, &iteration, buf);
        // The failure becomes an entry so that a test can compare it like any other result. The
        // loop is left by break, so the buffer is still freed.
        if (status != 0) {
            out.append({"status " + QByteArray::number(status), 0, {}});
            break;
        }
        // Counts only replies that succeeded.
        ++count;
        // Starts at 0, so a failed count reads no entries from the buffer.
        uint32_t n = 0;
        ZXDSGetObjectCount(ctx, buf, &n);
        for (uint32_t i = 0; i < n; ++i) {
            char name[ZX_MAX_DN_BYTES + 1];
            uint32_t attributes = 0;
            ZXObjectInfo info;
            // No index is passed: each call gives the next entry of the buffer. The entries
            // therefore have to be taken in order, and after a failure the rest of this reply is
            // given up.
            if (ZXDSGetObjectName(ctx, buf, name, &attributes, &info) != 0)
                break;
            out.append({name, info.objectFlags, info.baseClass});
        }
    } while (iteration != ZX_NO_MORE_ITERATIONS);
    ZXDSFreeBuf(buf);
    if (replies)
        *replies = count;
    return out;
}

QByteArrayList Names(const QList<Listed>& list) {
    // Keeps the order of the listing, which the tests compare as well.
    QByteArrayList names;
    for (const Listed& l : list)
        names << l.name;
    return names;
}

// Chooses the expected bytes where a result depends on the code page; the other branch is written
// for 1252.
bool DoubleByte() {
    return win::GetACP() == 932;
}

// Writes a directory file into dir and makes it the client's directory.
QString UseFile(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("directory.ldif"));
    QFile file(path);
    // A short write counts as a failure. The empty path returned then lets a caller stop before it
    // tests against the wrong directory.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    // Closed before the client is pointed at the file, so that no content is still in the buffer
    // when it is read.
    file.close();
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
    return path;
}

// What the client writes to stderr while it reads its directory.
QByteArray StderrOfReading() {
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture stderr";
    std::fflush(stderr);
    // Works on descriptor 2 rather than the stderr stream, and keeps the old target so that it can
    // be put back.
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    // Called only to make the client read its directory. The file must not have been read since it
    // was set, or its warnings would have been written before the capture.
    ZXStoreStatus(nullptr, 0);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // Writing through descriptor 2 moved the shared file position to the end, so the file is
    // rewound before it is read.
    capture.seek(0);
    return capture.readAll();
}

} // namespace

class TestDirectory : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row. Tests may therefore point
    // ZX_DIRECTORY elsewhere or unset it without affecting the next one.
    void init() { qputenv("ZX_DIRECTORY", Fixture("acme.ldif")); }

    void contexts();
    void treeNameMustMatch();
    void listing();
    void listingAcrossReplies();
    void names_data();
    void names();
    void readObjectInfo();
    void namesAlikeInTheCodePage();
    void resultsNeverOverrun();
    void serverSpellings_data();
    void serverSpellings();
    void searchReferencesPassedOver_data();
    void searchReferencesPassedOver();
    void damagedFiles_data();
    void damagedFiles();
    void deepNameRefusedAtOnce();
    void noDirectory();
    void connections();
    void contextsOnSeveralThreads();
};

void TestDirectory::contexts() {
    char store[256];
    // Checks that the fixture itself loads, so that a failure further down is about contexts and
    // not about the file.
    QCOMPARE(ZXStoreStatus(store, sizeof store), 0);
    Ctx ctx;
    QVERIFY(ctx.h != ZX_NO_CONTEXT);
    uint32_t flags = 0;
    QCOMPARE(ZXDSGetContext(ctx.h, ZX_CTX_FLAGS, &flags), 0);
    // Added to the default flags, since setting them replaces the whole value. The duplicate below
    // must show both parts.
    ctx.Flags(flags | ZX_FLAG_TYPELESS_NAMES);
    ctx.NameContext("OU=Sales.O=Acme");
    // A duplicate keeps the settings and lives on its own.
    const int32_t copy = ZXDSDuplicateContext(ctx.h);
    QVERIFY(copy != ZX_NO_CONTEXT && copy != ctx.h);
    char nameContext[ZX_MAX_DN_BYTES + 1];
    uint32_t copied = 0;
    QCOMPARE(ZXDSGetContext(copy, ZX_CTX_FLAGS, &copied), 0);
    QCOMPARE(copied, flags | ZX_FLAG_TYPELESS_NAMES);
    QCOMPARE(ZXDSGetContext(copy, ZX_CTX_NAME_CONTEXT, nameContext), 0);
    QCOMPARE(QByteArray(nameContext), QByteArray("OU=Sales.O=Acme"));
    QCOMPARE(ZXDSFreeContext(copy), 0);
    // A freed handle is refused from then on. Freeing returns an error code, but
    // ZXDSDuplicateContext returns a handle and so reports failure as ZX_NO_CONTEXT.
    QCOMPARE(ZXDSFreeContext(copy), ZX_ERR_BAD_CONTEXT);
    QCOMPARE(ZXDSDuplicateContext(copy), ZX_NO_CONTEXT);

    int32_t handle = 0;
    // This form returns a status and hands the context back through the pointer. A new context
    // starts at "[Root]".
    QCOMPARE(ZXDSCreateContextHandle(&handle), 0);
    QCOMPARE(ZXDSGetContext(handle, ZX_CTX_NAME_CONTEXT, nameContext), 0);
    QCOMPARE(QByteArray(nameContext), QByteArray("[Root]"));
    QCOMPARE(ZXDSGetContext(handle, 99, &flags), ZX_ERR_BAD_KEY);
    // Settings that would not fit are refused and change nothing.
    const QByteArray longTree(33, 'T');
    QCOMPARE(ZXDSSetContext(handle, ZX_CTX_TREE_NAME, longTree.constData()),
             ZX_ERR_INVALID_DS_NAME);
    // One byte more than the 514 that the message in deepNameRefusedAtOnce gives as the limit.
    const QByteArray longName(515, 'n');
    QCOMPARE(ZXDSSetContext(handle, ZX_CTX_NAME_CONTEXT, longName.constData()), ZX_ERR_DN_TOO_LONG);
    // The two dots enclose an empty part, which no name may have.
    QCOMPARE(ZXDSSetContext(handle, ZX_CTX_NAME_CONTEXT, "A..B"), ZX_ERR_INVALID_OBJECT_NAME);
    QCOMPARE(ZXDSGetContext(handle, ZX_CTX_NAME_CONTEXT, nameContext), 0);
    QCOMPARE(QByteArray(nameContext), QByteArray("[Root]"));
    QCOMPARE(ZXDSFreeContext(handle), 0);
}

void TestDirectory::treeNameMustMatch() {
    Ctx ctx;
    // The same array is input and output of the calls below. The null last argument means that
    // only the name is wanted.
    char full[ZX_MAX_DN_BYTES + 1] = "O=Acme";
    QCOMPARE(ZXDSSetContext(ctx.h, ZX_CTX_TREE_NAME, "acme_tree"), 0); // case does not matter
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, full, full, nullptr), 0);
    QCOMPARE(ZXDSSetContext(ctx.h, ZX_CTX_TREE_NAME, "OTHER_TREE"), 0);
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, full, full, nullptr), ZX_ERR_NO_SERVER_FOUND);
    // value(0) gives a default entry if the list is empty, so a listing without any result fails
    // the comparison instead of reading past the end.
    QCOMPARE(ListAll(ctx.h, ".", nullptr).value(0).name, QByteArray("status -332"));
}

void TestDirectory::listing() {
    Ctx ctx;
    ctx.Flags(ZX_FLAG_DEREFERENCE_ALIASES | ZX_FLAG_TYPELESS_NAMES);
    // The top: "." at "[Root]".
    QCOMPARE(Names(ListAll(ctx.h, ".", nullptr)), QByteArrayList({"Acme", "US"}));

    // Below Acme: containers, the container alias flagged, the user alias left out.
    ctx.NameContext("[Root]");
    const QList<Listed> below = ListAll(ctx.h, "Acme", nullptr);
    // "Dev.Ops" is one unit; the dot within its name is escaped to keep it apart from the dots
    // between parts.
    QByteArrayList expected{"Sales", "Dev\\.Ops", "SalesLink"};
    expected << (DoubleByte() ? QByteArray("Vente ?") : QByteArray("Vente \xC9"));
    // The unit's name has two characters. Under 932 they are two bytes each, the second being
    // 0x5C, which is left as it is; under 1252 each becomes one '?'.
    expected << (DoubleByte() ? QByteArray("\x95\x5C\x8E\xA6") : QByteArray("??"));
    QCOMPARE(Names(below), expected);
    QCOMPARE(below[0].flags & ZX_OBJ_CONTAINER_ALIAS, 0u);
    QCOMPARE(below[0].baseClass, QByteArray("Organizational Unit"));
    QCOMPARE(below[2].flags & ZX_OBJ_CONTAINER_ALIAS, uint32_t(ZX_OBJ_CONTAINER_ALIAS));
    // The entry reports its own class, not that of its target, although the context dereferences
    // aliases.
    QCOMPARE(below[2].baseClass, QByteArray("Alias"));

    // Relative to a name context, product containers listed by class; the
    // class is compared without case; typed names when asked for.
    ctx.Flags(ZX_FLAG_DEREFERENCE_ALIASES);
    ctx.NameContext("O=Acme");
    // "OU=Sales" is completed by the name context to OU=Sales.O=Acme. Only the product of the
    // class asked for is listed; the next call finds the other one, with the container given
    // without a type.
    QCOMPARE(Names(ListAll(ctx.h, "OU=Sales", "kls:product container")),
             QByteArrayList({"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2"}));
    QCOMPARE(Names(ListAll(ctx.h, "Sales", "KLSProduct")),
             QByteArrayList({"KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1"}));
    // Through the alias when aliases are dereferenced; products listed among containers.
    QCOMPARE(Names(ListAll(ctx.h, "SalesLink", nullptr)),
             QByteArrayList({"KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2",
                             "KLS:Publisher=ACME+KLS:Product=Gadget+KLS:Version=1"}));
    QCOMPARE(Names(ListAll(ctx.h, "Missing", nullptr)), QByteArrayList({"status -601"}));
    // Catalogs, a folded class name among them.
    ctx.NameContext("[Root]");
    QCOMPARE(Names(ListAll(ctx.h, "L=Boston.C=US", "KDSCat:Slave Catalog")),
             QByteArrayList({"CN=Slave"}));
    QCOMPARE(Names(ListAll(ctx.h, "OU=Dev\\.Ops.O=Acme", "KDSCat:Master Catalog")),
             QByteArrayList({"CN=Master"}));
}

void TestDirectory::listingAcrossReplies() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ldif"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The entry with an empty dn is the root and carries the tree's name; "no root" in
    // damagedFiles_data shows a file refused without one.
    file.write("dn:\nobjectClass: Tree\ntreeName: BIG\n\ndn: o=Big\nobjectClass: Organization\n\n");
    const int entries = 3000;
    for (int i = 0; i < entries; ++i)
        file.write("dn: ou=Unit" + QByteArray::number(i) +
                   ",o=Big\nobjectClass: Organizational Unit\n\n");
    file.close();
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
    Ctx ctx;
    int replies = 0;
    const QList<Listed> all = ListAll(ctx.h, "O=Big", nullptr, &replies);
    // The count together with the first and last name shows that nothing is lost or repeated
    // between replies.
    QCOMPARE(all.size(), entries);
    QVERIFY2(replies > 1, "thousands of entries take more than one reply");
    QCOMPARE(all.first().name, QByteArray("OU=Unit0"));
    // Entries come in file order. Sorted as text, Unit999 would come after Unit2999.
    QCOMPARE(all.last().name, QByteArray("OU=Unit2999"));

    // An iteration belongs to its context; a stale handle is refused.
    ZXBuf* buf = nullptr;
    QCOMPARE(ZXDSAllocBuf(ZX_DEFAULT_BUF_SIZE, &buf), 0);
    int32_t iteration = ZX_NO_MORE_ITERATIONS;
    // Only the first reply is fetched, so the iteration stays open for the checks below.
    QCOMPARE(ZXDSListContainers(ctx.h, "O=Big", &iteration, buf), 0);
    QVERIFY(iteration != ZX_NO_MORE_ITERATIONS);
    Ctx other;
    // A copy is passed, so the other context's call cannot change the original value.
    int32_t borrowed = iteration;
    QCOMPARE(ZXDSListContainers(other.h, "O=Big", &borrowed, buf), ZX_ERR_INVALID_ITERATION);
    QCOMPARE(ZXDSFreeBuf(buf), 0);
    QCOMPARE(ZXDSAllocBuf(0, &buf), ZX_ERR_BUFFER_ZERO_LENGTH);
    // A failed allocation must leave null in `buf`, not the pointer that was freed just before.
    QVERIFY(buf == nullptr);
}

void TestDirectory::names_data() {
    // "canon", "abbr" and "strip" choose the function that names() calls. The result column is
    // compared only when the status is 0.
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QByteArray>("nameContext");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("result");
    const uint typed = 0, typeless = ZX_FLAG_TYPELESS_NAMES;
    // Canonical names take the directory's own types; other names the usual ones.
    QTest::newRow("canon typeless")
        << QByteArray("canon") << typed << QByteArray("[Root]") << QByteArray("Admin.Sales.Acme")
        << 0 << QByteArray("CN=Admin.OU=Sales.O=Acme");
    // The name is found without regard to case and comes back as the directory spells it: "admin"
    // becomes "Admin".
    QTest::newRow("canon relative")
        << QByteArray("canon") << typed << QByteArray("Sales.Acme") << QByteArray("admin") << 0
        << QByteArray("CN=Admin.OU=Sales.O=Acme");
    // The dot at the end drops one part of the name context: OU=Sales.O=Acme becomes O=Acme, and
    // the given part is put in front of it.
    QTest::newRow("canon up one") << QByteArray("canon") << typed << QByteArray("OU=Sales.O=Acme")
                                  << QByteArray("OU=Dev\\.Ops.") << 0
                                  << QByteArray("OU=Dev\\.Ops.O=Acme");
    // A leading dot means that the name is already full, so the context is not added.
    QTest::newRow("canon leading dot")
        << QByteArray("canon") << typed << QByteArray("OU=Sales.O=Acme") << QByteArray(".US") << 0
        << QByteArray("C=US");
    // Each value joined by '+' gets its own type, all within the first part of the name.
    QTest::newRow("canon multi-valued")
        << QByteArray("canon") << typed << QByteArray("[Root]")
        << QByteArray("ACME+Widget+2.Sales.Acme") << 0
        << QByteArray("KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme");
    // Nothing by this name exists, so the types follow position: CN first, O last and OU between.
    QTest::newRow("canon unknown") << QByteArray("canon") << typed << QByteArray("[Root]")
                                   << QByteArray("X.Y.Z") << 0 << QByteArray("CN=X.OU=Y.O=Z");
    QTest::newRow("canon escaped dot")
        << QByteArray("canon") << typed << QByteArray("[Root]") << QByteArray("A\\.B.Sales.Acme")
        << 0 << QByteArray("CN=A\\.B.OU=Sales.O=Acme");
    // Two dots at the end would drop two parts, but the context O=Acme has only one.
    QTest::newRow("canon too far up")
        << QByteArray("canon") << typed << QByteArray("O=Acme") << QByteArray("X..")
        << int(ZX_ERR_INVALID_OBJECT_NAME) << QByteArray();
    QTest::newRow("canon empty part")
        << QByteArray("canon") << typed << QByteArray("[Root]") << QByteArray("A..B")
        << int(ZX_ERR_INVALID_OBJECT_NAME) << QByteArray();
    QTest::newRow("canon root") << QByteArray("canon") << typed << QByteArray("O=Acme")
                                << QByteArray("[Root]") << 0 << QByteArray("[Root]");
    QTest::newRow("abbr below") << QByteArray("abbr") << typed << QByteArray("O=Acme")
                                << QByteArray("CN=Admin.OU=Sales.O=Acme") << 0
                                << QByteArray("CN=Admin.OU=Sales");
    QTest::newRow("abbr typeless")
        << QByteArray("abbr") << typeless << QByteArray("Sales.Acme")
        << QByteArray("CN=Admin.OU=Sales.O=Acme") << 0 << QByteArray("Admin");
    // Cutting the context off would leave nothing, so the full name is given.
    QTest::newRow("abbr the context itself")
        << QByteArray("abbr") << typeless << QByteArray("OU=Sales.O=Acme")
        << QByteArray("OU=Sales.O=Acme") << 0 << QByteArray("Sales.Acme");
    // C=US does not end in the context, so nothing can be cut and the name stays full.
    QTest::newRow("abbr elsewhere") << QByteArray("abbr") << typed << QByteArray("OU=Sales.O=Acme")
                                    << QByteArray("C=US") << 0 << QByteArray("C=US");
    QTest::newRow("abbr root context")
        << QByteArray("abbr") << typeless << QByteArray("[Root]") << QByteArray("CN=A\\.B.O=Acme")
        << 0 << QByteArray("A\\.B.Acme");
    QTest::newRow("strip") << QByteArray("strip") << typed << QByteArray("[Root]")
                           << QByteArray("CN=A\\.B.OU=Sales.O=Acme") << 0
                           << QByteArray("A\\.B.Sales.Acme");
    QTest::newRow("strip multi-valued")
        << QByteArray("strip") << typed << QByteArray("[Root]")
        << QByteArray(".KLS:Publisher=ACME+KLS:Product=Widget.O=Acme.")
        << int(ZX_ERR_INVALID_OBJECT_NAME) << QByteArray();
    // Stripping works on the text alone: the dots at the end stay and no context is applied,
    // whereas "X.." is refused when it is canonicalized.
    QTest::newRow("strip keeps dots") << QByteArray("strip") << typed << QByteArray("[Root]")
                                      << QByteArray("CN=Admin..") << 0 << QByteArray("Admin..");
    QTest::newRow("strip root") << QByteArray("strip") << typed << QByteArray("[Root]")
                                << QByteArray("[Root]") << 0 << QByteArray("[Root]");
    // Without its type the part would read as the root itself, so a backslash is put before it.
    QTest::newRow("strip component named [Root]")
        << QByteArray("strip") << typed << QByteArray("[Root]") << QByteArray("CN=[Root]") << 0
        << QByteArray("\\[Root]");
    // Only the first '=' ends a type; the escaped one belongs to the value and keeps its
    // backslash.
    QTest::newRow("strip escaped equals") << QByteArray("strip") << typed << QByteArray("[Root]")
                                          << QByteArray("CN=A\\=B") << 0 << QByteArray("A\\=B");
    QTest::newRow("strip keeps an indent")
        << QByteArray("strip") << typed << QByteArray("[Root]") << QByteArray("   OU=Sales.O=Acme")
        << 0 << QByteArray("   Sales.Acme");
    // The backslash is the last byte and has nothing to escape, so the name is refused.
    QTest::newRow("strip dangling escape")
        << QByteArray("strip") << typed << QByteArray("[Root]") << QByteArray("CN=A\\")
        << int(ZX_ERR_INVALID_OBJECT_NAME) << QByteArray();
    // Under 932 the trail byte 0x5C of a two-byte character is no escape.
    if (DoubleByte()) {
        QTest::newRow("canon 932 trail byte")
            << QByteArray("canon") << typed << QByteArray("[Root]")
            << QByteArray("\x83\x5C\x83t\x83g.\x95\x5C\x8E\xA6.Acme") << 0
            << QByteArray("CN=\x83\x5C\x83t\x83g.OU=\x95\x5C\x8E\xA6.O=Acme");
        // The unit's name ends in 0x5C directly before the separating dot. Read as an escape, that
        // byte would swallow the dot and join the unit to O=Acme, and the context could not be cut
        // off.
        QTest::newRow("abbr 932 trail byte")
            << QByteArray("abbr") << typeless << QByteArray("O=Acme")
            << QByteArray("CN=\x83\x5C\x83t\x83g.OU=\x95\x5C.O=Acme") << 0
            << QByteArray("\x83\x5C\x83t\x83g.\x95\x5C");
    } else {
        // Under 1252, 0x95 is a whole character and the backslash after it is a real escape. The
        // dot belongs to the first part, leaving two parts: CN and O.
        QTest::newRow("canon 1252 backslash")
            << QByteArray("canon") << typed << QByteArray("[Root]") << QByteArray("\x95\\.x.Acme")
            << 0 << QByteArray("CN=\x95\\.x.O=Acme");
    }
}

void TestDirectory::names() {
    QFETCH(QByteArray, call);
    QFETCH(uint, flags);
    QFETCH(QByteArray, nameContext);
    QFETCH(QByteArray, name);
    QFETCH(int, status);
    QFETCH(QByteArray, result);
    Ctx ctx;
    // Aliases are dereferenced in every row; a row's own flags only choose between typed and
    // typeless names.
    ctx.Flags(flags | ZX_FLAG_DEREFERENCE_ALIASES);
    ctx.NameContext(nameContext.constData());
    char out[ZX_MAX_DN_BYTES + 1] = "untouched";
    const int32_t got = call == "canon"  ? ZXDSCanonicalizeName(ctx.h, name.constData(), out)
                        : call == "abbr" ? ZXDSAbbreviateName(ctx.h, name.constData(), out)
                                         : ZXDSRemoveAllTypes(ctx.h, name.constData(), out);
    QCOMPARE(got, status);
    if (status == 0)
        QCOMPARE(QByteArray(out), result);
}

void TestDirectory::readObjectInfo() {
    Ctx ctx;
    char name[ZX_MAX_DN_BYTES + 1] = "admin.sales.acme";
    ZXObjectInfo info;
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), 0);
    // The call replaces the name in place with its full, typed form in the directory's spelling.
    QCOMPARE(QByteArray(name), QByteArray("CN=Admin.OU=Sales.O=Acme"));
    QCOMPARE(QByteArray(info.baseClass), QByteArray("User"));
    QCOMPARE(info.objectFlags, 0u);

    // An alias is read as itself: a user alias is no container alias.
    std::strcpy(name, "SalesLink.Acme");
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), 0);
    QCOMPARE(info.objectFlags & ZX_OBJ_CONTAINER_ALIAS, uint32_t(ZX_OBJ_CONTAINER_ALIAS));
    std::strcpy(name, "AdminLink.Acme");
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), 0);
    // The whole value is compared, so the container alias bit must be absent; for SalesLink above,
    // only that bit was checked.
    QCOMPARE(info.objectFlags, uint32_t(ZX_OBJ_ALIAS));
    // Through an alias only when aliases are dereferenced.
    std::strcpy(name, "Admin.SalesLink.Acme");
    // No flags were set on this context, so a new context dereferences aliases by default. The
    // name that comes back is the real one, with Sales in place of SalesLink.
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), 0);
    QCOMPARE(QByteArray(name), QByteArray("CN=Admin.OU=Sales.O=Acme"));
    // Replaces the defaults, which turns dereferencing off; the same name is then not found.
    ctx.Flags(ZX_FLAG_TYPELESS_NAMES);
    std::strcpy(name, "Admin.SalesLink.Acme");
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), ZX_ERR_NO_SUCH_ENTRY);

    std::strcpy(name, "Nobody.Sales.Acme");
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), ZX_ERR_NO_SUCH_ENTRY);
    QCOMPARE(QByteArray(name), QByteArray("Nobody.Sales.Acme")); // left as it was
    std::strcpy(name, "[Root]");
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), 0);
    QCOMPARE(QByteArray(info.baseClass), QByteArray("Tree"));
}

// Two units whose names differ only outside the code page (under 1252 both
// read "????") are both kept, and a full name reaches what lies below either.
void TestDirectory::namesAlikeInTheCodePage() {
    QTemporaryDir dir;
    QVERIFY(!UseFile(dir,
                     "dn:\nobjectClass: Tree\ntreeName: T\n\ndn: o=A\nobjectClass: Organization\n\n"
                     "dn: cn=First,ou=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD,o=A\nobjectClass: User\n\n"
                     "dn: cn=Second,ou=\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80,o=A\nobjectClass: User\n")
                 .isEmpty());
    Ctx ctx;
    // The file has no entry of its own for either unit. Both are made as parents implied by the
    // names of the two users.
    QCOMPARE(ListAll(ctx.h, "O=A", nullptr).size(), 2);
    const std::string second =
        "CN=Second.OU=" + win::AnsiFromUtf8("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80") + ".O=A";
    char name[ZX_MAX_DN_BYTES + 1];
    std::strcpy(name, second.c_str());
    ZXObjectInfo info;
    // Under 1252 both units match the middle part. The search must not settle on the first of
    // them, since Second lies below the other.
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, &info), 0);
    QCOMPARE(QByteArray(name), QByteArray(second.c_str()));
    QCOMPARE(QByteArray(info.baseClass), QByteArray("User"));
}

void TestDirectory::resultsNeverOverrun() {
    Ctx ctx;
    // 120 one-letter parts: 239 bytes typeless, 598 once typed.
    QByteArray name;
    // Typed, the parts are CN=x, 118 times OU=x, and O=x: 4 + 472 + 3 bytes, and 119 dots make
    // 598. The input is within the limit and only the result exceeds it.
    for (int i = 0; i < 120; ++i)
        name += i ? ".x" : "x";
    // Sixteen bytes more than a caller has to provide. The first of them, at ZX_MAX_DN_BYTES + 1,
    // must keep its 'G'.
    char out[ZX_MAX_DN_BYTES + 1 + 16];
    std::memset(out, 'G', sizeof out);
    QCOMPARE(ZXDSCanonicalizeName(ctx.h, name.constData(), out), ZX_ERR_DN_TOO_LONG);
    // On failure the output is left untouched, not even emptied.
    QCOMPARE(out[0], 'G');
    QCOMPARE(out[ZX_MAX_DN_BYTES + 1], 'G');
    const QByteArray tooLong(515, 'x');
    QCOMPARE(ZXDSRemoveAllTypes(ctx.h, tooLong.constData(), out), ZX_ERR_DN_TOO_LONG);
    QCOMPARE(ZXDSAbbreviateName(ctx.h, tooLong.constData(), out), ZX_ERR_DN_TOO_LONG);
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, tooLong.constData(), out, nullptr), ZX_ERR_DN_TOO_LONG);
    QCOMPARE(out[0], 'G');
}

// The class and naming type names a directory server can hold (letters,
// digits and hyphens) reach the caller in the directory's own spelling, and a
// product's component publisher first whatever order the file has.
void TestDirectory::serverSpellings_data() {
    QTest::addColumn<QByteArray>("entries");    // below o=Acme
    QTest::addColumn<QByteArray>("listClass");  // empty: the containers
    QTest::addColumn<QByteArrayList>("listed"); // "name class"
    // The parts come back as publisher, product, version, although the file starts with the
    // product. The general class "top" is passed over when the class is reported.
    QTest::newRow("klsProductContainer, the server's order")
        << QByteArray("dn: klsProduct=Atlas+klsPublisher=Orbis+klsVersion=10,o=Acme\n"
                      "objectClass: top\nobjectClass: klsProductContainer\n")
        << QByteArray("KLS:Product Container")
        << QByteArrayList{
               "KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=10 KLS:Product Container"};
    QTest::newRow("klsProduct, version first")
        << QByteArray("dn: klsVersion=1+klsProduct=Atlas+klsPublisher=Orbis,o=Acme\n"
                      "objectClass: klsProduct\n")
        << QByteArray("KLSProduct")
        << QByteArrayList{"KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=1 KLSProduct"};
    // Types and classes are matched without case, colons and hyphens, so KLS-PRODUCT and
    // kls:version are recognized and given the directory's spelling.
    QTest::newRow("other cases, colons and hyphens")
        << QByteArray("dn: KLS-PRODUCT=Atlas+klspublisher=Orbis+kls:version=1,o=Acme\n"
                      "objectClass: KLS-Product-Container\n")
        << QByteArray("KLS:Product Container")
        << QByteArrayList{
               "KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=1 KLS:Product Container"};
    // Types without the prefix are sorted and put in standard case too, but do not gain a "KLS:".
    QTest::newRow("plain types in any case")
        << QByteArray("dn: VERSION=1+product=Atlas+Publisher=Orbis,o=Acme\n"
                      "objectClass: klsProductContainer\n")
        << QByteArray("KLS:Product Container")
        << QByteArrayList{"Publisher=Orbis+Product=Atlas+Version=1 KLS:Product Container"};
    QTest::newRow("another value of a product's component comes last")
        << QByteArray("dn: klsVersion=1+cn=Extra+klsProduct=Atlas+klsPublisher=Orbis,o=Acme\n"
                      "objectClass: klsProductContainer\n")
        << QByteArray("KLS:Product Container")
        << QByteArrayList{"KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=1+CN=Extra "
                          "KLS:Product Container"};
    // Without product types nothing is reordered. "cn" gets its usual spelling, while "sn" stays
    // as the file has it.
    QTest::newRow("other components keep their order")
        << QByteArray("dn: sn=Zed+cn=Alpha,o=Acme\nobjectClass: User\n") << QByteArray("User")
        << QByteArrayList{"sn=Zed+CN=Alpha User"};
    QTest::newRow("master catalog")
        << QByteArray("dn: cn=Master,o=Acme\nobjectClass: kdsCatMasterCatalog\n")
        << QByteArray("KDSCat:Master Catalog") << QByteArrayList{"CN=Master KDSCat:Master Catalog"};
    QTest::newRow("slave catalog")
        << QByteArray("dn: cn=Slave,o=Acme\nobjectClass: KDSCATSLAVECATALOG\n")
        << QByteArray("KDSCat:Slave Catalog") << QByteArrayList{"CN=Slave KDSCat:Slave Catalog"};
    QTest::newRow("catalog") << QByteArray("dn: cn=Index,o=Acme\nobjectClass: kds-cat-catalog\n")
                             << QByteArray("KDSCat:Catalog")
                             << QByteArrayList{"CN=Index KDSCat:Catalog"};
    // The alias names its target with the parts in another order than the target's own dn and must
    // still find it. It is listed among the containers because that target is one.
    QTest::newRow("an alias of a product container, named in another order")
        << QByteArray(
               "dn: klsPublisher=Orbis+klsProduct=Atlas+klsVersion=1,o=Acme\n"
               "objectClass: klsProductContainer\n\n"
               "dn: cn=Link,o=Acme\nobjectClass: alias\nobjectClass: extensibleObject\n"
               "aliasedObjectName: klsProduct=Atlas+klsVersion=1+klsPublisher=Orbis,o=Acme\n")
        << QByteArray()
        << QByteArrayList{"KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=1 "
                          "KLS:Product Container",
                          "CN=Link Alias"};
    // Names that are none of the system's stay as they are.
    QTest::newRow("unknown class")
        << QByteArray("dn: klsPublisher=Orbis+klsProduct=Atlas+klsVersion=1,o=Acme\n"
                      "objectClass: klsProductContainers\n")
        << QByteArray("klsProductContainers")
        << QByteArrayList{
               "KLS:Publisher=Orbis+KLS:Product=Atlas+KLS:Version=1 klsProductContainers"};
    // One extra letter makes the type unknown. It keeps its own spelling and moves behind the two
    // that are recognized.
    QTest::newRow("unknown naming type")
        << QByteArray("dn: klsPublishers=Orbis+klsProduct=Atlas+klsVersion=1,o=Acme\n"
                      "objectClass: klsProductContainer\n")
        << QByteArray("KLS:Product Container")
        << QByteArrayList{
               "KLS:Product=Atlas+KLS:Version=1+klsPublishers=Orbis KLS:Product Container"};
}

void TestDirectory::serverSpellings() {
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, listClass);
    QFETCH(QByteArrayList, listed);
    QTemporaryDir dir;
    QVERIFY(!UseFile(dir, "dn:\nobjectClass: Tree\ntreeName: T\n\n"
                          "dn: o=Acme\nobjectClass: organization\n\n" +
                              entries)
                 .isEmpty());
    // Zeroed, so that the failure message is valid text even if the client writes none.
    char reason[512] = {};
    QVERIFY2(ZXStoreStatus(reason, sizeof reason) == 0, reason);
    Ctx ctx;
    QByteArrayList got;
    // An empty class column becomes a null pointer, which makes ListAll list the containers.
    for (const Listed& l :
         ListAll(ctx.h, "O=Acme", listClass.isEmpty() ? nullptr : listClass.constData()))
        got << l.name + " " + l.baseClass;
    QCOMPARE(got, listed);
}

// A search tool's search references (a part of the directory held by another
// server) are passed over with a warning naming the file and line.
void TestDirectory::searchReferencesPassedOver_data() {
    QTest::addColumn<QByteArray>("references");
    QTest::addColumn<QByteArrayList>("warnings"); // after "directory: <file>"
    QTest::newRow("with its comment")
        << QByteArray("# search reference\nref: ldap://other.example/ou=Remote,o=Acme??sub\n\n")
        << QByteArrayList{":9: search reference \"ldap://other.example/ou=Remote,o=Acme??sub\" "
                          "passed over: that part of the directory lives on another server"};
    QTest::newRow("without a comment, two of them, one with two servers")
        << QByteArray("ref: ldap://a.example/ou=A,o=Acme\nref: ldap://b.example/ou=A,o=Acme\n\n"
                      "ref: ldap://c.example/ou=C,o=Acme\n\n")
        << QByteArrayList{":8: search reference \"ldap://a.example/ou=A,o=Acme\" passed over",
                          ":11: search reference \"ldap://c.example/ou=C,o=Acme\" passed over"};
}

void TestDirectory::searchReferencesPassedOver() {
    QFETCH(QByteArray, references);
    QFETCH(QByteArrayList, warnings);
    QTemporaryDir dir;
    // A normal entry follows the references, to show that reading goes on after them.
    const QString path =
        UseFile(dir, "dn:\nobjectClass: Tree\ntreeName: T\n\n"
                     "dn: o=Acme\nobjectClass: organization\n\n" +
                         references + "dn: ou=Sales,o=Acme\nobjectClass: organizationalUnit\n");
    QByteArrayList lines = StderrOfReading().split('\n');
    // Splitting leaves an empty piece after the last newline, which would upset the count.
    lines.removeAll(QByteArray());
    // Compared before the loop, which uses the same index for both lists.
    QCOMPARE(lines.size(), warnings.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(
            lines[i].startsWith(QByteArray("directory: " + QFile::encodeName(path) + warnings[i])),
            lines[i].constData());
    // A reference passed over is only a warning, and the directory still counts as readable.
    QCOMPARE(ZXStoreStatus(nullptr, 0), 0);
    Ctx ctx;
    QCOMPARE(Names(ListAll(ctx.h, "O=Acme", nullptr)), QByteArrayList{"OU=Sales"});
}

void TestDirectory::damagedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");
    const QByteArray root = "dn:\nobjectClass: Tree\ntreeName: T\n\n";
    // In LDIF a double colon marks a base64 value, and '!' is not a base64 character.
    QTest::newRow("bad base64") << root + "dn:: b=Acme!\nobjectClass: X\n"
                                << QByteArray(":5: bad base64");
    QTest::newRow("no dn") << root + "objectClass: X\n" << QByteArray(":5: entry without a dn");
    QTest::newRow("dn does not parse") << root + "dn: o=Acme,,\nobjectClass: X\n"
                                       << QByteArray(":5: dn \"o=Acme,,\" does not parse");
    // The backslash has to be followed by two hex digits here, and "4x" is not that.
    QTest::newRow("bad escape") << root + "dn: o=R\\4x\nobjectClass: X\n"
                                << QByteArray(":5: dn \"o=R\\4x\" does not parse: bad escape");
    QTest::newRow("class by URL") << root + "dn: o=A\nobjectClass:< file:///etc/hostname\n"
                                  << QByteArray(":6: value of \"objectClass\" read from a URL");
    QTest::newRow("entry below an alias")
        << root + "dn: o=A\nobjectClass: Organization\n\ndn: cn=L,o=A\nobjectClass: "
                  "Alias\naliasedObjectName: o=A\n\ndn: cn=X,cn=L,o=A\nobjectClass: User\n"
        << QByteArray(":12: an entry below an alias");
    // A search result other than 0 means the server stopped early, so the whole file is refused
    // rather than used in part.
    QTest::newRow("failed search")
        << root + "dn: o=A\nobjectClass: Organization\n\nsearch: 2\nresult: 4 Size limit exceeded\n"
        << QByteArray(":9: the export is incomplete");
    // The fault lies in no particular line, so the message has no number after the file name.
    QTest::newRow("no root") << QByteArray("dn: o=A\nobjectClass: Organization\n")
                             << QByteArray(": no root entry");
    QTest::newRow("no class") << root + "dn: o=A\ndescription: x\n"
                              << QByteArray(":5: entry \"o=A\" has no objectClass");
    QTest::newRow("twice") << root + "dn: o=A\nobjectClass: O\n\ndn: O=a\nobjectClass: O\n"
                           << QByteArray(":8: a second entry \"O=a\"");
    // The names differ only in the case of their first Cyrillic letter, so comparing without case
    // has to go beyond ASCII.
    QTest::newRow("twice, outside ASCII")
        << root + "dn: cn=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\nobjectClass: User\n\n"
                  "dn: cn=\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD\nobjectClass: User\n"
        << QByteArray(":8: a second entry");
    // The byte FF does not occur in UTF-8 at all.
    QTest::newRow("not utf-8") << root + "dn: o=A\nobjectClass: \xFF\n"
                               << QByteArray(":6: value of \"objectClass\" is not UTF-8");
}

void TestDirectory::damagedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString path = UseFile(dir, content);
    QVERIFY(!path.isEmpty());
    char text[512];
    QCOMPARE(ZXStoreStatus(text, sizeof text), ZX_ERR_DATABASE_FORMAT);
    QVERIFY2(QByteArray(text).startsWith(QByteArray(QFile::encodeName(path) + message)), text);
    // The calls fail with a directory status; nothing crashes.
    Ctx ctx;
    char name[ZX_MAX_DN_BYTES + 1] = "O=A";
    // The same failure must come through the ordinary calls, not only through ZXStoreStatus.
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, nullptr), ZX_ERR_DATABASE_FORMAT);
    QCOMPARE(ListAll(ctx.h, ".", nullptr).value(0).name, QByteArray("status -617"));
    // The file is left as it was.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The client must not repair or rewrite the file, even when it refuses it.
    QCOMPARE(file.readAll(), content);
}

// A name 10,000 levels deep is refused for its length before the parents it
// implies are made: reading it needs no more room than a child process is
// given here, and the message quotes only the start of the name.
void TestDirectory::deepNameRefusedAtOnce() {
    // 10,000 parts of four bytes and 9,999 commas make a name of 49,999 bytes.
    QByteArray dn = "cn=a";
    for (int level = 1; level < 10000; ++level)
        dn += ",cn=a";
    QTemporaryDir dir;
    QVERIFY(
        !UseFile(dir, "dn:\nobjectClass: Tree\ntreeName: T\n\ndn: " + dn + "\nobjectClass: User\n")
             .isEmpty());
    int reply[2];
    QCOMPARE(::pipe(reply), 0);
    // The file is read in a child process, because the memory limit would otherwise stay in force
    // for the tests that follow.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // 256 MB more address space than the process has now.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            // The first number in statm is the process's whole address space in pages. It stays 0
            // if it cannot be read, and the child then gives up with status 2.
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t room = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (256ul << 20);
        const rlimit limit{room, room};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        // 131,072 bytes, enough for a message that quotes the whole name; such a message would
        // arrive complete and fail the size check at the end.
        static char message[1 << 17];
        const int32_t status = ZXStoreStatus(message, sizeof message);
        // The status goes first as raw bytes and the text follows without a terminator. The parent
        // takes the message apart in the same order.
        const bool sent = ::write(reply[1], &status, sizeof status) == sizeof status &&
                          ::write(reply[1], message, std::strlen(message)) >= 0;
        ::_exit(sent ? 0 : 3);
    }
    ::close(reply[1]);
    // The parent's writing end is closed by now. If it were still open, the loop below would never
    // see the end of the data.
    QByteArray got;
    char chunk[4096];
    // Everything is read before waiting for the child, which could otherwise block on a full pipe
    // and never exit.
    for (ssize_t n; (n = ::read(reply[0], chunk, sizeof chunk)) > 0;)
        got.append(chunk, n);
    ::close(reply[0]);
    int exit = 0;
    QCOMPARE(::waitpid(child, &exit, 0), child);
    QVERIFY2(WIFEXITED(exit) && WEXITSTATUS(exit) == 0, "the reader ran out of room");
    QVERIFY(got.size() >= 4);
    int32_t status = 0;
    std::memcpy(&status, got.constData(), sizeof status);
    const QByteArray message = got.mid(sizeof status);
    QCOMPARE(status, ZX_ERR_DATABASE_FORMAT);
    QVERIFY2(message.contains(":5: the name of \"cn=a,cn=a,cn=a,"), message.left(200).constData());
    QVERIFY2(message.endsWith(" is longer than 514 bytes"), message.right(200).constData());
    // Leaves room for the file's path and the start of the name, but not for its 49,999 bytes.
    QVERIFY2(message.size() < 300, "the message quotes the whole name");
}

void TestDirectory::noDirectory() {
    qunsetenv("ZX_DIRECTORY");
    Ctx ctx;
    // A context can be made without a directory; the failure shows only when a call needs one.
    QVERIFY(ctx.h != ZX_NO_CONTEXT);
    char name[ZX_MAX_DN_BYTES + 1] = "O=Acme";
    QCOMPARE(ZXDSReadObjectInfo(ctx.h, name, name, nullptr), ZX_ERR_NO_CONNECTION);
    uint32_t reference = 0;
    // The connection calls report the missing directory with a code of their own.
    QCOMPARE(ZXCCGetPrimConnRef(&reference), ZX_PRIMARY_CONNECTION_NOT_SET);
    QCOMPARE(ZXStoreStatus(nullptr, 0), ZX_ERR_NO_CONNECTION);
}

void TestDirectory::connections() {
    uint32_t reference = 0, handle = 0;
    QCOMPARE(ZXCCGetPrimConnRef(&reference), 0);
    QCOMPARE(ZXCCOpenConnByRef(reference, 1, 0, &handle), 0);
    uint32_t value = 0;
    QCOMPARE(ZXCCGetConnInfo(handle, ZX_CONN_INFO_AUTHENTICATION, 4, &value), 0);
    QCOMPARE(value, uint32_t(ZX_AUTHENTICATED_DIRECTORY));
    QCOMPARE(ZXCCGetConnInfo(handle, ZX_CONN_INFO_CONNECTION_NUMBER, 4, &value), 0);
    // The connection number is the handle itself.
    QCOMPARE(value, handle);
    char server[ZX_SERVER_NAME_BYTES];
    // A buffer of 47 bytes is refused outright; the name is not cut to fit.
    QCOMPARE(ZXCCGetConnInfo(handle, ZX_CONN_INFO_SERVER_NAME, 47, server),
             ZX_INVALID_BUFFER_LENGTH);
    QCOMPARE(ZXCCGetConnInfo(handle, ZX_CONN_INFO_SERVER_NAME, sizeof server, server), 0);
    // The server goes by the name of the tree.
    QCOMPARE(QByteArray(server), QByteArray("ACME_TREE"));

    qputenv("ZX_SERVER_CLOCK_SKEW", "-3600");
    int32_t seconds = 0;
    const auto before = static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
    QCOMPARE(ZXGetFileServerUTCTime(handle, &seconds), 0);
    // The skew is in seconds and is added to the clock, here one hour back. Five seconds are
    // allowed for a slow run.
    QVERIFY(seconds >= before - 3600 && seconds <= before - 3600 + 5);
    // A server time past 2038 does not fit the reply: refused, not wrapped.
    qputenv("ZX_SERVER_CLOCK_SKEW", "5000000000");
    // Reset, so that the check below shows that the refused call wrote nothing.
    seconds = 0;
    QCOMPARE(ZXGetFileServerUTCTime(handle, &seconds), ZX_ERR_TIME_NOT_SYNCHRONIZED);
    QCOMPARE(seconds, 0);
    qunsetenv("ZX_SERVER_CLOCK_SKEW");
    QCOMPARE(ZXCCCloseConn(handle), 0);
    // A closed handle is refused. The skew is removed first, so the refusal cannot come from the
    // time.
    QCOMPARE(ZXGetFileServerUTCTime(handle, &seconds), ZX_INVALID_CONN_HANDLE);

    // By name: a plain server name in form 2, a directory name in form 8.
    QCOMPARE(ZXCCOpenConnByName(0, "acme_tree", ZX_NAME_FORM_SERVER, 1, 0, &handle), 0);
    QCOMPARE(ZXCCCloseConn(handle), 0);
    QCOMPARE(ZXCCOpenConnByName(0, "CN=ACME_TREE.O=Acme", ZX_NAME_FORM_DIRECTORY, 1, 0, &handle),
             0);
    QCOMPARE(ZXCCCloseConn(handle), 0);
    // The form decides how the name is read: the directory name that was just accepted is an
    // unknown server in the plain form.
    QCOMPARE(ZXCCOpenConnByName(0, "CN=ACME_TREE.O=Acme", ZX_NAME_FORM_SERVER, 1, 0, &handle),
             ZX_UNKNOWN_FILE_SERVER);
    QCOMPARE(ZXCCOpenConnByName(0, "OTHER", ZX_NAME_FORM_SERVER, 1, 0, &handle),
             ZX_UNKNOWN_FILE_SERVER);
    // A form the client does not know has an error of its own, even with a valid server name.
    QCOMPARE(ZXCCOpenConnByName(0, "ACME_TREE", 3, 1, 0, &handle), ZX_UNSUPPORTED_NAME_FORMAT_TYPE);
}

void TestDirectory::contextsOnSeveralThreads() {
    // The threads only count their failures; the comparison is made on the main thread after the
    // joins.
    QAtomicInt failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 50; ++i) {
                // Each round has its own context, so the threads share only the directory behind
                // it. With 4 threads of 50 rounds, 200 contexts are made and freed.
                Ctx ctx;
                const QList<Listed> list = ListAll(ctx.h, "OU=Sales.O=Acme", nullptr);
                char name[ZX_MAX_DN_BYTES + 1] = "CN=Admin.OU=Sales.O=Acme";
                // Sales holds the two products seen in listing(), Widget and Gadget.
                if (list.size() != 2 || ZXDSReadObjectInfo(ctx.h, name, name, nullptr) != 0)
                    failures.fetchAndAddRelaxed(1);
            }
        });
    }
    // All threads must end before `failures` is read, as they hold a reference to it.
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(failures.loadRelaxed(), 0);
}

// This form creates no application object, so tests added here must not need an event loop.
QTEST_APPLESS_MAIN(TestDirectory)
#include "tst_directory.moc"
