#include "usage/runkds.h"

#include "dirlib/kds.h"
#include "dirlib/zxerror.h"

#include <atomic>

namespace kls {

namespace {
// Set on the main thread before any worker starts, read by the workers.
std::atomic<TKDS*> gRunKDS = nullptr;
} // namespace

void SetRunKDS(TKDS* KDS) {
    gRunKDS = KDS;
}

TKDS& RunKDS() {
    TKDS* kds = gRunKDS;
    if (!kds)
        throw EZarnix::CreateCode(ZX_NO_CONTEXT);
    return *kds;
}

} // namespace kls
