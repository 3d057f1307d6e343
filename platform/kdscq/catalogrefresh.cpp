/*
 * Reads the directory tree below a starting container and returns a row for each distinct name
 * found, covering containers and entries of the indexed leaf classes. The reader works on its own
 * duplicate of the caller's context and goes down the tree depth first, listing one container at a
 * time through a single shared reply buffer. A failed directory call throws StoreError, so the
 * caller gets the complete list or none.
 */
#include "kdscq/catalogrefresh.h"

#include "kdscq/kdscq.h"
#include "win/codepage.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"

#include <set>

namespace kdscq {

namespace {

void Check(std::int32_t status, const char* what) {
    if (status != ZX_SUCCESS)
        throw StoreError(KDSCAT_E_DIRECTORY,
                         std::string("directory error ") + std::to_string(status) + " " + what);
}

class Context {
public:
    explicit Context(std::int32_t source) : handle_(ZXDSDuplicateContext(source)) {
        // Duplication returns a handle and not a status, so a fixed error code stands in for the
        // failure. Throwing here means the destructor does not run and no invalid handle is freed.
        if (handle_ == ZX_NO_CONTEXT)
            Check(ZX_ERR_CONTEXT_CREATION, "copying the directory context");
    }
    ~Context() { ZXDSFreeContext(handle_); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    std::int32_t handle() const { return handle_; }

private:
    std::int32_t handle_;
};

class Buffer {
public:
    Buffer() { Check(ZXDSAllocBuf(ZX_DEFAULT_BUF_SIZE, &buffer_), "allocating a buffer"); }
    ~Buffer() {
        if (buffer_ != nullptr)
            ZXDSFreeBuf(buffer_);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ZXBuf* get() const { return buffer_; }

private:
    ZXBuf* buffer_ = nullptr;
};

struct Entry {
    std::string name; // full typed name, ANSI as the client speaks it
    ZXObjectInfo info;
};

class Reader {
public:
    explicit Reader(std::int32_t source) : context_(source) {
        // Full typed names from the top in the local code page, and aliases
        // as themselves.
        std::uint32_t flags = 0;
        // The current flags are read first so that only the four named here change and the rest
        // stay as the duplicated context had them.
        Check(ZXDSGetContext(context_.handle(), ZX_CTX_FLAGS, &flags), "reading context flags");
        flags &= ~std::uint32_t{ZX_FLAG_TYPELESS_NAMES | ZX_FLAG_DEREFERENCE_ALIASES};
        flags |= ZX_FLAG_CANONICALIZE_NAMES | ZX_FLAG_TRANSLATE_STRINGS;
        Check(ZXDSSetContext(context_.handle(), ZX_CTX_FLAGS, &flags), "setting context flags");
        Check(ZXDSSetContext(context_.handle(), ZX_CTX_NAME_CONTEXT, ZX_ROOT_NAME),
              "setting the name context");
    }

    void Walk(const std::string& container, std::vector<CatalogRow>& rows) {
        // The containers are copied out of the reply buffer before anything else is listed,
        // because the class listings and the recursion below reuse that buffer.
        std::vector<Entry> children = List(container, nullptr);
        for (const char* leafClass : kIndexedLeafClasses) {
            for (Entry& entry : List(container, leafClass))
                Add(entry, rows);
        }
        for (Entry& child : children) {
            Add(child, rows);
            // Aliases get a row but are not entered. The descent does not depend on whether Add
            // kept the entry, so a container already added by a class listing is still walked.
            if ((child.info.objectFlags & (ZX_OBJ_ALIAS | ZX_OBJ_CONTAINER_ALIAS)) == 0)
                Walk(child.name, rows);
        }
    }

private:
    void Add(const Entry& entry, std::vector<CatalogRow>& rows) {
        // A container of an indexed class comes back from both listings.
        if (seen_.insert(entry.name).second)
            rows.push_back(
                {win::Utf8FromAnsi(entry.name), win::Utf8FromAnsi(entry.info.baseClass)});
    }

    // The entries directly below `container`: its containers, or the
    // entries of `className`.
    std::vector<Entry> List(const std::string& container, const char* className) {
        const bool top = container == ZX_ROOT_NAME;
        const std::string object = top ? "." : container;
        std::vector<Entry> entries;
        // The same value marks the start and the end of a listing, so the loop tests it after the
        // call; tested first, it would never list anything.
        std::int32_t iteration = ZX_NO_MORE_ITERATIONS;
        do {
            Check(className ? ZXDSListByClassAndName(context_.handle(), object.c_str(), className,
                                                     nullptr, &iteration, buffer_.get())
                            : ZXDSListContainers(context_.handle(), object.c_str(), &iteration,
                                                 buffer_.get()),
                  ("listing " + container).c_str());
            std::uint32_t count = 0;
            Check(ZXDSGetObjectCount(context_.handle(), buffer_.get(), &count), "reading a reply");
            for (std::uint32_t i = 0; i < count; ++i) {
                char leaf[ZX_MAX_DN_BYTES + 1] = {};
                Entry entry{};
                Check(
                    ZXDSGetObjectName(context_.handle(), buffer_.get(), leaf, nullptr, &entry.info),
                    "reading a reply");
                entry.info.baseClass[ZX_MAX_CLASS_BYTES] = '\0';
                // Replies carry only the leaf name, so the container is appended: "CN=Master"
                // below "O=Acme" becomes "CN=Master.O=Acme". Directly below the root the leaf is
                // already the full name.
                entry.name = top ? std::string(leaf) : std::string(leaf) + "." + container;
                entries.push_back(std::move(entry));
            }
        } while (iteration != ZX_NO_MORE_ITERATIONS);
        return entries;
    }

    Context context_;
    Buffer buffer_;
    std::set<std::string> seen_;
};

} // namespace

// An empty scope reads from the root. The scope is UTF-8 and is converted to ANSI for the
// directory calls, while the rows come back in UTF-8. The scope container itself gets no row, only
// what lies below it.
std::vector<CatalogRow> ReadCatalogRows(std::int32_t context, const std::string& scope) {
    std::vector<CatalogRow> rows;
    Reader(context).Walk(scope.empty() ? std::string(ZX_ROOT_NAME) : win::AnsiFromUtf8(scope),
                         rows);
    return rows;
}

} // namespace kdscq
