/*
 * Copies a module's resource into the inherited memory buffer at construction, so reading and
 * seeking run on that copy, while Write raises.
 */
#include "vcl/resourcestream.h"

#include "vcl/errors.h"
#include "vcl/format.h"

namespace vcl {

TResourceStream::TResourceStream(win::HMODULE instance, const std::string& resName,
                                 win::ResourceType resType) {
    std::optional<QByteArray> data = win::LoadResourceData(instance, resName, resType);
    if (!data) {
        throw EResNotFound(Format(SResNotFound, {resName}));
    }
    // The loaded array ends with the constructor, so the stream keeps its own bytes.
    FData.assign(data->constBegin(), data->constEnd());
}

TResourceStream::~TResourceStream() = default;

std::int64_t TResourceStream::Write(const void*, std::int64_t) {
    throw EStreamError(SCantWriteResourceStream);
}

} // namespace vcl
