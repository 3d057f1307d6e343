// Loading the known libraries by name.

#include "win/library.h"

#include <QTest>

using namespace win;

class TestLibrary : public QObject {
    Q_OBJECT

private slots:
    void knownNameIsMappedAndLoaded_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("as written") << "KDSCQ32.DLL";
        QTest::newRow("lower case") << "kdscq32.dll";
    }

    void knownNameIsMappedAndLoaded() {
        QFETCH(QString, name);
        const HMODULE module = LoadLibraryA(name.toLatin1().constData());
        // The test follows the old Windows convention in which results below 32 are error codes,
        // so 32 is the lowest valid handle.
        QVERIFY(module >= 32);
        using GetVersion = int (*)();
        auto proc = reinterpret_cast<GetVersion>(GetProcAddress(module, "KDSCATGetVersion"));
        QVERIFY(proc != nullptr);
        QCOMPARE(proc(), 42);
        QVERIFY(GetProcAddress(module, "KDSCATNoSuchCall") == nullptr);
        QCOMPARE(FreeLibrary(module), 1);
    }

    void sameLibraryGivesSameHandleUntilFreed() {
        const HMODULE first = LoadLibraryA("KDSCQ32.DLL");
        const HMODULE second = LoadLibraryA("Kdscq32.Dll");
        QVERIFY(first >= 32);
        QCOMPARE(second, first);
        QCOMPARE(FreeLibrary(first), 1);
        // Two loads need two frees. After the first free the library is still loaded and its
        // function is found; the second unloads it, and a third free of the same handle returns 0.
        QVERIFY(GetProcAddress(first, "KDSCATGetVersion") != nullptr);
        QCOMPARE(FreeLibrary(first), 1);
        QCOMPARE(FreeLibrary(first), 0);
        QVERIFY(GetProcAddress(first, "KDSCATGetVersion") == nullptr);
    }

    void otherNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("system library") << "libc.so.6";
        // Even the path of the file that a known name leads to is refused: the argument is matched
        // as a name and not opened as a path.
        QTest::newRow("path to the real file") << KLS_FAKE_LIBRARY_DIR "/libkdscq32.so";
        QTest::newRow("without extension") << "KDSCQ32";
        // A known name at the end of a path does not count either, so no folder can be chosen
        // through the argument.
        QTest::newRow("path with a known name") << "/tmp/KDSCQ32.DLL";
        QTest::newRow("empty") << "";
    }

    void otherNamesAreRefused() {
        QFETCH(QString, name);
        QCOMPARE(LoadLibraryA(name.toLatin1().constData()), HMODULE(0));
    }

    void nullArguments() {
        QCOMPARE(LoadLibraryA(nullptr), HMODULE(0));
        QVERIFY(GetProcAddress(0, "x") == nullptr);
        QCOMPARE(FreeLibrary(0), 0);
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "test_library.moc"
