// The keyboard layout calls: the layout of a thread and the translation between virtual-key
// codes and set-1 scan codes. The program always runs with the US English layout; the scan
// codes come from the raw-input key table, so both agree with what WM_INPUT reports.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

struct HKL__;
using HKL = HKL__*;  // a keyboard layout

#define MAPVK_VK_TO_VSC 0u     // virtual key to scan code, without prefix
#define MAPVK_VSC_TO_VK 1u     // scan code to virtual key, Shift/Ctrl/Alt not told apart
#define MAPVK_VK_TO_CHAR 2u    // (not supported: answers 0)
#define MAPVK_VSC_TO_VK_EX 3u  // scan code (0xE0 prefix allowed) to a left/right virtual key
#define MAPVK_VK_TO_VSC_EX 4u  // virtual key to scan code with its 0xE0 / 0xE1 prefix

// The layout of a thread (0: the calling thread): US English, 0x04090409.
HKL GetKeyboardLayout(DWORD idThread);
// 0 for a code with no translation and for an unknown mapping type.
UINT MapVirtualKeyExW(UINT uCode, UINT uMapType, HKL dwhkl);
UINT MapVirtualKeyW(UINT uCode, UINT uMapType);
