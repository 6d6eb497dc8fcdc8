#include "platform/win32/kernel/WinTypes.h"

#include <gtest/gtest.h>

// The stored formats and the wire protocol depend on these widths.
TEST(WinTypes, WidthsMatchTheWindowsDataModel) {
  EXPECT_EQ(sizeof(BYTE), 1u);
  EXPECT_EQ(sizeof(WORD), 2u);
  EXPECT_EQ(sizeof(DWORD), 4u);
  EXPECT_EQ(sizeof(LONG), 4u);
  EXPECT_EQ(sizeof(WCHAR), 2u);
  EXPECT_EQ(sizeof(WPARAM), sizeof(void*));
  EXPECT_EQ(sizeof(LPARAM), sizeof(void*));
}

TEST(WinTypes, ColourMacrosPackRedInTheLowByte) {
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetRValue(0x563412u), 0x12);
  EXPECT_EQ(GetGValue(0x563412u), 0x34);
  EXPECT_EQ(GetBValue(0x563412u), 0x56);
  EXPECT_EQ(MAKELONG(0x1234, 0xABCD), 0xABCD1234);
  EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
  EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
}
