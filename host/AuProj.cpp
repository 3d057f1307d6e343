#include "host/AuProj.h"

#include "dirlib/zxerror.h"
#include "host/textids.h"
#include "host/texts.h"
#include "vcl/format.h"

#include <cstdint>

namespace kls {
namespace {

struct CodeText {
    std::uint32_t Code;
    std::uint16_t TextId;
};

constexpr CodeText kCodeTexts[] = {
    {0x80001009, txServiceWarning80001009},  {0x8000100C, txServiceWarning8000100C},
    {0xC0001001, txServiceErrorC0001001},    {0xC0001002, txServiceErrorC0001002},
    {0xC0001003, txServiceErrorC0001003Or8}, {0xC0001004, txServiceErrorC0001004},
    {0xC0001005, txServiceErrorC0001005},    {0xC0001006, txServiceErrorC0001006},
    {0xC0001007, txServiceErrorC0001007},    {0xC0001008, txServiceErrorC0001003Or8},
    {0xC000100B, txServiceErrorC000100B},    {0xC000100D, txServiceErrorC000100D},
};

// The library's report of objects left undestroyed at the end of a run.
constexpr int kUndestroyedObjectsMessage = 58;

// The text of a client error code, or 0 when the code has none of its own
// and is shown with the general text and the code.
std::uint16_t ZarnixErrorTextId(std::int32_t Code) {
    for (const CodeText& entry : kCodeTexts) {
        if (entry.Code == static_cast<std::uint32_t>(Code))
            return entry.TextId;
    }
    return 0;
}

} // namespace

void TAuProject::HandleException(vcl::Exception& E) {
    if (auto* zarnix = dynamic_cast<EZarnix*>(&E)) {
        const int code = zarnix->Code;
        if (const std::uint16_t id = ZarnixErrorTextId(code); id != 0)
            E.SetMessage(LoadText(id));
        else
            E.SetMessage(LoadText(txServiceError) + vcl::Format(" (%xh)", {code}));
    } else if (auto* vqr = dynamic_cast<EVQRError*>(&E);
               vqr != nullptr && vqr->MessageNumber == kUndestroyedObjectsMessage) {
        return;
    }
    TProject::HandleException(E);
}

} // namespace kls
