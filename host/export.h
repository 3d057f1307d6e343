#pragma once
// Functions that libklsext32.so exports to its host, with C linkage and
// default visibility (everything else of the library stays hidden).
#define KLS_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))
