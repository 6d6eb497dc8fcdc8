// The colour hexagon: the cells under points, keyboard moves and the notifications.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "keys/RegisteredMessages.h"
#include "ui/XColorHexagonCtrl.h"

namespace {

using tv::test::PumpUntil;

struct Notification {
  UINT message;
  COLORREF colour;
  LPARAM id;
};

class HexagonHost : public tv::test::HostWindow {
 public:
  std::vector<Notification> seen;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != 0 && (message == WM_XCOLORPICKER_SELCHANGE || message == WM_XCOLORPICKER_SELENDOK)) {
      seen.push_back({message, static_cast<COLORREF>(wParam), lParam});
      *pResult = 0;
      return TRUE;
    }
    return tv::test::HostWindow::OnWndMsg(message, wParam, lParam, pResult);
  }
};

class HexagonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateHost(227, 230));
    const RECT rc{10, 10, 217, 220};  // tall enough to show the large cells and the shades
    ASSERT_TRUE(hex.Create(nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, &rc, host.m_hWnd, 9001, RGB(0, 0xFF, 0)));
    hex.m_crBackground = tv::test::kHostBack;
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
    ASSERT_TRUE(PumpUntil([&] { return hex.IsPictureBuilt(); }));
  }
  LRESULT Press(int x, int y) { return SendMessageW(hex.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void KeyDown(UINT vk) { SendMessageW(hex.m_hWnd, WM_KEYDOWN, vk, 0); }
  int Selected() const { return hex.m_pSelected ? hex.m_pSelected->index : -1; }

  HexagonHost host;
  CXColorHexagonCtrl hex;
};

TEST_F(HexagonTest, CellsUnderPointsFollowTheLayout) {
  EXPECT_EQ(Selected(), 47);  // the initial green
  struct Case {
    int x, y;
    int index;  // -1: no cell
  };
  const Case cases[] = {
      {45 + 7, 3 + 7, 0},      // first cell's centre
      {45 + 0, 3 + 0, -1},     // its cut-off top-left corner
      {3 + 7, 75 + 7, 57},     // first cell of the middle row
      {87 + 7, 75 + 7, 63},    // the centre white is the small white
      {3 + 14, 171 + 15, 127}, // white at the large white's height is the large white
      {157 + 14, 171 + 15, 143},
      {36 + 7, 175 + 7, 128},
      {127 + 7, 187 + 7, 142},
      {1, 1, -1},              // the background
      {200, 5, -1},
  };
  for (const Case& c : cases) {
    XColorCell* cell = hex.CellFromPoint(c.x, c.y);
    EXPECT_EQ(cell ? cell->index : -1, c.index) << c.x << "," << c.y;
  }
  tv::test::SaveScreenshot(host.m_hWnd, "ui_color_hexagon");
}

TEST_F(HexagonTest, PressesNotifyOncePerSelectionAndNeverOutsideTheCells) {
  Press(45 + 7, 3 + 7);  // cell 0, 003366
  ASSERT_EQ(host.seen.size(), 1u);
  EXPECT_EQ(host.seen[0].message, WM_XCOLORPICKER_SELCHANGE);
  EXPECT_EQ(host.seen[0].colour, RGB(0x00, 0x33, 0x66));
  EXPECT_EQ(host.seen[0].id, 9001);
  EXPECT_EQ(Selected(), 0);

  Press(45 + 7, 3 + 7);  // the same colour again: still one notification
  EXPECT_EQ(host.seen.size(), 2u);

  Press(1, 1);  // outside every cell: nothing changes, nothing is sent
  EXPECT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(Selected(), 0);

  SendMessageW(hex.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(45 + 7, 3 + 7));
  ASSERT_EQ(host.seen.size(), 3u);
  EXPECT_EQ(host.seen[2].message, WM_XCOLORPICKER_SELENDOK);
  EXPECT_EQ(host.seen[2].colour, RGB(0x00, 0x33, 0x66));

  // A drag with the button down selects the cells it crosses, each once.
  SendMessageW(hex.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45 + 14 + 7, 3 + 7));
  SendMessageW(hex.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45 + 14 + 8, 3 + 8));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(host.seen.size(), 4u);
  SendMessageW(hex.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(45 + 28 + 7, 3 + 7));  // no button: no change
  EXPECT_EQ(Selected(), 1);

  EXPECT_EQ(SendMessageW(hex.m_hWnd, WM_GETDLGCODE, 0, 0), static_cast<LRESULT>(DLGC_WANTARROWS));
}

TEST_F(HexagonTest, KeyboardMovesThroughTheCells) {
  struct Step {
    UINT vk;
    int index;
  };
  const Step steps[] = {
      {VK_HOME, 0},  {VK_LEFT, 0},    // nothing before the first cell
      {VK_UP, 0},                     // first row: no cell above, no previous index
      {VK_RIGHT, 1}, {VK_UP, 0},      // first row: falls back to the previous index
      {VK_DOWN, 8},                   // down and to the right
      {VK_DOWN, 17}, {VK_UP, 8},      // up and to the left
      {VK_END, 143}, {VK_RIGHT, 143}, // nothing after the last cell
      {VK_LEFT, 142}, {VK_UP, 134},   // lower shaded row: up and to the left
      {VK_HOME, 0},
  };
  for (const Step& s : steps) {
    KeyDown(s.vk);
    EXPECT_EQ(Selected(), s.index) << "key " << s.vk;
  }
  // Every move that reached a new cell told the parent once.
  EXPECT_EQ(host.seen.size(), 10u);

  // The small white outlines both white cells; selecting it by keyboard works like any other.
  hex.SetSelectedCell(hex.m_pSmallWhite, FALSE);
  EXPECT_EQ(Selected(), 63);
  tv::test::SaveScreenshot(host.m_hWnd, "ui_color_hexagon_white");
}

}  // namespace
