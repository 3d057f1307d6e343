#pragma once
// Symbol visibility of the class-library layer (libklsvcl.so).
#if defined(KLSVCL_BUILD)
#define KLSVCL_EXPORT __attribute__((visibility("default")))
#else
// Default visibility on the using side too: inline members of the layer's
// classes (the class-information records of VCL_CLASS) then have one copy
// in the process, not a hidden one in every shared object that uses them.
#define KLSVCL_EXPORT __attribute__((visibility("default")))
#endif
