#include "macros/KeyLookups.h"

#include "keys/KeyCodeTable.h"

// Row for row the keys of g_KeyCodeTable, with the prefixes that table leaves out (right
// Ctrl and Alt, the Windows and menu keys, keypad slash, Pause).
const KeyScanUsage g_KeyScanUsage[KEY_SCAN_USAGE_ROWS] = {
    {0x000E, 0x2A}, {0x000F, 0x2B}, {0x001C, 0x28}, {0xE11D, 0x48},  // 0-3: Backspace Tab Enter Pause
    {0x003A, 0x39}, {0x0001, 0x29}, {0x0039, 0x2C}, {0xE049, 0x4B},  // 4-7: CapsLock ESC Space PageUp
    {0xE051, 0x4E}, {0xE04F, 0x4D}, {0xE047, 0x4A}, {0xE04B, 0x50},  // 8-11: PageDown End Home Left
    {0xE048, 0x52}, {0xE04D, 0x4F}, {0xE050, 0x51}, {0xE037, 0x46},  // 12-15: Up Right Down PrintScreen
    {0xE052, 0x49}, {0xE053, 0x4C},                                  // 16-17: Insert Delete
    {0x000B, 0x27}, {0x0002, 0x1E}, {0x0003, 0x1F}, {0x0004, 0x20},  // 18-21: 0 1 2 3
    {0x0005, 0x21}, {0x0006, 0x22}, {0x0007, 0x23}, {0x0008, 0x24},  // 22-25: 4 5 6 7
    {0x0009, 0x25}, {0x000A, 0x26},                                  // 26-27: 8 9
    {0x001E, 0x04}, {0x0030, 0x05}, {0x002E, 0x06}, {0x0020, 0x07},  // 28-31: A B C D
    {0x0012, 0x08}, {0x0021, 0x09}, {0x0022, 0x0A}, {0x0023, 0x0B},  // 32-35: E F G H
    {0x0017, 0x0C}, {0x0024, 0x0D}, {0x0025, 0x0E}, {0x0026, 0x0F},  // 36-39: I J K L
    {0x0032, 0x10}, {0x0031, 0x11}, {0x0018, 0x12}, {0x0019, 0x13},  // 40-43: M N O P
    {0x0010, 0x14}, {0x0013, 0x15}, {0x001F, 0x16}, {0x0014, 0x17},  // 44-47: Q R S T
    {0x0016, 0x18}, {0x002F, 0x19}, {0x0011, 0x1A}, {0x002D, 0x1B},  // 48-51: U V W X
    {0x0015, 0x1C}, {0x002C, 0x1D},                                  // 52-53: Y Z
    {0xE05B, 0xE3}, {0xE05C, 0xE7}, {0xE05D, 0x65},                  // 54-56: LeftWin RightWin APP
    {0x0052, 0x62}, {0x004F, 0x59}, {0x0050, 0x5A}, {0x0051, 0x5B},  // 57-60: Num0-Num3
    {0x004B, 0x5C}, {0x004C, 0x5D}, {0x004D, 0x5E}, {0x0047, 0x5F},  // 61-64: Num4-Num7
    {0x0048, 0x60}, {0x0049, 0x61},                                  // 65-66: Num8 Num9
    {0x0037, 0x55}, {0x004A, 0x56}, {0x004E, 0x57}, {0xE035, 0x54},  // 67-70: keypad * - + /
    {0x0053, 0x63}, {0xE01C, 0x58},                                  // 71-72: keypad . Enter
    {0x003B, 0x3A}, {0x003C, 0x3B}, {0x003D, 0x3C}, {0x003E, 0x3D},  // 73-76: F1-F4
    {0x003F, 0x3E}, {0x0040, 0x3F}, {0x0041, 0x40}, {0x0042, 0x41},  // 77-80: F5-F8
    {0x0043, 0x42}, {0x0044, 0x43}, {0x0057, 0x44}, {0x0058, 0x45},  // 81-84: F9-F12
    {0x0045, 0x53}, {0x0046, 0x47},                                  // 85-86: NumLk ScrLk
    {0x002A, 0xE1}, {0x0036, 0xE5}, {0x001D, 0xE0}, {0xE01D, 0xE4},  // 87-90: LShift RShift LCtrl RCtrl
    {0xE05D, 0x65}, {0x0038, 0xE2}, {0xE038, 0xE6},                  // 91-93: RightMenu LAlt RAlt
    {0x0027, 0x33}, {0x000D, 0x2E}, {0x0033, 0x36}, {0x000C, 0x2D},  // 94-97: ; = , -
    {0x0034, 0x37}, {0x0035, 0x38}, {0x0029, 0x35}, {0x001A, 0x2F},  // 98-101: . / ` [
    {0x002B, 0x31}, {0x001B, 0x30}, {0x0028, 0x34}, {0x0056, 0x64},  // 102-105: \ ] ' ISO
};

namespace {

constexpr BYTE kScanEnter = 0x1C;
constexpr BYTE kScanCtrl = 0x1D;
constexpr BYTE kScanAlt = 0x38;
constexpr BYTE kScanLeftShift = 0x2A;
constexpr BYTE kScanRightShift = 0x36;
constexpr BYTE kScanSlash = 0x35;

constexpr UINT kUsageEnter = 0x28;
constexpr UINT kUsageKeypadEnter = 0x58;
constexpr UINT kUsageLeftCtrl = 0xE0;
constexpr UINT kUsageRightCtrl = 0xE4;
constexpr UINT kUsagePause = 0x48;
constexpr UINT kUsageLeftAlt = 0xE2;
constexpr UINT kUsageRightAlt = 0xE6;
constexpr UINT kUsageLeftShift = 0xE1;
constexpr UINT kUsageRightShift = 0xE5;
constexpr UINT kUsageSlash = 0x38;
constexpr UINT kUsageKeypadSlash = 0x54;

bool IsPlain(UINT nFlags) { return nFlags == KEYFLAG_MAKE || nFlags == KEYFLAG_BREAK; }
bool IsE0(UINT nFlags) { return nFlags == KEYFLAG_E0_MAKE || nFlags == KEYFLAG_E0_BREAK; }
bool IsE1(UINT nFlags) { return nFlags == KEYFLAG_E1_MAKE || nFlags == KEYFLAG_E1_BREAK; }

// What the US layout gives for a virtual-key code: the scan code of the first table row with
// that code (the rows carry the layout's codes for the keys the fixed answers look at).
UINT DefaultLayoutScan(UINT nVk) {
  for (int i = 0; i < KEY_CODE_TABLE_ROWS; ++i) {
    if (g_KeyCodeTable[i].usVKey == (nVk & 0xFFFF)) return g_KeyCodeTable[i].usScanCode;
  }
  return 0;
}

}  // namespace

UINT VkToHidUsageForLayout(UINT nVk, UINT nScan, UINT nFlags, UINT nLayoutScan) {
  const BYTE v = LOBYTE(nLayoutScan);
  const BYTE s = LOBYTE(nScan);

  // 1-4: keys that come in left/right or main/keypad pairs sharing codes.
  if (v == kScanEnter) {
    if (IsPlain(nFlags)) return kUsageEnter;
    if (IsE0(nFlags)) return kUsageKeypadEnter;
  }
  if (s == kScanCtrl) {
    if (IsPlain(nFlags)) return kUsageLeftCtrl;
    if (IsE0(nFlags)) return kUsageRightCtrl;
    if (IsE1(nFlags)) return kUsagePause;
  }
  if (v == kScanAlt) {
    if (IsPlain(nFlags)) return kUsageLeftAlt;
    if (IsE0(nFlags)) return kUsageRightAlt;
  }
  if (s == kScanLeftShift) return kUsageLeftShift;
  if (s == kScanRightShift) return kUsageRightShift;

  // 5-6: the row with this virtual-key code and scan code.
  const BYTE vk = LOBYTE(nVk);
  for (int i = 0; i < KEY_SCAN_USAGE_ROWS; ++i) {
    const KeyScanUsage& row = g_KeyScanUsage[i];
    if (g_KeyCodeTable[i].usVKey != vk) continue;
    bool bMatch = false;
    if (IsPlain(nFlags))
      bMatch = LOBYTE(row.dwScan) == nScan;
    else if (IsE0(nFlags))
      bMatch = row.dwScan == (0xE000u | s) || row.dwScan == s;
    if (bMatch) {
      if (row.dwUsage == 0) break;
      return row.dwUsage;
    }
  }

  // 7-8: by scan code alone.
  if (s == kScanSlash) {
    if (IsPlain(nFlags)) return kUsageSlash;
    if (IsE0(nFlags)) return kUsageKeypadSlash;
  }
  for (const KeyScanUsage& row : g_KeyScanUsage) {
    if (row.dwScan == s) return row.dwUsage;
  }
  return 0;
}

UINT VkToHidUsage(UINT nVk, UINT nScan, UINT nFlags) {
  return VkToHidUsageForLayout(nVk, nScan, nFlags, DefaultLayoutScan(nVk));
}

int FindKeyIndexByVk(DWORD dwKeyCode) {
  const WORD wVk = LOWORD(dwKeyCode);
  const WORD wScan = HIWORD(dwKeyCode);
  const bool bWithScan = dwKeyCode > 0xFFFF;
  for (int i = 0; i < KEY_CODE_TABLE_ROWS; ++i) {
    const KeyCodeInfo& row = g_KeyCodeTable[i];
    if (row.usVKey == wVk && (!bWithScan || row.usScanCode == wScan)) return i;
  }
  return -1;
}

BYTE GetHidUsageByVk(DWORD dwKeyCode) {
  const int i = FindKeyIndexByVk(dwKeyCode);
  return i < 0 ? 0 : g_KeyCodeTable[i].ucHidUsage;
}

int FindKeyIndexByHidUsage(DWORD dwUsage) {
  const BYTE byUsage = LOBYTE(dwUsage);
  for (int i = 0; i < KEY_CODE_TABLE_ROWS; ++i) {
    if (g_KeyCodeTable[i].ucHidUsage == byUsage) return i;
  }
  return -1;
}

DWORD GetVkByHidUsage(DWORD dwUsage) {
  for (int i = 0; i < KEY_CODE_TABLE_ROWS; ++i) {
    const KeyCodeInfo& row = g_KeyCodeTable[i];
    if (row.ucHidUsage == dwUsage) return row.GetKeyCode();
  }
  return dwUsage;
}

CString GetKeyNameByHidUsage(DWORD dwUsage) {
  const int i = FindKeyIndexByHidUsage(dwUsage);
  return i < 0 ? CString() : g_KeyCodeTable[i].strName;
}

CString GetKeyDescByVk(DWORD dwVk) {
  for (int i = 0; i < KEY_CODE_TABLE_ROWS; ++i) {
    if (g_KeyCodeTable[i].usVKey == dwVk) return g_KeyCodeTable[i].strDesc;
  }
  return CString(u"(Unknown)");
}

int FindKeyIndexByName(const CString& strName) {
  for (int i = 0; i < KEY_CODE_TABLE_ROWS; ++i) {
    if (g_KeyCodeTable[i].strName == strName) return i;
  }
  return -1;
}

namespace {
LONG Normalize(LONG v, LONG nExtent) {
  if (nExtent <= 0) return v;
  const double d = v > 0 ? v + 0.5 : v - 0.5;
  return static_cast<LONG>(d * 65536.0 / nExtent);
}
}  // namespace

void ScreenToNormalized(LONG& x, LONG& y, LONG nScreenWidth, LONG nScreenHeight) {
  x = Normalize(x, nScreenWidth);
  y = Normalize(y, nScreenHeight);
}
