// Binding of the catalog query library: every stub calls the library's
// function when there is one, and otherwise shows txNoCatalogLibrary through
// the main thread and returns its failure value.

#include "discovery/catalogbinding.h"
#include "host/textids.h"
#include "host/texts.h"
#include "vcl/thread.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ShownMessage {
    std::string text;
    bool onMainThread;
};

std::vector<ShownMessage> gShown;

// One call of each stub; the result as a number (the version text's length
// stands for the version).
std::int32_t CallStub(const QByteArray& stub) {
    std::int32_t handle = 0;
    if (stub == "KDSCATOpenCatDB") {
        return kls::KDSCATOpenCatDB(&handle, -328, ".CN=Master.O=Acme");
    }
    if (stub == "KDSCATGetVersion") {
        return std::int32_t(std::string(kls::KDSCATGetVersion(0, 1)).size());
    }
    if (stub == "KDSCATCmd") {
        return kls::KDSCATCmd(0, "SELECT DSObjectName FROM WHERE (DSBaseClass = 'X')", 101, 0, 0);
    }
    if (stub == "KDSCATBind") {
        const KDSCATValue* value = nullptr;
        return kls::KDSCATBind(0, 1, &value, 0);
    }
    if (stub == "KDSCATRun") {
        return kls::KDSCATRun(0);
    }
    if (stub == "KDSCATNextRecord") {
        return kls::KDSCATNextRecord(0);
    }
    if (stub == "KDSCATNextRow") {
        return kls::KDSCATNextRow(0);
    }
    return kls::KDSCATCloseCatDB(&handle);
}

} // namespace

class TestCatalogBinding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void presentLibraryAnswers_data();
    void presentLibraryAnswers();
    void missingLibraryShowsText_data();
    void missingLibraryShowsText();
    void messageFromWorkerShownByMainThread();
    void initialisationIsCounted();
};

void TestCatalogBinding::initTestCase() {
    const QString texts = QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("discovery/texts");
    kls::SetTextModule(win::RegisterResourceModule(texts));
    QCOMPARE(kls::LoadText(kls::txNoCatalogLibrary), std::string("No catalog library."));
    // No catalog store: the library answers every call with a status.
    qunsetenv("ZX_CATALOG_DB");
    win::SetMessageBoxBackend([](win::HWND, const char* text, const char*, win::UINT) {
        gShown.push_back({text, vcl::IsMainThread()});
        return win::IDOK;
    });
}

void TestCatalogBinding::init() {
    gShown.clear();
}

void TestCatalogBinding::cleanup() {
    kls::UnloadCatalogQueryLibrary();
}

void TestCatalogBinding::presentLibraryAnswers_data() {
    QTest::addColumn<QByteArray>("stub");
    for (const char* stub :
         {"KDSCATOpenCatDB", "KDSCATGetVersion", "KDSCATCmd", "KDSCATBind", "KDSCATRun",
          "KDSCATNextRecord", "KDSCATNextRow", "KDSCATCloseCatDB"}) {
        QTest::newRow(stub) << QByteArray(stub);
    }
}

// With the library, a call that fails gives the library's own status and
// shows nothing.
void TestCatalogBinding::presentLibraryAnswers() {
    QFETCH(QByteArray, stub);
    kls::LoadCatalogQueryLibrary();
    const std::int32_t result = CallStub(stub);
    QVERIFY(gShown.empty());
    if (stub == "KDSCATGetVersion") {
        QCOMPARE(result, 0);
    } else {
        QVERIFY2(result != -1, "the library's status, not the stub's");
        QVERIFY(result != 0);
    }
}

void TestCatalogBinding::missingLibraryShowsText_data() {
    presentLibraryAnswers_data();
}

void TestCatalogBinding::missingLibraryShowsText() {
    QFETCH(QByteArray, stub);
    kls::LoadCatalogQueryLibrary("NOSUCH.DLL");
    const std::int32_t result = CallStub(stub);
    QCOMPARE(result, stub == "KDSCATGetVersion" ? 0 : -1);
    QCOMPARE(gShown.size(), std::size_t(1));
    QCOMPARE(gShown.front().text, std::string("No catalog library."));
    // A second call tells the user again.
    CallStub(stub);
    QCOMPARE(gShown.size(), std::size_t(2));
}

void TestCatalogBinding::messageFromWorkerShownByMainThread() {
    kls::LoadCatalogQueryLibrary("NOSUCH.DLL");
    std::atomic<std::int32_t> result = 0;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        std::int32_t handle = 0;
        result = kls::KDSCATOpenCatDB(&handle, -328, ".CN=Master.O=Acme");
        finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    worker.join();
    QCOMPARE(result.load(), -1);
    QCOMPARE(gShown.size(), std::size_t(1));
    QVERIFY(gShown.front().onMainThread);
}

void TestCatalogBinding::initialisationIsCounted() {
    kls::InitCatalogBinding();
    kls::InitCatalogBinding();
    kls::FinalizeCatalogBinding();
    // Still bound: the library answers.
    QVERIFY(CallStub("KDSCATRun") != -1);
    kls::FinalizeCatalogBinding();
    QCOMPARE(CallStub("KDSCATRun"), -1);
    QCOMPARE(gShown.size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestCatalogBinding)
#include "test_catalogbinding.moc"
