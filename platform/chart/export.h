#pragma once
// Symbol visibility of the chart component (libklschart.so): its classes are
// visible on the building and the using side alike, so that inline members
// (the class-information records) have one copy in the process.
#define KLSCHART_EXPORT __attribute__((visibility("default")))
