// The directory walked the way the tree walker walks it: containers listed
// level by level through the run's name routines, product containers found
// by class, on a directory of a few hundred entries.

#include "dirlib/kds.h"
#include "dirlib/zxerror.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <functional>

using namespace kls;

namespace {

// Calls the client and turns a failure into the client error.
void Check(int32_t status) {
    if (status != 0)
        throw EZarnix::CreateCode(status);
}

struct Reply {
    QByteArray name;
    ZXObjectInfo info;
};

// Every entry of one listing, reply by reply.
QList<Reply> List(int32_t context, const char* object, const char* className) {
    QList<Reply> entries;
    ZXBuf* buf = nullptr;
    Check(ZXDSAllocBuf(0x4000, &buf));
    int32_t iteration = ZX_NO_MORE_ITERATIONS;
    do {
        Check(className
                  ? ZXDSListByClassAndName(context, object, className, nullptr, &iteration, buf)
                  : ZXDSListContainers(context, object, &iteration, buf));
        uint32_t count = 0;
        Check(ZXDSGetObjectCount(context, buf, &count));
        for (uint32_t i = 0; i < count; ++i) {
            Reply r;
            char name[TKDS::FullNameSize];
            uint32_t attributes = 0;
            Check(ZXDSGetObjectName(context, buf, name, &attributes, &r.info));
            r.name = name;
            entries.append(r);
        }
    } while (iteration != ZX_NO_MORE_ITERATIONS);
    ZXDSFreeBuf(buf);
    return entries;
}

class Walk {
public:
    QByteArrayList entered, products;

    void Run(const char* start) {
        context = ZXDSCreateContext();
        uint32_t flags = 0;
        Check(ZXDSGetContext(context, ZX_CTX_FLAGS, &flags));
        flags |= ZX_FLAG_CANONICALIZE_NAMES | ZX_FLAG_TYPELESS_NAMES | ZX_FLAG_DEREFERENCE_ALIASES;
        Check(ZXDSSetContext(context, ZX_CTX_FLAGS, &flags));
        Check(ZXDSSetContext(context, ZX_CTX_NAME_CONTEXT, start));
        Container(start);
        Check(ZXDSFreeContext(context));
    }

private:
    int32_t context = ZX_NO_CONTEXT;

    void Container(const QByteArray& container) {
        entered << container;
        FindProducts(container, "KLSProduct");
        FindProducts(container, "KLS:Product Container");
        for (const QByteArray& child : SubContainers(container)) {
            char full[TKDS::FullNameSize];
            const QByteArray joined = container == "[Root]" ? child : child + "." + container;
            std::strcpy(full, joined.constData());
            ZXObjectInfo info;
            if (TKDS::ReadObjectInfo(context, full, &info) ||
                (info.objectFlags & ZX_OBJ_CONTAINER_ALIAS))
                continue;
            Check(ZXDSSetContext(context, ZX_CTX_NAME_CONTEXT, full));
            Container(full);
        }
    }

    void FindProducts(const QByteArray& container, const char* cls) {
        const int32_t copy = ZXDSDuplicateContext(context);
        uint32_t flags = 0;
        Check(ZXDSGetContext(copy, ZX_CTX_FLAGS, &flags));
        flags &= ~uint32_t(ZX_FLAG_TYPELESS_NAMES);
        Check(ZXDSSetContext(copy, ZX_CTX_FLAGS, &flags));
        Check(ZXDSSetContext(copy, ZX_CTX_NAME_CONTEXT, "[Root]"));
        for (const Reply& r : List(copy, container.constData(), cls))
            products << r.name + "." + container;
        ZXDSFreeContext(copy);
    }

    QByteArrayList SubContainers(const QByteArray& container) {
        const int32_t copy = ZXDSDuplicateContext(context);
        QByteArray nameContext = "[Root]", listed = ".";
        if (container != "[Root]") {
            nameContext = QByteArray::fromStdString(TKDS::ParentName(container.toStdString()));
            if (nameContext == "[Root]") {
                listed = container;
            } else {
                char leaf[TKDS::LeafNameSize];
                TKDS::AbbreviatedLeafName(copy, container.constData(), sizeof leaf, leaf);
                listed = leaf;
            }
        }
        Check(ZXDSSetContext(copy, ZX_CTX_NAME_CONTEXT, nameContext.constData()));
        QByteArrayList names;
        for (const Reply& r : List(copy, listed.constData(), nullptr)) {
            const QByteArray cls(r.info.baseClass);
            if ((r.info.objectFlags & ZX_OBJ_CONTAINER_ALIAS) ||
                cls.compare("KLSProduct", Qt::CaseInsensitive) == 0 ||
                cls.compare("KLS:Product Container", Qt::CaseInsensitive) == 0)
                continue;
            names << r.name;
        }
        ZXDSFreeContext(copy);
        return names;
    }
};

} // namespace

class TestTreeWalk : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    int FProducts = 0;

private slots:
    void initTestCase();
    void walkFromTheTop();
    void walkFromAContainer();
    void namesOfWhatWasFound();
};

void TestTreeWalk::initTestCase() {
    // Three organisations, four units each, three units below each of those
    // (one with a dot in its name), products at the lowest level; an alias
    // of a container, and a product container with an entry of its own.
    QByteArray ldif = "dn:\nobjectClass: Tree\ntreeName: WALK\n\n";
    auto entry = [&ldif](const QByteArray& dn, const char* cls) {
        ldif += "dn: " + dn + "\nobjectClass: Top\nobjectClass: " + cls + "\n\n";
    };
    for (int o = 0; o < 3; ++o) {
        const QByteArray org = "o=Org" + QByteArray::number(o);
        entry(org, "Organization");
        for (int u = 0; u < 4; ++u) {
            const QByteArray unit = "ou=Unit" + QByteArray::number(u) + "," + org;
            entry(unit, "Organizational Unit");
            for (int s = 0; s < 3; ++s) {
                const QByteArray sub = "ou=Sub" + QByteArray(s == 1 ? "\\2Edot" : "") +
                                       QByteArray::number(s) + "," + unit;
                entry(sub, "Organizational Unit");
                for (int p = 0; p < 5; ++p) {
                    const QByteArray product = "KLS:Publisher=Pub+KLS:Product=P" +
                                               QByteArray::number(p) + "+KLS:Version=1," + sub;
                    entry(product, p == 0 ? "KLSProduct" : "KLS:Product Container");
                    ++FProducts;
                }
                entry("cn=User" + QByteArray::number(s) + "," + sub, "User");
            }
        }
    }
    entry("cn=Inside,KLS:Publisher=Pub+KLS:Product=P1+KLS:Version=1,ou=Sub0,ou=Unit0,o=Org0",
          "Organizational Unit");
    ldif += "dn: cn=Loop,ou=Unit0,o=Org0\nobjectClass: Alias\naliasedObjectName: o=Org0\n\n";
    const QString path = FDir.filePath(QStringLiteral("walk.ldif"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ldif);
    file.close();
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
}

void TestTreeWalk::walkFromTheTop() {
    Walk walk;
    walk.Run("[Root]");
    // The top, 3 organisations, 12 units, 36 units below them; never the
    // alias, never inside a product container.
    QCOMPARE(walk.entered.size(), 1 + 3 + 12 + 36);
    QCOMPARE(walk.products.size(), FProducts);
    QVERIFY(walk.entered.contains("Sub\\.dot1.Unit2.Org1"));
    for (const QByteArray& name : walk.entered)
        QVERIFY2(!name.contains("Loop") && !name.contains("Inside"), name.constData());
}

void TestTreeWalk::walkFromAContainer() {
    Walk walk;
    walk.Run("OU=Unit3.O=Org2");
    QCOMPARE(walk.entered.size(), 1 + 3);
    QCOMPARE(walk.products.size(), 15);
}

void TestTreeWalk::namesOfWhatWasFound() {
    Walk walk;
    walk.Run("Unit0.Org0");
    const QByteArray found = walk.products.first();
    QCOMPARE(found, QByteArray("KLS:Publisher=Pub+KLS:Product=P0+KLS:Version=1.Sub0.Unit0.Org0"));
    const TKDS kds("WALK");
    QCOMPARE(QByteArray::fromStdString(kds.CanonicalizeName(found.toStdString())),
             QByteArray("KLS:Publisher=Pub+KLS:Product=P0+KLS:Version=1.OU=Sub0.OU=Unit0.O=Org0"));
    QCOMPARE(QByteArray::fromStdString(kds.RemoveTypes(found.toStdString())),
             QByteArray("Pub+P0+1.Sub0.Unit0.Org0"));
    QCOMPARE(QByteArray::fromStdString(kds.LeafName(found.toStdString())), QByteArray("Pub+P0+1"));
    QCOMPARE(TKDS::ParentName(found.toStdString()), std::string("Sub0.Unit0.Org0"));
}

QTEST_APPLESS_MAIN(TestTreeWalk)
#include "tst_treewalk.moc"
