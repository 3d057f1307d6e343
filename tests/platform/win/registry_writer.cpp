// A second process sharing the hive: writes <count> numbered REG_DWORD
// values "<prefix>_<n>" = n into <key>, and exits 1 at the first write the
// hive refuses, with its status and reason on stderr.
//   registry_writer <key> <prefix> <count>

#include "win/registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: registry_writer <key> <prefix> <count>\n");
        return 2;
    }
    win::HKEY key = 0;
    if (const win::LONG rc = win::RegCreateKeyExA(win::HKEY_CURRENT_USER, argv[1], &key);
        rc != win::ERROR_SUCCESS) {
        std::fprintf(stderr, "create %s: status %ld: %s\n", argv[1], static_cast<long>(rc),
                     win::RegLastErrorText().c_str());
        return 1;
    }
    const int count = std::atoi(argv[3]);
    for (int n = 0; n < count; ++n) {
        const std::string name = std::string(argv[2]) + "_" + std::to_string(n);
        const auto value = static_cast<win::DWORD>(n);
        const win::LONG rc =
            win::RegSetValueExA(key, name.c_str(), win::REG_DWORD,
                                reinterpret_cast<const win::BYTE*>(&value), sizeof value);
        if (rc != win::ERROR_SUCCESS) {
            std::fprintf(stderr, "set %s: status %ld: %s\n", name.c_str(), static_cast<long>(rc),
                         win::RegLastErrorText().c_str());
            return 1;
        }
    }
    win::RegCloseKey(key);
    return 0;
}
