#pragma once
// Symbol visibility of the Windows-like layer (libklswin.so).
#if defined(KLSWIN_BUILD)
#define KLSWIN_EXPORT __attribute__((visibility("default")))
#else
#define KLSWIN_EXPORT
#endif
