/*
 * Drives the directory browser through the function exported by ZXSNAP32.DLL, as a calling program
 * would, with a callback that supplies the class filters and receives the result. Browse returns
 * only when its modal window has closed, so a test first arms a timer with whenBrowserShows, and
 * the answer run by that timer inspects the window and closes it. The callback and the tests share
 * gState, which useFilters has to reset beforehand. ZX_DIRECTORY names the directory file to read,
 * one of those written to a temporary folder at the start. A few tests skip the window and call
 * the tree or the name copy directly.
 */
#include "vcl/forms/forms.h"
#include "win/codepage.h"
#include "win/library.h"
#include "zxsnap/browserdialog.h"
#include "zxsnap/directorytree.h"
#include "zxsnap/zxsnap.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

using zxsnap::BrowserDialog;

namespace {

// Names are written here with commas and lower-case types, while the browser gives them with dots
// and upper-case types: "ou=Sales,o=Acme" becomes "OU=Sales.O=Acme". The expected names in the
// tests follow from these entries, so a new entry can change them.
const char kDirectory[] = R"(version: 1

dn:
objectClass: Tree
treeName: ACME_TREE

dn: o=Acme
objectClass: Top
objectClass: Organization

dn: ou=Sales,o=Acme
objectClass: Top
objectClass: Organizational Unit

dn: cn=Admin,ou=Sales,o=Acme
objectClass: Top
objectClass: User

dn: l=Berlin,ou=Sales,o=Acme
objectClass: Top
objectClass: Locality

dn: cn=Master,ou=Sales,o=Acme
objectClass: Top
objectClass: KDSCat:Master Catalog

dn: KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2,ou=Sales,o=Acme
objectClass: Top
objectClass: KLS:Product Container

dn: c=DE
objectClass: Top
objectClass: Country

dn: cn=Slave,c=DE
objectClass: Top
objectClass: KDSCat:Slave Catalog
)";

// An entry without a dn in the middle of the file.
const char kDamaged[] = R"(dn:
objectClass: Tree
treeName: ACME_TREE

objectClass: Organization
)";

// Two units whose names differ only in the trail byte of a double-byte
// character under 932: 'A' in one (83 41), 'a' in the other (83 61).
const char kTrailBytes[] = "version: 1\n"
                           "\n"
                           "dn:\n"
                           "objectClass: Tree\n"
                           "treeName: ACME_TREE\n"
                           "\n"
                           "dn: o=Acme\n"
                           "objectClass: Organization\n"
                           "\n"
                           "dn: ou=\xE3\x82\xA2,o=Acme\n"
                           "objectClass: Organizational Unit\n"
                           "\n"
                           "dn: ou=\xE3\x83\x82,o=Acme\n"
                           "objectClass: Organizational Unit\n";

// The names must match the objectClass values above, apart from case. No entry has the class
// KDSCat:Catalog, so the catalog list finds just the master and the slave.
const QStringList kContainers = {QStringLiteral("Country"), QStringLiteral("Organization"),
                                 QStringLiteral("Organizational Unit"), QStringLiteral("Locality")};
const QStringList kCatalogs = {QStringLiteral("KDSCat:Catalog"),
                               QStringLiteral("KDSCat:Master Catalog"),
                               QStringLiteral("KDSCat:Slave Catalog")};

// What the callback answers and what it was told.
struct CallbackState {
    std::vector<std::string> Filters;
    QList<uint32_t> Messages;
    // Kept as the pointer received, not as a copy. The test of the chosen name reads it after
    // Browse has returned, so the record has to outlive the call.
    const ZXABrowserResult* Result = nullptr;
} gState;

// The meaning of the parameters depends on the message. For the count, wParam points to the number
// to fill in; for a name, wParam is the index and lParam the buffer; for the result, lParam points
// to the record.
int32_t browserCallback(int32_t, uint32_t message, intptr_t wParam, intptr_t lParam) {
    gState.Messages << message;
    // Only the low 16 bits select the case, whereas gState.Messages keeps the whole value, so the
    // comparisons in the tests also cover the upper bits.
    switch (message & 0xFFFF) {
    case ZXA_MSG_RESULT:
        gState.Result = reinterpret_cast<const ZXABrowserResult*>(lParam);
        break;
    case ZXA_MSG_FILTER_COUNT:
        *reinterpret_cast<int32_t*>(wParam) = int32_t(gState.Filters.size());
        break;
    case ZXA_MSG_FILTER_NAME:
        std::strcpy(reinterpret_cast<char*>(lParam), gState.Filters.at(size_t(wParam)).c_str());
        break;
    }
    return 0;
}

// Call this before Browse: replacing the whole state also drops the messages and the result of the
// previous test.
void useFilters(const QStringList& classes) {
    gState = CallbackState();
    for (const QString& c : classes)
        gState.Filters.push_back(c.toStdString());
}

// Runs `answer` on the browser's window once it is up; the timer that waits
// for it deletes itself then.
QPointer<QTimer> whenBrowserShows(std::function<void(QDialog*)> answer) {
    // The timer is polled by the event loop of the modal window itself, since the test is blocked
    // inside Browse by then. The returned QPointer turns null once the timer is gone, so a caller
    // may delete it whether or not the answer has run.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // The module has its own copy of the dialog's class: find it by name.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no modal window yet, or a different one, the timer simply tries again 10 ms later.
        if (!dialog || dialog->objectName() != QLatin1String("ZXABrowser"))
            return;
        // Stopped before the answer runs, so that events handled inside the answer cannot start it
        // a second time.
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start(10);
    return timer;
}

QTreeWidget* treeOf(QDialog* dialog) {
    return dialog->findChild<QTreeWidget*>(QStringLiteral("DirectoryTree"));
}
QPushButton* okOf(QDialog* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}
QString statusOf(QDialog* dialog) {
    return dialog->findChild<QLabel*>(QStringLiteral("Status"))->text();
}
QString nameOf(const QTreeWidgetItem* item) {
    // Latin-1 maps each byte to one character, so the name's bytes come through without being
    // decoded in any code page.
    return QString::fromLatin1(item->data(0, BrowserDialog::FullNameRole).toByteArray());
}

// Opens every container below `item`; collects the names the OK button accepts.
void collectChoosable(QDialog* dialog, QTreeWidgetItem* item, QStringList& names) {
    // Expanding comes before counting the children, so any that the tree adds on expansion are
    // included.
    item->setExpanded(true);
    treeOf(dialog)->setCurrentItem(item);
    // The button is read after the item becomes current, because its state depends on the
    // selection. A parent is recorded before its children, so the expected lists are in tree
    // order.
    if (okOf(dialog)->isEnabled())
        names << nameOf(item);
    for (int i = 0; i < item->childCount(); ++i)
        collectChoosable(dialog, item->child(i), names);
}

// Searches depth first from the first top-level item and returns null when the name is not there.
// The containers it passes stay expanded.
QTreeWidgetItem* findItem(QDialog* dialog, const QString& fullName) {
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) {
        if (nameOf(item).compare(fullName, Qt::CaseInsensitive) == 0)
            return item;
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i)
            if (QTreeWidgetItem* found = find(item->child(i)))
                return found;
        // The cast keeps the lambda's deduced return type the same in every return statement; a
        // bare nullptr would not compile.
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    return find(treeOf(dialog)->topLevelItem(0));
}

void choose(QDialog* dialog, const QString& fullName) {
    QTreeWidgetItem* item = findItem(dialog, fullName);
    QVERIFY2(item, qPrintable(fullName));
    treeOf(dialog)->setCurrentItem(item);
    QTest::mouseClick(okOf(dialog), Qt::LeftButton);
}

} // namespace

class TestZxsnap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(Dir.isValid());
        writeFile(QStringLiteral("acme.ldif"), kDirectory);
        writeFile(QStringLiteral("damaged.ldif"), kDamaged);
        writeFile(QStringLiteral("trailbytes.ldif"), kTrailBytes);
        Module = win::LoadLibraryA("ZXSNAP32.DLL");
        // A value below 32 counts as a failed load, not as a handle.
        QVERIFY(Module >= 32);
        Browse = reinterpret_cast<decltype(Browse)>(
            win::GetProcAddress(Module, "ZXALaunchDSFlatBrowser"));
        QVERIFY(Browse);
    }
    // Runs before every test and every data row, so a test that selects another file or unsets the
    // variable need not restore it.
    void init() { qputenv("ZX_DIRECTORY", Dir.filePath(QStringLiteral("acme.ldif")).toUtf8()); }
    void cleanupTestCase() { win::FreeLibrary(Module); }

    void filtersDecideWhatCanBeChosen_data() {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("choosable");
        QTest::newRow("containers")
            << kContainers
            << QStringList{"O=Acme", "OU=Sales.O=Acme", "L=Berlin.OU=Sales.O=Acme", "C=DE"};
        QTest::newRow("catalogs") << kCatalogs
                                  << QStringList{"CN=Master.OU=Sales.O=Acme", "CN=Slave.C=DE"};
        QTest::newRow("classes compare without case")
            << QStringList{"locality"} << QStringList{"L=Berlin.OU=Sales.O=Acme"};
    }
    void filtersDecideWhatCanBeChosen() {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, choosable);
        useFilters(filters);
        QStringList found;
        whenBrowserShows([&](QDialog* dialog) {
            collectChoosable(dialog, treeOf(dialog)->topLevelItem(0), found);
            dialog->reject();
        });
        // Blocks until the answer above has closed the window. The return value is 1 when nothing
        // was chosen and 0 when a name was delivered.
        QCOMPARE(Browse(nullptr, 0, "[Root]", 0, 0, 0, 4, browserCallback), 1);
        QCOMPARE(found, choosable);
        // The count first, then each class by index; no result when cancelled.
        QList<uint32_t> expected{ZXA_MSG_FILTER_COUNT};
        for (int i = 0; i < filters.size(); ++i)
            expected << ZXA_MSG_FILTER_NAME;
        // Four container classes, for example, give five messages: one for the count and four for
        // the names.
        QCOMPARE(gState.Messages, expected);
        QCOMPARE(gState.Result, nullptr);
    }

    void chosenNameIsAtOffset132() {
        useFilters(kCatalogs);
        whenBrowserShows([](QDialog* dialog) { choose(dialog, "CN=Master.OU=Sales.O=Acme"); });
        QCOMPARE(Browse(nullptr, 0, "[Root]", 0, 0, 0, 4, browserCallback), 0);
        QCOMPARE(gState.Messages.last(), uint32_t(ZXA_MSG_RESULT));
        QVERIFY(gState.Result);
        const char* record = reinterpret_cast<const char*>(gState.Result);
        // Read by raw offset and not through the fullName member, so that a changed record layout
        // fails here even if the header changed with it.
        QCOMPARE(QByteArray(record + 132), QByteArray("CN=Master.OU=Sales.O=Acme"));
    }

    void objectsOfOtherClassesCannotBeChosen() {
        useFilters(kContainers);
        whenBrowserShows([](QDialog* dialog) {
            QTreeWidgetItem* user = findItem(dialog, "CN=Admin.OU=Sales.O=Acme");
            QVERIFY(!user); // not offered at all
            QTreeWidgetItem* product = findItem(
                dialog, "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme");
            QVERIFY(product); // a container to walk through, not to choose
            treeOf(dialog)->setCurrentItem(product);
            QVERIFY(!okOf(dialog)->isEnabled());
            // The signal is emitted directly, since a double click is another way to choose an
            // item and must be refused like the disabled button.
            emit treeOf(dialog)->itemDoubleClicked(product, 0);
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        QCOMPARE(Browse(nullptr, 0, nullptr, 0, 0, 0, 4, browserCallback), 1);
        QCOMPARE(gState.Result, nullptr);
    }

    void opensAtTheStartContext_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("current");
        QTest::newRow("typed") << QByteArray("L=Berlin.OU=Sales.O=Acme")
                               << "L=Berlin.OU=Sales.O=Acme";
        // A name without types is matched to the full one, so "Sales.Acme" opens at
        // OU=Sales.O=Acme. A start that does not exist falls back to the root.
        QTest::newRow("typeless") << QByteArray("Sales.Acme") << "OU=Sales.O=Acme";
        QTest::newRow("root") << QByteArray("[Root]") << "[Root]";
        QTest::newRow("missing") << QByteArray("OU=Nowhere.O=Acme") << "[Root]";
    }
    void opensAtTheStartContext() {
        QFETCH(QByteArray, start);
        QFETCH(QString, current);
        useFilters(kContainers);
        QString shown;
        whenBrowserShows([&](QDialog* dialog) {
            shown = nameOf(treeOf(dialog)->currentItem());
            dialog->reject();
        });
        Browse(nullptr, 0, start.constData(), 0, 0, 0, 4, browserCallback);
        QCOMPARE(shown, current);
    }

    void startContextIsReadToAtMost514Bytes() {
        // A buffer without its zero within 515 bytes: nothing beyond is read.
        std::vector<char> start(515, 'x');
        useFilters(kContainers);
        bool shown = false;
        whenBrowserShows([&](QDialog* dialog) {
            shown = true;
            QCOMPARE(nameOf(treeOf(dialog)->currentItem()), QStringLiteral("[Root]"));
            dialog->reject();
        });
        QCOMPARE(Browse(nullptr, 0, start.data(), 0, 0, 0, 4, browserCallback), 1);
        QVERIFY(shown);
    }

    void theOwnersWindowIsTheParent() {
        vcl::TForm form(nullptr);
        useFilters(kContainers);
        QWidget* parent = nullptr;
        whenBrowserShows([&](QDialog* dialog) {
            parent = dialog->parentWidget();
            dialog->reject();
        });
        Browse(form.Handle(), 0, "[Root]", 0, 0, 0, 4, browserCallback);
        // The handle belongs to the form, but the parent expected is the top-level window that
        // holds the form's widget.
        QCOMPARE(parent, form.Widget()->window());
    }

    void anUnreadableDirectoryIsShownAsAnError_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << "damaged.ldif"
                                 << "damaged.ldif";
        QTest::newRow("missing") << "nothing.ldif"
                                 << "nothing.ldif";
        QTest::newRow("none configured") << QString() << "No directory";
    }
    void anUnreadableDirectoryIsShownAsAnError() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // An empty file name in the row stands for the variable not being set at all.
        if (file.isEmpty())
            qunsetenv("ZX_DIRECTORY");
        else
            qputenv("ZX_DIRECTORY", Dir.filePath(file).toUtf8());
        useFilters(kContainers);
        QString status;
        // Starts as true so that the final check fails if the answer never ran.
        bool okEnabled = true;
        whenBrowserShows([&](QDialog* dialog) {
            status = statusOf(dialog);
            okEnabled = okOf(dialog)->isEnabled();
            dialog->reject();
        });
        QCOMPARE(Browse(nullptr, 0, "O=Acme", 0, 0, 0, 4, browserCallback), 1);
        QVERIFY2(status.contains(message), qPrintable(status));
        QVERIFY(!okEnabled);
        QCOMPARE(gState.Result, nullptr);
    }

    void refusedWithoutCallbackOrOffTheMainThread() {
        useFilters(kContainers);
        bool shown = false;
        // A refused call opens no window and runs no event loop, so this timer should still be
        // waiting at the end.
        QPointer<QTimer> waiting = whenBrowserShows([&](QDialog* dialog) {
            shown = true;
            dialog->reject();
        });
        QCOMPARE(Browse(nullptr, 0, "[Root]", 0, 0, 0, 4, nullptr), 1);
        // Starts at a value that differs from the expected 1, so that the 1 must come from the
        // call.
        int32_t offThread = -1;
        std::thread worker(
            [&] { offThread = Browse(nullptr, 0, "[Root]", 0, 0, 0, 4, browserCallback); });
        // The main thread is blocked here, so the refusal has to come from the worker thread
        // without any help from it.
        worker.join();
        QCOMPARE(offThread, 1);
        QVERIFY(!shown);
        QVERIFY(gState.Messages.isEmpty());
        // The answer refers to local variables of this test, so the timer must not survive it and
        // fire on a later test's window.
        delete waiting.data();
    }

    void siblingsThatDifferInATrailByteAreBothListed() {
        if (!win::IsDBCSLeadByte(0x83))
            QSKIP("needs a double-byte code page");
        qputenv("ZX_DIRECTORY", Dir.filePath(QStringLiteral("trailbytes.ldif")).toUtf8());
        zxsnap::DirectoryTree tree;
        QVERIFY2(tree.Opened(), tree.Error().c_str());
        // Listed once as containers and once by class: each unit stays.
        QStringList names;
        // Ignoring case byte by byte would equate the trail bytes 0x41 and 0x61, 'A' and 'a', and
        // one unit would be dropped as a duplicate.
        for (const zxsnap::TreeEntry& entry : tree.Children("O=Acme", {"Organizational Unit"}))
            names << QString::fromLatin1(QByteArray::fromStdString(entry.FullName).toHex());
        QCOMPARE(names, (QStringList{QByteArray("OU=\x83\x41.O=Acme").toHex(),
                                     QByteArray("OU=\x83\x61.O=Acme").toHex()}));
    }

    void opensAtASiblingThatDiffersInATrailByte() {
        if (!win::IsDBCSLeadByte(0x83))
            QSKIP("needs a double-byte code page");
        qputenv("ZX_DIRECTORY", Dir.filePath(QStringLiteral("trailbytes.ldif")).toUtf8());
        useFilters(kContainers);
        QByteArray shown;
        whenBrowserShows([&](QDialog* dialog) {
            // Taken as raw bytes, because the comparison without case in findItem cannot tell
            // these two names apart.
            shown =
                treeOf(dialog)->currentItem()->data(0, BrowserDialog::FullNameRole).toByteArray();
            dialog->reject();
        });
        Browse(nullptr, 0, "OU=\x83\x61.O=Acme", 0, 0, 0, 4, browserCallback);
        QCOMPARE(shown.toHex(), QByteArray("OU=\x83\x61.O=Acme").toHex());
    }

    void longNamesAreCutAtAWholeCharacter_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("doubleByte");
        QTest::newRow("fits") << QByteArray(514, 'a') << 514 << false;
        QTest::newRow("too long") << QByteArray(600, 'a') << 514 << false;
        // A double-byte character across the limit is left out whole.
        QTest::newRow("character across the limit")
            << (QByteArray(513, 'a') + "\x82\xa0" + "bb") << 513 << true;
        QTest::newRow("character up to the limit")
            << (QByteArray(512, 'a') + "\x82\xa0" + "bb") << 514 << true;
    }
    void longNamesAreCutAtAWholeCharacter() {
        QFETCH(QByteArray, name);
        QFETCH(int, kept);
        QFETCH(bool, doubleByte);
        if (doubleByte && !win::IsDBCSLeadByte(0x82))
            QSKIP("needs a double-byte code page");
        struct {
            ZXABrowserResult Record;
            char Guard[16];
        } area;
        // The fill covers the record and the guard behind it, so a write outside the name shows up
        // on either side.
        std::memset(&area, 0x55, sizeof area);
        zxsnap::CopyName(name.toStdString(), area.Record.fullName, ZXA_RESULT_NAME_CHARS);
        QCOMPARE(QByteArray(area.Record.fullName), name.left(kept));
        // Nothing written before the name or after its 515 bytes.
        QCOMPARE(area.Record.reserved[ZXA_RESULT_NAME_OFFSET - 1], char(0x55));
        QCOMPARE(QByteArray(area.Guard, sizeof area.Guard), QByteArray(sizeof area.Guard, 0x55));
        QCOMPARE(offsetof(ZXABrowserResult, fullName), size_t(132));
    }

private:
    void writeFile(const QString& name, const char* text) {
        QFile file(Dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir Dir;
    win::HMODULE Module = 0;
    // GetProcAddress gives an untyped address that is cast to this type, so the compiler cannot
    // check it: the signature must be kept equal to the exported function's.
    int32_t (*Browse)(void*, int32_t, const char*, int32_t, int32_t, int32_t, int32_t,
                      ZXABrowserCallback) = nullptr;
};

// Creates the application object that the dialogs, widgets and timers need.
QTEST_MAIN(TestZxsnap)
#include "tst_zxsnap.moc"
