// Directory files: whatever the bytes, reading them gives a store or a clear
// error, never a crash.

#include "ldif.h"
#include "store.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto store =
            zx::Store::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
        // Every entry is found again by its own name.
        for (int i = 0; i < store->Count(); ++i) {
            if (store->Find(store->FullDn(i), false, false) != i)
                __builtin_trap();
        }
    } catch (const zx::LdifError&) {
    }
    return 0;
}
