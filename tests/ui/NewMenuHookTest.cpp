// The themed-menu library's process-wide hook: built and removed with the process-wide objects,
// its twelve theme records, and a hook that passes every message on unchanged while a menu is
// open.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/kernel/Threads.h"
#include "ui/MenuXP.h"
#include "ui/MenuXPText.h"
#include "ui/NewMenuHook.h"

namespace {

CGlobalObjectSlots MenuHookSlots() {
  CGlobalObjectSlots filled;
  FillMenuHookGlobalSlot(filled);
  return filled;
}

TEST(NewMenuHook, BuiltAndRemovedWithTheProcessWideObjects) {
  HHOOK installed = nullptr;
  {
    CGlobalObjects objects(MenuHookSlots());
    ASSERT_TRUE(objects.IsRowBuilt(GlobalRow::MenuHook));
    installed = g_hNewMenuHook;
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(g_NewMenuHookMap.empty());
    EXPECT_EQ(g_dwNewMenuOptions, 0u);
    EXPECT_FALSE(g_bHighContrast);
    ASSERT_NE(g_pMenuThemeList, nullptr);
    ASSERT_EQ(g_pMenuThemeList->size(), 12u);

    struct Row {
      DWORD id;
      const std::type_info& kind;
      DWORD flags;
      char measure;
      char draw;
    };
    const Row rows[] = {
        {6, typeid(CMenuTheme), 1, 'A', 'A'},       {7, typeid(CMenuTheme), 0, 'A', 'A'},
        {0, typeid(CMenuTheme), 1, 'B', 'B'},       {1, typeid(CMenuTheme), 0, 'B', 'B'},
        {2, typeid(CMenuThemeXP), 1, 'C', 'C'},     {3, typeid(CMenuThemeXP), 0, 'C', 'C'},
        {8, typeid(CMenuTheme2003), 1, 'C', 'D'},   {9, typeid(CMenuTheme2003), 0, 'C', 'D'},
        {10, typeid(CMenuThemeXP), 1, 'C', 'D'},    {11, typeid(CMenuThemeXP), 0, 'C', 'D'},
        {4, typeid(CMenuTheme), 1, 'B', 'E'},       {5, typeid(CMenuTheme), 0, 'B', 'E'},
    };
    const std::vector<CMenuTheme*> themes(g_pMenuThemeList->begin(), g_pMenuThemeList->end());
    for (size_t i = 0; i < themes.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "record " << i + 1);
      const CMenuTheme& t = *themes[i];
      EXPECT_EQ(t.m_dwThemeId, rows[i].id);
      EXPECT_EQ(typeid(t), rows[i].kind);
      EXPECT_EQ(t.m_dwFlags, rows[i].flags);
      EXPECT_EQ(t.m_pfnDrawTitle, themes[0]->m_pfnDrawTitle);
      // Records share their operations exactly where the table says they do.
      for (size_t j = 0; j < themes.size(); ++j) {
        EXPECT_EQ(t.m_pfnMeasureItem == themes[j]->m_pfnMeasureItem, rows[i].measure == rows[j].measure) << j;
        EXPECT_EQ(t.m_pfnDrawItem == themes[j]->m_pfnDrawItem, rows[i].draw == rows[j].draw) << j;
      }
      // Menu shadows are not reported on this desktop.
      EXPECT_EQ(t.m_BorderTopLeft, 2);
      EXPECT_EQ(t.m_BorderBottomRight, 2);
      EXPECT_EQ(t.m_ShadowWidth, 5);
      EXPECT_EQ(t.m_ShadowHeight, 6);
      EXPECT_EQ(t.m_clrFace, GetSysColor(COLOR_3DFACE));
      EXPECT_EQ(t.m_clrShadow, GetSysColor(COLOR_3DSHADOW));
      EXPECT_EQ(t.m_clrHilight, GetSysColor(COLOR_3DHILIGHT));
      EXPECT_EQ(t.m_clrText, GetSysColor(COLOR_BTNTEXT));
      EXPECT_EQ(t.m_clrWindowFrame, GetSysColor(COLOR_WINDOWFRAME));
    }
    EXPECT_EQ(g_pCurrentMenuTheme, themes[4]);
    EXPECT_FALSE(CNewMenuHook::AddTheme(themes[3]));
    EXPECT_EQ(g_pMenuThemeList->size(), 12u);

    ASSERT_TRUE(objects.Shutdown());
    EXPECT_EQ(g_hNewMenuHook, nullptr);
    EXPECT_EQ(g_pMenuThemeList, nullptr);
    EXPECT_EQ(g_pCurrentMenuTheme, nullptr);
    EXPECT_FALSE(g_NewMenuHook.has_value());
  }
  EXPECT_FALSE(UnhookWindowsHookEx(installed));  // removed already
}

// Hooks of the test around the menu hook: the head runs before it, the tail after it.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen&) const = default;
  auto operator<=>(const Seen&) const = default;
};
std::vector<Seen> g_head;
std::vector<Seen> g_tail;
HHOOK g_headHook = nullptr;
HHOOK g_tailHook = nullptr;

LRESULT HeadHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  g_head.push_back({cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam});
  return CallNextHookEx(g_headHook, code, wParam, lParam);
}
LRESULT TailHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  g_tail.push_back({cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam});
  return CallNextHookEx(g_tailHook, code, wParam, lParam);
}

class Owner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 9) return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

QWidget* Popup() { return QApplication::activePopupWidget(); }

TEST(NewMenuHook, PassesEveryMessageOnUnchangedWhileAMenuIsOpen) {
  g_head.clear();
  g_tail.clear();
  g_tailHook = SetWindowsHookExW(WH_CALLWNDPROC, TailHook, nullptr, GetCurrentThreadId());
  CGlobalObjects objects(MenuHookSlots());
  g_headHook = SetWindowsHookExW(WH_CALLWNDPROC, HeadHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_tailHook, nullptr);
  ASSERT_NE(g_headHook, nullptr);

  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  EXPECT_EQ(owner.SendMessage(WM_USER + 9, 40, 2), 42);

  CMenuXP menu;
  menu.Attach(CreatePopupMenu());
  for (UINT id : {32801u, 32802u}) {
    auto* item = new CMenuXPText;
    item->m_nID = id;
    item->m_strText = id == 32801 ? u"First" : u"Second";
    menu.AppendItem(0, item);
  }
  HWND menuWindow = nullptr;
  tv::platform::PostToUiThread([&] {
    tv::test::PumpUntil([] { return Popup() != nullptr; });
    menuWindow = FindWindowW(POPUPMENU_CLASS, nullptr);
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(Popup(), &press);
    }
  });
  EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner)), 32802u);

  ASSERT_NE(menuWindow, nullptr);
  // The menu hook asked the new menu window for its menu, and passed on every message it saw,
  // the ones it sent itself included, as it found them (the tail sees a message the menu hook
  // sends before the message during which it sent it).
  const auto isCreate = [&](const Seen& s) { return s.hwnd == menuWindow && s.message == WM_CREATE; };
  const auto created = std::find_if(g_head.begin(), g_head.end(), isCreate);
  ASSERT_NE(created, g_head.end());
  const Seen askMenu{menuWindow, MN_GETHMENU, 0, 0};
  EXPECT_TRUE(std::find(created, g_head.end(), askMenu) != g_head.end());
  std::sort(g_head.begin(), g_head.end());
  std::sort(g_tail.begin(), g_tail.end());
  EXPECT_TRUE(g_tail == g_head);

  UnhookWindowsHookEx(g_headHook);
  ASSERT_TRUE(objects.Shutdown());
  UnhookWindowsHookEx(g_tailHook);
  owner.DestroyWindow();
}

}  // namespace
