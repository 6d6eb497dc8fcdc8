// Multi-byte values on the wire and in the keyboard's flash are little-endian: the one place
// that says how they are read and written. Pure unit.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

constexpr WORD LoadLe16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

constexpr DWORD LoadLe32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

constexpr void StoreLe16(BYTE* p, WORD w) {
  p[0] = static_cast<BYTE>(w);
  p[1] = static_cast<BYTE>(w >> 8);
}

constexpr void StoreLe32(BYTE* p, DWORD dw) {
  p[0] = static_cast<BYTE>(dw);
  p[1] = static_cast<BYTE>(dw >> 8);
  p[2] = static_cast<BYTE>(dw >> 16);
  p[3] = static_cast<BYTE>(dw >> 24);
}
