#pragma once
// The user's choices kept between runs in the registry: window placement of
// the main and the report window, and per directory tree the last catalog,
// the tree-walk or catalog choice and the subtree choice. Each access opens
// its key, creating it when missing, and closes it again; nothing is cached.

#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {
class TRegistry;
class TStringList;
} // namespace vcl

namespace kls {

inline constexpr const char* kWindowPlacementKey =
    "Software\\Zarnix\\Parameters\\KLS Reporting Tool\\Window Placement";
// Followed by the tree name, so every directory tree has its own set.
inline constexpr const char* kMiscKey = "Software\\Zarnix\\Parameters\\KLS Reporting Tool\\Misc\\";

enum TPlacementKind : int { pkMainWindow = 0, pkReportWindow = 1 };

// The tree name of the run, the key of the per-tree settings.
void SetLaunchTreeName(const std::string& TreeName);
std::string GetLaunchTreeName();

// The value, or Default when it is missing or not an integer.
int ReadRegInteger(vcl::TRegistry& Registry, const std::string& ValueName, int Default);

// Kind 0 is the main window, kind 1 the report window; another kind opens
// the key and leaves the outputs as they are.
void LoadWindowPlacement(int Kind, int& Left, int& Top, int& Width, int& Height);
// Writes nothing for a kind other than 0 and 1. A refused write raises the
// registry error; the values after it are not written.
void SaveWindowPlacement(int Kind, int Left, int Top, int Width, int Height);

std::string ReadCatalogName(const std::string& TreeName);
void WriteCatalogName(const std::string& TreeName, const std::string& Name);
bool ReadScanTree(const std::string& TreeName);
void WriteScanTree(const std::string& TreeName, bool Value);
bool ReadScanSubTree(const std::string& TreeName);
void WriteScanSubTree(const std::string& TreeName, bool Value);

// Frees every object attached to the list, then the list itself, and leaves
// the reference empty. An empty reference is left alone.
void FreeListAndObjects(std::unique_ptr<vcl::TStringList>& List);

// Reports a directory listing that failed. For the statuses after which a
// walk can sensibly go on the user is asked whether to continue (true for
// Yes); every other status is shown with an OK button and gives false. A
// directory file that cannot be read is shown with its file, line and fault.
bool ShowDirectoryError(win::HWND Window, std::int32_t Code, const char* Name);

} // namespace kls
