#pragma once
// Status values of the directory client. 0 is success; directory statuses
// are negative, connection statuses have bit 0x8000 set. The library's error
// name table gives every status its mnemonic.

#define ZX_SUCCESS 0

// Directory statuses.
#define ZX_ERR_NOT_ENOUGH_MEMORY (-301)
#define ZX_ERR_BAD_KEY (-302)
#define ZX_ERR_BAD_CONTEXT (-303)
#define ZX_ERR_BUFFER_EMPTY (-307)
#define ZX_ERR_INVALID_OBJECT_NAME (-314)
#define ZX_ERR_BUFFER_ZERO_LENGTH (-323)
#define ZX_ERR_CONTEXT_CREATION (-328)
#define ZX_ERR_NULL_POINTER (-331)
#define ZX_ERR_NO_SERVER_FOUND (-332) // the context's tree is not the directory's
#define ZX_ERR_NO_CONNECTION (-333)   // no directory (ZX_DIRECTORY unset)
#define ZX_ERR_INVALID_DS_NAME (-342)
#define ZX_ERR_UNICODE_FILE_NOT_FOUND (-348)
#define ZX_ERR_DN_TOO_LONG (-353)
#define ZX_ERR_NO_SUCH_ENTRY (-601)
#define ZX_ERR_DATABASE_FORMAT (-617) // the directory file could not be read
#define ZX_ERR_INVALID_ITERATION (-642)
#define ZX_ERR_INSUFFICIENT_BUFFER (-649)
#define ZX_ERR_TIME_NOT_SYNCHRONIZED (-659) // the server's time does not fit 32 bits

// ZXInitUnicodeTables: the tables were loaded before (accepted by callers).
#define ZX_ERR_TABLES_ALREADY_LOADED (-489)

// The value that stands for "no context".
#define ZX_NO_CONTEXT (-328)

// Connection statuses.
#define ZX_INVALID_CONNECTION 0x8801
#define ZX_UNSUPPORTED_NAME_FORMAT_TYPE 0x8813
#define ZX_INVALID_CONN_HANDLE 0x8822
#define ZX_PRIMARY_CONNECTION_NOT_SET 0x8831
#define ZX_INVALID_BUFFER_LENGTH 0x8833
#define ZX_INVALID_PARAMETER 0x8836
#define ZX_UNKNOWN_FILE_SERVER 0x89FC
