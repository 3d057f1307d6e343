#pragma once
// Symbol visibility of the class-library layer (libklsvcl.so).
#if defined(KLSVCL_BUILD)
#define KLSVCL_EXPORT __attribute__((visibility("default")))
#else
#define KLSVCL_EXPORT
#endif
