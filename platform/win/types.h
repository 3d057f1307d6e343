#pragma once
// Basic types of the Windows-like layer, with the meanings the system relies on.

#include <cstdint>

namespace win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
using UINT = unsigned;
using LONG = std::int32_t;

// A module handle names a set of resources (and, for loaded libraries, a
// shared object). Values below 32 are failures, as the platform reports them.
using HMODULE = std::intptr_t;
using HINSTANCE = HMODULE;

// A window handle: the address of a window object of the forms layer.
using HWND = void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_USER = 0x0400;

} // namespace win
