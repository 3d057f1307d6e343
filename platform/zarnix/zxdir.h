#pragma once
// Directory calls: contexts, reply buffers, listing, names and object
// information.
//
// Names are in the client's dotted form: components leaf first, separated by
// ".", values of a multi-valued component joined by "+", each value with or
// without its attribute type ("CN=Admin.OU=Sales.O=Acme" or
// "Admin.Sales.Acme"); "\" makes the next character literal. A name is taken
// relative to the context's name context; a leading "." makes it relative to
// the top, and each trailing "." goes one level up from the name context.
// "[Root]" names the top. Every name a call writes fits ZX_MAX_DN_BYTES plus a
// terminating zero; a longer one is refused with ZX_ERR_DN_TOO_LONG.
//
// Every call may be made from any thread.

#include "zarnix/export.h"

#include <stddef.h>
#include <stdint.h>

ZX_EXTERN_C_BEGIN

#define ZX_MAX_DN_BYTES 514
#define ZX_MAX_TREE_BYTES 32
#define ZX_MAX_CLASS_BYTES 65
#define ZX_DEFAULT_BUF_SIZE 16384
#define ZX_ROOT_NAME "[Root]"
#define ZX_NO_MORE_ITERATIONS (-1) // iteration handle at the start and the end

// Context keys and flags.
#define ZX_CTX_FLAGS 1        // value: uint32_t
#define ZX_CTX_NAME_CONTEXT 3 // value: char[ZX_MAX_DN_BYTES + 1]
#define ZX_CTX_TREE_NAME 11   // value: char[ZX_MAX_TREE_BYTES + 1]; empty: the directory's tree
#define ZX_FLAG_DEREFERENCE_ALIASES 0x01
#define ZX_FLAG_TRANSLATE_STRINGS 0x02
#define ZX_FLAG_TYPELESS_NAMES 0x04
#define ZX_FLAG_CANONICALIZE_NAMES 0x10

// Object flags of ZXObjectInfo.
#define ZX_OBJ_ALIAS 0x01           // the entry is an alias
#define ZX_OBJ_CONTAINER 0x04       // the entry is a container
#define ZX_OBJ_CONTAINER_ALIAS 0x08 // the entry is an alias of a container

// Object information record: the 32-bit object flags first, then the number
// of subordinates, then the base class name (zero-terminated).
typedef struct ZXObjectInfo {
    uint32_t objectFlags;
    uint32_t subordinateCount;
    char baseClass[ZX_MAX_CLASS_BYTES + 1];
} ZXObjectInfo;

typedef struct ZXBuf ZXBuf; // a reply buffer

// A new context (flags: dereference aliases, translate strings, canonicalize
// names; name context "[Root]"; the directory's tree), or ZX_NO_CONTEXT.
ZXCLIENT_EXPORT int32_t ZXDSCreateContext(void);
ZXCLIENT_EXPORT int32_t ZXDSCreateContextHandle(int32_t* context);
// A new context with the settings of context, or ZX_NO_CONTEXT.
ZXCLIENT_EXPORT int32_t ZXDSDuplicateContext(int32_t context);
// Frees the context and every iteration it holds.
ZXCLIENT_EXPORT int32_t ZXDSFreeContext(int32_t context);
ZXCLIENT_EXPORT int32_t ZXDSGetContext(int32_t context, int32_t key, void* value);
ZXCLIENT_EXPORT int32_t ZXDSSetContext(int32_t context, int32_t key, const void* value);

ZXCLIENT_EXPORT int32_t ZXDSAllocBuf(size_t size, ZXBuf** buffer);
ZXCLIENT_EXPORT int32_t ZXDSFreeBuf(ZXBuf* buffer);

// Lists the containers directly below object (aliases of containers
// included). *iteration is ZX_NO_MORE_ITERATIONS for the first call; each
// reply holds as many entries as fit the buffer, and *iteration is
// ZX_NO_MORE_ITERATIONS again after the last one. An iteration abandoned
// before its end lasts until its context is freed.
ZXCLIENT_EXPORT int32_t ZXDSListContainers(int32_t context, const char* object, int32_t* iteration,
                                           ZXBuf* buffer);
// Lists the entries directly below object whose base class is className
// (compared without case) and, when name is given, whose name is name.
ZXCLIENT_EXPORT int32_t ZXDSListByClassAndName(int32_t context, const char* object,
                                               const char* className, const char* name,
                                               int32_t* iteration, ZXBuf* buffer);
ZXCLIENT_EXPORT int32_t ZXDSGetObjectCount(int32_t context, ZXBuf* buffer, uint32_t* count);
// The next entry of a reply: its leaf name (typeless when the context asks
// for it) into name[ZX_MAX_DN_BYTES + 1], its attribute count and information.
// Any of the outputs may be null.
ZXCLIENT_EXPORT int32_t ZXDSGetObjectName(int32_t context, ZXBuf* buffer, char* name,
                                          uint32_t* attributeCount, ZXObjectInfo* info);

// The full typed name (typeless when the context asks for it); an entry of
// the directory gets its own types, other names the usual ones (CN for the
// leaf, O for the top, OU between).
ZXCLIENT_EXPORT int32_t ZXDSCanonicalizeName(int32_t context, const char* name, char* result);
// The full name made relative to the name context when it lies below it.
ZXCLIENT_EXPORT int32_t ZXDSAbbreviateName(int32_t context, const char* name, char* result);
// The name without attribute types.
ZXCLIENT_EXPORT int32_t ZXDSRemoveAllTypes(int32_t context, const char* name, char* result);
// Reads an entry: its full name into fullName[ZX_MAX_DN_BYTES + 1] (which may
// be name itself) and its information. ZX_ERR_NO_SUCH_ENTRY when it does not exist.
ZXCLIENT_EXPORT int32_t ZXDSReadObjectInfo(int32_t context, const char* name, char* fullName,
                                           ZXObjectInfo* info);

// The server's UTC clock in seconds since 1970: the local clock plus
// ZX_SERVER_CLOCK_SKEW seconds.
ZXCLIENT_EXPORT int32_t ZXGetFileServerUTCTime(uint32_t connection, int32_t* seconds);

ZX_EXTERN_C_END
