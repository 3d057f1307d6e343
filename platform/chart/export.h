#pragma once
// Symbol visibility of the chart component (libklschart.so).
#if defined(KLSCHART_BUILD)
#define KLSCHART_EXPORT __attribute__((visibility("default")))
#else
#define KLSCHART_EXPORT
#endif
