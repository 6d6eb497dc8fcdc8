// The owner-drawn popup menu: measuring and drawing its entries in every state, leaving other
// owner-drawn data alone, deleting what it owns, and a whole menu tracked over an owner window.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "ui/MenuXP.h"
#include "ui/MenuXPText.h"

namespace {

constexpr COLORREF kBack = RGB(0x1A, 0x19, 0x1D);
constexpr COLORREF kSelected = RGB(0x10, 0x10, 0x10);
constexpr COLORREF kCheckedBox = RGB(0x1C, 0x1B, 0x1F);
constexpr COLORREF kUntouched = RGB(0xFF, 0x00, 0xFF);

CMenuXPText* Text(UINT id, const char16_t* text) {
  auto* item = new CMenuXPText;
  item->m_nID = id;
  item->m_strText = text;
  return item;
}

// A memory surface filled with a colour nothing draws.
class Surface {
 public:
  Surface(int cx, int cy) : m_cx(cx), m_cy(cy) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(m_dc, cx, cy);
    m_old = SelectObject(m_dc, m_bitmap);
    CDC::FromHandle(m_dc)->FillSolidRect(0, 0, cx, cy, kUntouched);
  }
  ~Surface() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  bool Untouched() const {
    for (int y = 0; y < m_cy; ++y)
      for (int x = 0; x < m_cx; ++x)
        if (At(x, y) != kUntouched) return false;
    return true;
  }
  // The brightest colour in a rectangle (the solid strokes of the text).
  COLORREF Brightest(const RECT& r) const {
    COLORREF best = 0;
    int bestSum = -1;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = At(x, y);
        const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
        if (sum > bestSum) {
          bestSum = sum;
          best = c;
        }
      }
    return best;
  }

 private:
  int m_cx;
  int m_cy;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

DRAWITEMSTRUCT DrawRequest(HDC dc, ULONG_PTR data, UINT state, RECT rc) {
  return DRAWITEMSTRUCT{ODT_MENU, 0, 1, ODA_DRAWENTIRE, state, nullptr, dc, rc, data};
}

TEST(MenuXP, TextEntrySizeAtTheDisplayScales) {
  struct Case {
    CSize text;
    float scale;
    int nSize;
    CSize expected;
  };
  const Case cases[] = {
      {{60, 20}, 1.0f, 16, {116, 28}},  // 96 dots per inch
      {{60, 20}, 1.5f, 16, {171, 42}},  // 144 dots per inch
      {{10, 12}, 1.0f, 16, {66, 22}},   // a short text is never lower than the icon box
      {{10, 12}, 1.0f, 30, {94, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.cx << "x" << c.text.cy << " at " << c.scale);
    EXPECT_EQ(CMenuXP::TextItemSize(c.text, c.scale, c.scale, c.nSize), c.expected);
  }
}

TEST(MenuXP, MeasuresItsTextEntriesInTheTwentyPixelFont) {
  CMenuXP menu;
  const int menuCheck = GetSystemMetrics(SM_CXMENUCHECK);
  // The text's width as the 20-pixel menu face measures it.
  LOGFONTW lf{};
  lf.lfHeight = 20;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string face = u"Noto Sans";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"Profiles", 8, &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);

  struct Case {
    const char16_t* text;
    int nSize;
    UINT height;
    UINT width;
  };
  const Case cases[] = {
      {u"Profiles", 16, 28, static_cast<UINT>(32 + 18 + extent.cx + 6 + 1 - menuCheck)},
      {u"&Profiles", 16, 28, static_cast<UINT>(32 + 18 + extent.cx + 6 + 1 - menuCheck)},  // "&" takes no room
      {u"Profiles", 30, 36, static_cast<UINT>(60 + 18 + extent.cx + 6 + 1 - menuCheck)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    CMenuXPText item;
    item.m_strText = c.text;
    item.m_nSize = c.nSize;
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 7, 0, 0, reinterpret_cast<ULONG_PTR>(&item)};
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, c.height);
    EXPECT_EQ(mis.itemWidth, c.width);
  }
}

TEST(MenuXP, DrawsEachStateInItsColours) {
  CMenuXP menu;
  CMenuXPText item;
  item.m_strText = u"HILL";
  struct Case {
    const char* name;
    UINT state;
    COLORREF row;       // right of the text
    COLORREF boxInner;  // inside the check square, off the glyph
    COLORREF text;
  };
  const Case cases[] = {
      {"plain", 0, kBack, kBack, RGB(0xFF, 0xFF, 0xFF)},
      {"selected", ODS_SELECTED, kSelected, kSelected, RGB(0xE4, 0xE4, 0xE4)},
      {"grayed, even when selected", ODS_GRAYED | ODS_SELECTED, kBack, kBack, GetSysColor(COLOR_GRAYTEXT)},
      {"checked", ODS_CHECKED, kBack, kCheckedBox, RGB(0xFF, 0xFF, 0xFF)},
      {"checked and selected: the square keeps the normal background", ODS_CHECKED | ODS_SELECTED, kSelected, kBack,
       RGB(0xE4, 0xE4, 0xE4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(200, 28);
    DRAWITEMSTRUCT dis = DrawRequest(s.dc(), reinterpret_cast<ULONG_PTR>(&item), c.state, RECT{0, 0, 200, 28});
    menu.DrawItem(&dis);
    EXPECT_EQ(s.At(190, 14), c.row);
    EXPECT_EQ(s.At(4, 4), c.boxInner);
    EXPECT_EQ(s.At(4, 23), c.boxInner);
    // The text starts 3 pixels right of the square and ends 16 short of the right edge.
    EXPECT_EQ(s.Brightest(RECT{31, 0, 184, 28}), c.text);
    EXPECT_EQ(s.Brightest(RECT{184, 0, 200, 28}), c.row);
  }
}

// Data that is not one of our items (another owner's, or an item whose tag is gone) is neither
// measured nor drawn, and never read through.
TEST(MenuXP, LeavesOtherOwnerDrawnDataAlone) {
  CMenuXP menu;
  int foreign = 0x1234;
  CMenuXPText untagged;
  untagged.m_strText = u"Not ours";
  untagged.m_dwMagic = 0;
  CMenuXPText ours;
  auto* deleted = Text(5, u"Gone");
  const auto deletedData = reinterpret_cast<ULONG_PTR>(deleted);
  delete deleted;
  struct Case {
    const char* name;
    UINT type;
    ULONG_PTR data;
  };
  const Case cases[] = {
      {"another owner's data", ODT_MENU, reinterpret_cast<ULONG_PTR>(&foreign)},
      {"a small number", ODT_MENU, 0xA1},
      {"no data", ODT_MENU, 0},
      {"an item without the tag", ODT_MENU, reinterpret_cast<ULONG_PTR>(&untagged)},
      {"an item deleted already", ODT_MENU, deletedData},
      {"not a menu", ODT_BUTTON, reinterpret_cast<ULONG_PTR>(&ours)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MEASUREITEMSTRUCT mis{c.type, 0, 1, 77, 33, c.data};
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 77u);
    EXPECT_EQ(mis.itemHeight, 33u);
    Surface s(120, 28);
    DRAWITEMSTRUCT dis = DrawRequest(s.dc(), c.data, ODS_SELECTED, RECT{0, 0, 120, 28});
    dis.CtlType = c.type;
    menu.DrawItem(&dis);
    EXPECT_TRUE(s.Untouched());
  }
  EXPECT_EQ(foreign, 0x1234);
}

struct CountedText : CMenuXPText {
  static inline int s_deleted = 0;
  ~CountedText() override { ++s_deleted; }
};
struct CountedMenu : CMenuXP {
  static inline int s_deleted = 0;
  ~CountedMenu() override { ++s_deleted; }
};

TEST(MenuXP, DeletesItsItemsAndSubMenusButNothingElse) {
  CountedText::s_deleted = 0;
  CountedMenu::s_deleted = 0;
  int foreign = 7;
  auto* outer = new CMenuXP;
  ASSERT_TRUE(outer->Attach(CreatePopupMenu()));
  auto* popup = new CountedMenu;
  ASSERT_TRUE(popup->Attach(CreatePopupMenu()));
  ASSERT_TRUE(popup->AppendItem(0, new CountedText));
  ASSERT_TRUE(outer->AppendItem(0, new CountedText));
  ASSERT_TRUE(outer->AppendItem(0, new CountedText));
  outer->AppendMenu(MF_OWNERDRAW, 9, reinterpret_cast<LPCTSTR>(&foreign));
  outer->AppendMenu(MF_STRING, 10, u"Plain");
  ASSERT_TRUE(outer->AppendItem(0, new CountedText, popup->m_hMenu));
  const HMENU popupHandle = popup->m_hMenu;
  const HMENU outerHandle = outer->m_hMenu;

  delete outer;
  EXPECT_EQ(CountedText::s_deleted, 4);  // three of the outer menu's, one of the popup's
  EXPECT_EQ(CountedMenu::s_deleted, 1);
  EXPECT_FALSE(IsMenu(popupHandle));
  EXPECT_FALSE(IsMenu(outerHandle));
  EXPECT_EQ(foreign, 7);
}

TEST(MenuXP, ColumnBreaksApplyToOneAppendOnly) {
  CMenuXP menu;
  ASSERT_TRUE(menu.Attach(CreatePopupMenu()));
  menu.AppendItem(0, Text(1, u"One"));
  menu.m_bColumnBreak = TRUE;
  menu.AppendItem(0, Text(2, u"Two"));
  menu.AppendItem(0, Text(3, u"Three"));
  menu.m_bColumnBarBreak = TRUE;
  menu.AppendItem(MF_GRAYED, Text(4, u"Four"));
  menu.AppendItem(0, Text(5, u"Five"));
  struct Row {
    UINT id;
    UINT flags;
  };
  const Row rows[] = {{1, MF_OWNERDRAW},
                      {2, MF_OWNERDRAW | MF_MENUBREAK},
                      {3, MF_OWNERDRAW},
                      {4, MF_OWNERDRAW | MF_MENUBARBREAK | MF_GRAYED},
                      {5, MF_OWNERDRAW}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(menu.GetMenuState(row.id, MF_BYCOMMAND) & (MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK | MF_GRAYED),
              row.flags);
  }
  EXPECT_FALSE(menu.m_bColumnBreak);
  EXPECT_FALSE(menu.m_bColumnBarBreak);
}

// ---------------------------------------------------------------- a tracked menu

class OwnerWindow : public CWnd {
 public:
  std::vector<UINT> commands;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

QWidget* Popup() { return QApplication::activePopupWidget(); }

void SendKey(int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(Popup(), &press);
}

void WhenShown(std::function<void()> steps) {
  tv::platform::PostToUiThread([steps] {
    tv::test::PumpUntil([] { return Popup() != nullptr; });
    steps();
  });
}

// The menus as an owner builds them: an outer menu holding the popup under "&FILE", the popup's
// entries, one checked, one grayed, a separator and a sub-menu.
struct OwnerMenus {
  CMenuXP* outer = new CMenuXP;
  CMenuXP* popup = new CMenuXP;
  CMenuXP* lighting = new CMenuXP;
  OwnerMenus() {
    outer->Attach(CreatePopupMenu());
    popup->Attach(CreatePopupMenu());
    lighting->Attach(CreatePopupMenu());
    popup->AppendItem(0, Text(32801, u"&Open profile"));
    popup->AppendItem(0, Text(32802, u"Save profile"));
    popup->AppendItem(MF_GRAYED, Text(32803, u"Delete profile"));
    auto* separator = new CMenuXPText;
    separator->m_bSeparator = 1;
    popup->AppendItem(0, separator);
    lighting->AppendItem(0, Text(32811, u"Wave"));
    lighting->AppendItem(0, Text(32812, u"Static colours"));
    popup->AppendItem(0, Text(0, u"Lighting"), lighting->m_hMenu);
    popup->AppendItem(0, Text(32804, u"E&xit"));
    popup->CheckMenuItem(32801, MF_CHECKED);
    outer->AppendItem(0, Text(0, u"&FILE"), popup->m_hMenu);
  }
  ~OwnerMenus() {
    delete popup;  // with the lighting menu
    delete outer;
  }
};

TEST(MenuXP, TrackedMenuSendsTheChosenCommand) {
  OwnerWindow owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<UINT> commands;
  };
  const Case cases[] = {
      {"the second entry", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, {32802}},
      {"the grayed entry is not chosen", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape}, {}},
      {"into the sub-menu", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, {32812}},
      {"Esc", {Qt::Key_Escape}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnerMenus menus;
    owner.commands.clear();
    WhenShown([&] {
      for (int key : c.keys)
        if (Popup()) SendKey(key);
    });
    EXPECT_TRUE(menus.popup->TrackPopupMenu(TPM_RIGHTBUTTON, 60, 60, &owner));
    if (c.commands.empty()) tv::test::PumpPending();
    else tv::test::PumpUntil([&] { return !owner.commands.empty(); });
    EXPECT_EQ(owner.commands, c.commands);
  }
  owner.DestroyWindow();
}

TEST(MenuXP, OpenMenuLooksDark) {
  OwnerWindow owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  OwnerMenus menus;
  QImage menu;
  QImage sub;
  WhenShown([&] {
    SendKey(Qt::Key_Up);
    SendKey(Qt::Key_Up);  // Lighting
    SendKey(Qt::Key_Right);
    sub = Popup()->grab().toImage();
    SendKey(Qt::Key_Left);
    menu = Popup()->grab().toImage();
    SendKey(Qt::Key_Escape);
  });
  EXPECT_EQ(menus.popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, 60, 60, &owner), 0);
  ASSERT_FALSE(menu.isNull());
  ASSERT_FALSE(sub.isNull());
  // Rows of 28 pixels from the 4-pixel border: Lighting (the fifth row, after the 7-pixel
  // separator) is selected; the first row is checked.
  const int lightingRow = 4 + 3 * 28 + 7 + 14;
  EXPECT_EQ(menu.pixelColor(menu.width() - 30, lightingRow), QColor(0x10, 0x10, 0x10));
  EXPECT_EQ(menu.pixelColor(menu.width() - 30, 4 + 14), QColor(0x1A, 0x19, 0x1D));
  EXPECT_EQ(menu.pixelColor(4 + 4, 4 + 4), QColor(0x1C, 0x1B, 0x1F));  // the check square
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS"); dir && *dir) {
    std::filesystem::create_directories(dir);
    QImage both(menu.width() + sub.width() - 4, std::max(menu.height(), lightingRow - 14 + sub.height()),
                QImage::Format_RGB32);
    both.fill(QColor(0x30, 0x2E, 0x33));
    {
      QPainter p(&both);
      p.drawImage(0, 0, menu);
      p.drawImage(menu.width() - 4, lightingRow - 14 - 4, sub);
    }
    both.save(QString::fromUtf8(dir) + "/ui_menu_xp.png");
  }
  owner.DestroyWindow();
}

}  // namespace
