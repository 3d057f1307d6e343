#pragma once
// The per-user registry hive: keys of typed values, kept in a REGEDIT4 text
// file under the user's configuration folder ($XDG_CONFIG_HOME or ~/.config,
// file klsreporting/registry.reg). Every change is written to disk at once,
// whole or not at all: a failed write (a full disk) leaves the file as it
// was, is returned to the caller, and the change is undone in memory. Each
// change re-reads the file and replaces it while it holds a lock file beside
// it (registry.reg.lock), so processes sharing the hive never lose each
// other's changes; a change waits for the lock in turn, up to a time limit
// (5 seconds). A hive file that cannot be read is renamed aside
// (registry.reg.damaged-<time>), never overwritten, and the call that found
// it goes on with a new, empty hive. All calls are thread-safe.
//
// Names of keys and values compare without regard to case; key paths use
// '\' as separator. Strings are byte strings in the current ANSI code page
// at the calls; the file holds them as UTF-8, and what no call changes is
// kept as the file has it, whatever the code page. A name finds the stored
// name of the same text, or else one that reads as it in the current code
// page (a name this code page cannot express comes to a call as '?').

#include "win/export.h"
#include "win/types.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace win {

using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Status codes of the registry calls.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_REGISTRY_CORRUPT = 1015;

// Opens `subKey` below `key` (an empty subKey opens `key` again). Fails with
// ERROR_FILE_NOT_FOUND when a part of the path does not exist.
KLSWIN_EXPORT LONG RegOpenKeyExA(HKEY key, const char* subKey, HKEY* result);
// As RegOpenKeyExA, creating missing keys (and their parents) on the way.
KLSWIN_EXPORT LONG RegCreateKeyExA(HKEY key, const char* subKey, HKEY* result);
KLSWIN_EXPORT LONG RegCloseKey(HKEY key);

// Reads a value. `type` and `data` may be null; `size` (bytes) is in/out:
// with data null or too small it receives the size needed (ERROR_MORE_DATA
// when data was given). Strings come with their terminating NUL.
KLSWIN_EXPORT LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data,
                                    DWORD* size);
// Sets a value; a string's size includes its terminating NUL (a missing NUL
// is added). A REG_DWORD takes exactly four bytes, little-endian.
KLSWIN_EXPORT LONG RegSetValueExA(HKEY key, const char* valueName, DWORD type, const BYTE* data,
                                  DWORD size);

// A value as the file holds it: strings in UTF-8 without their NUL, other
// types as raw bytes. For callers that must not act on a string the current
// code page cannot hold. `type` and `data` may be null.
KLSWIN_EXPORT LONG RegQueryValueUtf8(HKEY key, const char* valueName, DWORD* type,
                                     std::string* data);

// A readable account of the last failing registry call on this thread (file
// and reason), empty after a success.
KLSWIN_EXPORT std::string RegLastErrorText();

// How long a change waits for another process to let the hive's lock go
// before it fails (5 seconds unless set); returns the wait it replaces.
KLSWIN_EXPORT std::chrono::milliseconds RegSetLockWait(std::chrono::milliseconds wait);

// The file the hive is kept in for the current environment.
KLSWIN_EXPORT std::string RegHiveFilePath();

// Once after a damaged hive file was set aside: a message for the user
// naming the damaged file, where it was kept, and that a new one was
// started (in the current code page). Empty otherwise and afterwards.
KLSWIN_EXPORT std::string RegTakeSetAsideNotice();

} // namespace win
