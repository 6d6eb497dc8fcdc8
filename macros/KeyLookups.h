// Lookups that join the three ways macro code names a key - Windows virtual-key code, set-1
// scan code, USB HID usage - through the key code table, and the translation of a physical
// key press into a HID usage.
//
// Every search runs over the 106 rows of g_KeyCodeTable from row 0; the first match wins.
// A 32-bit key code carries the virtual-key code in bits 0-15 and the scan code in bits 16-31;
// a key code above 0xFFFF must match both, one not above 0xFFFF the virtual-key code only.
#pragma once

#include <cstdint>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

constexpr int KEY_SCAN_USAGE_ROWS = 106;

// A key's set-1 scan code with its real prefix (0xE0xx for extended keys, 0xE11D for Pause)
// and its HID usage, row for row in the order of the key code table.
struct KeyScanUsage {
  DWORD dwScan;
  DWORD dwUsage;
};
extern const KeyScanUsage g_KeyScanUsage[KEY_SCAN_USAGE_ROWS];

// Raw-input key flags as VkToHidUsage takes them.
constexpr UINT KEYFLAG_MAKE = 0;
constexpr UINT KEYFLAG_BREAK = 1;
constexpr UINT KEYFLAG_E0_MAKE = 2;
constexpr UINT KEYFLAG_E0_BREAK = 3;
constexpr UINT KEYFLAG_E1_MAKE = 4;
constexpr UINT KEYFLAG_E1_BREAK = 5;

// HID usage of a key press (virtual-key code, scan code, flags 0..5); 0 when none.
UINT VkToHidUsage(UINT nVk, UINT nScan, UINT nFlags);
// The same with the scan code that the current keyboard layout gives for nVk passed in
// (the virtual-key-to-scan-code mapping, with prefix).
UINT VkToHidUsageForLayout(UINT nVk, UINT nScan, UINT nFlags, UINT nLayoutScan);

// Row index of a key code, -1 when none.
int FindKeyIndexByVk(DWORD dwKeyCode);
// HID usage of a key code; 0 when no row has it.
BYTE GetHidUsageByVk(DWORD dwKeyCode);
// Key code (virtual-key code | scan code << 16) of a usage; the usage itself when no row has it.
DWORD GetVkByHidUsage(DWORD dwUsage);
// Row index of a usage (compared as one byte), -1 when none.
int FindKeyIndexByHidUsage(DWORD dwUsage);
// Short name of a usage (compared as one byte); empty when none.
CString GetKeyNameByHidUsage(DWORD dwUsage);
// Description of a virtual-key code; "(Unknown)" when none.
CString GetKeyDescByVk(DWORD dwVk);
// Row index of the first row whose short name equals strName exactly, -1 when none.
int FindKeyIndexByName(const CString& strName);

// Scales a point in primary-screen pixels to the 0..65535 range of each axis.
void ScreenToNormalized(LONG& x, LONG& y, LONG nScreenWidth, LONG nScreenHeight);
