#include "dirlib/zxerror.h"

#include "resources/librarymodule.h"
#include "win/resources.h"

namespace kls {
namespace {

constexpr unsigned kZarnixErrorFormat = 100;

} // namespace

std::string LibraryString(unsigned id, win::WORD language) {
    char buffer[4096];
    win::LoadStringExA(RegisterLibraryResources(), id, language, buffer, sizeof buffer);
    return buffer;
}

EZarnix::EZarnix(std::string message, std::int32_t code)
    : vcl::Exception(std::move(message)), Code(code) {}

EZarnix::~EZarnix() = default;

EZarnix EZarnix::CreateCode(std::int32_t status) {
    const auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(status));
    const std::int32_t code =
        low >= -255 && low <= -1
            ? static_cast<std::int32_t>(0x8900u - static_cast<std::uint32_t>(status))
            : status;
    // The names are a neutral table whose numbers may meet the messages'.
    std::string name = LibraryString(static_cast<std::uint16_t>(code), win::kLanguageNeutral);
    if (name.empty())
        name = "(UNRECOGNIZED)";
    else if (const auto bar = name.find('|'); bar != std::string::npos)
        name.resize(bar);
    return EZarnix(vcl::Format(LibraryString(kZarnixErrorFormat), {name, code}), code);
}

EVQRError::EVQRError(std::int32_t number, std::initializer_list<vcl::TVarRec> args)
    : vcl::Exception(vcl::Format(LibraryString(static_cast<unsigned>(number)), args)),
      MessageNumber(number) {}

EVQRError::~EVQRError() = default;

std::int32_t CheckZXError(std::int32_t status) {
    if ((status & 0x8000) != 0)
        throw EZarnix::CreateCode(status);
    return status;
}

void RaiseVQRError(std::int32_t number, std::initializer_list<vcl::TVarRec> args) {
    throw EVQRError(number, args);
}

} // namespace kls
