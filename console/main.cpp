// zxconsole: the host of the reporting library. It answers the two usage
// queries from the licensing service's store, hands them to the library
// with its resource module and title, and launches the tool on a tree.

#include "console/usagestore/usagestore.h"
#include "host/textids.h"
#include "host/usagequeries.h"
#include "vcl/forms/dialogs.h"
#include "win/codepage.h"
#include "win/messagebox.h"
#include "win/resources.h"
#include "win/types.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

using InitLibraryProc = std::int32_t (*)(TUsageProfileProc, TUsageSummaryProc, win::HMODULE,
                                         const char*);
using LaunchProc = std::int32_t (*)(const char*, const char*);
using LaunchFailedProc = std::int32_t (*)();

// The exit status of the console's own failures and of a run that an error
// ended; a run the user ends gives the launch's result (2 for a cancel or a
// close of the main window).
constexpr int kFailure = 3;
using kls::txToolTitle;

// Said on stderr for a terminal and in the tool's message box for a user who
// started the console from a desktop, where stderr goes nowhere.
void Fail(const QString& message) {
    std::fprintf(stderr, "zxconsole: %s\n", qPrintable(message));
    win::MessageBoxA(nullptr, win::FromQString(message).c_str(), "zxconsole",
                     win::MB_OK | win::MB_ICONERROR);
}

// The first of the places where a file of ours may lie: beside the program,
// or in the library folder beside its folder (a build tree).
QString FindBeside(const QString& fileName) {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(fileName), here.filePath("../lib/" + fileName)}) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

// Points the stores at the demo folder's files, unless the caller set them.
void UseDataFolder(const QString& folder) {
    const QDir dir(folder);
    const struct {
        const char* variable;
        const char* file;
    } stores[] = {{"ZX_DIRECTORY", "directory.ldif"},
                  {"ZX_USAGE_DB", "usage.db"},
                  {"ZX_CATALOG_DB", "catalog.db"}};
    for (const auto& store : stores)
        if (qEnvironmentVariableIsEmpty(store.variable))
            qputenv(store.variable, QFile::encodeName(dir.absoluteFilePath(store.file)));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("zxconsole");
    // The console's own failures come before the library is loaded.
    vcl::InstallFormsBackends();

    QCommandLineParser parser;
    parser.setApplicationDescription("Runs the licence-usage reporting tool on a directory tree.");
    parser.addHelpOption();
    const QCommandLineOption treeOption("tree", "The directory tree to report on.", "name");
    const QCommandLineOption contextOption("context", "The context the search starts at.", "name");
    const QCommandLineOption dataOption(
        "data", "A folder with directory.ldif, usage.db and catalog.db.", "folder");
    parser.addOptions({treeOption, contextOption, dataOption});
    parser.process(app);

    if (parser.isSet(dataOption)) {
        const QString folder = parser.value(dataOption);
        if (!QFileInfo(folder).isDir()) {
            Fail(QStringLiteral("no such data folder: %1").arg(folder));
            return kFailure;
        }
        UseDataFolder(folder);
    }

    // The store the queries read; opened here so that a bad one is said at once.
    const QByteArray usageDb = qgetenv("ZX_USAGE_DB");
    if (!usageDb.isEmpty()) {
        try {
            usagestore::OpenSharedStore(usageDb.toStdString());
        } catch (const usagestore::UsageStoreError& e) {
            Fail(QStringLiteral("cannot open the usage store: %1").arg(e.what()));
            return kFailure;
        }
    }

    const QString resourceFile = FindBeside("klsres.rcc");
    const win::HMODULE resources =
        resourceFile.isEmpty() ? 0 : win::LoadResourceModule(resourceFile);
    if (resources == 0) {
        Fail("cannot load the resource module klsres.rcc");
        return kFailure;
    }

    const QString libraryFile = FindBeside("libklsext32.so");
    void* library = libraryFile.isEmpty()
                        ? nullptr
                        : dlopen(QFile::encodeName(libraryFile).constData(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Fail(QStringLiteral("cannot load libklsext32.so: %1")
                 .arg(libraryFile.isEmpty() ? QStringLiteral("not found") : dlerror()));
        return kFailure;
    }
    auto initLibrary = reinterpret_cast<InitLibraryProc>(dlsym(library, "InitLibrary"));
    auto launch = reinterpret_cast<LaunchProc>(dlsym(library, "LaunchKLSReporting"));
    if (initLibrary == nullptr || launch == nullptr) {
        Fail("libklsext32.so lacks InitLibrary or LaunchKLSReporting");
        return kFailure;
    }

    char title[256] = {};
    win::LoadStringA(resources, txToolTitle, title, sizeof title);
    initLibrary(UsageStoreProfileQuery, UsageStoreSummaryQuery, resources, title);

    const std::string tree = win::FromQString(parser.value(treeOption));
    const std::string context = win::FromQString(parser.value(contextOption));
    const std::int32_t result = launch(tree.c_str(), context.c_str());
    // An error that ended the run (shown by the tool) gives the same result
    // as a close; the status tells a script which it was.
    auto launchFailed =
        reinterpret_cast<LaunchFailedProc>(dlsym(library, "LaunchKLSReportingFailed"));
    const bool failed = launchFailed != nullptr && launchFailed() != 0;
    usagestore::CloseSharedStore();
    // The library stays loaded: its objects may be referred to until exit.
    return failed ? kFailure : result;
}
