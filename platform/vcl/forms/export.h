#pragma once
// Symbol visibility of the forms layer (libklsvclforms.so): its classes are
// visible on the building and the using side alike, so that inline members
// (the class-information records of VCL_CLASS) have one copy in the process,
// not a hidden one in every shared object that uses them.
#define KLSVCLFORMS_EXPORT __attribute__((visibility("default")))
