// The colour hexagon's tooltip: the colour texts of the formats, the tooltip window's life and
// the text it is given for the cell under the cursor.
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/win32/controls/ToolTips.h"
#include "ui/XColorHexagonCtrl.h"

namespace {

using tv::test::PumpUntil;

std::u16string Text(const CString& s) { return std::u16string(static_cast<LPCWSTR>(s)); }

TEST(HexagonColourText, FormatsFollowTheTooltipFormat) {
  struct Case {
    COLORREF colour;
    int format;
    const char16_t* text;
  };
  const Case cases[] = {
      {RGB(0x12, 0x34, 0x56), 1, u"RGB(18,52,86)"},
      {RGB(0x12, 0x34, 0x56), 2, u"#123456"},
      {RGB(0x12, 0x34, 0x56), 3, u"563412"},  // blue, green, red
      {RGB(0x0A, 0xB0, 0xFF), 2, u"#0AB0FF"},
      {RGB(255, 0, 0), 4, u"HSL(0,240,120)"},
      {RGB(0, 255, 0), 4, u"HSL(80,240,120)"},
      {RGB(0, 0, 255), 4, u"HSL(160,240,120)"},
      {RGB(255, 0, 255), 4, u"HSL(200,240,120)"},
      {RGB(255, 0, 128), 4, u"HSL(220,240,120)"},  // a hue below red's wraps round
      {RGB(255, 255, 255), 4, u"HSL(0,0,240)"},
      {RGB(0x80, 0x80, 0x80), 4, u"HSL(0,0,120)"},  // grey: no hue, no saturation
      {RGB(0x33, 0x66, 0x99), 4, u"HSL(140,120,96)"},
      {RGB(0xCC, 0xFF, 0xCC), 4, u"HSL(80,240,216)"},  // light: the other saturation rule
      {RGB(1, 2, 3), 0, u""},
      {RGB(1, 2, 3), 5, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(CXColorHexagonCtrl::ColourText(c.colour, c.format)), c.text) << c.format << " " << c.colour;
}

class HexagonToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.CreateHost(227, 230)); }
  bool CreateHexagon(CXColorHexagonCtrl& hex, int format) {
    const RECT rc{10, 10, 217, 220};
    if (!hex.Create(nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, &rc, host.m_hWnd, 9001, RGB(0, 0xFF, 0), format))
      return false;
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
    return PumpUntil([&] { return hex.IsPictureBuilt(); });
  }
  // Puts the cursor over a point of the hexagon's client area.
  static void CursorAt(const CXColorHexagonCtrl& hex, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hex.m_hWnd, &pt);
    SetCursorPos(pt.x, pt.y);
  }

  tv::test::HostWindow host;
};

TEST_F(HexagonToolTipTest, AToolTipExistsOnlyForAFormatAndGoesWithTheControl) {
  CXColorHexagonCtrl plain;
  ASSERT_TRUE(CreateHexagon(plain, 0));
  EXPECT_EQ(plain.m_pToolTip, nullptr);

  HWND tip = nullptr;
  {
    CXColorHexagonCtrl hex;
    ASSERT_TRUE(CreateHexagon(hex, 2));
    ASSERT_NE(hex.m_pToolTip, nullptr);
    tip = hex.m_pToolTip->hWnd;
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_EQ(hex.m_pToolTip->hParent, hex.m_hWnd);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 120);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
  }
  EXPECT_FALSE(IsWindow(tip));

  // An owner that wants no tooltip removes it.
  CXColorHexagonCtrl removed;
  ASSERT_TRUE(CreateHexagon(removed, 1));
  tip = removed.m_pToolTip->hWnd;
  removed.DeleteToolTip();
  EXPECT_EQ(removed.m_pToolTip, nullptr);
  EXPECT_FALSE(IsWindow(tip));
}

TEST_F(HexagonToolTipTest, TheToolTipAsksForTheColourUnderTheCursor) {
  CXColorHexagonCtrl hex;
  ASSERT_TRUE(CreateHexagon(hex, 1));

  NMTTDISPINFOW wide{};
  wide.hdr = NMHDR{hex.m_pToolTip->hWnd, 10000, TTN_GETDISPINFOW};
  CursorAt(hex, 45 + 7, 3 + 7);  // cell 0, 003366
  SendMessageW(hex.m_hWnd, WM_NOTIFY, 10000, reinterpret_cast<LPARAM>(&wide));
  ASSERT_NE(wide.lpszText, nullptr);
  EXPECT_EQ(std::u16string(wide.lpszText), u"RGB(0,51,102)");

  NMTTDISPINFOA narrow{};
  narrow.hdr = NMHDR{hex.m_pToolTip->hWnd, 10000, TTN_GETDISPINFOA};
  CursorAt(hex, 157 + 14, 171 + 15);  // the large black cell
  SendMessageW(hex.m_hWnd, WM_NOTIFY, 10000, reinterpret_cast<LPARAM>(&narrow));
  ASSERT_NE(narrow.lpszText, nullptr);
  EXPECT_EQ(std::string(narrow.lpszText), "RGB(0,0,0)");

  wide = NMTTDISPINFOW{};
  wide.hdr = NMHDR{hex.m_pToolTip->hWnd, 10000, TTN_GETDISPINFOW};
  CursorAt(hex, 1, 1);  // the background: no colour to show
  SendMessageW(hex.m_hWnd, WM_NOTIFY, 10000, reinterpret_cast<LPARAM>(&wide));
  ASSERT_NE(wide.lpszText, nullptr);
  EXPECT_EQ(std::u16string(wide.lpszText), u"");
}

}  // namespace
