/*
 * Checks the tool's settings as they are kept in the registry hive, together with the box for
 * directory errors. Before each test and data row, init points XDG_CONFIG_HOME at a new folder, so
 * values are seeded, read back or damaged without touching another test's hive. Small helpers
 * write raw values past the kls functions, to see how those cope with wrong types. Message boxes
 * go to a backend that records them in FShown and answers with FAnswer. The code page tests run a
 * separate program on the same hive, since each start needs a code page of its own.
 */
#include "host/settings.h"
#include "host/texts.h"
#include "tests/support/hivefile.h"
#include "vcl/registry.h"
#include "vcl/stringlist.h"
#include "win/messagebox.h"
#include "win/registry.h"
#include "win/resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace {

using testsupport::HiveFile;
using testsupport::ReadHive;
using testsupport::SetAsideHives;
using testsupport::WriteHive;

const std::string kPlacementKey = kls::kWindowPlacementKey;

// Joins the two parts with nothing in between, so any separator has to be part of kMiscKey
// already.
std::string MiscKeyOf(const std::string& tree) {
    return kls::kMiscKey + tree;
}

// Opens without creating, so asking for a key cannot bring it into being.
bool KeyExists(const std::string& key) {
    win::HKEY handle = 0;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, key.c_str(), &handle) != win::ERROR_SUCCESS)
        return false;
    win::RegCloseKey(handle);
    return true;
}

bool ValueExists(const std::string& key, const char* name) {
    vcl::TRegistry reg;
    // The false keeps OpenKey from creating the key; a missing key therefore counts as a missing
    // value.
    return reg.OpenKey(key, false) && reg.ValueExists(name);
}

// A failed QVERIFY here leaves only this helper: the test is marked as failed, but its caller goes
// on.
void SetDword(const std::string& key, const char* name, win::DWORD value) {
    vcl::TRegistry reg;
    QVERIFY(reg.OpenKey(key, true));
    reg.WriteInteger(name, static_cast<int>(value));
}

void SetString(const std::string& key, const char* name, const std::string& value) {
    vcl::TRegistry reg;
    QVERIFY(reg.OpenKey(key, true));
    reg.WriteString(name, value);
}

// Runs a start of the tool under `codePage` on this test's hive; false when
// it fails. `output` receives what it prints.
bool RunSettingsProcess(const char* codePage, const QStringList& arguments,
                        QByteArray* output = nullptr) {
    QProcess process;
    // Takes over the variables set with qputenv, among them XDG_CONFIG_HOME, which is how the
    // program comes to work on this test's hive.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZX_CODEPAGE"), QString::fromLatin1(codePage));
    process.setProcessEnvironment(environment);
    // Error output goes straight to the test's own, so that standard output holds nothing but the
    // result to compare.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(KLS_SETTINGS_PROCESS), arguments);
    // A timeout, a crash and a nonzero exit code all count as a failed start; the output is handed
    // over only after a clean end.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return true;
}

// Goes through the raw calls to store three bytes as REG_BINARY, a type that neither the numeric
// nor the text settings accept.
void SetBinary(const std::string& key, const char* name) {
    win::HKEY handle = 0;
    QCOMPARE(win::RegCreateKeyExA(win::HKEY_CURRENT_USER, key.c_str(), &handle),
             win::ERROR_SUCCESS);
    const win::BYTE data[] = {1, 2, 3};
    QCOMPARE(win::RegSetValueExA(handle, name, win::REG_BINARY, data, sizeof data),
             win::ERROR_SUCCESS);
    win::RegCloseKey(handle);
}

// An object whose end the test can see.
struct Tracked : vcl::TObject {
    explicit Tracked(std::vector<int>& log, int id) : Log(log), Id(id) {}
    // Logs the id on destruction, so the log shows which objects were freed, in what order and
    // whether any was freed twice. The log must outlive the object.
    ~Tracked() override { Log.push_back(Id); }
    std::vector<int>& Log;
    int Id;
};

struct ShownBox {
    win::HWND Owner;
    std::string Text;
    std::string Caption;
    win::UINT Type;
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void placementDefaultsOnBareHive();
    void placementIgnoresMalformedValues();
    void placementRoundTrip_data();
    void placementRoundTrip();
    void unknownKindReadsAndWritesNothing();

    void refusedWriteRaisesAndReadsFallBack();
    void damagedHiveGivesDefaultsAndIsKept();
    void damagedHiveIsToldOnceAndTheWriteWorks_data();
    void damagedHiveIsToldOnceAndTheWriteWorks();
    void startUnderAnotherCodePageKeepsSettings_data();
    void startUnderAnotherCodePageKeepsSettings();

    void treesKeepSeparateChoices();
    void booleansAndCatalogNameFromOddValues_data();
    void booleansAndCatalogNameFromOddValues();
    void launchTreeName();

    void freeListAndObjects();
    void freeListAndObjectsLeavesEmptyReferenceAlone();

    void directoryError_data();
    void directoryError();
    void unreadableDirectoryFileIsExplained();

private:
    std::unique_ptr<QTemporaryDir> FConfigHome;
    QTemporaryDir FModuleDir;
    std::vector<ShownBox> FShown;
    // The button that the backend reports as pressed. init does not reset it, so a test that
    // depends on the answer has to set it first.
    int FAnswer = win::IDOK;
};

void TestSettings::initTestCase() {
    // A small resource module with the three texts the directory error uses.
    QVERIFY(FModuleDir.isValid());
    QVERIFY(QDir(FModuleDir.path()).mkpath("strings"));
    QFile rc(FModuleDir.filePath("strings/texts.rc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.write("STRINGTABLE\n{\n"
             "  33024, \"Reporting\"\n"
             "  28754, \"Cannot list %s. Go on?\"\n"
             "  28688, \"Listing failed with status %d.\"\n"
             "}\n");
    // Closed before the folder is registered, so that the module is read from a complete file.
    rc.close();
    const win::HMODULE module = win::RegisterResourceModule(FModuleDir.path());
    QVERIFY(module >= 32);
    kls::SetTextModule(module);

    // FAnswer is read when a box is shown, not when the backend is installed, so a test can still
    // choose its answer afterwards.
    win::SetMessageBoxBackend(
        [this](win::HWND owner, const char* text, const char* caption, win::UINT type) {
            FShown.push_back({owner, text, caption, type});
            return FAnswer;
        });
}

void TestSettings::init() {
    // Every test starts on a bare hive of its own.
    FConfigHome = std::make_unique<QTemporaryDir>();
    // The previous test's folder was deleted when the pointer was replaced, and its hive with it.
    QVERIFY(FConfigHome->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FConfigHome->path()));
    FShown.clear();
}

void TestSettings::cleanupTestCase() {
    // Drops the lambda that captured this object before the object is destroyed.
    win::SetMessageBoxBackend({});
}

void TestSettings::placementDefaultsOnBareHive() {
    // Starting from -1, which is no default, shows that all four values are really assigned.
    int l = -1, t = -1, w = -1, h = -1;
    kls::LoadWindowPlacement(kls::pkMainWindow, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{25, 25, 550, 350}));
    // The key is created on the way, and stays empty.
    QVERIFY(KeyExists(kPlacementKey));
    QVERIFY(!ValueExists(kPlacementKey, "Frame X"));

    kls::LoadWindowPlacement(kls::pkReportWindow, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{60, 100, 550, 350}));
}

// Only the left position is a proper number. The string "900" is not converted, the binary height
// is ignored and the top is missing, so 200 is kept and 25, 550 and 350 are the defaults.
void TestSettings::placementIgnoresMalformedValues() {
    SetDword(kPlacementKey, "Frame X", 200);
    SetString(kPlacementKey, "Frame W", "900");
    SetBinary(kPlacementKey, "Frame H");
    int l = -1, t = -1, w = -1, h = -1;
    kls::LoadWindowPlacement(kls::pkMainWindow, l, t, w, h);
    // Each value falls back on its own; the good one is kept.
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{200, 25, 550, 350}));
}

void TestSettings::placementRoundTrip_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("leftName");
    QTest::newRow("main window") << 0 << "Frame X";
    QTest::newRow("report window") << 1 << "Report X";
}

void TestSettings::placementRoundTrip() {
    QFETCH(int, kind);
    QFETCH(QString, leftName);
    // The negative left edge matters: a window can lie partly beyond the screen's left side, and
    // -40 must come back with its sign although the registry holds unsigned numbers.
    kls::SaveWindowPlacement(kind, -40, 7, 1024, 768);
    int l = 0, t = 0, w = 0, h = 0;
    kls::LoadWindowPlacement(kind, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{-40, 7, 1024, 768}));
    vcl::TRegistry reg;
    QVERIFY(reg.OpenKey(kPlacementKey, false));
    QCOMPARE(reg.ReadInteger(leftName.toStdString()), -40);
    // The other window's placement is untouched.
    const int other = 1 - kind;
    kls::LoadWindowPlacement(other, l, t, w, h);
    // Still the default width; 1024 here would mean that both windows share their values.
    QCOMPARE(w, 550);
}

// Kinds other than 0 and 1 are ignored without an error. A load leaves the caller's variables as
// they were, here -7, and a save changes neither window.
void TestSettings::unknownKindReadsAndWritesNothing() {
    SetDword(kPlacementKey, "Frame X", 200);
    int l = -7, t = -7, w = -7, h = -7;
    kls::LoadWindowPlacement(2, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{-7, -7, -7, -7}));

    kls::SaveWindowPlacement(2, 1, 2, 3, 4);
    kls::SaveWindowPlacement(-1, 1, 2, 3, 4);
    // Reads both known windows back: the first shows the seeded 200 and the second its defaults,
    // so neither ignored save ended up in one of them.
    kls::LoadWindowPlacement(0, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{200, 25, 550, 350}));
    kls::LoadWindowPlacement(1, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{60, 100, 550, 350}));
}

void TestSettings::refusedWriteRaisesAndReadsFallBack() {
    // A configuration folder below a plain file: the hive can never be saved.
    QFile blocker(FConfigHome->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + "/config"));

    // A choice that cannot be saved must reach the caller as an exception, whereas the reads below
    // quietly give defaults under the same conditions.
    QVERIFY_THROWS_EXCEPTION(vcl::ERegistryException, kls::SaveWindowPlacement(0, 1, 2, 3, 4));
    QVERIFY_THROWS_EXCEPTION(vcl::ERegistryException, kls::WriteScanTree("TREE", false));
    int l = 0, t = 0, w = 0, h = 0;
    kls::LoadWindowPlacement(0, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{25, 25, 550, 350}));
    QCOMPARE(kls::ReadScanTree("TREE"), true);
    QCOMPARE(kls::ReadCatalogName("TREE"), std::string());
}

void TestSettings::damagedHiveGivesDefaultsAndIsKept() {
    const QByteArray damaged = "not a registry file\n[broken\n";
    WriteHive(damaged);

    int l = 0, t = 0, w = 0, h = 0;
    // This first read is what meets the damage. It must neither raise nor pass on half-read
    // values, but give the same defaults as an empty hive.
    kls::LoadWindowPlacement(0, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{25, 25, 550, 350}));
    QCOMPARE(kls::ReadScanTree("TREE"), true);

    // The damaged file is kept aside, byte for byte, and new settings are saved.
    const QStringList aside = SetAsideHives();
    QCOMPARE(aside.size(), 1);
    QFile kept(aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    // Shows that the damage does not block later writes: the new file takes the placement and
    // gives it back.
    kls::SaveWindowPlacement(0, 1, 2, 3, 4);
    kls::LoadWindowPlacement(0, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{1, 2, 3, 4}));
}

// The damage is met either by the save itself or by an earlier raw registry read. The user must be
// told exactly once in both cases.
void TestSettings::damagedHiveIsToldOnceAndTheWriteWorks_data() {
    QTest::addColumn<bool>("foundAtStart");
    QTest::newRow("found by the write") << false;
    QTest::newRow("found at start, before any setting") << true;
}

void TestSettings::damagedHiveIsToldOnceAndTheWriteWorks() {
    QFETCH(bool, foundAtStart);
    WriteHive("REGEDIT4\n\"Frame X\"=dword:00000001\n");
    if (foundAtStart) {
        // The start's short-date read is what finds the damage; it goes on
        // with the new, empty file.
        win::HKEY key = 0;
        // "Not found" is the answer of an empty hive, so the damaged file has already been set
        // aside by this call.
        QCOMPARE(win::RegOpenKeyExA(win::HKEY_CURRENT_USER, "Control Panel", &key),
                 win::ERROR_FILE_NOT_FOUND);
        // The raw read shows nothing itself; the message has to wait until a kls function touches
        // the settings.
        QVERIFY(FShown.empty());
    }

    QVERIFY_THROWS_NO_EXCEPTION(kls::SaveWindowPlacement(0, 1, 2, 3, 4));
    const QString hive = HiveFile();
    const QStringList aside = SetAsideHives();
    QCOMPARE(aside.size(), 1);
    QCOMPARE(FShown.size(), std::size_t(1));
    const QString text = QString::fromStdString(FShown[0].Text);
    // The message has to name both files, the damaged one and the place where it was kept, or the
    // user could not recover anything from it.
    QVERIFY2(text.contains(QDir::toNativeSeparators(hive) + " was damaged"), qPrintable(text));
    QVERIFY2(text.contains(aside.first()), qPrintable(text));
    QVERIFY2(text.contains("new settings file"), qPrintable(text));
    QCOMPARE(FShown[0].Caption, std::string("Reporting"));
    QCOMPARE(FShown[0].Type, win::MB_TASKMODAL | win::MB_ICONWARNING | win::MB_OK);

    // The write went into the new file, and nothing more is told.
    int l = 0, t = 0, w = 0, h = 0;
    kls::LoadWindowPlacement(0, l, t, w, h);
    QCOMPARE((std::vector{l, t, w, h}), (std::vector{1, 2, 3, 4}));
    // A second write, to another key, must not bring the message back.
    kls::WriteScanTree("TREE", false);
    QCOMPARE(FShown.size(), std::size_t(1));
}

// Code page 1252 has no characters for the first format, so it cannot be rewritten without loss:
// the start reports 0 and leaves it alone. The second is plain ASCII, so the start reports 1 and
// widens its year.
void TestSettings::startUnderAnotherCodePageKeepsSettings_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("written");     // InitLibrary's result under 1252
    QTest::addColumn<QString>("formatAfter"); // as 932 reads it afterwards

    QTest::newRow("format 1252 cannot hold")
        << QString::fromUtf8("yy年M月d日") << "0" << QString::fromUtf8("yy年M月d日");
    QTest::newRow("format 1252 can hold") << "dd.MM.yy"
                                          << "1"
                                          << "dd.MM.yyyy";
}

void TestSettings::startUnderAnotherCodePageKeepsSettings() {
    QFETCH(QString, format);
    QFETCH(QString, written);
    QFETCH(QString, formatAfter);
    const QString tree = QString::fromUtf8("日本");
    const QString catalog = "CAT." + tree;
    // Stores a tree name, a catalog name and a short date under 932, which has the characters that
    // 1252 lacks.
    QVERIFY(RunSettingsProcess("932", {"write", tree, catalog, format}));

    // A start under 1252 runs the short-date fix-up.
    QByteArray result;
    QVERIFY(RunSettingsProcess("1252", {"start"}, &result));
    QCOMPARE(result, (written + "\n").toUtf8());
    // The hive file is expected in UTF-8, whatever code page the program ran under, with the key
    // and its value intact after the start under 1252.
    const QByteArray entry = "[HKEY_CURRENT_USER\\" + QByteArray(kls::kMiscKey) + tree.toUtf8() +
                             "]\n\"Catalog Name\"=\"" + catalog.toUtf8() + "\"\n";
    const QByteArray file = ReadHive();
    QVERIFY2(file.contains(entry), file.constData());
    // A question mark is what a lossy conversion puts in place of a character it cannot express,
    // so a single one anywhere in the file means that a setting was spoiled.
    QVERIFY2(!file.contains('?'), file.constData());

    QByteArray read;
    QVERIFY(RunSettingsProcess("932", {"read", tree}, &read));
    QCOMPARE(QString::fromUtf8(read), catalog + "\n" + formatAfter + "\n");
}

void TestSettings::treesKeepSeparateChoices() {
    kls::WriteScanTree("TREE_A", false);
    kls::WriteScanSubTree("TREE_A", false);
    kls::WriteCatalogName("TREE_A", "CAT.Sales.Acme");

    // Every value was set to something other than its default, so none of these checks can pass by
    // falling back.
    QCOMPARE(kls::ReadScanTree("TREE_A"), false);
    QCOMPARE(kls::ReadScanSubTree("TREE_A"), false);
    QCOMPARE(kls::ReadCatalogName("TREE_A"), std::string("CAT.Sales.Acme"));
    // A tree seen for the first time gets the defaults.
    QCOMPARE(kls::ReadScanTree("TREE_B"), true);
    QCOMPARE(kls::ReadScanSubTree("TREE_B"), true);
    QCOMPARE(kls::ReadCatalogName("TREE_B"), std::string());

    // Booleans are stored as 0 and 1.
    kls::WriteScanTree("TREE_B", true);
    vcl::TRegistry reg;
    QVERIFY(reg.OpenKey(MiscKeyOf("TREE_A"), false));
    QCOMPARE(reg.ReadInteger("Scan Tree"), 0);
    // The registry object still has TREE_A's key open, and a path without a leading backslash
    // would be looked up below it. The backslash makes the path start at the root.
    QVERIFY(reg.OpenKey("\\" + MiscKeyOf("TREE_B"), false));
    QCOMPARE(reg.ReadInteger("Scan Tree"), 1);
}

// In the "string" row both values hold the text "0". It is no number, so the boolean keeps its
// default true and is not read as false, while as a catalog name the same text is valid and comes
// back unchanged.
void TestSettings::booleansAndCatalogNameFromOddValues_data() {
    QTest::addColumn<int>("kind"); // 0 missing, 1 DWORD, 2 string, 3 binary
    QTest::addColumn<int>("dword");
    QTest::addColumn<bool>("scanTree");
    QTest::addColumn<QString>("catalog");

    QTest::newRow("missing") << 0 << 0 << true << "";
    QTest::newRow("five is true") << 1 << 5 << true << "";
    QTest::newRow("zero is false") << 1 << 0 << false << "";
    QTest::newRow("string") << 2 << 0 << true << "0";
    QTest::newRow("binary") << 3 << 0 << true << "";
}

void TestSettings::booleansAndCatalogNameFromOddValues() {
    QFETCH(int, kind);
    QFETCH(int, dword);
    QFETCH(bool, scanTree);
    QFETCH(QString, catalog);
    const std::string key = MiscKeyOf("TREE");
    // Both settings receive the same odd value, so each row tests the boolean and the text reader
    // together. Kind 0 matches no branch and leaves both values missing.
    for (const char* name : {"Scan Tree", "Catalog Name"}) {
        if (kind == 1)
            SetDword(key, name, static_cast<win::DWORD>(dword));
        else if (kind == 2)
            SetString(key, name, "0");
        else if (kind == 3)
            SetBinary(key, name);
    }
    QCOMPARE(kls::ReadScanTree("TREE"), scanTree);
    // A catalog name that is not a string reads as empty.
    QCOMPARE(QString::fromStdString(kls::ReadCatalogName("TREE")), catalog);
}

void TestSettings::launchTreeName() {
    // The name lives in the process and not in the hive, so init does not clear it; this check
    // relies on no earlier test having set it.
    QCOMPARE(kls::GetLaunchTreeName(), std::string());
    kls::SetLaunchTreeName("ACME_TREE");
    QCOMPARE(kls::GetLaunchTreeName(), std::string("ACME_TREE"));
}

// The objects are freed in list order, each exactly once, and the entry without an object is
// passed over. The log {1, 3} would show a repeated or a missed destruction.
void TestSettings::freeListAndObjects() {
    std::vector<int> freed;
    auto list = std::make_unique<vcl::TStringList>();
    list->AddObject("a", new Tracked(freed, 1));
    list->Add("b");
    list->AddObject("c", new Tracked(freed, 3));
    kls::FreeListAndObjects(list);
    QCOMPARE(freed, (std::vector{1, 3}));
    // The caller's own pointer must be emptied too, so that nothing can use the list afterwards.
    QVERIFY(!list);
}

void TestSettings::freeListAndObjectsLeavesEmptyReferenceAlone() {
    std::unique_ptr<vcl::TStringList> list;
    kls::FreeListAndObjects(list);
    QVERIFY(!list);
}

// Some codes ask whether to go on and others are only reported. They are picked one by one and not
// as a range: 0x89FD and 0x89FF ask, while 0x89FE between them is reported, in decimal as 35326.
// Only a Yes to the question gives true.
void TestSettings::directoryError_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("goOn");

    const QString ask = "Cannot list CN=Box.O=Acme. Go on?";
    // 0x2034 combines the task-modal flag 0x2000, the warning icon 0x30 and the Yes and No buttons
    // 4. The reported codes have 0x2030, the same box with a single OK button.
    QTest::newRow("-303 yes") << -303 << win::IDYES << ask << 0x2034u << true;
    QTest::newRow("-303 no") << -303 << win::IDNO << ask << 0x2034u << false;
    QTest::newRow("-618 yes") << -618 << win::IDYES << ask << 0x2034u << true;
    QTest::newRow("0x8996 yes") << 0x8996 << win::IDYES << ask << 0x2034u << true;
    QTest::newRow("0x89FD yes") << 0x89FD << win::IDYES << ask << 0x2034u << true;
    QTest::newRow("0x89FF yes") << 0x89FF << win::IDYES << ask << 0x2034u << true;
    QTest::newRow("-601 shown") << -601 << win::IDOK << "Listing failed with status -601."
                                << 0x2030u << false;
    QTest::newRow("0x89FE shown") << 0x89FE << win::IDOK << "Listing failed with status 35326."
                                  << 0x2030u << false;
}

void TestSettings::directoryError() {
    QFETCH(int, code);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(uint, type);
    QFETCH(bool, goOn);
    // Set before the call, since the backend returns it while ShowDirectoryError is still running.
    FAnswer = answer;
    // The handle is only passed through, so any distinct address serves to show that the box gets
    // the caller's window as its owner.
    int owner = 0;
    QCOMPARE(kls::ShowDirectoryError(&owner, code, "CN=Box.O=Acme"), goOn);
    QCOMPARE(FShown.size(), std::size_t(1));
    QCOMPARE(FShown[0].Owner, static_cast<win::HWND>(&owner));
    QCOMPARE(QString::fromStdString(FShown[0].Text), text);
    QCOMPARE(FShown[0].Caption, std::string("Reporting"));
    QCOMPARE(FShown[0].Type, type);
}

// A directory file that cannot be read is named with its line and the fault,
// so that the user can mend it.
void TestSettings::unreadableDirectoryFileIsExplained() {
    QTemporaryDir dir;
    const QString path = dir.filePath("directory.ldif");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The double colon announces a base64 value, and an asterisk is not part of that alphabet. The
    // bad line is the sixth, counting the empty one between the two entries, hence the ":6:"
    // expected in the message.
    file.write("dn:\nobjectClass: Tree\ntreeName: T\n\ndn: o=A\nobjectClass:: not*base64!\n");
    file.close();
    // The variable belongs to the whole process, so its earlier value is kept and put back after
    // the call.
    const QByteArray previous = qgetenv("ZX_DIRECTORY");
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
    int owner = 0;
    QVERIFY(!kls::ShowDirectoryError(&owner, -617, ""));
    qputenv("ZX_DIRECTORY", previous);
    QCOMPARE(FShown.size(), std::size_t(1));
    // The usual status text comes first; the file, the line and the fault follow after an empty
    // line.
    QCOMPARE(QString::fromStdString(FShown[0].Text), "Listing failed with status -617.\n\n" + path +
                                                         ":6: bad base64 value of \"objectClass\"");
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
