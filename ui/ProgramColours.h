// The colours the program's windows share.
#pragma once

#include "platform/win32/gdi/WinGdi.h"

// The dark background behind the program's pages, lists, edits and menus (0x1D191A as COLORREF).
inline constexpr COLORREF kProgramBackground = RGB(0x1A, 0x19, 0x1D);
