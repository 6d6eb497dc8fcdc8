// The window menu: what GetSystemMenu gives which windows, and Alt+Space opening it with a
// program's own item answered as WM_SYSCOMMAND.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CMenu.h"

namespace {

using tv::test::PumpUntil;

constexpr UINT kProgramItem = 0x10;  // a program's own item, as an About entry

class Frame : public CWnd {
 public:
  std::vector<UINT> sysCommands;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SYSCOMMAND && wParam != SC_KEYMENU) {
      sysCommands.push_back(static_cast<UINT>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::vector<UINT> ItemIds(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

constexpr UINT kSeparator = 0;

TEST(SystemMenu, TopLevelWindowsWithASystemMenuStyleHaveOne) {
  struct Case {
    const char* what;
    DWORD style;
    std::vector<UINT> items;  // empty: no menu
  };
  const Case cases[] = {
      {"with a minimise box", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, {SC_MOVE, SC_MINIMIZE, kSeparator, SC_CLOSE}},
      {"without", WS_POPUP | WS_SYSMENU, {SC_MOVE, kSeparator, SC_CLOSE}},
      {"no WS_SYSMENU", WS_POPUP, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"Frame", c.style, CRect(0, 0, 200, 100), nullptr, 0));
    const HMENU menu = GetSystemMenu(top.m_hWnd, FALSE);
    if (c.items.empty()) {
      EXPECT_EQ(menu, nullptr);
    } else {
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(ItemIds(menu), c.items);
      EXPECT_EQ(GetSystemMenu(top.m_hWnd, FALSE), menu) << "one menu per window";
    }
    top.DestroyWindow();
  }
}

TEST(SystemMenu, RevertDropsTheProgramsItemsAndChildrenHaveNone) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_SYSMENU, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, u"Static", u"", WS_CHILD | WS_SYSMENU, CRect(0, 0, 20, 20), &top, 7));
  EXPECT_EQ(child.GetSystemMenu(FALSE), nullptr);
  CMenu* menu = top.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  menu->AppendMenu(MF_STRING, kProgramItem, u"About");
  EXPECT_EQ(menu->GetMenuItemCount(), 4u);
  EXPECT_EQ(top.GetSystemMenu(TRUE), nullptr);
  menu = top.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuItemCount(), 3u);
  top.DestroyWindow();
}

TEST(SystemMenu, AltSpaceOpensItAndTheChosenItemArrivesAsASystemCommand) {
  Frame top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_SYSMENU | WS_VISIBLE, CRect(50, 40, 350, 240),
                           nullptr, 0));
  CMenu* menu = top.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, kProgramItem, u"Information(&A)...");
  // Inside the menu's loop: Up picks the last item, Enter chooses it.
  bool opened = false;
  QPoint openedAt;
  tv::platform::PostToUiThread([&] {
    PumpUntil([] { return QApplication::activePopupWidget() != nullptr; });
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return;
    opened = true;
    openedAt = popup->pos();
    for (int key : {Qt::Key_Up, Qt::Key_Return}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(popup, &press);
    }
  });
  tv::test::Key(top.m_hWnd, Qt::Key_Space, u" "_qs, Qt::AltModifier);
  EXPECT_TRUE(opened);
  EXPECT_EQ(openedAt, QPoint(50, 40)) << "the menu opens at the window's top-left corner";
  EXPECT_TRUE(PumpUntil([&] { return !top.sysCommands.empty(); }));
  EXPECT_EQ(top.sysCommands, std::vector<UINT>{kProgramItem});
  top.DestroyWindow();
}

}  // namespace
