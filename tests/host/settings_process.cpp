// A start of the tool in a process of its own, under the code page that
// ZX_CODEPAGE names. Arguments and output are UTF-8, converted at the calls.
//   settings_process write <tree> <catalog name> <short-date format>
//   settings_process start        InitLibrary as the console calls it; prints its result
//   settings_process read <tree>  prints the catalog name and the short-date format

#include "host/libinit.h"
#include "host/settings.h"
#include "host/texts.h"
#include "win/codepage.h"
#include "win/locale.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Ansi(const char* utf8) {
    return win::AnsiFromUtf8(utf8);
}

std::string ShortDate() {
    char format[64] = {};
    win::GetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE, format, sizeof format);
    return format;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 5) {
        kls::WriteCatalogName(Ansi(argv[2]), Ansi(argv[3]));
        return win::SetLocaleInfoA(win::LOCALE_SYSTEM_DEFAULT, win::LOCALE_SSHORTDATE,
                                   Ansi(argv[4]).c_str())
                   ? 0
                   : 1;
    }
    if (command == "start" && argc == 2) {
        std::printf("%d\n", InitLibrary(nullptr, nullptr, kls::LibraryModule(), ""));
        return 0;
    }
    if (command == "read" && argc == 3) {
        std::printf("%s\n%s\n", win::Utf8FromAnsi(kls::ReadCatalogName(Ansi(argv[2]))).c_str(),
                    win::Utf8FromAnsi(ShortDate()).c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: settings_process write <tree> <catalog> <format> | start | "
                         "read <tree>\n");
    return 2;
}
