#include "win/modulehandle.h"

#include <atomic>

namespace win::detail {

HMODULE NextModuleHandle() {
    // Well above 32, the limit below which a handle means failure.
    static std::atomic<HMODULE> next{0x10000};
    return next.fetch_add(0x10);
}

} // namespace win::detail
