// Directory files: whatever the bytes, reading them gives a store or a clear
// error, never a crash.

#include "ldif.h"
#include "names.h"
#include "store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool SameName(const zx::Dn& a, const zx::Dn& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), zx::SameRdn);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // A tree name for files without a root entry, so that they are read through.
        const auto store = zx::Store::FromText(
            std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ_TREE");
        // Every entry is found again by its own name: itself, or the first
        // of the entries whose names read the same in the code page.
        for (int i = 0; i < store->Count(); ++i) {
            const zx::Dn name = store->FullDn(i);
            const int found = store->Find(name, false, false);
            if (found < 0 || !SameName(store->FullDn(found), name))
                __builtin_trap();
        }
    } catch (const zx::LdifError&) {
    }
    return 0;
}
