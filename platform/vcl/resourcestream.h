#pragma once
// A read-only memory stream over a resource of a module (a form layout, a
// data block). A resource that the module lacks raises EResNotFound
// "Resource <name> not found".

#include "vcl/streams.h"
#include "win/resources.h"
#include "win/types.h"

#include <string>

namespace vcl {

class KLSVCL_EXPORT TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(win::HMODULE instance, const std::string& resName,
                    win::ResourceType resType = win::ResourceType::RCData);
    ~TResourceStream() override;

    // Raises EStreamError: resources cannot be changed.
    std::int64_t Write(const void* buffer, std::int64_t count) override;
};

} // namespace vcl
