#pragma once
// The console's snap-in library (libzxsnap32.so), loaded by name at run time
// ("ZXSNAP32.DLL" through win::LoadLibraryA), with its directory browser.
//
// ZXALaunchDSFlatBrowser shows a modal dialog with the directory tree and
// returns when it is closed: 0 when the user chose an object, 1 when nothing
// was chosen (cancelled, or the directory could not be read; also at once
// without a callback or off the application's thread). While it runs
// it calls back the caller:
//
//   ZXA_MSG_FILTER_COUNT  wParam: address of an int32_t that receives the
//                         number of class names the browser is to offer
//   ZXA_MSG_FILTER_NAME   wParam: index of a class name, from 0; lParam:
//                         address of a buffer of ZXA_FILTER_NAME_BYTES that
//                         receives that name, zero-terminated
//   ZXA_MSG_RESULT        lParam: address of the browser's result record,
//                         sent once the user has chosen an object
//
// Only objects of the offered classes (compared without case) can be chosen;
// containers of any class are shown to walk the tree. Without class names any
// object can be chosen. The result record belongs to the library: it holds
// the chosen object's full name at byte offset ZXA_RESULT_NAME_OFFSET, at
// most ZXA_RESULT_NAME_CHARS bytes and a zero, and stays valid until the
// next call or until the library is released.
//
// Addresses and the callback's third and fourth arguments are pointer-sized;
// the other arguments are 32-bit. Names are in the ANSI code page.

#include <stddef.h>
#include <stdint.h>

#if defined(ZXSNAP_BUILD)
#define ZXSNAP_EXPORT __attribute__((visibility("default")))
#else
#define ZXSNAP_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ZXA_MSG_RESULT 513
#define ZXA_MSG_FILTER_COUNT 514
#define ZXA_MSG_FILTER_NAME 515

#define ZXA_RESULT_NAME_OFFSET 132
#define ZXA_RESULT_NAME_CHARS 514
#define ZXA_START_CONTEXT_CHARS 514
#define ZXA_FILTER_NAME_BYTES 256

// (not used, message number of which the low 16 bits count, wParam, lParam);
// the result is ignored.
typedef int32_t (*ZXABrowserCallback)(int32_t reserved, uint32_t message, intptr_t wParam,
                                      intptr_t lParam);

typedef struct ZXABrowserResult {
    char reserved[ZXA_RESULT_NAME_OFFSET];
    char fullName[ZXA_RESULT_NAME_CHARS + 1];
} ZXABrowserResult;

// owner: the owner window's handle (a window control of the forms layer) or
// null. startContext: the object to show first, read up to its zero and at
// most ZXA_START_CONTEXT_CHARS bytes; null or "[Root]" for the top.
// reserved2, reserved4 to reserved6 and filterHint are not used.
ZXSNAP_EXPORT int32_t ZXALaunchDSFlatBrowser(void* owner, int32_t reserved2,
                                             const char* startContext, int32_t reserved4,
                                             int32_t reserved5, int32_t reserved6,
                                             int32_t filterHint, ZXABrowserCallback callback);

#ifdef __cplusplus
}
#endif
