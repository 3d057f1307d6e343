#include "host/AuProj.h"

#include "dirlib/zxerror.h"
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
    {0x80001009, 28713}, {0x8000100C, 28715}, {0xC0001001, 28705}, {0xC0001002, 28704},
    {0xC0001003, 28707}, {0xC0001004, 28709}, {0xC0001005, 28710}, {0xC0001006, 28711},
    {0xC0001007, 28712}, {0xC0001008, 28707}, {0xC000100B, 28714}, {0xC000100D, 28716},
};

constexpr std::uint16_t kGeneralErrorText = 28706;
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
            E.SetMessage(LoadText(kGeneralErrorText) + vcl::Format(" (%xh)", {code}));
    } else if (auto* vqr = dynamic_cast<EVQRError*>(&E);
               vqr != nullptr && vqr->MessageNumber == kUndestroyedObjectsMessage) {
        return;
    }
    TProject::HandleException(E);
}

} // namespace kls
