#pragma once
// The store of the directory that ZX_DIRECTORY names, read once and read
// again when the variable names another file or ZX_TREE_NAME (the tree name
// of a file without a root entry) changes.

#include "store.h"

#include <memory>
#include <string>

namespace zx {

struct StoreState {
    std::shared_ptr<const Store> store; // null when there is none
    int32_t status = 0;                 // 0, or why there is none
    std::string message;                // "file:line: reason" for a damaged file
};

StoreState CurrentStore();

} // namespace zx
