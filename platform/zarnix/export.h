#pragma once
// Symbol visibility and linkage of the directory client library (libzxclient.so).
#if defined(ZXCLIENT_BUILD)
#define ZXCLIENT_EXPORT __attribute__((visibility("default")))
#else
#define ZXCLIENT_EXPORT
#endif

#ifdef __cplusplus
#define ZX_EXTERN_C_BEGIN extern "C" {
#define ZX_EXTERN_C_END }
#else
#define ZX_EXTERN_C_BEGIN
#define ZX_EXTERN_C_END
#endif
