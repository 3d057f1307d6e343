/*
 * Tests ownership, naming, removal notices, loading and class information of components. A
 * component given an owner is listed by it in creation order and freed along with it, which is why
 * many objects here are created without a matching delete. Where the order of events matters,
 * Probe objects write to a log shared by the test, and the test compares that log with the
 * expected sequence. The log is held by reference, so it has to be declared before the probes that
 * write to it.
 */
#include "vcl/component.h"
#include "vcl/exception.h"

#include <QtTest>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Records Loaded calls, notifications and its own end in a shared log.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string tag, std::vector<std::string>& log)
        : TComponent(owner), FTag(std::move(tag)), FLog(log) {}
    // Logged before the base destructor runs, so a component's own entry comes ahead of any that
    // its owned components write.
    ~Probe() override { FLog.push_back("free " + FTag); }
    void Loaded() override {
        TComponent::Loaded();
        FLog.push_back("loaded " + FTag);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // Insertions are left out of the log; the removal entry uses the component's name, which
        // must still be readable at that moment.
        if (operation == TOperation::opRemove)
            FLog.push_back(FTag + " sees removal of " + component->Name());
    }

private:
    std::string FTag;
    std::vector<std::string>& FLog;
};

} // namespace

class TestComponent : public QObject {
    Q_OBJECT
private slots:
    void ownerKeepsComponentsInOrderAndFindsThemWithoutCase() {
        TComponent owner(nullptr);
        auto* a = new TComponent(&owner);
        auto* b = new TComponent(&owner);
        a->SetName("ButtonOk");
        b->SetName("LabelInfo");
        QCOMPARE(owner.ComponentCount(), 2);
        QCOMPARE(owner.Components(0), a);
        QCOMPARE(owner.Components(1), b);
        QCOMPARE(b->ComponentIndex(), 1);
        QCOMPARE(owner.FindComponent("buttonok"), a);
        QCOMPARE(owner.FindComponent("Missing"), nullptr);
        // With two components the valid indexes are 0 and 1, so 2 is the first one out of range.
        QVERIFY_THROWS_EXCEPTION(Exception, owner.Components(2));
    }

    void duplicateNameIsRefusedAndKeepsTheOldName() {
        TComponent owner(nullptr);
        auto* a = new TComponent(&owner);
        auto* b = new TComponent(&owner);
        a->SetName("Edit1");
        b->SetName("Edit2");
        try {
            // Differs from Edit1 in case alone, which shows that names clash in the same way as
            // FindComponent looks them up.
            b->SetName("EDIT1");
            QFAIL("duplicate name accepted");
        } catch (const Exception& e) {
            QCOMPARE(QString::fromStdString(e.Message()),
                     QStringLiteral("A component named EDIT1 already exists"));
        }
        QCOMPARE(QString::fromStdString(b->Name()), QStringLiteral("Edit2"));
    }

    void ownerFreesLastCreatedFirstAndTellsTheOthers() {
        std::vector<std::string> log;
        {
            TComponent owner(nullptr);
            auto* first = new Probe(&owner, "first", log);
            new Probe(&owner, "second", log);
            new Probe(&owner, "third", log);
            auto* early = new Probe(&owner, "early", log);
            // Deleting a component directly takes it off its owner's list, so the owner does not
            // free it a second time.
            delete early;
            QCOMPARE(owner.ComponentCount(), 3);
            QCOMPARE(owner.Components(0), first);
            // Drops the entries from deleting early, leaving the log to the owner's destructor at
            // the end of this block.
            log.clear();
        }
        const std::vector<std::string> expected{"free third", "free second", "free first"};
        QCOMPARE(log, expected);
    }

    void freeNotificationReachesANonOwner() {
        std::vector<std::string> log;
        Probe watcher(nullptr, "watcher", log);
        auto* watched = new Probe(nullptr, "watched", log);
        watched->SetName("Menu");
        // Neither probe owns the other, so this registration is what brings the notice to the
        // watcher.
        watcher.FreeNotification(watched);
        delete watched;
        QVERIFY(std::find(log.begin(), log.end(), "watcher sees removal of Menu") != log.end());
    }

    void globalLoadingNotifiesInCollectedOrderAndSkipsFreed() {
        std::vector<std::string> log;
        Probe form(nullptr, "form", log);
        auto* label = new Probe(&form, "label", log);
        auto* gone = new Probe(&form, "gone", log);
        BeginGlobalLoading();
        // The form is collected twice to show that duplicates are kept: it is expected to be
        // loaded once for each entry, at the place where it was added.
        for (TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(label),
                              static_cast<TComponent*>(gone), static_cast<TComponent*>(&form)}) {
            c->SetLoading();
            AddGlobalLoaded(c);
        }
        // Freed between collecting and notifying, so its entry must be dropped and not called.
        delete gone;
        // Removes what the deletion logged, so that the comparison sees the Loaded calls alone.
        log.clear();
        NotifyGlobalLoading();
        EndGlobalLoading();
        const std::vector<std::string> expected{"loaded form", "loaded label", "loaded form"};
        QCOMPARE(log, expected);
        // Set by SetLoading above and cleared in the course of the notification.
        QVERIFY(!form.IsLoading());
        QVERIFY(!IsGlobalLoading());
    }

    void classChainKnowsItsAncestors() {
        TComponent c(nullptr);
        QCOMPARE(QString::fromStdString(c.ClassName()), QStringLiteral("TComponent"));
        // The query covers indirect ancestors by name; TControl is the counter-check that it does
        // not simply agree to any class.
        QVERIFY(c.ClassType()->InheritsFrom("TPersistent"));
        QVERIFY(!c.ClassType()->InheritsFrom("TControl"));
    }
};

QTEST_GUILESS_MAIN(TestComponent)
#include "tst_component.moc"
