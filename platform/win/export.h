#pragma once
// Symbol visibility of the Windows-like layer (libklswin.so).
// Default visibility on the using side too, so that the class records
// (type information, vtables) of the layer's classes have one copy in the
// process: an exception thrown in one shared object is then caught by type
// in another, whatever visibility the user is built with.
#define KLSWIN_EXPORT __attribute__((visibility("default")))
