#pragma once
// Resource modules. A module is a handle (32 or more when valid) naming a
// root folder in Qt's resource system (or on disk) laid out as:
//   strings/*.rc          string tables: STRINGTABLE { number, "text" ... }
//   layouts/<Name>.*      RCDATA resources (form layouts)
//   bitmaps/<Name>.*      bitmaps
//   avi/<Name>.*          animations
//   help/<Name>.*         help pages (HTML, UTF-8)
// Names compare without regard to case and without their file extension.
// String tables are UTF-8 files; texts are returned in the ANSI code page.

#include "win/export.h"
#include "win/types.h"

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>

namespace win {

enum class ResourceType { RCData, Bitmap, Avi, Help };

// Registers a module whose files lie below `root` (":/klsext32", or a
// folder). Returns its handle; the same root always gives the same handle.
KLSWIN_EXPORT HMODULE RegisterResourceModule(const QString& root);

// Loads a Qt binary resource file (.rcc) as a module of its own. Returns 0
// when the file cannot be registered.
KLSWIN_EXPORT HMODULE LoadResourceModule(const QString& rccPath);

// Copies string `id` of `module` into buffer (at most size-1 bytes and a
// NUL; a double-byte character is never split) and returns the bytes
// copied. A missing string or module gives 0 and an empty buffer.
KLSWIN_EXPORT int LoadStringA(HMODULE module, UINT id, char* buffer, int size);

// String tables carry a language ("LANGUAGE primary, sub" in the script; none
// means neutral). LoadStringA takes a number's text in whichever language
// holds it; LoadStringExA only the text of one language, for modules whose
// tables of different languages share numbers.
constexpr WORD kLanguageNeutral = 0;
constexpr WORD kLanguageUsEnglish = 0x0409;
KLSWIN_EXPORT int LoadStringExA(HMODULE module, UINT id, WORD language, char* buffer, int size);

// The bytes of the named resource, or nothing when the module holds none.
KLSWIN_EXPORT std::optional<QByteArray> LoadResourceData(HMODULE module, std::string_view name,
                                                         ResourceType type);

} // namespace win
