#pragma once
// The directory context of a run, bound to one tree, and the name
// conversions the rest of the system uses.

#include "vcl/object.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kls {

class TKDS : public vcl::TObject {
public:
    static constexpr std::size_t FullNameSize = ZX_MAX_DN_BYTES + 1; // 515
    static constexpr std::size_t LeafNameSize = 259;

    // Raises EZarnix only when no context can be created; a context whose
    // settings cannot be made is dropped (Context is then ZX_NO_CONTEXT).
    explicit TKDS(const std::string& treeName);
    ~TKDS() override;

    std::int32_t Context = ZX_NO_CONTEXT;

    // The container above the named object, "[Root]" at the top. No directory call.
    static std::string ParentName(const std::string& name);
    static void ParentNameOf(const char* name, char* buffer, std::size_t size);

    // The abbreviated leaf name through the run's context.
    std::string LeafName(const std::string& name) const;
    // The same through the caller's context, into a buffer of `size` bytes.
    static void AbbreviatedLeafName(std::int32_t context, const char* name, std::size_t size,
                                    char* buffer);
    // The canonical full form, taken relative to "[Root]"; the context's
    // settings are the same afterwards.
    std::string CanonicalizeName(const std::string& name) const;
    std::string RemoveTypes(const std::string& name) const;
    // Reads the object's information in a copy of the context; `name` (515
    // bytes) receives its full name. True when the read fails.
    static bool ReadObjectInfo(std::int32_t context, char* name, ZXObjectInfo* info);
};

} // namespace kls
