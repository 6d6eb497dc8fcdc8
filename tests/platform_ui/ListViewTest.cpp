// The list view control: its messages and the state and notifications they give, custom draw,
// sorting, keyboard and mouse selection, hit testing and scrolling; and a rendered list.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/win32/user/ImageListDrag.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::test::Key;
using tv::test::PumpPending;

constexpr UINT kListId = 1473;

struct Notice {
  UINT code;
  int item;
  bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "{" << static_cast<int>(n.code) << ", " << n.item << "}";
}

// A parent that records the list's notifications and answers custom draw as told.
class Parent : public CWnd {
 public:
  std::vector<Notice> notices;
  std::vector<DWORD> stages;  // custom draw stages, with the item in the low bits for items
  std::function<LRESULT(NMLVCUSTOMDRAW&)> customDraw;
  bool recordItemChanged = true;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->idFrom == kListId) {
        if (hdr->code == NM_CUSTOMDRAW) {
          auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
          stages.push_back(cd->nmcd.dwDrawStage | (cd->nmcd.dwDrawStage & CDDS_ITEM ? static_cast<DWORD>(cd->nmcd.dwItemSpec) << 8 : 0u) |
                           ((cd->nmcd.dwDrawStage & CDDS_SUBITEM) ? static_cast<DWORD>(cd->iSubItem) << 4 : 0u));
          return customDraw ? customDraw(*cd) : CDRF_DODEFAULT;
        }
        int item = -1;
        if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK || hdr->code == NM_RDBLCLK)
          item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
        else if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_BEGINDRAG)
          item = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
        else if (hdr->code == LVN_KEYDOWN)
          item = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
        else if (hdr->code == NM_SETFOCUS || hdr->code == NM_KILLFOCUS || hdr->code == NM_RETURN)
          item = 0;
        if (hdr->code != LVN_ITEMCHANGED || recordItemChanged) notices.push_back(Notice{hdr->code, item});
        return 0;
      }
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  Parent parent;
  CListCtrl list;

  explicit Fixture(DWORD style, int items = 5, int height = 160, DWORD exStyle = LVS_EX_FULLROWSELECT) {
    EXPECT_TRUE(parent.CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, height + 20), nullptr, 0));
    EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(10, 10, 290, 10 + height), &parent, kListId));
    list.SetExtendedStyle(exStyle);
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, u"Value", LVCFMT_LEFT, 100);
    for (int i = 0; i < items; ++i) {
      const std::u16string text = u"Item " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
      list.InsertItem(i, text.c_str());
      list.SetItemText(i, 1, (u"v" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))).c_str());
      list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    }
    parent.notices.clear();
  }
  ~Fixture() { parent.DestroyWindow(); }

  std::vector<int> Selected() const {
    std::vector<int> out;
    POSITION pos = list.GetFirstSelectedItemPosition();
    while (pos) out.push_back(list.GetNextSelectedItem(pos));
    return out;
  }
  int Focused() const { return list.GetNextItem(-1, LVNI_FOCUSED); }
  CRect Row(int i) const {
    CRect r;
    list.GetItemRect(i, &r, LVIR_BOUNDS);
    return r;
  }
  QImage Shot() { return tv::platform::CaptureWindowImage(parent.m_hWnd); }
  // A pixel of the list at client point p.
  QRgb PixelAt(const QImage& shot, CPoint p) const { return shot.pixel(10 + p.x, 10 + p.y); }
};

TEST(ListView, MessagesGiveStateAndNotifications) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(CListCtrl&)> act;
    std::vector<int> selected;
    int focused;
    std::vector<Notice> notices;
    std::function<void(CListCtrl&)> check;
  };
  const Case cases[] = {
      {"select one", 0, [](CListCtrl& l) { l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); }, {2}, -1,
       {{LVN_ITEMCHANGED, 2}}, nullptr},
      {"select all with -1", 0, [](CListCtrl& l) { l.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED); }, {0, 1, 2, 3, 4},
       -1, {{LVN_ITEMCHANGED, 0}, {LVN_ITEMCHANGED, 1}, {LVN_ITEMCHANGED, 2}, {LVN_ITEMCHANGED, 3}, {LVN_ITEMCHANGED, 4}},
       [](CListCtrl& l) { EXPECT_EQ(l.GetSelectedCount(), 5u); }},
      {"same state again tells nothing", 0,
       [](CListCtrl& l) {
         l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
         l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
       },
       {1}, -1, {{LVN_ITEMCHANGED, 1}}, nullptr},
      {"single selection keeps one", LVS_SINGLESEL,
       [](CListCtrl& l) {
         l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
         l.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
       },
       {3}, -1, {{LVN_ITEMCHANGED, 1}, {LVN_ITEMCHANGED, 1}, {LVN_ITEMCHANGED, 3}}, nullptr},
      {"one focused item", 0,
       [](CListCtrl& l) {
         l.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
         l.SetItemState(3, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
       },
       {3}, 3, {{LVN_ITEMCHANGED, 1}, {LVN_ITEMCHANGED, 1}, {LVN_ITEMCHANGED, 3}},
       [](CListCtrl& l) { EXPECT_EQ(l.GetItemState(1, LVIS_FOCUSED), 0u); }},
      {"drop highlight is a state of its own", 0,
       [](CListCtrl& l) { l.SetItemState(4, LVIS_DROPHILITED, LVIS_DROPHILITED); }, {}, -1, {{LVN_ITEMCHANGED, 4}},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetNextItem(-1, LVNI_DROPHILITED), 4);
         EXPECT_EQ(l.GetItemState(4, LVIS_DROPHILITED | LVIS_SELECTED), LVIS_DROPHILITED);
       }},
      {"selected items walked in order", 0,
       [](CListCtrl& l) {
         l.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
         l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
       },
       {1, 3}, -1, {{LVN_ITEMCHANGED, 3}, {LVN_ITEMCHANGED, 1}},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetNextItem(1, LVNI_SELECTED), 3);
         EXPECT_EQ(l.GetNextItem(3, LVNI_SELECTED), -1);
         EXPECT_EQ(l.GetNextItem(4, LVNI_SELECTED | LVNI_ABOVE), 3);
         EXPECT_EQ(l.GetNextItem(-1, LVNI_ALL), 0);
         EXPECT_EQ(l.GetNextItem(4, LVNI_ALL), -1);
       }},
      {"delete moves later items up and keeps their states", 0,
       [](CListCtrl& l) {
         l.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
         EXPECT_TRUE(l.DeleteItem(1));
         EXPECT_FALSE(l.DeleteItem(9));
       },
       {2}, -1, {{LVN_ITEMCHANGED, 3}},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetItemCount(), 4);
         EXPECT_EQ(l.GetItemText(1, 0), CString(u"Item 2"));
         EXPECT_EQ(l.GetItemText(1, 1), CString(u"v2"));
         EXPECT_EQ(l.GetItemData(1), 102u);
       }},
      {"insert beyond the end appends, with state", 0,
       [](CListCtrl& l) {
         EXPECT_EQ(l.InsertItem(LVIF_TEXT | LVIF_STATE | LVIF_PARAM, 40, u"Last", LVIS_SELECTED, LVIS_SELECTED, 0, 7), 5);
         EXPECT_EQ(l.InsertItem(0, u"First"), 0);
       },
       {6}, -1, {{LVN_ITEMCHANGED, 5}},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetItemCount(), 7);
         EXPECT_EQ(l.GetItemText(6, 0), CString(u"Last"));
         EXPECT_EQ(l.GetItemData(6), 7u);
         EXPECT_EQ(l.GetItemText(0, 1), CString());
       }},
      {"texts, data and columns", 0,
       [](CListCtrl& l) {
         EXPECT_TRUE(l.SetItemText(0, 1, u"x"));
         EXPECT_FALSE(l.SetItemText(8, 0, u"none"));
         EXPECT_TRUE(l.SetItemData(2, 42));
         EXPECT_TRUE(l.SetColumnWidth(1, 60));
       },
       {}, -1, {},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetItemText(0, 1), CString(u"x"));
         EXPECT_EQ(l.GetItemText(0, 5), CString());
         EXPECT_EQ(l.GetItemData(2), 42u);
         EXPECT_EQ(l.GetColumnWidth(1), 60);
         CRect r;
         ASSERT_TRUE(l.GetItemRect(0, &r, LVIR_BOUNDS));
         EXPECT_EQ(r.Width(), 210);
         CRect sub;
         ASSERT_TRUE(l.GetSubItemRect(0, 1, LVIR_BOUNDS, sub));
         EXPECT_EQ(sub.left, 150);
         EXPECT_EQ(sub.right, 210);
         EXPECT_FALSE(l.GetItemRect(5, &r, LVIR_BOUNDS));
       }},
      {"delete all", 0,
       [](CListCtrl& l) {
         l.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
         l.DeleteAllItems();
       },
       {}, -1, {{LVN_ITEMCHANGED, 0}},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetItemCount(), 0);
         EXPECT_EQ(l.GetSelectedCount(), 0u);
         EXPECT_EQ(l.GetTopIndex(), 0);
       }},
      {"colours", 0,
       [](CListCtrl& l) {
         l.SetBkColor(RGB(1, 2, 3));
         l.SetTextColor(RGB(4, 5, 6));
         l.SetTextBkColor(RGB(7, 8, 9));
       },
       {}, -1, {},
       [](CListCtrl& l) {
         EXPECT_EQ(l.GetBkColor(), RGB(1, 2, 3));
         EXPECT_EQ(l.GetTextColor(), RGB(4, 5, 6));
         EXPECT_EQ(l.GetTextBkColor(), RGB(7, 8, 9));
         EXPECT_EQ(l.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.style);
    c.act(f.list);
    EXPECT_EQ(f.Selected(), c.selected);
    EXPECT_EQ(f.Focused(), c.focused);
    EXPECT_EQ(f.parent.notices, c.notices);
    if (c.check) c.check(f.list);
  }
}

TEST(ListView, CustomDrawStagesAndOwnerColours) {
  constexpr COLORREF kGreen = RGB(0, 0xFF, 0);
  constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
  struct Case {
    const char* name;
    std::function<LRESULT(NMLVCUSTOMDRAW&)> answer;
    std::vector<DWORD> stages;
    QRgb row1;  // a pixel at the left of row 1 and of row 2 (over the cell background)
    QRgb row2;
  };
  const QRgb dark = qRgb(0x1D, 0x19, 0x1A);
  const Case cases[] = {
      {"default drawing asks once", [](NMLVCUSTOMDRAW&) -> LRESULT { return CDRF_DODEFAULT; }, {CDDS_PREPAINT}, dark,
       dark},
      {"skip everything at pre-paint",
       [](NMLVCUSTOMDRAW& cd) -> LRESULT {
         RECT r = cd.nmcd.rc;
         HBRUSH b = CreateSolidBrush(RGB(0, 0xFF, 0));
         FillRect(cd.nmcd.hdc, &r, b);
         DeleteObject(b);
         return CDRF_SKIPDEFAULT;
       },
       {CDDS_PREPAINT}, qRgb(0, 0xFF, 0), qRgb(0, 0xFF, 0)},
      {"items: row 1 drawn by the owner, row 2 with its colours",
       [&](NMLVCUSTOMDRAW& cd) -> LRESULT {
         if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
         if (cd.nmcd.dwItemSpec == 1) {
           HBRUSH b = CreateSolidBrush(kGreen);
           FillRect(cd.nmcd.hdc, &cd.nmcd.rc, b);
           DeleteObject(b);
           return CDRF_SKIPDEFAULT;
         }
         if (cd.nmcd.dwItemSpec == 2) cd.clrTextBk = kBlue;
         return CDRF_DODEFAULT;
       },
       {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT | (1u << 8), CDDS_ITEMPREPAINT | (2u << 8)},
       qRgb(0, 0xFF, 0), qRgb(0, 0, 0xFF)},
      {"sub-items: each cell asked, the second skipped",
       [&](NMLVCUSTOMDRAW& cd) -> LRESULT {
         if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
         if (cd.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return cd.nmcd.dwItemSpec == 1 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_SKIPDEFAULT;
         if (cd.iSubItem == 0) cd.clrTextBk = kBlue;
         return cd.iSubItem == 1 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
       },
       {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT | (1u << 8),
        CDDS_ITEMPREPAINT | CDDS_SUBITEM | (1u << 8), CDDS_ITEMPREPAINT | CDDS_SUBITEM | (1u << 8) | (1u << 4),
        CDDS_ITEMPREPAINT | (2u << 8)},
       qRgb(0, 0, 0xFF), dark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(LVS_NOCOLUMNHEADER, 3);
    f.parent.customDraw = c.answer;
    f.parent.stages.clear();
    QImage shot = f.Shot();
    EXPECT_EQ(f.parent.stages, c.stages);
    const CRect r1 = f.Row(1), r2 = f.Row(2);
    EXPECT_EQ(f.PixelAt(shot, CPoint(3, r1.top + 2)), c.row1);
    EXPECT_EQ(f.PixelAt(shot, CPoint(3, r2.top + 2)), c.row2);
  }
}

int CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM order) {
  const int d = static_cast<int>(a) % 3 - static_cast<int>(b) % 3;
  return order ? -d : d;
}

TEST(ListView, SortItemsByTheirDataKeepsStatesWithTheItems) {
  struct Case {
    const char* name;
    LPARAM order;
    std::vector<DWORD_PTR> data;  // item data after sorting (stable for equal keys)
    int selectedAfter;            // where the selected item (data 103) went
  };
  const Case cases[] = {
      {"ascending", 0, {102, 100, 103, 101, 104}, 2},
      {"descending", 1, {101, 104, 100, 103, 102}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(0);
    f.list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    f.list.SetSelectionMark(3);
    ASSERT_TRUE(f.list.SortItems(CALLBACK_Compare, static_cast<DWORD_PTR>(c.order)));
    std::vector<DWORD_PTR> data;
    for (int i = 0; i < f.list.GetItemCount(); ++i) data.push_back(f.list.GetItemData(i));
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(f.Selected(), std::vector<int>{c.selectedAfter});
    EXPECT_EQ(f.Focused(), c.selectedAfter);
    EXPECT_EQ(f.list.GetSelectionMark(), c.selectedAfter);
    EXPECT_EQ(f.list.GetItemText(c.selectedAfter, 0), CString(u"Item 3"));
  }
}

TEST(ListView, KeyboardMovesFocusSelectionAndView) {
  struct Press {
    int key;
    Qt::KeyboardModifiers mods;
  };
  struct Case {
    const char* name;
    DWORD style;
    int start;  // selected and focused first (-1: none)
    std::vector<Press> keys;
    std::vector<int> selected;
    int focused;
    int top;  // -1: not checked
  };
  // 30 items; the list shows 6 whole rows (see the check below).
  const Case cases[] = {
      {"down", 0, 0, {{Qt::Key_Down, {}}}, {1}, 1, 0},
      {"down without focus starts at the top", 0, -1, {{Qt::Key_Down, {}}}, {0}, 0, 0},
      {"up stops at the first", 0, 0, {{Qt::Key_Up, {}}}, {0}, 0, 0},
      {"shift extends from the mark", 0, 2,
       {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Up, Qt::ShiftModifier}}, {2, 3},
       3, -1},
      {"shift in a single-selection list moves", LVS_SINGLESEL, 2, {{Qt::Key_Down, Qt::ShiftModifier}}, {3}, 3, -1},
      {"ctrl moves the focus only; ctrl+space toggles", 0, 1,
       {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier}},
       {1, 3}, 3, -1},
      {"end scrolls the last into view", 0, 0, {{Qt::Key_End, {}}}, {29}, 29, 24},
      {"home after end", 0, 0, {{Qt::Key_End, {}}, {Qt::Key_Home, {}}}, {0}, 0, 0},
      {"page down: to the last shown, then a page on", 0, 0, {{Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}}, {10}, 10,
       5},
      {"page up: to the first shown, then a page back", 0, 29, {{Qt::Key_PageUp, {}}, {Qt::Key_PageUp, {}}}, {19}, 19,
       19},
      {"shift+end selects to the end", 0, 27, {{Qt::Key_End, Qt::ShiftModifier}}, {27, 28, 29}, 29, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.style, 30, 24 + 6 * 24 + 10);
    ASSERT_EQ(f.list.GetCountPerPage(), 6) << "row height " << f.Row(0).Height();
    if (c.start >= 0) {
      f.list.SetItemState(c.start, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      f.list.SetSelectionMark(c.start);
      f.list.EnsureVisible(c.start, FALSE);
    }
    f.list.SetFocus();
    f.parent.notices.clear();
    for (const Press& p : c.keys) Key(f.parent.m_hWnd, p.key, p.key == Qt::Key_Space ? QStringLiteral(" ") : QString(), p.mods);
    Key(f.parent.m_hWnd, Qt::Key_Shift, QString(), Qt::NoModifier);  // modifiers up again
    EXPECT_EQ(f.Selected(), c.selected);
    EXPECT_EQ(f.Focused(), c.focused);
    if (c.top >= 0) {
      EXPECT_EQ(f.list.GetTopIndex(), c.top);
    }
    ASSERT_FALSE(f.parent.notices.empty());
    EXPECT_EQ(f.parent.notices.front().code, LVN_KEYDOWN);
  }
}

TEST(ListView, MouseSelectsAndTellsTheParent) {
  struct Click {
    UINT message;
    int item;  // -1: below the rows
    UINT keys;
    int dx = 0;  // a move of the held button after the press (drag)
  };
  struct Case {
    const char* name;
    DWORD style;
    std::vector<Click> clicks;
    std::vector<int> selected;
    std::vector<Notice> notices;  // without LVN_ITEMCHANGED
  };
  const Case cases[] = {
      {"click selects one", 0, {{WM_LBUTTONDOWN, 2, 0}}, {2}, {{NM_CLICK, 2}}},
      {"click on another replaces", 0, {{WM_LBUTTONDOWN, 2, 0}, {WM_LBUTTONDOWN, 0, 0}}, {0}, {{NM_CLICK, 2}, {NM_CLICK, 0}}},
      {"ctrl adds and removes", 0,
       {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, 3, MK_CONTROL}, {WM_LBUTTONDOWN, 4, MK_CONTROL}, {WM_LBUTTONDOWN, 1, MK_CONTROL}},
       {3, 4}, {{NM_CLICK, 1}, {NM_CLICK, 3}, {NM_CLICK, 4}, {NM_CLICK, 1}}},
      {"shift selects a range from the mark", 0, {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, 3, MK_SHIFT}}, {1, 2, 3},
       {{NM_CLICK, 1}, {NM_CLICK, 3}}},
      {"ctrl in a single-selection list replaces", LVS_SINGLESEL,
       {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, 3, MK_CONTROL}}, {3}, {{NM_CLICK, 1}, {NM_CLICK, 3}}},
      {"a click below the rows clears", 0, {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, -1, 0}}, {},
       {{NM_CLICK, 1}, {NM_CLICK, -1}}},
      {"click in a selection keeps it until release", 0,
       {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, 2, MK_SHIFT}, {WM_LBUTTONDOWN, 2, 0}}, {2},
       {{NM_CLICK, 1}, {NM_CLICK, 2}, {NM_CLICK, 2}}},
      {"dragging a selection keeps it and starts a drag", 0,
       {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, 2, MK_SHIFT}, {WM_LBUTTONDOWN, 2, 0, 12}}, {1, 2},
       {{NM_CLICK, 1}, {NM_CLICK, 2}, {LVN_BEGINDRAG, 2}}},
      {"double click", 0, {{WM_LBUTTONDOWN, 3, 0}, {WM_LBUTTONDBLCLK, 3, 0}}, {3}, {{NM_CLICK, 3}, {NM_DBLCLK, 3}}},
      {"right click selects an unselected item", 0, {{WM_LBUTTONDOWN, 1, 0}, {WM_RBUTTONDOWN, 4, 0}}, {4},
       {{NM_CLICK, 1}, {NM_RCLICK, 4}}},
      {"right click in the selection keeps it", 0,
       {{WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDOWN, 2, MK_SHIFT}, {WM_RBUTTONDOWN, 1, 0}}, {1, 2},
       {{NM_CLICK, 1}, {NM_CLICK, 2}, {NM_RCLICK, 1}}},
      {"right double click", 0, {{WM_RBUTTONDOWN, 0, 0}, {WM_RBUTTONDBLCLK, 0, 0}}, {0},
       {{NM_RCLICK, 0}, {NM_RDBLCLK, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.style);
    f.parent.recordItemChanged = false;
    f.list.SetFocus();
    f.parent.notices.clear();
    for (const Click& k : c.clicks) {
      const CRect r = f.Row(k.item >= 0 ? k.item : f.list.GetItemCount() - 1);
      const CPoint p(40, k.item >= 0 ? r.top + r.Height() / 2 : r.bottom + 4);
      f.list.SendMessage(k.message, k.keys, MAKELPARAM(p.x, p.y));
      const UINT up = k.message == WM_RBUTTONDOWN || k.message == WM_RBUTTONDBLCLK ? WM_RBUTTONUP : WM_LBUTTONUP;
      if (k.dx) f.list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + k.dx, p.y));
      f.list.SendMessage(up, 0, MAKELPARAM(p.x + k.dx, p.y));
    }
    EXPECT_EQ(f.Selected(), c.selected);
    std::vector<Notice> got;
    for (const Notice& n : f.parent.notices)
      if (n.code != NM_SETFOCUS && n.code != NM_KILLFOCUS) got.push_back(n);
    EXPECT_EQ(got, c.notices);
  }
}

TEST(ListView, HitTestFindsItemsAndSubItems) {
  struct Case {
    const char* name;
    DWORD style;
    DWORD exStyle;
    CPoint pt;  // x, and y as row * 1000 + offset inside the row (row -1: header band)
    int item;
    int subItem;  // of SubItemHitTest
    UINT flags;
  };
  const Case cases[] = {
      {"label of row 0", 0, LVS_EX_FULLROWSELECT, CPoint(20, 2), 0, 0, LVHT_ONITEMLABEL},
      {"second column with full row", 0, LVS_EX_FULLROWSELECT, CPoint(170, 1005), 1, 1, LVHT_ONITEMLABEL},
      {"second column without full row", 0, 0, CPoint(170, 1005), -1, 1, LVHT_NOWHERE},
      {"right of the columns", 0, LVS_EX_FULLROWSELECT, CPoint(260, 2003), -1, -1, LVHT_NOWHERE},
      {"below the rows", 0, LVS_EX_FULLROWSELECT, CPoint(20, 6002), -1, -1, LVHT_NOWHERE},
      {"the header band", 0, LVS_EX_FULLROWSELECT, CPoint(20, -1), -1, -1, LVHT_ABOVE},
      {"no header: row 0 at the top", LVS_NOCOLUMNHEADER, LVS_EX_FULLROWSELECT, CPoint(20, 1), 0, 0, LVHT_ONITEMLABEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.style, 5, 200, c.exStyle);
    const int row = c.pt.y < 0 ? -1 : c.pt.y / 1000;
    const int rowH = f.Row(0).Height();
    const int y = row < 0 ? f.Row(0).top - 3 : f.Row(0).top + row * rowH + c.pt.y % 1000;
    if (c.style & LVS_NOCOLUMNHEADER) {
      EXPECT_EQ(f.Row(0).top, 0);
    }
    UINT flags = 0;
    EXPECT_EQ(f.list.HitTest(CPoint(c.pt.x, y), &flags), c.item);
    EXPECT_EQ(flags, c.flags);
    LVHITTESTINFO info{};
    info.pt = CPoint(c.pt.x, y);
    const int sub = f.list.SubItemHitTest(&info);
    if (c.subItem >= 0) {
      EXPECT_EQ(sub, row);
      EXPECT_EQ(info.iSubItem, c.subItem);
    } else {
      EXPECT_EQ(sub, -1);
    }
  }
}

TEST(ListView, ScrollingByWheelBarAndCalls) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> act;
    int top;
  };
  // 40 items, 6 whole rows shown: the top index runs from 0 to 34.
  const Case cases[] = {
      {"wheel down three rows a notch", [](Fixture& f) { f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0); }, 6},
      {"wheel up stops at 0", [](Fixture& f) { f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0); }, 0},
      {"ensure visible below", [](Fixture& f) { f.list.EnsureVisible(20, FALSE); }, 15},
      {"ensure visible of a shown item", [](Fixture& f) { f.list.EnsureVisible(3, FALSE); }, 0},
      {"scroll by pixels", [](Fixture& f) { f.list.Scroll(CSize(0, 5 * f.Row(0).Height())); }, 5},
      {"scroll past the end", [](Fixture& f) { f.list.Scroll(CSize(0, 100 * f.Row(0).Height())); }, 34},
      {"a click on the track pages down",
       [](Fixture& f) {
         CRect rc;
         f.list.GetClientRect(&rc);
         f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 4, rc.bottom - 4));
         f.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 4, rc.bottom - 4));
       },
       6},
      {"dragging the thumb to the bottom",
       [](Fixture& f) {
         CRect rc;
         f.list.GetClientRect(&rc);
         const int y = f.Row(0).top + 3;
         f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right - 4, y));
         f.list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rc.right - 4, rc.bottom + 50));
         f.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.right - 4, rc.bottom + 50));
       },
       34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(0, 40, 24 + 6 * 24 + 10);
    ASSERT_EQ(f.list.GetCountPerPage(), 6);
    const int firstY = f.Row(0).top;
    c.act(f);
    EXPECT_EQ(f.list.GetTopIndex(), c.top);
    EXPECT_EQ(f.Row(c.top).top, firstY);  // the top item is drawn first
    EXPECT_EQ(f.list.GetSelectedCount(), 0u);  // scrolling selects nothing
  }
}

TEST(ListView, DragImageFollowsTheCursorTranslucent) {
  Fixture f(0);
  f.parent.SetWindowPos(nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CPoint upperLeft(-1, -1);
  CImageList* image = f.list.CreateDragImage(2, &upperLeft);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(upperLeft, CPoint(f.Row(2).left, f.Row(2).top));
  ASSERT_EQ(image->GetImageCount(), 1);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(*image, &cx, &cy);
  EXPECT_EQ(cy, f.Row(2).Height());
  EXPECT_GT(cx, 16);
  EXPECT_LE(cx, 150);

  struct Step {
    const char* name;
    std::function<void()> act;
    bool shown;
    CPoint at;  // screen position of the image window when shown
  };
  const CPoint hot(5, 4);
  const Step steps[] = {
      {"begun, not entered", [&] { ASSERT_TRUE(image->BeginDrag(0, hot)); }, false, {}},
      {"entered", [&] { CImageList::DragEnter(&f.parent, CPoint(40, 30)); }, true, CPoint(100 + 40 - 5, 50 + 30 - 4)},
      {"moved", [&] { CImageList::DragMove(CPoint(60, 90)); }, true, CPoint(100 + 60 - 5, 50 + 90 - 4)},
      {"hidden while the list repaints", [&] { CImageList::DragShowNolock(FALSE); }, false, {}},
      {"shown again", [&] { CImageList::DragShowNolock(TRUE); }, true, CPoint(100 + 60 - 5, 50 + 90 - 4)},
      {"left", [&] { CImageList::DragLeave(&f.parent); }, false, {}},
      {"entered again", [&] { CImageList::DragEnter(&f.parent, CPoint(10, 10)); }, true, CPoint(105, 56)},
      {"ended", [&] { CImageList::EndDrag(); }, false, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    HWND w = tv::imagelist::DragImageWindow();
    ASSERT_EQ(w != nullptr, s.shown);
    if (!w) continue;
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(CPoint(r.left, r.top), s.at);
    EXPECT_EQ(r.right - r.left, cx);
    BYTE alpha = 255;
    DWORD flags = 0;
    GetLayeredWindowAttributes(w, nullptr, &alpha, &flags);
    EXPECT_LT(alpha, 255);
    EXPECT_NE(GetForegroundWindow(), w);
    if (std::string(s.name) == "moved") {
      // The image as dragged, for a look (TV_TEST_ARTIFACTS/listview-drag.png).
      QImage shot = tv::platform::CaptureWindowImage(w);
      EXPECT_EQ(shot.width(), cx);
      if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {
        QDir().mkpath(dir);
        shot.save(QString::fromUtf8(dir) + "/listview-drag.png");
      }
    }
  }
  EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));  // no drag any more
  delete image;
}

// A report list with header, grid lines, selection, focus, a drop highlight and a scroll bar,
// rendered for a look (TV_TEST_ARTIFACTS/listview.png).
TEST(ListView, RendersDark) {
  Fixture f(LVS_SHOWSELALWAYS, 14, 190, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  static const char16_t* names[] = {u"Left Ctrl down", u"Delay 25 ms", u"A down", u"Delay 25 ms", u"A up",
                                    u"Left Ctrl up", u"Left click at 120, 48", u"Delay 100 ms", u"Wheel down",
                                    u"Right click", u"Delay 10 ms", u"Enter down", u"Enter up", u"Delay 5 ms"};
  for (int i = 0; i < 14; ++i) {
    f.list.SetItemText(i, 0, names[i]);
    f.list.SetItemText(i, 1, (std::u16string(u"#") + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))).c_str());
  }
  CImageList glyphs;
  glyphs.Attach(tv::test::MakeItemGlyphs());
  f.list.SetImageList(&glyphs, LVSIL_SMALL);
  for (int i = 0; i < 14; ++i) {
    LVITEM lv{};
    lv.mask = LVIF_IMAGE;
    lv.iItem = i;
    lv.iImage = i == 0 ? 0 : (i % 3) + 1;
    f.list.SetItem(&lv);
  }
  f.list.SetFocus();
  f.list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  f.list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  f.list.SetItemState(5, LVIS_DROPHILITED, LVIS_DROPHILITED);
  QImage shot = f.Shot();
  EXPECT_EQ(f.PixelAt(shot, CPoint(3, f.Row(0).top + 2)), qRgb(0x1D, 0x19, 0x1A));
  EXPECT_EQ(f.PixelAt(shot, CPoint(3, f.Row(3).top + 3)), qRgb(0x7A, 0x16, 0x1C));
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {
    QDir().mkpath(dir);
    shot.save(QString::fromUtf8(dir) + "/listview.png");
  }
}

}  // namespace
