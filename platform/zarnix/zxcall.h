#pragma once
// Client initialisation.

#include "zarnix/export.h"

#include <stdint.h>

ZX_EXTERN_C_BEGIN

// Initialises the client once per process; both arguments are unused (pass
// null). Returns 0.
ZXCLIENT_EXPORT int32_t ZXCallsInit(void* reserved1, void* reserved2);

ZX_EXTERN_C_END
