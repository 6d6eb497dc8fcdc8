// Virtual keys and scan codes of the keyboard layout, as the macro recorder turns recorded
// keys into HID usages.
#include <gtest/gtest.h>

#include "platform/desktop/KeyboardLayout.h"
#include "platform/win32/user/WinUser.h"

namespace {

TEST(KeyboardLayout, TheLayoutIsUsEnglish) {
  const auto layout = reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0));
  EXPECT_EQ(layout & 0xFFFF, 0x0409u);
  EXPECT_EQ(GetKeyboardLayout(0), GetKeyboardLayout(1234));
}

TEST(KeyboardLayout, VirtualKeysGiveTheirScanCodes) {
  struct Case {
    UINT vk;
    UINT withPrefix;  // MAPVK_VK_TO_VSC_EX
    UINT plain;       // MAPVK_VK_TO_VSC
  };
  const Case cases[] = {
      {'A', 0x1E, 0x1E},
      {'1', 0x02, 0x02},
      {VK_RETURN, 0x1C, 0x1C},  // the main Enter, not the keypad's
      {VK_CONTROL, 0x1D, 0x1D},  // the left Ctrl
      {VK_SHIFT, 0x2A, 0x2A},
      {VK_MENU, 0x38, 0x38},
      {VK_LSHIFT, 0x2A, 0x2A},
      {VK_RSHIFT, 0x36, 0x36},
      {VK_LCONTROL, 0x1D, 0x1D},
      {VK_RCONTROL, 0xE01D, 0x1D},
      {VK_LMENU, 0x38, 0x38},
      {VK_RMENU, 0xE038, 0x38},
      {VK_INSERT, 0xE052, 0x52},
      {VK_NUMPAD0, 0x52, 0x52},
      {VK_DIVIDE, 0xE035, 0x35},
      {VK_PAUSE, 0xE11D, 0x1D},
      {0xFF, 0, 0},  // no key
      {0, 0, 0},
  };
  const HKL layout = GetKeyboardLayout(0);
  for (const Case& c : cases) {
    EXPECT_EQ(MapVirtualKeyExW(c.vk, MAPVK_VK_TO_VSC_EX, layout), c.withPrefix) << std::hex << c.vk;
    EXPECT_EQ(MapVirtualKeyExW(c.vk, MAPVK_VK_TO_VSC, layout), c.plain) << std::hex << c.vk;
    EXPECT_EQ(MapVirtualKeyW(c.vk, MAPVK_VK_TO_VSC_EX), c.withPrefix) << std::hex << c.vk;
  }
}

TEST(KeyboardLayout, ScanCodesGiveTheirVirtualKeys) {
  struct Case {
    UINT scan;
    UINT type;
    UINT vk;
  };
  const Case cases[] = {
      {0x1E, MAPVK_VSC_TO_VK, 'A'},
      {0x2A, MAPVK_VSC_TO_VK, VK_SHIFT},
      {0x36, MAPVK_VSC_TO_VK, VK_SHIFT},  // left and right alike
      {0xE01D, MAPVK_VSC_TO_VK, VK_CONTROL},  // the prefix is ignored
      {0x2A, MAPVK_VSC_TO_VK_EX, VK_LSHIFT},
      {0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT},
      {0x1D, MAPVK_VSC_TO_VK_EX, VK_LCONTROL},
      {0xE01D, MAPVK_VSC_TO_VK_EX, VK_RCONTROL},
      {0xE038, MAPVK_VSC_TO_VK_EX, VK_RMENU},
      {0xE035, MAPVK_VSC_TO_VK_EX, VK_DIVIDE},
      {0x1C, MAPVK_VSC_TO_VK_EX, VK_RETURN},
      {0x7F, MAPVK_VSC_TO_VK, 0},  // no key
      {'A', MAPVK_VK_TO_CHAR, 0},  // not supported
      {'A', 9, 0},                 // no such mapping
  };
  for (const Case& c : cases) EXPECT_EQ(MapVirtualKeyExW(c.scan, c.type, nullptr), c.vk) << std::hex << c.scan;
}

}  // namespace
