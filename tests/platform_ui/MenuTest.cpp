// Popup menus: items and states, owner-drawn items measured and drawn by the owner, and the
// modal popup answering a click, Esc, the keyboard into a sub-menu and a click outside.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "UiTestSupport.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CMenu.h"
#include "platform/internal/win32/gdi/GdiQt.h"

namespace {

using tv::test::PumpUntil;

class Owner : public CWnd {
 public:
  std::vector<HMENU> inits;
  std::vector<ULONG_PTR> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<UINT> commands;
  std::function<void(HMENU)> onInit;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITMENUPOPUP:
        inits.push_back(reinterpret_cast<HMENU>(wParam));
        if (onInit) onInit(reinterpret_cast<HMENU>(wParam));
        return 0;
      case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        if (mis->CtlType == ODT_MENU) {
          measured.push_back(mis->itemData);
          mis->itemWidth = 150;
          mis->itemHeight = 24;
        }
        return TRUE;
      }
      case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        drawn.push_back(*dis);
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0xC0, 0, 0) : RGB(0x1D, 0x19, 0x1A));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0xE4, 0xE4, 0xE4));
        CRect r(dis->rcItem);
        r.left += 28;
        CString text;
        text.Format(u"Profile %d", static_cast<int>(dis->itemData - 0xA0));
        dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER);
        return TRUE;
      }
      case WM_COMMAND:
        commands.push_back(LOWORD(wParam));
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

// Owner-drawn items 11 and 12 (24 px high from the top border of 4 px), a separator, a greyed
// item 13, a checked item 14 and a sub-menu with item 21.
struct MenuFixture {
  CMenu menu;
  CMenu sub;
  MenuFixture() {
    menu.CreatePopupMenu();
    sub.CreatePopupMenu();
    menu.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<LPCTSTR>(0xA1));
    menu.AppendMenu(MF_OWNERDRAW, 12, reinterpret_cast<LPCTSTR>(0xA2));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 13, u"Delete");
    menu.AppendMenu(MF_STRING, 14, u"Show &all\tCtrl+A");
    sub.AppendMenu(MF_STRING, 21, u"Import…");
    sub.AppendMenu(MF_STRING, 22, u"Export…");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), u"More");
    menu.CheckMenuItem(14, MF_BYCOMMAND | MF_CHECKED);
  }
};

QWidget* Popup() { return QApplication::activePopupWidget(); }

void SendKey(int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(Popup(), &press);
}

void SendMouse(QEvent::Type type, QPoint local) {
  QWidget* w = Popup();
  QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Runs steps inside the menu's modal loop, once the popup shows and has painted.
void WhenShown(std::function<void()> steps) {
  tv::platform::PostToUiThread([steps] {
    PumpUntil([] { return Popup() != nullptr; });
    (void)Popup()->grab();  // paints it now
    steps();
  });
}

TEST(Menus, ItemsStatesAndSubMenus) {
  MenuFixture f;
  EXPECT_EQ(f.menu.GetMenuItemCount(), 6u);
  EXPECT_EQ(f.menu.GetMenuItemID(0), 11u);
  EXPECT_EQ(f.menu.GetMenuItemID(5), static_cast<UINT>(-1));
  EXPECT_EQ(f.menu.GetMenuState(13, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(f.menu.GetMenuState(14, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(f.menu.CheckMenuItem(14, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
  // Commands are found in sub-menus too.
  EXPECT_EQ(f.menu.CheckMenuItem(21, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
  CMenu* sub = f.menu.GetSubMenu(5);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetMenuState(21, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(f.menu.CheckMenuItem(99, MF_CHECKED), static_cast<UINT>(-1));
  HMENU subHandle = sub->m_hMenu;
  f.menu.DestroyMenu();
  EXPECT_FALSE(IsMenu(subHandle));
}

TEST(Menus, TrackPopupMenuAnswers) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  struct Case {
    const char* name;
    std::function<void()> steps;
    UINT flags;
    BOOL result;
    std::vector<UINT> commands;
  };
  const Case cases[] = {
      {"click on the second item", [] { SendMouse(QEvent::MouseMove, {20, 40}); SendMouse(QEvent::MouseButtonRelease, {20, 40}); },
       TPM_RETURNCMD, 12, {}},
      {"Esc", [] { SendKey(Qt::Key_Escape); }, TPM_RETURNCMD, 0, {}},
      {"click outside", [] { SendMouse(QEvent::MouseButtonPress, {-50, -50}); }, TPM_RETURNCMD, 0, {}},
      {"hover opens the sub-menu, a click picks in it", [] {
         SendMouse(QEvent::MouseMove, {20, 4 + 48 + 9 + 28 + 28 + 10});  // More
         SendMouse(QEvent::MouseMove, {20, 4 + 28 + 10});                 // Export… in the sub-menu
         SendMouse(QEvent::MouseButtonRelease, {20, 4 + 28 + 10});
       },
       TPM_RETURNCMD, 22, {}},
      {"greyed item", [] { SendMouse(QEvent::MouseButtonRelease, {20, 4 + 48 + 9 + 10}); SendKey(Qt::Key_Escape); },
       TPM_RETURNCMD, 0, {}},
      {"keys into the sub-menu, then a command", [] {
         SendKey(Qt::Key_Up);     // More
         SendKey(Qt::Key_Right);  // opens it on Import…
         SendKey(Qt::Key_Down);   // Export…
         SendKey(Qt::Key_Return);
       },
       0, TRUE, {22}},
      {"Esc in the sub-menu closes it only", [] {
         SendKey(Qt::Key_Up);
         SendKey(Qt::Key_Right);
         SendKey(Qt::Key_Escape);
         SendKey(Qt::Key_Up);  // Show all
         SendKey(Qt::Key_Return);
       },
       TPM_RETURNCMD, 14, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    owner.inits.clear();
    owner.measured.clear();
    owner.drawn.clear();
    owner.commands.clear();
    WhenShown(c.steps);
    const BOOL r = f.menu.TrackPopupMenu(c.flags | TPM_RIGHTBUTTON, 100, 100, &owner);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(Popup(), nullptr);
    if (!c.commands.empty()) PumpUntil([&] { return !owner.commands.empty(); });
    EXPECT_EQ(owner.commands, c.commands);
    ASSERT_FALSE(owner.inits.empty());
    EXPECT_EQ(owner.inits.front(), f.menu.m_hMenu);
    EXPECT_EQ(owner.measured, (std::vector<ULONG_PTR>{0xA1, 0xA2}));
    ASSERT_FALSE(owner.drawn.empty());
    EXPECT_EQ(owner.drawn.front().CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(reinterpret_cast<HMENU>(owner.drawn.front().hwndItem), f.menu.m_hMenu);
  }
  owner.DestroyWindow();
}

void SendRightRelease(QPoint local) {
  QWidget* w = Popup();
  QMouseEvent e(QEvent::MouseButtonRelease, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::RightButton,
                Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST(Menus, TheRightButtonPicksOnlyWithTpmRightButton) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  struct Case {
    const char* name;
    UINT flags;
    BOOL result;
  };
  const Case cases[] = {
      {"right button with TPM_RIGHTBUTTON picks", TPM_RIGHTBUTTON, 12},
      {"right button with TPM_LEFTBUTTON picks nothing", TPM_LEFTBUTTON, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    WhenShown([] {
      SendMouse(QEvent::MouseMove, {20, 40});
      SendRightRelease({20, 40});  // the second item
      if (Popup()) SendKey(Qt::Key_Escape);
    });
    EXPECT_EQ(f.menu.TrackPopupMenu(c.flags | TPM_RETURNCMD, 100, 100, &owner), c.result);
    EXPECT_EQ(Popup(), nullptr);
  }
  owner.DestroyWindow();
}

// The click that opens a menu (a tray icon's press) may still be down when the menu shows.
// Opened in the screen's bottom-right corner, the menu turns up and left of the pointer instead
// of being pushed under it; the release of that click picks nothing, even over an item, and
// the menu stays; a click after it picks as always.
TEST(Menus, TheClickThatOpensAMenuPicksNothingAndAMenuThatMustMoveOpensAwayFromThePointer) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // A few pixels in from the corner, as a tray icon there is.
  const QPoint corner = avail.bottomRight() - QPoint(10, 10);
  MenuFixture f;
  bool bUnderPointer = true, bOpenAfterRelease = false;
  WhenShown([&] {
    bUnderPointer = Popup()->geometry().contains(corner);
    SendMouse(QEvent::MouseButtonRelease, {20, 40});  // the opening click's release, on item 12
    bOpenAfterRelease = Popup() != nullptr;
    if (!Popup()) return;
    SendMouse(QEvent::MouseButtonPress, {20, 40});
    SendMouse(QEvent::MouseButtonRelease, {20, 40});
  });
  // The button goes down on the owner, and the menu opens while it is held.
  tv::test::MouseEvent(owner.m_hWnd, QEvent::MouseButtonPress, {10, 10});
  const BOOL r = f.menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, corner.x(), corner.y(), &owner);
  tv::test::MouseEvent(owner.m_hWnd, QEvent::MouseButtonRelease, {10, 10});
  EXPECT_FALSE(bUnderPointer);
  EXPECT_TRUE(bOpenAfterRelease);
  EXPECT_EQ(r, 12);
  owner.DestroyWindow();
}

// An owner that changes its menus while a sub-menu is being prepared: the menu goes on with
// what is left.
TEST(Menus, OwnerChangesMenusWhileASubMenuOpens) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  struct Case {
    const char* name;
    std::function<void(MenuFixture&, HMENU)> change;
    BOOL result;
  };
  const Case cases[] = {
      {"items added to the open menu",
       [](MenuFixture& f, HMENU) {
         for (UINT id = 100; id < 140; ++id) f.menu.AppendMenu(MF_STRING, id, u"Added");
       },
       22},
      // Nothing opens; the keys go on in the menu itself, Down wrapping round to the first item.
      {"the sub-menu destroyed", [](MenuFixture&, HMENU sub) { DestroyMenu(sub); }, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    owner.onInit = [&](HMENU h) {
      if (h != f.menu.m_hMenu) c.change(f, h);
    };
    WhenShown([] {
      SendKey(Qt::Key_Up);     // More
      SendKey(Qt::Key_Right);  // prepares and opens it
      SendKey(Qt::Key_Down);   // Export… when it opened
      SendKey(Qt::Key_Return);
      if (Popup()) SendKey(Qt::Key_Escape);
    });
    EXPECT_EQ(f.menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner), c.result);
    owner.onInit = nullptr;
  }
  owner.DestroyWindow();
}

// What the owner is told when it draws its items: the state of each item and where it lies.
TEST(Menus, OwnerDrawnItemStates) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CMenu menu;
  CMenu sub;
  menu.CreatePopupMenu();
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 31, u"Inside");
  menu.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<LPCTSTR>(0xA1));
  menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 12, reinterpret_cast<LPCTSTR>(0xA2));
  menu.AppendMenu(MF_OWNERDRAW, 13, reinterpret_cast<LPCTSTR>(0xA3));
  menu.AppendMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), reinterpret_cast<LPCTSTR>(0xA4));
  menu.CheckMenuItem(13, MF_CHECKED);
  std::map<ULONG_PTR, DRAWITEMSTRUCT> last;
  WhenShown([&] {
    SendKey(Qt::Key_Down);  // the first item is selected
    (void)Popup()->grab();  // paints it now
    for (const DRAWITEMSTRUCT& d : owner.drawn) last[d.itemData] = d;
    SendKey(Qt::Key_Escape);
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner), 0);
  EXPECT_EQ(owner.measured, (std::vector<ULONG_PTR>{0xA1, 0xA2, 0xA3, 0xA4}));
  struct Row {
    ULONG_PTR data;
    UINT id;
    UINT state;
    int top;
  };
  const Row rows[] = {
      {0xA1, 11, ODS_SELECTED, 4},
      {0xA2, 12, ODS_GRAYED, 28},
      {0xA3, 13, ODS_CHECKED, 52},
      {0xA4, 0, 0, 76},
  };
  const int menuCheck = GetSystemMetrics(SM_CXMENUCHECK);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data);
    ASSERT_TRUE(last.count(row.data));
    const DRAWITEMSTRUCT& d = last[row.data];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(d.itemID, row.id);
    EXPECT_EQ(d.itemState, row.state);
    EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(reinterpret_cast<HMENU>(d.hwndItem), menu.m_hMenu);
    EXPECT_EQ(d.rcItem.top, row.top);
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 24);
    // The measured width plus the room the menu keeps for a check mark.
    EXPECT_EQ(d.rcItem.right - d.rcItem.left, 150 + menuCheck - 1);
  }
  owner.DestroyWindow();
}

// While a popup is open its menu window exists, of the menu class, and names its menu.
TEST(Menus, OpenPopupHasAMenuWindow) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  MenuFixture f;
  HWND window = nullptr;
  HMENU named = nullptr;
  WhenShown([&] {
    window = FindWindowW(POPUPMENU_CLASS, nullptr);
    if (window) named = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    SendKey(Qt::Key_Escape);
  });
  EXPECT_EQ(f.menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner), 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(named, f.menu.m_hMenu);
  EXPECT_FALSE(IsWindow(window));
  owner.DestroyWindow();
}

// The popup as it shows, for a look (TV_TEST_ARTIFACTS/menu.png).
TEST(Menus, PopupRendersDark) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  MenuFixture f;
  QImage shot;
  WhenShown([&] {
    SendKey(Qt::Key_Down);
    SendKey(Qt::Key_Down);
    shot = Popup()->grab().toImage();
    SendKey(Qt::Key_Escape);
  });
  EXPECT_EQ(f.menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 0);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(0x1A, 0x19, 0x1D));
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {
    QDir().mkpath(dir);
    shot.save(QString::fromUtf8(dir) + "/menu.png");
  }
  owner.DestroyWindow();
}

}  // namespace
