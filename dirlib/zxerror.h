#pragma once
// The two exception classes of the directory access library: EZarnix for a
// failure the client reports (with its status), EVQRError for a fault of the
// library's own object model (with a library message number).

#include "vcl/exception.h"
#include "vcl/format.h"
#include "win/resources.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace kls {

class EZarnix : public vcl::Exception {
public:
    // The exception for a client status: statuses -1 to -255 (in their low
    // 16 bits) are mapped to 0x8901..0x89FF; the message names the status.
    static EZarnix CreateCode(std::int32_t status);
    ~EZarnix() override;

    std::int32_t Code = 0;

private:
    EZarnix(std::string message, std::int32_t code);
};

class EVQRError : public vcl::Exception {
public:
    // Library message `number` formatted with the arguments.
    EVQRError(std::int32_t number, std::initializer_list<vcl::TVarRec> args);
    ~EVQRError() override;

    std::int32_t MessageNumber = 0;
};

// The status unchanged when its bit 0x8000 is clear; otherwise raises EZarnix.
std::int32_t CheckZXError(std::int32_t status);

[[noreturn]] void RaiseVQRError(std::int32_t number, std::initializer_list<vcl::TVarRec> args);

// A string of the library's own module in one language ("" when it has
// none): the library messages are US English, the client error names neutral.
std::string LibraryString(unsigned id, win::WORD language = win::kLanguageUsEnglish);

} // namespace kls
