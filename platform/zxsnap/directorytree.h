#pragma once
// What the browser shows of the directory: the entries directly below a
// container, read through the directory client.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct ZXBuf;

namespace zxsnap {

struct TreeEntry {
    std::string FullName; // typed, dotted, as the client names it
    std::string Leaf;
    std::string BaseClass;
    bool Container = false; // it can be opened
};

class DirectoryTree {
public:
    // Opens a context of the directory client; Opened() tells whether it
    // can be used, and Status() and Error() why not.
    DirectoryTree();
    ~DirectoryTree();
    DirectoryTree(const DirectoryTree&) = delete;
    DirectoryTree& operator=(const DirectoryTree&) = delete;

    bool Opened() const { return FOpened; }
    // The outcome of the last call: 0, or a status of the client.
    int32_t Status() const { return FStatus; }
    const std::string& Error() const { return FError; }

    // The containers below `parent` ("[Root]" for the top) and its entries
    // of the given classes, in the directory's order, each once. A failing
    // listing sets Status and Error and gives what was read before it.
    std::vector<TreeEntry> Children(const std::string& parent,
                                    const std::vector<std::string>& classes);
    // The full name of an entry, or empty when it does not exist.
    std::string FullName(const std::string& name);

private:
    bool Fail(int32_t status, const std::string& what);
    // Adds the reply's entries whose full names are not in `listed` yet.
    void ReadReply(const std::string& parent, std::vector<TreeEntry>& entries,
                   std::unordered_set<std::string>& listed);

    int32_t FContext = -328; // no context
    ZXBuf* FBuffer = nullptr;
    bool FOpened = false;
    int32_t FStatus = 0;
    std::string FError;
};

// Copies `name` into `dest` (room for `chars` bytes and a zero), cut at a
// whole character when it is longer.
void CopyName(const std::string& name, char* dest, std::size_t chars);

} // namespace zxsnap
