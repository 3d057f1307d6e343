#pragma once
// The directory store behind the client: an LDIF file named by ZX_DIRECTORY,
// read on first use and read again whenever ZX_DIRECTORY names another file
// or ZX_TREE_NAME (the tree name of a file without a root entry) changes.

#include "zarnix/export.h"

#include <stddef.h>
#include <stdint.h>

ZX_EXTERN_C_BEGIN

// Reads the store now (as the directory calls do). Returns 0, ZX_ERR_NO_CONNECTION
// when no directory is configured, or ZX_ERR_DATABASE_FORMAT for a file that
// cannot be read; then message (when given) receives "file:line: reason",
// cut to size - 1 bytes.
ZXCLIENT_EXPORT int32_t ZXStoreStatus(char* message, size_t size);

ZX_EXTERN_C_END
