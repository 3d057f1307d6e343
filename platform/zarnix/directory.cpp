// Directory contexts and the directory calls over the store.

#include "names.h"
#include "storecache.h"
#include "win/asciicase.h"
#include "zxdir.h"
#include "zxerrors.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

// A reply buffer: for every entry its leaf name, attribute count, object
// flags, subordinate count and base class, packed as bytes; the number of
// entries and of those read beside them.
struct ZXBuf {
    std::vector<unsigned char> bytes;
    std::size_t used = 0;   // bytes filled by the last reply
    std::size_t cursor = 0; // next entry to read
    std::uint32_t count = 0;
    std::uint32_t read = 0;
};

namespace zx {
namespace {

constexpr std::size_t kMaxBufSize = 1 << 20;

// A listing in progress: what is listed, and where the next reply starts.
struct Iteration {
    std::shared_ptr<const Store> store;
    int parent = 0;
    bool containersOnly = true;
    std::string className; // when not containersOnly
    bool byName = false;
    Rdn name;
    std::size_t next = 0;
};

struct Context {
    std::uint32_t flags =
        ZX_FLAG_DEREFERENCE_ALIASES | ZX_FLAG_TRANSLATE_STRINGS | ZX_FLAG_CANONICALIZE_NAMES;
    std::string nameContext = ZX_ROOT_NAME;
    Dn nameContextDn;     // absolute components of nameContext
    std::string treeName; // empty: the directory's tree
    std::map<int32_t, Iteration> iterations;
};

std::mutex contextsMutex;
std::map<int32_t, Context> contexts;
int32_t nextContext = 1;
int32_t nextIteration = 1;

// A positive handle that no entry of the table uses.
template <typename Table> int32_t NewHandle(const Table& table, int32_t& next) {
    while (next <= 0 || table.count(next) != 0)
        next = next <= 0 || next == INT32_MAX ? 1 : next + 1;
    const int32_t handle = next;
    next = handle == INT32_MAX ? 1 : handle + 1;
    return handle;
}

Context* Find(int32_t handle) {
    const auto it = contexts.find(handle);
    return it == contexts.end() ? nullptr : &it->second;
}

// The store for a context's directory calls.
int32_t StoreFor(const Context& ctx, std::shared_ptr<const Store>& store) {
    const StoreState state = CurrentStore();
    if (!state.store)
        return state.status;
    if (!ctx.treeName.empty() && !win::SameAsciiNoCase(ctx.treeName, state.store->TreeName()))
        return ZX_ERR_NO_SERVER_FOUND;
    store = state.store;
    return ZX_SUCCESS;
}

bool Typeless(const Context& ctx) {
    return (ctx.flags & ZX_FLAG_TYPELESS_NAMES) != 0;
}

// The absolute components of a name taken relative to the context.
int32_t Absolute(const Context& ctx, const char* text, Dn& dn) {
    if (text == nullptr)
        return ZX_ERR_NULL_POINTER;
    ClientName name;
    if (const int32_t status = ParseClientName(text, name))
        return status;
    dn = name.parts;
    if (!name.absolute) {
        if (name.ups > ctx.nameContextDn.size())
            return ZX_ERR_INVALID_OBJECT_NAME;
        dn.insert(dn.end(), ctx.nameContextDn.begin() + static_cast<std::ptrdiff_t>(name.ups),
                  ctx.nameContextDn.end());
    }
    return ZX_SUCCESS;
}

int32_t WriteName(const std::string& name, char* out) {
    if (out == nullptr)
        return ZX_ERR_NULL_POINTER;
    if (name.size() > ZX_MAX_DN_BYTES)
        return ZX_ERR_DN_TOO_LONG;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return ZX_SUCCESS;
}

std::uint32_t ObjectFlags(const Store& store, const Entry& entry) {
    std::uint32_t flags = entry.container ? ZX_OBJ_CONTAINER : 0;
    if (entry.aliasTarget >= 0) {
        flags |= ZX_OBJ_ALIAS;
        if (store.At(entry.aliasTarget).container)
            flags |= ZX_OBJ_CONTAINER_ALIAS;
    }
    return flags;
}

void FillInfo(const Store& store, const Entry& entry, ZXObjectInfo* info) {
    if (info == nullptr)
        return;
    std::memset(info, 0, sizeof *info);
    info->objectFlags = ObjectFlags(store, entry);
    info->subordinateCount = static_cast<std::uint32_t>(entry.children.size());
    std::memcpy(info->baseClass, entry.baseClass.c_str(), entry.baseClass.size() + 1);
}

bool Listed(const Iteration& it, const Store& store, const Entry& entry) {
    if (it.containersOnly) {
        return entry.container || (entry.aliasTarget >= 0 && store.At(entry.aliasTarget).container);
    }
    if (!win::SameAsciiNoCase(entry.baseClass, it.className))
        return false;
    return !it.byName || SameRdn(it.name, entry.rdn);
}

void Put(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint32_t Get(const ZXBuf& buf, std::size_t& at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(buf.bytes[at++]) << (8 * i);
    return value;
}

// Fills the buffer with as many entries of the iteration as fit.
int32_t FillReply(const Context& ctx, Iteration& it, ZXBuf& buf, bool& done) {
    const Store& store = *it.store;
    const Entry& parent = store.At(it.parent);
    buf.used = buf.cursor = 0;
    buf.count = buf.read = 0;
    std::vector<unsigned char> record;
    while (it.next < parent.children.size()) {
        const Entry& entry = store.At(parent.children[it.next]);
        if (Listed(it, store, entry)) {
            const std::string name = FormatClientName({entry.rdn}, Typeless(ctx));
            if (name.size() > ZX_MAX_DN_BYTES)
                return ZX_ERR_DN_TOO_LONG;
            record.clear();
            Put(record, static_cast<std::uint32_t>(name.size()), 2);
            record.insert(record.end(), name.begin(), name.end());
            Put(record, entry.attributeCount, 4);
            Put(record, ObjectFlags(store, entry), 4);
            Put(record, static_cast<std::uint32_t>(entry.children.size()), 4);
            Put(record, static_cast<std::uint32_t>(entry.baseClass.size()), 1);
            record.insert(record.end(), entry.baseClass.begin(), entry.baseClass.end());
            if (buf.used + record.size() > buf.bytes.size()) {
                if (buf.count == 0)
                    return ZX_ERR_INSUFFICIENT_BUFFER;
                break;
            }
            std::memcpy(buf.bytes.data() + buf.used, record.data(), record.size());
            buf.used += record.size();
            ++buf.count;
        }
        ++it.next;
    }
    done = it.next >= parent.children.size();
    return ZX_SUCCESS;
}

int32_t List(int32_t context, const char* object, Iteration request, int32_t* iteration,
             ZXBuf* buffer) {
    if (iteration == nullptr || buffer == nullptr)
        return ZX_ERR_NULL_POINTER;
    std::lock_guard lock(contextsMutex);
    Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_ERR_BAD_CONTEXT;
    int32_t handle = *iteration;
    if (handle == ZX_NO_MORE_ITERATIONS) {
        if (const int32_t status = StoreFor(*ctx, request.store))
            return status;
        Dn dn;
        if (const int32_t status = Absolute(*ctx, object, dn))
            return status;
        const bool deref = (ctx->flags & ZX_FLAG_DEREFERENCE_ALIASES) != 0;
        request.parent = request.store->Find(dn, deref, deref);
        if (request.parent < 0)
            return ZX_ERR_NO_SUCH_ENTRY;
        handle = NewHandle(ctx->iterations, nextIteration);
        ctx->iterations[handle] = std::move(request);
    }
    const auto it = ctx->iterations.find(handle);
    if (it == ctx->iterations.end())
        return ZX_ERR_INVALID_ITERATION;
    bool done = false;
    const int32_t status = FillReply(*ctx, it->second, *buffer, done);
    if (status != ZX_SUCCESS || done) {
        ctx->iterations.erase(it);
        *iteration = ZX_NO_MORE_ITERATIONS;
    } else {
        *iteration = handle;
    }
    return status;
}

// Components with the usual types where none is given: CN for the leaf, O
// for the top, OU between.
Dn WithDefaultTypes(Dn dn) {
    for (std::size_t i = 0; i < dn.size(); ++i) {
        const char* type = i == 0 ? "CN" : i + 1 == dn.size() ? "O" : "OU";
        for (Ava& ava : dn[i]) {
            if (ava.type.empty())
                ava.type = type;
        }
    }
    return dn;
}

// True when the last `tail.size()` components of dn are tail.
bool EndsWith(const Dn& dn, const Dn& tail) {
    if (tail.size() > dn.size())
        return false;
    const std::size_t offset = dn.size() - tail.size();
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (!SameRdn(dn[offset + i], tail[i]))
            return false;
    }
    return true;
}

} // namespace
} // namespace zx

using namespace zx;

extern "C" {

int32_t ZXDSCreateContext(void) {
    std::lock_guard lock(contextsMutex);
    try {
        const int32_t handle = NewHandle(contexts, nextContext);
        contexts[handle] = Context{};
        return handle;
    } catch (const std::bad_alloc&) {
        return ZX_NO_CONTEXT;
    }
}

int32_t ZXDSCreateContextHandle(int32_t* context) {
    if (context == nullptr)
        return ZX_ERR_NULL_POINTER;
    *context = ZXDSCreateContext();
    return *context == ZX_NO_CONTEXT ? ZX_ERR_CONTEXT_CREATION : ZX_SUCCESS;
}

int32_t ZXDSDuplicateContext(int32_t context) {
    std::lock_guard lock(contextsMutex);
    const Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_NO_CONTEXT;
    Context copy = *ctx;
    copy.iterations.clear();
    try {
        const int32_t handle = NewHandle(contexts, nextContext);
        contexts[handle] = std::move(copy);
        return handle;
    } catch (const std::bad_alloc&) {
        return ZX_NO_CONTEXT;
    }
}

int32_t ZXDSFreeContext(int32_t context) {
    std::lock_guard lock(contextsMutex);
    return contexts.erase(context) == 1 ? ZX_SUCCESS : ZX_ERR_BAD_CONTEXT;
}

int32_t ZXDSGetContext(int32_t context, int32_t key, void* value) {
    if (value == nullptr)
        return ZX_ERR_NULL_POINTER;
    std::lock_guard lock(contextsMutex);
    const Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_ERR_BAD_CONTEXT;
    switch (key) {
    case ZX_CTX_FLAGS:
        std::memcpy(value, &ctx->flags, sizeof ctx->flags);
        return ZX_SUCCESS;
    case ZX_CTX_NAME_CONTEXT:
        std::memcpy(value, ctx->nameContext.c_str(), ctx->nameContext.size() + 1);
        return ZX_SUCCESS;
    case ZX_CTX_TREE_NAME:
        std::memcpy(value, ctx->treeName.c_str(), ctx->treeName.size() + 1);
        return ZX_SUCCESS;
    default:
        return ZX_ERR_BAD_KEY;
    }
}

int32_t ZXDSSetContext(int32_t context, int32_t key, const void* value) {
    if (value == nullptr)
        return ZX_ERR_NULL_POINTER;
    std::lock_guard lock(contextsMutex);
    Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_ERR_BAD_CONTEXT;
    switch (key) {
    case ZX_CTX_FLAGS:
        std::memcpy(&ctx->flags, value, sizeof ctx->flags);
        return ZX_SUCCESS;
    case ZX_CTX_NAME_CONTEXT: {
        const char* text = static_cast<const char*>(value);
        if (::strnlen(text, ZX_MAX_DN_BYTES + 1) > ZX_MAX_DN_BYTES)
            return ZX_ERR_DN_TOO_LONG;
        ClientName name;
        if (const int32_t status = ParseClientName(text, name))
            return status;
        if (name.ups != 0)
            return ZX_ERR_INVALID_OBJECT_NAME;
        ctx->nameContext = text;
        ctx->nameContextDn = name.parts;
        return ZX_SUCCESS;
    }
    case ZX_CTX_TREE_NAME: {
        const char* text = static_cast<const char*>(value);
        if (::strnlen(text, ZX_MAX_TREE_BYTES + 1) > ZX_MAX_TREE_BYTES)
            return ZX_ERR_INVALID_DS_NAME;
        ctx->treeName = text;
        return ZX_SUCCESS;
    }
    default:
        return ZX_ERR_BAD_KEY;
    }
}

int32_t ZXDSAllocBuf(size_t size, ZXBuf** buffer) {
    if (buffer == nullptr)
        return ZX_ERR_NULL_POINTER;
    *buffer = nullptr;
    if (size == 0)
        return ZX_ERR_BUFFER_ZERO_LENGTH;
    if (size > kMaxBufSize)
        return ZX_ERR_NOT_ENOUGH_MEMORY;
    try {
        auto buf = std::make_unique<ZXBuf>();
        buf->bytes.resize(size);
        *buffer = buf.release();
        return ZX_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ZX_ERR_NOT_ENOUGH_MEMORY;
    }
}

int32_t ZXDSFreeBuf(ZXBuf* buffer) {
    if (buffer == nullptr)
        return ZX_ERR_NULL_POINTER;
    delete buffer;
    return ZX_SUCCESS;
}

int32_t ZXDSListContainers(int32_t context, const char* object, int32_t* iteration, ZXBuf* buffer) {
    return List(context, object, Iteration{}, iteration, buffer);
}

int32_t ZXDSListByClassAndName(int32_t context, const char* object, const char* className,
                               const char* name, int32_t* iteration, ZXBuf* buffer) {
    if (className == nullptr)
        return ZX_ERR_NULL_POINTER;
    Iteration request;
    request.containersOnly = false;
    request.className = className;
    if (name != nullptr) {
        ClientName parsed;
        if (const int32_t status = ParseClientName(name, parsed))
            return status;
        if (parsed.parts.size() != 1 || parsed.absolute || parsed.ups != 0)
            return ZX_ERR_INVALID_OBJECT_NAME;
        request.byName = true;
        request.name = parsed.parts.front();
    }
    return List(context, object, std::move(request), iteration, buffer);
}

int32_t ZXDSGetObjectCount(int32_t /*context*/, ZXBuf* buffer, uint32_t* count) {
    if (buffer == nullptr || count == nullptr)
        return ZX_ERR_NULL_POINTER;
    *count = buffer->count;
    return ZX_SUCCESS;
}

int32_t ZXDSGetObjectName(int32_t /*context*/, ZXBuf* buffer, char* name, uint32_t* attributeCount,
                          ZXObjectInfo* info) {
    if (buffer == nullptr)
        return ZX_ERR_NULL_POINTER;
    if (buffer->read >= buffer->count)
        return ZX_ERR_BUFFER_EMPTY;
    std::size_t at = buffer->cursor;
    const std::size_t nameLen = Get(*buffer, at, 2);
    const std::size_t nameAt = at;
    at += nameLen;
    const std::uint32_t attributes = Get(*buffer, at, 4);
    const std::uint32_t flags = Get(*buffer, at, 4);
    const std::uint32_t subordinates = Get(*buffer, at, 4);
    const std::size_t classLen = Get(*buffer, at, 1);
    if (name != nullptr) {
        std::memcpy(name, buffer->bytes.data() + nameAt, nameLen);
        name[nameLen] = '\0';
    }
    if (attributeCount != nullptr)
        *attributeCount = attributes;
    if (info != nullptr) {
        std::memset(info, 0, sizeof *info);
        info->objectFlags = flags;
        info->subordinateCount = subordinates;
        std::memcpy(info->baseClass, buffer->bytes.data() + at, classLen);
    }
    buffer->cursor = at + classLen;
    ++buffer->read;
    return ZX_SUCCESS;
}

int32_t ZXDSCanonicalizeName(int32_t context, const char* name, char* result) {
    std::lock_guard lock(contextsMutex);
    const Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_ERR_BAD_CONTEXT;
    Dn dn;
    if (const int32_t status = Absolute(*ctx, name, dn))
        return status;
    std::shared_ptr<const Store> store;
    if (StoreFor(*ctx, store) == ZX_SUCCESS) {
        const int found = store->Find(dn, (ctx->flags & ZX_FLAG_DEREFERENCE_ALIASES) != 0, false);
        if (found >= 0)
            return WriteName(FormatClientName(store->FullDn(found), Typeless(*ctx)), result);
    }
    return WriteName(FormatClientName(WithDefaultTypes(std::move(dn)), Typeless(*ctx)), result);
}

int32_t ZXDSAbbreviateName(int32_t context, const char* name, char* result) {
    std::lock_guard lock(contextsMutex);
    const Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_ERR_BAD_CONTEXT;
    if (name == nullptr)
        return ZX_ERR_NULL_POINTER;
    ClientName parsed;
    if (const int32_t status = ParseClientName(name, parsed))
        return status;
    Dn dn = parsed.parts;
    if (parsed.ups != 0 && Absolute(*ctx, name, dn) != ZX_SUCCESS)
        return ZX_ERR_INVALID_OBJECT_NAME;
    const Dn& base = ctx->nameContextDn;
    if (!base.empty() && dn.size() > base.size() && EndsWith(dn, base))
        dn.resize(dn.size() - base.size());
    return WriteName(FormatClientName(dn, Typeless(*ctx)), result);
}

int32_t ZXDSRemoveAllTypes(int32_t context, const char* name, char* result) {
    {
        std::lock_guard lock(contextsMutex);
        if (Find(context) == nullptr)
            return ZX_ERR_BAD_CONTEXT;
    }
    if (name == nullptr)
        return ZX_ERR_NULL_POINTER;
    // Leading blanks (an indented name, as a table shows a context) are kept
    // as they stand and the name after them is converted.
    const std::size_t blanks = std::strspn(name, " ");
    ClientName parsed;
    if (const int32_t status = ParseClientName(name + blanks, parsed))
        return status;
    std::string out(blanks, ' ');
    if (parsed.rootKeyword)
        out += ZX_ROOT_NAME;
    else if (parsed.absolute)
        out += "." + (parsed.parts.empty() ? std::string() : FormatClientName(parsed.parts, true));
    else if (!parsed.parts.empty())
        out += FormatClientName(parsed.parts, true);
    out.append(parsed.ups, '.');
    return WriteName(out, result);
}

int32_t ZXDSReadObjectInfo(int32_t context, const char* name, char* fullName, ZXObjectInfo* info) {
    std::lock_guard lock(contextsMutex);
    const Context* ctx = Find(context);
    if (ctx == nullptr)
        return ZX_ERR_BAD_CONTEXT;
    std::shared_ptr<const Store> store;
    if (const int32_t status = StoreFor(*ctx, store))
        return status;
    Dn dn;
    if (const int32_t status = Absolute(*ctx, name, dn))
        return status;
    const int found = store->Find(dn, (ctx->flags & ZX_FLAG_DEREFERENCE_ALIASES) != 0, false);
    if (found < 0)
        return ZX_ERR_NO_SUCH_ENTRY;
    if (const int32_t status =
            WriteName(FormatClientName(store->FullDn(found), Typeless(*ctx)), fullName))
        return status;
    FillInfo(*store, store->At(found), info);
    return ZX_SUCCESS;
}

} // extern "C"
