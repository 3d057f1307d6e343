// libklsext32.so exports InitLibrary under its C name, as the console finds it.

#include "host/usagequeries.h"
#include "win/locale.h"
#include "win/resources.h"

#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

class TestLibraryExport : public QObject {
    Q_OBJECT

private slots:
    void initLibraryIsExportedAndWidensTheFormat() {
        QTemporaryDir home;
        // Set before the library is loaded, so that the short date is written below the temporary
        // folder and not into the user's own settings.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // RTLD_NOW resolves every function at once, so a missing symbol fails here and not at some
        // later call.
        void* library = dlopen(KLS_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library != nullptr, dlerror());
        using Init =
            std::int32_t (*)(TUsageProfileProc, TUsageSummaryProc, win::HMODULE, const char*);
        // Looks up the plain name, so the lookup fails if the function is exported under a mangled
        // C++ name.
        auto init = reinterpret_cast<Init>(dlsym(library, "InitLibrary"));
        QVERIFY(init != nullptr);
        const win::HMODULE module = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
        QVERIFY(module >= 32);
        // Nonzero means that the format was written; the read below confirms it in the stored
        // settings.
        QVERIFY(init(nullptr, nullptr, module, "KLS Reporting Tool") != 0);
        char format[25];
        QVERIFY(win::GetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE, format,
                                    sizeof format) > 0);
        QCOMPARE(QByteArray(format), QByteArray("M/d/yyyy"));
    }
};

QTEST_GUILESS_MAIN(TestLibraryExport)
#include "test_libraryexport.moc"
