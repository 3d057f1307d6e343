#pragma once
// The catalog query library, bound by name at run time. Every call goes
// through a stub of the same name; a stub whose function the library lacks
// tells the user (txNoCatalogLibrary) and returns its failure value instead.

#include "kdscq/kdscq.h"

#include <cstdint>

namespace kls {

// The binding's initialisation and finalisation, counted: the library is
// loaded on the first initialisation only and freed when the count is back
// at zero.
void InitCatalogBinding();
void FinalizeCatalogBinding();

// Loads "KDSCQ32.DLL" and looks up its ten names; nothing is shown when the
// library or a name is missing. The file name is a seam for tests.
void LoadCatalogQueryLibrary(const char* fileName = "KDSCQ32.DLL");
void UnloadCatalogQueryLibrary();

// txNoCatalogLibrary in the platform's plain message box, shown by the main thread
// (the caller, on any thread, waits for it).
void ShowCatalogLibraryMissing();

std::int32_t KDSCATOpenCatDB(std::int32_t* handle, std::int32_t context, const char* catalogName);
// The version text, copied at once; empty when the function is missing.
const char* KDSCATGetVersion(std::int32_t handle, std::int32_t selector);
std::int32_t KDSCATCmd(std::int32_t handle, const char* text, std::int32_t command,
                       std::int32_t reserved1, std::int32_t reserved2);
std::int32_t KDSCATBind(std::int32_t handle, std::int16_t column, const KDSCATValue** variable,
                        std::int32_t reserved);
std::int32_t KDSCATRun(std::int32_t handle);
std::int32_t KDSCATNextRecord(std::int32_t handle);
std::int32_t KDSCATNextRow(std::int32_t handle);
std::int32_t KDSCATCloseCatDB(std::int32_t* handle);

} // namespace kls
