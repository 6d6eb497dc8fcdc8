// Key lookups between virtual-key codes, scan codes and HID usages.
#include <gtest/gtest.h>

#include "keys/GlobalsFixture.h"
#include "keys/KeyCodeTable.h"
#include "macros/KeyLookups.h"

namespace {

using KeyLookupsTest = BuiltGlobals;

TEST_F(KeyLookupsTest, ScanUsageTableAgreesWithTheKeyCodeTableRowForRow) {
  for (int i = 0; i < KEY_SCAN_USAGE_ROWS; ++i) {
    SCOPED_TRACE(i);
    const KeyCodeInfo& row = g_KeyCodeTable[i];
    EXPECT_EQ(g_KeyScanUsage[i].dwUsage, row.ucHidUsage);
    EXPECT_EQ(g_KeyScanUsage[i].dwScan & 0xFF, row.usScanCode & 0xFFu);
    const DWORD prefix = g_KeyScanUsage[i].dwScan >> 8;
    EXPECT_TRUE(prefix == 0 || prefix == 0xE0 || prefix == 0xE1);
  }
}

TEST_F(KeyLookupsTest, VkToHidUsage) {
  struct Case {
    UINT vk, scan, flags, usage;
  };
  const Case cases[] = {
      {0x0D, 0x1C, 0, 0x28},  // Enter
      {0x0D, 0x1C, 1, 0x28},
      {0x0D, 0x1C, 2, 0x58},  // keypad Enter (E0)
      {0x11, 0x1D, 0, 0xE0},  // left Ctrl
      {0x11, 0x1D, 2, 0xE4},  // right Ctrl
      {0x13, 0x1D, 4, 0x48},  // Pause arrives as E1 1D
      {0x12, 0x38, 0, 0xE2},  // left Alt
      {0x12, 0x38, 3, 0xE6},  // right Alt
      {0x10, 0x2A, 0, 0xE1},  // left and right Shift by scan code alone
      {0x10, 0x36, 1, 0xE5},
      {0x41, 0x1E, 0, 0x04},  // A
      {0x7B, 0x58, 0, 0x45},  // F12
      {0x21, 0x49, 2, 0x4B},  // Page Up (E0)
      {0x67, 0x47, 0, 0x5F},  // keypad 7
      {0x5B, 0x5B, 2, 0xE3},  // left Windows
      {0x5D, 0x5D, 2, 0x65},  // Application
      {0xBF, 0x35, 0, 0x38},  // "/"
      {0x6F, 0x35, 2, 0x54},  // keypad "/"
      {0x00, 0x1E, 0, 0x04},  // unknown virtual-key code: by scan code
      {0xFF, 0x00, 0, 0x00},  // nothing matches
  };
  for (const Case& c : cases)
    EXPECT_EQ(VkToHidUsage(c.vk, c.scan, c.flags), c.usage) << std::hex << c.vk << " " << c.scan << " " << c.flags;
  // The Enter and Alt answers follow the layout's scan code for the virtual-key code.
  EXPECT_EQ(VkToHidUsageForLayout(0x41, 0x1E, 2, 0x1C), 0x58u);
  EXPECT_EQ(VkToHidUsageForLayout(0x41, 0x1E, 0, 0x38), 0xE2u);
}

TEST_F(KeyLookupsTest, SearchesByCodeUsageNameAndDescription) {
  EXPECT_EQ(GetHidUsageByVk(0x10), 0xE1);
  EXPECT_EQ(GetHidUsageByVk(0x10 | (0x36 << 16)), 0xE5);
  EXPECT_EQ(GetHidUsageByVk(0x19), 0xE4);
  EXPECT_EQ(GetHidUsageByVk(0x0D | (0x1D << 16)), 0);  // both codes must match
  EXPECT_EQ(FindKeyIndexByVk(0x0D), 2);
  EXPECT_EQ(FindKeyIndexByVk(0x0D | (0xE01Cu << 16)), 72);
  EXPECT_EQ(FindKeyIndexByVk(0xFF), -1);

  EXPECT_EQ(GetVkByHidUsage(0x04), 0x41u | (0x1Eu << 16));
  EXPECT_EQ(GetVkByHidUsage(0x65), 0x5Du | (0x5Du << 16));
  EXPECT_EQ(GetVkByHidUsage(0x32), 0x32u);  // no row: the usage itself
  EXPECT_EQ(GetVkByHidUsage(0x104), 0x104u);

  EXPECT_EQ(GetKeyNameByHidUsage(0x65), CString(u"APP"));
  EXPECT_EQ(GetKeyNameByHidUsage(0x50), CString(u"\u2190"));
  EXPECT_EQ(GetKeyNameByHidUsage(0x104), CString(u"A"));  // compared as one byte
  EXPECT_TRUE(GetKeyNameByHidUsage(0x32).IsEmpty());
  EXPECT_TRUE(GetKeyNameByHidUsage(0).IsEmpty());

  EXPECT_EQ(GetKeyDescByVk(0x1B), CString(u"ESC KEY"));
  EXPECT_EQ(GetKeyDescByVk(0x10), CString(u"Left SHIFT KEY"));
  EXPECT_EQ(GetKeyDescByVk(0xFF), CString(u"(Unknown)"));

  EXPECT_EQ(FindKeyIndexByName(u"-"), 68);
  EXPECT_EQ(FindKeyIndexByName(u"\\"), 102);
  EXPECT_EQ(FindKeyIndexByName(u"RightMenu"), 91);
  EXPECT_EQ(FindKeyIndexByName(u"esc"), -1);
}

TEST(ScreenToNormalizedTest, ScalesToTheFullRange) {
  struct Case {
    LONG x, y, nx, ny;
  };
  const Case cases[] = {{960, 540, 32785, 32798}, {0, 0, -17, -30}, {1919, 1079, 65518, 65505}, {-10, 2000, -358, 121393}};
  for (const Case& c : cases) {
    LONG x = c.x, y = c.y;
    ScreenToNormalized(x, y, 1920, 1080);
    EXPECT_EQ(x, c.nx) << c.x;
    EXPECT_EQ(y, c.ny) << c.y;
  }
}

}  // namespace
