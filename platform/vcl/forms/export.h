#pragma once
// Symbol visibility of the forms layer (libklsvclforms.so).
#if defined(KLSVCLFORMS_BUILD)
#define KLSVCLFORMS_EXPORT __attribute__((visibility("default")))
#else
#define KLSVCLFORMS_EXPORT
#endif
