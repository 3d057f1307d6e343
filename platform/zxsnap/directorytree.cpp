#include "zxsnap/directorytree.h"

#include "win/codepage.h"
#include "zarnix/zxcall.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxstore.h"

#include <cstring>
#include <strings.h>

namespace zxsnap {

namespace {

bool sameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The full name of the entry called `leaf` directly below `parent`.
std::string childName(const std::string& leaf, const std::string& parent) {
    if (parent.empty() || sameText(parent, ZX_ROOT_NAME))
        return leaf;
    return leaf + "." + parent;
}

} // namespace

void CopyName(const std::string& name, char* dest, std::size_t chars) {
    std::size_t length = 0;
    while (length < name.size()) {
        const std::size_t step =
            win::IsDBCSLeadByte(static_cast<unsigned char>(name[length])) ? 2 : 1;
        if (length + step > chars || length + step > name.size())
            break;
        length += step;
    }
    std::memcpy(dest, name.data(), length);
    dest[length] = '\0';
}

DirectoryTree::DirectoryTree() {
    ZXCallsInit(nullptr, nullptr);
    FContext = ZXDSCreateContext();
    char message[512] = {};
    if (const int32_t status = ZXStoreStatus(message, sizeof message)) {
        Fail(status, status == ZX_ERR_NO_CONNECTION
                         ? "No directory is configured"
                         : "The directory cannot be read: " + std::string(message));
        return;
    }
    if (FContext == ZX_NO_CONTEXT) {
        Fail(FContext, "No directory context could be created");
        return;
    }
    if (const int32_t status = ZXDSAllocBuf(ZX_DEFAULT_BUF_SIZE, &FBuffer)) {
        Fail(status, "No reply buffer could be allocated");
        return;
    }
    FOpened = true;
}

DirectoryTree::~DirectoryTree() {
    if (FBuffer)
        ZXDSFreeBuf(FBuffer);
    if (FContext != ZX_NO_CONTEXT)
        ZXDSFreeContext(FContext);
}

bool DirectoryTree::Fail(int32_t status, const std::string& what) {
    FStatus = status;
    FError = what + " (status " + std::to_string(status) + ")";
    return false;
}

void DirectoryTree::ReadReply(const std::string& parent, std::vector<TreeEntry>& entries,
                              std::unordered_set<std::string>& listed) {
    uint32_t count = 0;
    if (const int32_t status = ZXDSGetObjectCount(FContext, FBuffer, &count)) {
        Fail(status, "Cannot read the entries of " + parent);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char leaf[ZX_MAX_DN_BYTES + 1] = {};
        ZXObjectInfo info{};
        if (const int32_t status = ZXDSGetObjectName(FContext, FBuffer, leaf, nullptr, &info)) {
            Fail(status, "Cannot read the entries of " + parent);
            return;
        }
        TreeEntry entry;
        entry.Leaf = leaf;
        entry.FullName = childName(entry.Leaf, parent);
        entry.BaseClass = info.baseClass;
        entry.Container = (info.objectFlags & (ZX_OBJ_CONTAINER | ZX_OBJ_CONTAINER_ALIAS)) != 0;
        // The listings name an entry they share alike; a comparison without
        // case would take a trail byte for a letter and merge two entries.
        if (listed.insert(entry.FullName).second)
            entries.push_back(std::move(entry));
    }
}

std::vector<TreeEntry> DirectoryTree::Children(const std::string& parent,
                                               const std::vector<std::string>& classes) {
    std::vector<TreeEntry> entries;
    std::unordered_set<std::string> listed;
    if (!FOpened)
        return entries;
    FStatus = 0;
    FError.clear();
    // One listing of the containers, then one per class asked for.
    const std::size_t listings = classes.size() + 1;
    for (std::size_t listing = 0; listing < listings && !FStatus; ++listing) {
        int32_t iteration = ZX_NO_MORE_ITERATIONS;
        do {
            const int32_t status =
                listing == 0
                    ? ZXDSListContainers(FContext, parent.c_str(), &iteration, FBuffer)
                    : ZXDSListByClassAndName(FContext, parent.c_str(), classes[listing - 1].c_str(),
                                             nullptr, &iteration, FBuffer);
            if (status) {
                Fail(status, "Cannot list the entries of " + parent);
                break;
            }
            ReadReply(parent, entries, listed);
        } while (iteration != ZX_NO_MORE_ITERATIONS && !FStatus);
    }
    return entries;
}

std::string DirectoryTree::FullName(const std::string& name) {
    char full[ZX_MAX_DN_BYTES + 1] = {};
    ZXObjectInfo info{};
    if (!FOpened || ZXDSReadObjectInfo(FContext, name.c_str(), full, &info) != 0)
        return {};
    return full;
}

} // namespace zxsnap
