#pragma once
// Connections to the directory's server. The workstation has a primary
// connection when a directory is configured (ZX_DIRECTORY); the server's name
// is the directory's tree name.

#include "zarnix/export.h"

#include <stddef.h>
#include <stdint.h>

ZX_EXTERN_C_BEGIN

// Name forms of ZXCCOpenConnByName.
#define ZX_NAME_FORM_SERVER 2    // a plain server name
#define ZX_NAME_FORM_DIRECTORY 8 // a directory name whose leaf is the server

// Items of ZXCCGetConnInfo (value sizes in brackets).
#define ZX_CONN_INFO_AUTHENTICATION 1    // [4] ZX_AUTHENTICATED_DIRECTORY or 0
#define ZX_CONN_INFO_CONNECTION_NUMBER 5 // [4]
#define ZX_CONN_INFO_SERVER_NAME 7       // [48] zero-terminated
#define ZX_AUTHENTICATED_DIRECTORY 2
#define ZX_SERVER_NAME_BYTES 48

// The reference of the primary connection, or ZX_PRIMARY_CONNECTION_NOT_SET.
ZXCLIENT_EXPORT int32_t ZXCCGetPrimConnRef(uint32_t* reference);
// Opens a handle on the connection of a reference; openState and reserved are unused.
ZXCLIENT_EXPORT int32_t ZXCCOpenConnByRef(uint32_t reference, uint32_t openState, uint32_t reserved,
                                          uint32_t* handle);
// Opens a connection to the server of that name in the given form.
ZXCLIENT_EXPORT int32_t ZXCCOpenConnByName(uint32_t startHandle, const char* name,
                                           uint32_t nameFormat, uint32_t openState,
                                           uint32_t reserved, uint32_t* handle);
// Copies an information item into value (ZX_INVALID_BUFFER_LENGTH when size is too small).
ZXCLIENT_EXPORT int32_t ZXCCGetConnInfo(uint32_t handle, uint32_t item, size_t size, void* value);
ZXCLIENT_EXPORT int32_t ZXCCCloseConn(uint32_t handle);

ZX_EXTERN_C_END
