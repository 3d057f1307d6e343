#pragma once
// The catalog query library (libkdscq32.so), loaded by name at run time.
//
// A caller opens a catalog of the catalog store (named by ZX_CATALOG_DB) and
// gets a query handle; on it it sends one query (KDSCATCmd, command 101),
// binds result columns to its own variables, runs the query and reads the
// result record by record:
//
//   KDSCATOpenCatDB(&h, context, ".CN=Master.O=Acme");
//   KDSCATCmd(h, "SELECT DSObjectName,DSBaseClass FROM WHERE (DSBaseClass = 'User')",
//             KDSCAT_CMD_QUERY, 0, 0);
//   KDSCATBind(h, 1, &name, 0);
//   KDSCATRun(h);
//   while (KDSCATNextRecord(h) == 0 && KDSCATNextRow(h) == 0)
//       use(name->Text);
//   KDSCATCloseCatDB(&h);
//
// Every function returns a status (0 success, KDSCAT_END at the end of the
// records, a negative KDSCAT_E_* value on failure) and none of them throws.
// A query handle is used by one thread at a time; different handles may be
// used on different threads at once.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A column value as a bound variable receives it after KDSCATNextRow:
//
//   offset 0  Type    int32   KDSCAT_VALUE_TEXT
//   offset 4  Length  int32   bytes of Text before its terminating zero
//   offset 8  Text    char*   the value, NUL-terminated, in the current ANSI
//                             code page (pointer-sized: 8 bytes on x86-64)
//
// A record stays valid until the next KDSCATNextRow, KDSCATCmd, KDSCATRun or
// KDSCATCloseCatDB on its handle. A column that holds no value gives the
// variable a null record address.
typedef struct KDSCATValue {
    int32_t Type;
    int32_t Length;
    const char* Text;
} KDSCATValue;

#define KDSCAT_VALUE_TEXT 1

// The only command code of KDSCATCmd: run the query text that follows.
#define KDSCAT_CMD_QUERY 101
// The only version selector of KDSCATGetVersion.
#define KDSCAT_VERSION_CATALOG 1

#define KDSCAT_OK 0
#define KDSCAT_END 1            /* no more records, or no record to read */
#define KDSCAT_E_ARGUMENT (-2)  /* a null or out-of-range argument */
#define KDSCAT_E_HANDLE (-3)    /* not an open query handle */
#define KDSCAT_E_STORE (-4)     /* no catalog store, or one that cannot be read or written */
#define KDSCAT_E_CATALOG (-5)   /* no such catalog in the store */
#define KDSCAT_E_QUERY (-6)     /* the query text is outside the language */
#define KDSCAT_E_SEQUENCE (-7)  /* a call out of order (bind or run without a query) */
#define KDSCAT_E_COMMAND (-8)   /* an unknown command code */
#define KDSCAT_E_DIRECTORY (-9) /* the directory could not be read (refresh) */

// Opens the catalog `catalogName` (its full dotted name, typed or typeless,
// with or without a leading ".") and writes a new query handle into
// *handle. `context` is the caller's directory context; opening reads only
// the catalog store.
int32_t KDSCATOpenCatDB(int32_t* handle, int32_t context, const char* catalogName);

// The open catalog's version text (selector KDSCAT_VERSION_CATALOG), valid
// until the handle is closed; an empty text for any other handle or selector.
const char* KDSCATGetVersion(int32_t handle, int32_t selector);

// Parses the query `text` (command KDSCAT_CMD_QUERY; the two last arguments
// are reserved and must be 0). A new query drops the bindings and the
// result of the last one; a rejected query leaves none.
int32_t KDSCATCmd(int32_t handle, const char* text, int32_t command, int32_t reserved1,
                  int32_t reserved2);

// Binds column `column` (1 for the first selected column) to `variable`,
// which is set to null now and receives a value record address at each
// KDSCATNextRow. `reserved` must be 0.
int32_t KDSCATBind(int32_t handle, int16_t column, const KDSCATValue** variable, int32_t reserved);

// Runs the parsed query from its first record.
int32_t KDSCATRun(int32_t handle);

// Moves to the next record of the result: 0 when there is one, KDSCAT_END
// after the last. A record whose row is not read is passed over.
int32_t KDSCATNextRecord(int32_t handle);

// Hands the current record's values to the bound variables.
int32_t KDSCATNextRow(int32_t handle);

// Closes the handle in *handle and sets *handle to 0.
int32_t KDSCATCloseCatDB(int32_t* handle);

// 0 when the catalog store holds the catalog `catalogName` (named as for
// KDSCATOpenCatDB), KDSCAT_E_CATALOG when it does not.
int32_t KDSCATFindCatalog(int32_t context, const char* catalogName);

// Rebuilds the rows of the catalog `catalogName` from the directory, read
// through `context` (its tree), and raises the catalog's revision. The rows
// are replaced all at once: on any failure the catalog keeps its old rows.
int32_t KDSCATRefreshCatalog(int32_t context, const char* catalogName);

// Function types for callers that look the names up at run time.
typedef int32_t (*KDSCATOpenCatDBProc)(int32_t*, int32_t, const char*);
typedef const char* (*KDSCATGetVersionProc)(int32_t, int32_t);
typedef int32_t (*KDSCATCmdProc)(int32_t, const char*, int32_t, int32_t, int32_t);
typedef int32_t (*KDSCATBindProc)(int32_t, int16_t, const KDSCATValue**, int32_t);
typedef int32_t (*KDSCATRunProc)(int32_t);
typedef int32_t (*KDSCATNextRecordProc)(int32_t);
typedef int32_t (*KDSCATNextRowProc)(int32_t);
typedef int32_t (*KDSCATCloseCatDBProc)(int32_t*);
typedef int32_t (*KDSCATFindCatalogProc)(int32_t, const char*);
typedef int32_t (*KDSCATRefreshCatalogProc)(int32_t, const char*);

#ifdef __cplusplus
}
static_assert(offsetof(KDSCATValue, Text) == 8, "callers read the text address at offset 8");
#endif
