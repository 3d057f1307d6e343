// Reference counts, owners and lists of the library's object model.

#include "dirlib/zxerror.h"
#include "dirlib/zxroot.h"

#include <QtTest>

using namespace kls;

namespace {

// Counts its destructions, so a test can tell a freed object from a kept one.
class Probe : public TZXRoot {
public:
    explicit Probe(int* freed) : FFreed(freed) {}
    const char* ClassName() const override { return "Probe"; }

protected:
    ~Probe() override { ++*FFreed; }

private:
    int* FFreed;
};

} // namespace

class TestZXRoot : public QObject {
    Q_OBJECT

private slots:
    void standaloneListHoldsEachObjectOnce();
    void listWithOwnerKeepsDuplicates();
    void clearReleasesADuplicateOnce();
    void foreignObjectGainsAndLosesAReference();
    void referencedObjectIsNotDestroyed();
    void ownerThatRefusesItsChildren();
    void listsTellTheirOwnerNothing();
    void schemaAndUnicodeTables();
};

void TestZXRoot::standaloneListHoldsEachObjectOnce() {
    int freed = 0;
    auto* list = new TZXList();
    QVERIFY(list->Standalone);
    QCOMPARE(list->Owner, list);
    QCOMPARE(list->Add(nullptr), 0);
    QCOMPARE(list->Count(), 0);
    auto* object = new Probe(&freed);
    QCOMPARE(list->Add(object), 0);
    QCOMPARE(list->Add(object), 0);
    QCOMPARE(list->Count(), 1);
    QCOMPARE(object->Owner, list);
    QCOMPARE(object->RefCount, 1);
    // Released by the list: it loses its owner and its last reference.
    list->Destroy();
    QCOMPARE(freed, 1);
}

void TestZXRoot::listWithOwnerKeepsDuplicates() {
    int freed = 0;
    auto* owner = new TZXList();
    auto* list = new TZXList(owner);
    QVERIFY(!list->Standalone);
    auto* object = new Probe(&freed);
    QCOMPARE(list->Add(object), 0);
    QCOMPARE(list->Add(object), 1);
    QCOMPARE(list->Count(), 2);
    QCOMPARE(object->Owner, owner);
    // The object dies on its own: its owner is told, the list keeps its entries.
    object->AddRef();
    TZXRoot::Release(object);
    QCOMPARE(freed, 0);
    list->Items.clear();
    list->Destroy();
    owner->Destroy();
    QCOMPARE(freed, 0);
    object->Owner = nullptr;
    TZXRoot::Release(object);
    QCOMPARE(freed, 1);
}

void TestZXRoot::clearReleasesADuplicateOnce() {
    int freed = 0;
    auto* owner = new TZXList();
    auto* list = new TZXList(owner);
    auto* object = new Probe(&freed);
    list->Add(object);
    list->Add(object);
    QCOMPARE(object->RefCount, 1);
    // Its one reference goes with the first entry; the second is left alone.
    list->Clear();
    QCOMPARE(freed, 1);
    QCOMPARE(list->Count(), 0);
    list->Destroy();
    owner->Destroy();
    QCOMPARE(freed, 1);
}

void TestZXRoot::foreignObjectGainsAndLosesAReference() {
    int freed = 0;
    auto* home = new TZXList();
    auto* object = new Probe(&freed);
    home->Add(object);
    auto* other = new TZXList();
    other->Add(object);
    QCOMPARE(object->RefCount, 2);
    other->Clear();
    QCOMPARE(object->RefCount, 1);
    QCOMPARE(object->Owner, home);
    QCOMPARE(freed, 0);
    other->Destroy();
    home->Destroy();
    QCOMPARE(freed, 1);
}

void TestZXRoot::referencedObjectIsNotDestroyed() {
    int freed = 0;
    auto* object = new Probe(&freed);
    object->AddRef();
    try {
        object->Destroy();
        QFAIL("no exception");
    } catch (const EVQRError& e) {
        QCOMPARE(e.MessageNumber, 54);
        QCOMPARE(std::string(e.what()),
                 std::string("Destructor called for a Probe object with RefCount=2"));
    }
    QCOMPARE(freed, 0);
    TZXRoot::Release(object);
    QCOMPARE(freed, 0);
    TZXRoot::Release(object);
    QCOMPARE(freed, 1);
    TZXRoot::Release(nullptr);
}

void TestZXRoot::ownerThatRefusesItsChildren() {
    int freed = 0, ownerFreed = 0;
    auto* owner = new Probe(&ownerFreed);
    auto* child = new Probe(&freed);
    child->SetOwner(owner);
    try {
        child->Destroy();
        QFAIL("no exception");
    } catch (const EVQRError& e) {
        QCOMPARE(e.MessageNumber, 56);
        QCOMPARE(std::string(e.what()),
                 std::string("Can't destroy a Probe object since it is owned by a Probe"));
    }
    QCOMPARE(freed, 0);
    // Released by its owner, it goes.
    owner->ReleaseChild(child);
    QCOMPARE(freed, 1);
    owner->Destroy();
    QCOMPARE(ownerFreed, 1);
}

void TestZXRoot::listsTellTheirOwnerNothing() {
    int freed = 0;
    auto* owner = new Probe(&freed);
    auto* list = new TZXList(owner);
    list->Destroy(); // the owner would refuse (56) if it were told
    QVERIFY(!owner->Invalid);
    owner->SetOwner(owner);
    owner->SetOwner(nullptr);
    QVERIFY(owner->Invalid);
    owner->Destroy();
    QCOMPARE(freed, 1);
}

void TestZXRoot::schemaAndUnicodeTables() {
    auto* schema = new TDSSchema();
    QCOMPARE(schema->Attributes->Owner, schema);
    QCOMPARE(schema->Classes->Count(), 0);
    schema->Destroy();

    QVERIFY(UnicodeTables == nullptr);
    EnsureUnicodeTables();
    TZXUnicodeTables* tables = UnicodeTables;
    QVERIFY(tables != nullptr);
    EnsureUnicodeTables();
    QCOMPARE(UnicodeTables, tables);
    QVERIFY(!tables->LocaleName.empty());
    // Tables already loaded are accepted by a second instance.
    auto* second = new TZXUnicodeTables();
    second->Destroy();
    UnicodeTables = nullptr;
    tables->Destroy();
}

QTEST_APPLESS_MAIN(TestZXRoot)
#include "tst_zxroot.moc"
