#pragma once
// Writes the three demo files into a folder: the directory (LDIF), the
// usage store and the catalog store. Each file is written beside its final
// name and renamed into place once whole, so a failed run (a full disk)
// leaves the old file as it was and no temporary behind.

#include "tools/mkdemo/demotree.h"

#include <string>

namespace mkdemo {

constexpr const char* kDirectoryFile = "directory.ldif";
constexpr const char* kUsageFile = "usage.db";
constexpr const char* kCatalogFile = "catalog.db";

// Throws std::runtime_error with a message naming the file on any failure.
void WriteDemoFiles(const DemoDirectory& directory, const std::string& folder);

} // namespace mkdemo
