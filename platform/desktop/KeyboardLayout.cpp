#include "platform/desktop/KeyboardLayout.h"

#include "platform/desktop/RawInput.h"
#include "platform/win32/user/WinUser.h"

namespace {

constexpr UINT kPrefixE0 = 0xE000;
constexpr UINT kPrefixE1 = 0xE100;

// The keys the generic Shift, Ctrl and Alt codes do not tell apart.
struct SidedKey {
  UINT vk;
  UINT scan;  // with prefix
};
constexpr SidedKey kSidedKeys[] = {
    {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36}, {VK_LCONTROL, 0x1D}, {VK_RCONTROL, kPrefixE0 | 0x1D},
    {VK_LMENU, 0x38},  {VK_RMENU, kPrefixE0 | 0x38},
};

UINT PrefixedScan(const tv::desktop::RawKeyMapping& key) {
  if (key.flags & RI_KEY_E1) return kPrefixE1 | key.makeCode;
  if (key.flags & RI_KEY_E0) return kPrefixE0 | key.makeCode;
  return key.makeCode;
}

// The first key of the table with this virtual key (the left one of a pair, the main block's
// before the keypad's).
UINT VkToScanEx(UINT vk) {
  for (const SidedKey& k : kSidedKeys)
    if (k.vk == vk) return k.scan;
  size_t count = 0;
  const tv::desktop::RawKeyMapping* table = tv::desktop::RawKeyTable(&count);
  for (size_t i = 0; i < count; ++i)
    if (table[i].vkey == vk) return PrefixedScan(table[i]);
  return 0;
}

UINT ScanToVk(UINT scan, bool sided) {
  if (!sided) scan &= 0xFF;
  if (sided)
    for (const SidedKey& k : kSidedKeys)
      if (k.scan == scan) return k.vk;
  size_t count = 0;
  const tv::desktop::RawKeyMapping* table = tv::desktop::RawKeyTable(&count);
  for (size_t i = 0; i < count; ++i) {
    const UINT keyScan = sided ? PrefixedScan(table[i]) : table[i].makeCode;
    if (keyScan == scan && !(table[i].flags & RI_KEY_E1) && (sided || !(table[i].flags & RI_KEY_E0)))
      return table[i].vkey;
  }
  return 0;
}

}  // namespace

HKL GetKeyboardLayout(DWORD) { return reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04090409u)); }

UINT MapVirtualKeyExW(UINT uCode, UINT uMapType, HKL) {
  switch (uMapType) {
    case MAPVK_VK_TO_VSC: return VkToScanEx(uCode) & 0xFF;
    case MAPVK_VK_TO_VSC_EX: return VkToScanEx(uCode);
    case MAPVK_VSC_TO_VK: return ScanToVk(uCode, false);
    case MAPVK_VSC_TO_VK_EX: return ScanToVk(uCode, true);
    default: return 0;
  }
}

UINT MapVirtualKeyW(UINT uCode, UINT uMapType) { return MapVirtualKeyExW(uCode, uMapType, GetKeyboardLayout(0)); }
