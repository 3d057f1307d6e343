/*
 * Registers the library's resources once, on first request, and loads each text from the current
 * module through a 4096-byte buffer, which limits its length.
 */
#include "host/texts.h"

#include "resources/librarymodule.h"
#include "win/resources.h"

namespace kls {

win::HMODULE TextModule = LibraryModule();

win::HMODULE LibraryModule() {
    static const win::HMODULE module = RegisterLibraryResources();
    return module;
}

void SetTextModule(win::HMODULE Module) {
    TextModule = Module;
}

std::string LoadText(std::uint16_t Id) {
    char buffer[4096];
    win::LoadStringA(TextModule, Id, buffer, sizeof buffer);
    return std::string(buffer);
}

} // namespace kls
