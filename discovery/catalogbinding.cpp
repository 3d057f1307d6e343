#include "discovery/catalogbinding.h"

#include "host/textids.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/thread.h"
#include "win/library.h"

namespace kls {

namespace {

// Module state: written at start-up and shut-down only, read in between.
win::HMODULE CatalogLibrary = 0;
int UseCount = 0;

struct CatalogProcs {
    KDSCATBindProc Bind = nullptr;
    KDSCATCloseCatDBProc CloseCatDB = nullptr;
    KDSCATCmdProc Cmd = nullptr;
    KDSCATFindCatalogProc FindCatalog = nullptr;
    KDSCATGetVersionProc GetVersion = nullptr;
    KDSCATNextRecordProc NextRecord = nullptr;
    KDSCATNextRowProc NextRow = nullptr;
    KDSCATOpenCatDBProc OpenCatDB = nullptr;
    KDSCATRefreshCatalogProc RefreshCatalog = nullptr;
    KDSCATRunProc Run = nullptr;
};
CatalogProcs Procs;

bool Loaded() {
    return static_cast<std::int32_t>(CatalogLibrary) >= 32;
}

template <typename Proc> void Lookup(Proc& proc, const char* name) {
    proc = reinterpret_cast<Proc>(win::GetProcAddress(CatalogLibrary, name));
}

// The stub's body: the function, or the message and the failure value.
template <typename Result, typename Proc, typename... Args>
Result CallOrReport(Proc proc, Result failure, Args... args) {
    if (proc == nullptr) {
        ShowCatalogLibraryMissing();
        return failure;
    }
    return proc(args...);
}

} // namespace

void InitCatalogBinding() {
    if (UseCount++ == 0) {
        LoadCatalogQueryLibrary();
    }
}

void FinalizeCatalogBinding() {
    if (UseCount > 0 && --UseCount == 0) {
        UnloadCatalogQueryLibrary();
    }
}

void LoadCatalogQueryLibrary(const char* fileName) {
    CatalogLibrary = win::LoadLibraryA(fileName);
    Procs = {};
    if (!Loaded()) {
        return;
    }
    Lookup(Procs.Bind, "KDSCATBind");
    Lookup(Procs.CloseCatDB, "KDSCATCloseCatDB");
    Lookup(Procs.Cmd, "KDSCATCmd");
    Lookup(Procs.FindCatalog, "KDSCATFindCatalog");
    Lookup(Procs.GetVersion, "KDSCATGetVersion");
    Lookup(Procs.NextRecord, "KDSCATNextRecord");
    Lookup(Procs.NextRow, "KDSCATNextRow");
    Lookup(Procs.OpenCatDB, "KDSCATOpenCatDB");
    Lookup(Procs.RefreshCatalog, "KDSCATRefreshCatalog");
    Lookup(Procs.Run, "KDSCATRun");
}

void UnloadCatalogQueryLibrary() {
    Procs = {};
    if (Loaded()) {
        win::FreeLibrary(CatalogLibrary);
    }
    CatalogLibrary = 0;
}

void ShowCatalogLibraryMissing() {
    // The stubs run on the scan thread; a message box belongs to the main thread.
    vcl::TThread::Synchronize(nullptr,
                              [] { vcl::Application()->MessageBox(LoadText(txNoCatalogLibrary)); });
}

std::int32_t KDSCATOpenCatDB(std::int32_t* handle, std::int32_t context, const char* catalogName) {
    return CallOrReport(Procs.OpenCatDB, -1, handle, context, catalogName);
}

const char* KDSCATGetVersion(std::int32_t handle, std::int32_t selector) {
    const char* version = CallOrReport(Procs.GetVersion, "", handle, selector);
    return version ? version : "";
}

std::int32_t KDSCATCmd(std::int32_t handle, const char* text, std::int32_t command,
                       std::int32_t reserved1, std::int32_t reserved2) {
    return CallOrReport(Procs.Cmd, -1, handle, text, command, reserved1, reserved2);
}

std::int32_t KDSCATBind(std::int32_t handle, std::int16_t column, const KDSCATValue** variable,
                        std::int32_t reserved) {
    return CallOrReport(Procs.Bind, -1, handle, column, variable, reserved);
}

std::int32_t KDSCATRun(std::int32_t handle) {
    return CallOrReport(Procs.Run, -1, handle);
}

std::int32_t KDSCATNextRecord(std::int32_t handle) {
    return CallOrReport(Procs.NextRecord, -1, handle);
}

std::int32_t KDSCATNextRow(std::int32_t handle) {
    return CallOrReport(Procs.NextRow, -1, handle);
}

std::int32_t KDSCATCloseCatDB(std::int32_t* handle) {
    return CallOrReport(Procs.CloseCatDB, -1, handle);
}

} // namespace kls
