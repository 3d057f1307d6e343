/*
 * Holds a client context and works on directory names with it. Finding a parent is plain text
 * handling that splits at unescaped dots, while the other name forms come from client calls on
 * fixed-size buffers. Client failures are mostly thrown as EZarnix with the status. Methods that
 * need other context settings either put the old ones back or work on a duplicate.
 */
#include "dirlib/kds.h"

#include "dirlib/zxerror.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxloc.h"

#include <cstring>

namespace kls {
namespace {

// A "." is unescaped unless the character before it is a single-byte "\";
// a "." at the very start counts as unescaped.
const char* FirstUnescapedDot(const char* text) {
    const char* prev = nullptr;
    for (const char* p = text; *p != '\0'; prev = p, p = ZXNextChar(p)) {
        // A step of 2 marks prev as a double-byte character, so its bytes are not mistaken for an
        // escape. In "A\.B.C" the dot after the backslash is skipped and the one before C is
        // returned.
        if (*p == '.' && (prev == nullptr || ZXNextChar(prev) - prev == 2 || *prev != '\\'))
            return p;
    }
    return nullptr;
}

// Names that do not fit the client's buffers are refused with the client's status.
void CheckLength(const std::string& name) {
    if (name.size() > ZX_MAX_DN_BYTES)
        throw EZarnix::CreateCode(ZX_ERR_DN_TOO_LONG);
}

} // namespace

TKDS::TKDS(const std::string& treeName) {
    const std::int32_t context = ZXDSCreateContext();
    if (context == ZX_NO_CONTEXT)
        throw EZarnix::CreateCode(ZX_NO_CONTEXT);
    std::uint32_t flags = 0;
    bool set = ZXDSGetContext(context, ZX_CTX_FLAGS, &flags) >= 0;
    // Added to the flags just read, so the other bits keep their values.
    flags |= ZX_FLAG_TYPELESS_NAMES;
    set = set && ZXDSSetContext(context, ZX_CTX_FLAGS, &flags) >= 0 &&
          ZXDSSetContext(context, ZX_CTX_TREE_NAME, treeName.c_str()) >= 0;
    if (!set) {
        ZXDSFreeContext(context);
        return; // Context stays ZX_NO_CONTEXT; later calls fail with the client's status
    }
    Context = context;
}

TKDS::~TKDS() {
    if (Context != ZX_NO_CONTEXT)
        ZXDSFreeContext(Context);
}

void TKDS::ParentNameOf(const char* name, char* buffer, std::size_t size) {
    // The whole name is worked on, so that a long name never loses its end.
    const char* dot = FirstUnescapedDot(name);
    if (dot == nullptr) {
        ZXLstrbcpy(buffer, ZX_ROOT_NAME, size);
        return;
    }
    // A leading dot ends no component and is skipped: "A.B.C" and ".A.B.C" both give "B.C", while
    // "A" has already been answered with the root name.
    const char* work = *name == '.' ? name + 1 : name;
    dot = FirstUnescapedDot(work);
    ZXLstrbcpy(buffer, dot == nullptr ? work : dot + 1, size);
}

std::string TKDS::ParentName(const std::string& name) {
    // The result is either a tail of the name or the root name, so this size holds both; the
    // resize below drops the unused zeros.
    std::string buffer(name.size() + sizeof ZX_ROOT_NAME, '\0');
    ParentNameOf(name.c_str(), buffer.data(), buffer.size());
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

void TKDS::AbbreviatedLeafName(std::int32_t context, const char* name, std::size_t size,
                               char* buffer) {
    char work[FullNameSize];
    if (const std::int32_t status = ZXDSAbbreviateName(context, name, work))
        throw EZarnix::CreateCode(status);
    // Only the local copy is cut, and escaped dots stay part of the leaf.
    if (char* dot = const_cast<char*>(FirstUnescapedDot(work)))
        *dot = '\0';
    ZXLstrbcpy(buffer, work, size);
}

std::string TKDS::LeafName(const std::string& name) const {
    char buffer[LeafNameSize];
    AbbreviatedLeafName(Context, name.c_str(), sizeof buffer, buffer);
    return buffer;
}

std::string TKDS::CanonicalizeName(const std::string& name) const {
    CheckLength(name);
    char source[FullNameSize];
    ZXLstrbcpy(source, name.c_str(), sizeof source);
    // Both settings are read before either is changed, so a failed read throws with the context
    // untouched.
    std::uint32_t keptFlags = 0;
    char keptContext[FullNameSize];
    if (const std::int32_t status = ZXDSGetContext(Context, ZX_CTX_FLAGS, &keptFlags); status < 0)
        throw EZarnix::CreateCode(status);
    if (const std::int32_t status = ZXDSGetContext(Context, ZX_CTX_NAME_CONTEXT, keptContext);
        status < 0)
        throw EZarnix::CreateCode(status);

    char result[FullNameSize] = {};
    // The constructor asked for typeless names, so that flag is lifted for this one conversion.
    std::uint32_t flags =
        (keptFlags & ~std::uint32_t(ZX_FLAG_TYPELESS_NAMES)) | ZX_FLAG_CANONICALIZE_NAMES;
    std::int32_t status = ZXDSSetContext(Context, ZX_CTX_FLAGS, &flags);
    if (status >= 0)
        status = ZXDSSetContext(Context, ZX_CTX_NAME_CONTEXT, ZX_ROOT_NAME);
    if (status >= 0)
        status = ZXDSCanonicalizeName(Context, source, result);

    // Restored before status is looked at, so a failed conversion also puts the settings back. A
    // failure to restore is thrown ahead of the conversion's own status.
    if (const std::int32_t restore = ZXDSSetContext(Context, ZX_CTX_FLAGS, &keptFlags); restore < 0)
        throw EZarnix::CreateCode(restore);
    if (const std::int32_t restore = ZXDSSetContext(Context, ZX_CTX_NAME_CONTEXT, keptContext);
        restore < 0)
        throw EZarnix::CreateCode(restore);
    if (status < 0)
        throw EZarnix::CreateCode(status);
    return result;
}

std::string TKDS::RemoveTypes(const std::string& name) const {
    CheckLength(name);
    char source[FullNameSize];
    char result[FullNameSize] = {};
    ZXLstrbcpy(source, name.c_str(), sizeof source);
    if (const std::int32_t status = ZXDSRemoveAllTypes(Context, source, result); status < 0)
        throw EZarnix::CreateCode(status);
    return result;
}

bool TKDS::ReadObjectInfo(std::int32_t context, char* name, ZXObjectInfo* info) {
    // The name context is changed on a duplicate, so the caller's context needs no restoring.
    const std::int32_t copy = ZXDSDuplicateContext(context);
    if (copy == ZX_NO_CONTEXT)
        throw EZarnix::CreateCode(ZX_NO_CONTEXT);
    // Frees the duplicate on the throw below as well as on return.
    struct FreeCopy {
        std::int32_t context;
        ~FreeCopy() { ZXDSFreeContext(context); }
    } freeCopy{copy};
    if (const std::int32_t status = ZXDSSetContext(copy, ZX_CTX_NAME_CONTEXT, ZX_ROOT_NAME);
        status < 0)
        throw EZarnix::CreateCode(status);
    return ZXDSReadObjectInfo(copy, name, name, info) != 0;
}

} // namespace kls
