// CListCtrlEx: copy, cut, paste, delete and select-all from the keyboard on the rows and the
// owner's item vector, the shared clipboard, what the owner is told; and a rendered list.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "macros/MacroItemText.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "macros/ListCtrlEx.h"

namespace tv::platform {
void SetKeyStateForTest(int vk, bool down);
}  // namespace tv::platform

namespace {

constexpr UINT kListId = 1473;

// Item k of the tests: the start item for 0, else a key or delay item carrying k.
MacroItem ItemOf(int k) {
  if (k == 0) return MacroItem{};
  if (k % 2) return MacroItem{MACRO_ITEM_KEY, 0x40 + k % 26, 1, k};
  return MacroItem{MACRO_ITEM_DELAY, 10 * k, 0, k};
}

int IdOf(const MacroItem& item) { return item.nType == MACRO_ITEM_START ? 0 : item.nData3; }

std::vector<int> Ids(const std::vector<MacroItem>& items) {
  std::vector<int> out;
  for (const MacroItem& i : items) out.push_back(IdOf(i));
  return out;
}

std::vector<MacroItem> Items(const std::vector<int>& ids) {
  std::vector<MacroItem> out;
  for (int id : ids) out.push_back(ItemOf(id));
  return out;
}

class Owner : public tv::test::HostWindow {
 public:
  int edits = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVXN_ITEMSEDITED &&
        reinterpret_cast<NMHDR*>(lParam)->idFrom == kListId)
      ++edits;
    return tv::test::HostWindow::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  Owner owner;
  CListCtrlEx list;
  std::vector<MacroItem> items;

  Fixture(const std::vector<int>& ids, int rows, bool attach, int height = 200) : items(Items(ids)) {
    EXPECT_TRUE(owner.CreateHost(360, height + 20));
    owner.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                            CRect(10, 10, 330, 10 + height), &owner, kListId));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_BORDERSELECT);
    list.InsertColumn(0, u"Macro Item", LVCFMT_LEFT, 300);
    for (int r = 0; r < rows; ++r) {
      const MacroItem item = ItemOf(r);
      list.InsertItem(r, FormatMacroItem(item), item.nType);
    }
    if (attach) list.m_pItems = &items;
  }
  ~Fixture() { owner.DestroyWindow(); }

  void Select(const std::vector<int>& rows) {
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int r : rows) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  void Press(UINT vk, bool ctrl) {
    tv::platform::SetKeyStateForTest(VK_CONTROL, ctrl);
    list.SendMessage(WM_KEYDOWN, vk, 1);
    list.SendMessage(WM_KEYUP, vk, 1 | (3 << 30));
    tv::platform::SetKeyStateForTest(VK_CONTROL, false);
  }
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED)) out.push_back(r);
    return out;
  }
};

TEST(CListCtrlEx, EditingKeysTable) {
  struct Step {
    UINT vk;                   // 0: select the rows below instead
    bool ctrl;
    std::vector<int> select;
  };
  struct Case {
    const char* name;
    std::vector<int> vector;  // the owner's items (ids); the rows show items 0..rows-1
    int rows;
    bool attach;
    std::vector<Step> steps;
    std::vector<int> vectorAfter;
    int rowsAfter;
    std::vector<int> clipboardAfter;
    std::vector<int> selectedAfter;
    int edits;
  };
  const std::vector<int> six{0, 1, 2, 3, 4, 5};
  const std::vector<int> kept{90, 91};  // the clipboard before each case
  const Case cases[] = {
      {"copy skips row 0", six, 6, true, {{0, false, {0, 2, 3}}, {'C', true, {}}}, six, 6, {2, 3}, {0, 2, 3}, 0},
      {"copy of row 0 alone keeps the clipboard", six, 6, true, {{0, false, {0}}, {'C', true, {}}}, six, 6, kept, {0}, 0},
      {"cut rows 1 and 3", six, 6, true, {{0, false, {1, 3}}, {'X', true, {}}}, {0, 2, 4, 5}, 4, {1, 3}, {}, 1},
      {"cut and delete of row 0 alone change nothing", six, 6, true,
       {{0, false, {0}}, {'X', true, {}}, {VK_DELETE, false, {}}}, six, 6, kept, {0}, 0},
      {"paste follows the last selected row, unselected", six, 6, true, {{0, false, {2, 5}}, {'V', true, {}}},
       {0, 1, 2, 3, 4, 5, 90, 91}, 8, kept, {}, 1},
      {"the same block pastes again", six, 6, true,
       {{0, false, {1}}, {'V', true, {}}, {0, false, {1}}, {'V', true, {}}}, {0, 1, 90, 91, 90, 91, 2, 3, 4, 5}, 10,
       kept, {}, 2},
      {"copy then paste", six, 6, true, {{0, false, {4}}, {'C', true, {}}, {'V', true, {}}}, {0, 1, 2, 3, 4, 4, 5}, 7,
       {4}, {}, 1},
      {"paste with nothing selected does nothing", six, 6, true, {{0, false, {}}, {'V', true, {}}}, six, 6, kept, {}, 0},
      {"delete with ctrl held deletes", six, 6, true, {{0, false, {2, 4}}, {VK_DELETE, true, {}}}, {0, 1, 3, 5}, 4, kept,
       {}, 1},
      {"ctrl+A selects every row", six, 6, true, {{0, false, {2}}, {'A', true, {}}}, six, 6, kept, {0, 1, 2, 3, 4, 5}, 0},
      {"plain letters do not edit", six, 6, true, {{0, false, {1, 2}}, {'X', false, {}}, {'V', false, {}}}, six, 6,
       kept, {1, 2}, 0},
      {"without an item vector the keys change nothing", six, 6, false,
       {{0, false, {1, 2}}, {'C', true, {}}, {'X', true, {}}, {VK_DELETE, false, {}}, {'V', true, {}}}, six, 6, kept,
       {1, 2}, 0},
      {"rows beyond the vector are left alone", {0, 1, 2, 3}, 6, true,
       {{0, false, {3, 4, 5}}, {'C', true, {}}, {VK_DELETE, false, {}}, {0, false, {3, 4}}, {'V', true, {}}}, {0, 1, 2},
       5, {3}, {3, 4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_vecMacroItemClipboard = Items(kept);
    Fixture f(c.vector, c.rows, c.attach);
    for (const Step& s : c.steps) {
      if (s.vk == 0) f.Select(s.select);
      else f.Press(s.vk, s.ctrl);
    }
    EXPECT_EQ(Ids(f.items), c.vectorAfter);
    EXPECT_EQ(f.list.GetItemCount(), c.rowsAfter);
    EXPECT_EQ(Ids(g_vecMacroItemClipboard), c.clipboardAfter);
    EXPECT_EQ(f.Selected(), c.selectedAfter);
    EXPECT_EQ(f.owner.edits, c.edits);
    if (c.attach) {
      // Every row that has an item shows it: its text and its type as image.
      for (size_t i = 0; i < f.items.size() && static_cast<int>(i) < f.list.GetItemCount(); ++i) {
        EXPECT_EQ(f.list.GetItemText(static_cast<int>(i), 0), FormatMacroItem(f.items[i])) << "row " << i;
        LVITEM lv{};
        lv.mask = LVIF_IMAGE;
        lv.iItem = static_cast<int>(i);
        ASSERT_TRUE(f.list.GetItem(&lv));
        EXPECT_EQ(lv.iImage, f.items[i].nType) << "row " << i;
      }
    }
  }
  g_vecMacroItemClipboard.clear();
}

TEST(CListCtrlEx, CtrlStateIsReadWhenTheKeyArrives) {
  g_vecMacroItemClipboard = Items({90});
  Fixture f({0, 1, 2, 3}, 4, true);
  f.Select({1, 2});
  // The list sees Ctrl go down, but the key-up went to another window.
  tv::platform::SetKeyStateForTest(VK_CONTROL, true);
  f.list.SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
  EXPECT_EQ(f.list.m_bCtrlDown, 1);
  tv::platform::SetKeyStateForTest(VK_CONTROL, false);
  for (UINT vk : {UINT{'C'}, UINT{'X'}, UINT{'A'}}) {
    f.list.SendMessage(WM_KEYDOWN, vk, 1);
    f.list.SendMessage(WM_CHAR, vk + 0x20, 1);
  }
  EXPECT_EQ(f.list.m_bCtrlDown, 0);
  EXPECT_EQ(Ids(g_vecMacroItemClipboard), std::vector<int>{90});
  EXPECT_EQ(Ids(f.items), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2}));
  g_vecMacroItemClipboard.clear();
}

TEST(CListCtrlEx, ErasesDark) {
  Fixture f({0, 1}, 2, true);
  f.list.SetBkColor(RGB(0xFF, 0xFF, 0xFF));  // as the macro page sets it
  QImage shot = tv::platform::CaptureWindowImage(f.owner.m_hWnd);
  EXPECT_EQ(shot.pixel(10 + 100, 10 + 180), qRgb(0x1D, 0x19, 0x1A));  // below the rows
}

// The macro item list with a selection, a drop highlight and its scroll bar, for a look
// (TV_TEST_ARTIFACTS/listctrlex.png).
TEST(CListCtrlEx, RendersMacroItemsDark) {
  std::vector<int> ids;
  for (int i = 0; i < 24; ++i) ids.push_back(i);
  Fixture f(ids, 24, true, 200);
  f.list.SetTextColor(RGB(0xE4, 0xE4, 0xE4));
  CImageList glyphs;
  glyphs.Attach(tv::test::MakeItemGlyphs());
  f.list.SetImageList(&glyphs, LVSIL_SMALL);
  f.list.SetFocus();
  f.Select({3, 4});
  f.list.SetItemState(4, LVIS_FOCUSED, LVIS_FOCUSED);
  f.list.SetItemState(7, LVIS_DROPHILITED, LVIS_DROPHILITED);
  f.list.EnsureVisible(9, FALSE);
  ASSERT_GT(f.list.GetTopIndex(), 0);
  QImage shot = tv::platform::CaptureWindowImage(f.owner.m_hWnd);
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {
    QDir().mkpath(dir);
    shot.save(QString::fromUtf8(dir) + "/listctrlex.png");
  }
}

}  // namespace
