/*
 * Maps a fixed set of library names to shared objects, loads them with dlopen and hands out
 * numeric handles in place of the dl pointers. A load walks the search folders in order until one
 * copy opens, then records it in a table that the exported functions share under one mutex.
 * GetProcAddress and FreeLibrary work only through that table, so a handle it does not hold is
 * refused.
 */
#include "win/library.h"

#include "win/modulehandle.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace win {
namespace {

struct Loaded {
    void* dl = nullptr;
    // Equals the dlopen references held through this entry: each successful load adds one, each
    // FreeLibrary gives one back.
    int loads = 0;
};

struct LibraryTable {
    std::mutex mutex;
    std::map<HMODULE, Loaded> loaded;
};

// Never destroyed: FreeLibrary is called from unload handlers, which a
// process exit runs after the static objects are gone.
LibraryTable& Libraries() {
    static LibraryTable* const table = new LibraryTable;
    return *table;
}

// The shared object behind one of the library names the system loads.
QString SharedObjectFor(const char* fileName) {
    const QString name = QString::fromLatin1(fileName).toUpper();
    if (name == QLatin1String("KDSCQ32.DLL"))
        return QStringLiteral("libkdscq32.so");
    if (name == QLatin1String("ZXSNAP32.DLL"))
        return QStringLiteral("libzxsnap32.so");
    return {};
}

QString OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibraryA), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QStringList SearchFolders() {
    QStringList folders =
        QFile::decodeName(qgetenv("ZX_LIBRARY_PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString own = OwnFolder();
    if (!own.isEmpty())
        folders << own;
    return folders;
}

} // namespace

HMODULE LoadLibraryA(const char* fileName) {
    if (fileName == nullptr)
        return 0;
    const QString soname = SharedObjectFor(fileName);
    if (soname.isEmpty())
        return 0;
    for (const QString& folder : SearchFolders()) {
        const QString path = QDir(folder).filePath(soname);
        if (!QFileInfo(path).isFile())
            continue;
        // RTLD_NOW makes an unresolved symbol fail here, where the next folder can still be tried,
        // and not at a later call.
        void* dl = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (dl == nullptr) {
            std::fprintf(stderr, "LoadLibrary: %s\n", dlerror());
            continue;
        }
        LibraryTable& libraries = Libraries();
        std::lock_guard lock(libraries.mutex);
        // dlopen returns the same pointer for an object that is already open, so a match means a
        // repeated load.
        for (auto& [handle, loaded] : libraries.loaded) {
            if (loaded.dl == dl) {
                ++loaded.loads;
                return handle;
            }
        }
        const HMODULE handle = detail::NextModuleHandle();
        libraries.loaded[handle] = Loaded{dl, 1};
        return handle;
    }
    return 0;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
    if (procName == nullptr)
        return nullptr;
    LibraryTable& libraries = Libraries();
    std::lock_guard lock(libraries.mutex);
    auto it = libraries.loaded.find(module);
    if (it == libraries.loaded.end())
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(it->second.dl, procName));
}

BOOL FreeLibrary(HMODULE module) {
    LibraryTable& libraries = Libraries();
    std::lock_guard lock(libraries.mutex);
    auto it = libraries.loaded.find(module);
    if (it == libraries.loaded.end())
        return 0;
    dlclose(it->second.dl);
    // After two loads the first call leaves loads at 1 and the handle valid; the second reaches 0
    // and drops the entry, so a third returns 0.
    if (--it->second.loads == 0)
        libraries.loaded.erase(it);
    return 1;
}

} // namespace win
