// The program's dark look: the palette the controls, menus and image lists draw with.
#pragma once

#include "platform/win32/gdi/WinGdi.h"

namespace tv::win {

constexpr COLORREF kControlBack = RGB(0x1D, 0x19, 0x1A);
constexpr COLORREF kControlText = RGB(0xE4, 0xE4, 0xE4);
constexpr COLORREF kControlAccent = RGB(0xC0, 0x00, 0x00);
constexpr COLORREF kControlFace = RGB(0x34, 0x2E, 0x30);
constexpr COLORREF kControlFaceHot = RGB(0x44, 0x3D, 0x3F);
constexpr COLORREF kControlFacePressed = RGB(0x26, 0x21, 0x23);
constexpr COLORREF kControlField = RGB(0x29, 0x24, 0x26);
constexpr COLORREF kControlBorder = RGB(0x55, 0x4D, 0x50);
constexpr COLORREF kControlDisabledText = RGB(0x78, 0x71, 0x73);

}  // namespace tv::win
