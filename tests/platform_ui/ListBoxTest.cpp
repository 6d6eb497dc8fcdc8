// The list box control: its messages and their results, what the user's mouse and keys do and
// tell the parent, scrolling, owner-drawn rows of fixed and variable height, and the hidden
// line store filled from a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CListBox.h"
#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

constexpr UINT kListId = 300;

struct DrawCall {
  UINT itemID;
  UINT action;
  UINT state;
  RECT rect;
};

// The parent: writes down the notifications, measure and draw requests of its list box and
// draws owner-drawn rows in the program's dark look.
class Parent : public CWnd {
 public:
  std::vector<UINT> notices;
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<std::u16string> measuredText;
  std::vector<DrawCall> drawn;
  int fixedHeight = 30;
  bool variable = false;

  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) == kListId) notices.push_back(HIWORD(wParam));
    return TRUE;
  }
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    measured.push_back(*mis);
    if (variable) {
      measuredText.emplace_back(reinterpret_cast<LPCWSTR>(mis->itemData));
      mis->itemHeight = 20 + 10 * mis->itemID;
    } else {
      mis->itemHeight = static_cast<UINT>(fixedHeight);
    }
  }
  afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    drawn.push_back({dis->itemID, dis->itemAction, dis->itemState, dis->rcItem});
    const bool selected = dis->itemState & ODS_SELECTED;
    HBRUSH back = CreateSolidBrush(selected ? RGB(0x3A, 0x1C, 0x20) : tv::win::kControlField);
    FillRect(dis->hDC, &dis->rcItem, back);
    DeleteObject(back);
    if (selected) {
      RECT bar{dis->rcItem.left, dis->rcItem.top, dis->rcItem.left + 4, dis->rcItem.bottom};
      HBRUSH accent = CreateSolidBrush(tv::win::kControlAccent);
      FillRect(dis->hDC, &bar, accent);
      DeleteObject(accent);
    }
    WCHAR text[128] = {};
    ::SendMessageW(dis->hwndItem, LB_GETTEXT, dis->itemID, reinterpret_cast<LPARAM>(text));
    RECT tr = dis->rcItem;
    tr.left += 14;
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, selected ? RGB(0xFF, 0xFF, 0xFF) : tv::win::kControlText);
    DrawTextW(dis->hDC, text, -1, &tr, DT_SINGLELINE | DT_VCENTER);
    if (dis->itemState & ODS_FOCUS) {
      HBRUSH ring = CreateSolidBrush(tv::win::kControlBorder);
      FrameRect(dis->hDC, &dis->rcItem, ring);
      DeleteObject(ring);
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

void SaveArtifact(HWND hwnd, const std::string& name) {
  const char* dir = std::getenv("TV_TEST_ARTIFACTS");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  tv::platform::SaveWindowPng(hwnd, std::string(dir) + "/" + name + ".png");
}

class ListBoxTest : public ::testing::Test {
 public:
  void Make(DWORD style, int height = 120) {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP, CRect(0, 0, 260, height + 20), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 250, 10 + height), &parent, kListId));
    parent.ShowWindow(SW_SHOW);
    parent.UpdateWindow();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return list.SendMessage(message, wParam, lParam); }
  // A point in the middle of row i, as the list shows it now.
  LPARAM RowPoint(int i) {
    CRect r;
    list.GetItemRect(i, &r);
    return MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2);
  }

  Parent parent;
  CListBox list;
};

LPARAM Str(const char16_t* s) { return reinterpret_cast<LPARAM>(s); }

TEST_F(ListBoxTest, MessagesChangeTheRowsAndTheSelectionAndReportAsWin32Does) {
  Make(LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  struct Step : tv::test::MessageRow {
    int count;   // rows afterwards
    int cursel;  // LB_GETCURSEL afterwards
  };
  const Step steps[] = {
      {"add", LB_ADDSTRING, 0, Str(u"Delta"), 0, 1, LB_ERR},
      {"add keeps the order given", LB_ADDSTRING, 0, Str(u"alpha"), 1, 2, LB_ERR},
      {"insert before row 1", LB_INSERTSTRING, 1, Str(u"Charlie"), 1, 3, LB_ERR},
      {"insert at -1 appends", LB_INSERTSTRING, static_cast<WPARAM>(-1), Str(u"Bravo"), 3, 4, LB_ERR},
      {"insert past the end fails", LB_INSERTSTRING, 9, Str(u"x"), LB_ERR, 4, LB_ERR},
      {"text length", LB_GETTEXTLEN, 1, 0, 7, 4, LB_ERR},
      {"text length of a missing row", LB_GETTEXTLEN, 4, 0, LB_ERR, 4, LB_ERR},
      {"prefix search ignores case", LB_FINDSTRING, static_cast<WPARAM>(-1), Str(u"AL"), 2, 4, LB_ERR},
      {"prefix search wraps round", LB_FINDSTRING, 2, Str(u"d"), 0, 4, LB_ERR},
      {"exact search", LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str(u"ALPHA"), 2, 4, LB_ERR},
      {"exact search needs the whole text", LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str(u"alp"), LB_ERR, 4, LB_ERR},
      {"select", LB_SETCURSEL, 2, 0, 2, 4, 2},
      {"deleting an earlier row moves the selection up", LB_DELETESTRING, 0, 0, 3, 3, 1},
      {"deleting a missing row fails", LB_DELETESTRING, 3, 0, LB_ERR, 3, 1},
      {"select by prefix", LB_SELECTSTRING, static_cast<WPARAM>(-1), Str(u"br"), 2, 3, 2},
      {"-1 clears the selection", LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR, 3, LB_ERR},
      {"selecting a missing row fails", LB_SETCURSEL, 7, 0, LB_ERR, 3, LB_ERR},
      {"item data", LB_SETITEMDATA, 1, 77, LB_OKAY, 3, LB_ERR},
      {"item data back", LB_GETITEMDATA, 1, 0, 77, 3, LB_ERR},
      {"item data of a missing row", LB_GETITEMDATA, 5, 0, LB_ERR, 3, LB_ERR},
      {"selection count is for multiple selection", LB_GETSELCOUNT, 0, 0, LB_ERR, 3, LB_ERR},
      {"row selected?", LB_GETSEL, 0, 0, 0, 3, LB_ERR},
      {"empty", LB_RESETCONTENT, 0, 0, 0, 0, LB_ERR},
      {"nothing to search", LB_FINDSTRING, static_cast<WPARAM>(-1), Str(u"a"), LB_ERR, 0, LB_ERR},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Send(s.msg, s.wParam, s.lParam), s.result);
    EXPECT_EQ(list.GetCount(), s.count);
    EXPECT_EQ(list.GetCurSel(), s.cursel);
    if (s.msg == LB_INSERTSTRING && s.result >= 0) {
      CString text;
      list.GetText(static_cast<int>(s.result), text);
      EXPECT_EQ(text, CString(reinterpret_cast<LPCWSTR>(s.lParam)));
    }
  }
  EXPECT_TRUE(parent.notices.empty()) << "messages from the program notify nothing";
}

TEST_F(ListBoxTest, SortedAndExtendedSelectionLists) {
  Make(LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY);
  EXPECT_EQ(list.AddString(u"pear"), 0);
  EXPECT_EQ(list.AddString(u"Apple"), 0);
  EXPECT_EQ(list.AddString(u"fig"), 1);
  CString text;
  list.GetText(2, text);
  EXPECT_EQ(text, CString(u"pear"));

  EXPECT_EQ(list.SetCurSel(1), LB_ERR);  // single-selection message
  EXPECT_EQ(list.SetSel(-1, TRUE), LB_OKAY);
  EXPECT_EQ(list.GetSelCount(), 3);
  list.SetSel(1, FALSE);
  int rows[3] = {-1, -1, -1};
  ASSERT_EQ(list.GetSelItems(3, rows), 2);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(rows[1], 2);

  // A plain click selects one row; Shift extends from it; Ctrl adds one.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(0));
  Send(WM_LBUTTONUP, 0, RowPoint(0));
  EXPECT_EQ(list.GetSelCount(), 1);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, RowPoint(1));
  Send(WM_LBUTTONUP, 0, RowPoint(1));
  EXPECT_EQ(list.GetSelCount(), 2);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, RowPoint(0));
  Send(WM_LBUTTONUP, 0, RowPoint(0));
  EXPECT_EQ(list.GetSelCount(), 1);
  EXPECT_EQ(list.GetSel(1), 1);
  EXPECT_EQ(parent.notices, (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, TheUsersClicksKeysAndWheelSelectScrollAndNotify) {
  Make(LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  for (int i = 0; i < 20; ++i) list.AddString((u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i))).c_str());
  list.SetFocus();
  parent.notices.clear();
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    int row;  // for mouse messages: the row under the pointer
    int cursel;
    std::vector<UINT> notices;
  };
  const std::vector<Step> steps = {
      {"click a row", WM_LBUTTONDOWN, MK_LBUTTON, 2, 2, {LBN_SELCHANGE}},
      {"release", WM_LBUTTONUP, 0, 2, 2, {}},
      {"click the selected row again", WM_LBUTTONDOWN, MK_LBUTTON, 2, 2, {}},
      {"release again", WM_LBUTTONUP, 0, 2, 2, {}},
      {"double-click", WM_LBUTTONDBLCLK, MK_LBUTTON, 2, 2, {LBN_DBLCLK}},
      {"release after it", WM_LBUTTONUP, 0, 2, 2, {}},
      {"down arrow", WM_KEYDOWN, VK_DOWN, -1, 3, {LBN_SELCHANGE}},
      {"up arrow", WM_KEYDOWN, VK_UP, -1, 2, {LBN_SELCHANGE}},
      {"home", WM_KEYDOWN, VK_HOME, -1, 0, {LBN_SELCHANGE}},
      {"up arrow at the first row", WM_KEYDOWN, VK_UP, -1, 0, {}},
      {"end", WM_KEYDOWN, VK_END, -1, 19, {LBN_SELCHANGE}},
      {"type-ahead", WM_CHAR, u'r', -1, 0, {LBN_SELCHANGE}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    parent.notices.clear();
    Send(s.message, s.wParam, s.row >= 0 ? RowPoint(s.row) : 0);
    EXPECT_EQ(list.GetCurSel(), s.cursel);
    EXPECT_EQ(parent.notices, s.notices);
  }

  // The selected row is always scrolled into view.
  list.SetCurSel(19);
  const int top = list.GetTopIndex();
  EXPECT_GT(top, 0);
  CRect row, client;
  list.GetItemRect(19, &row);
  list.GetClientRect(&client);
  EXPECT_LE(row.bottom, client.bottom);
  BOOL outside = TRUE;
  EXPECT_EQ(list.ItemFromPoint(CPoint(row.left + 5, row.top + 2), outside), 19u);
  EXPECT_FALSE(outside);

  // The wheel and the scroll bar scroll without touching the selection or telling anyone.
  parent.notices.clear();
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  const int wheeled = list.GetTopIndex();
  EXPECT_EQ(wheeled, top - 3);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 4, client.top + 2));  // above the thumb: a page up
  Send(WM_LBUTTONUP, 0, MAKELPARAM(client.right - 4, client.top + 2));
  const int paged = list.GetTopIndex();
  EXPECT_LT(paged, wheeled);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 4, client.bottom - 3));  // below it: a page down
  Send(WM_LBUTTONUP, 0, MAKELPARAM(client.right - 4, client.bottom - 3));
  EXPECT_GT(list.GetTopIndex(), paged);
  EXPECT_EQ(list.GetCurSel(), 19);
  EXPECT_TRUE(parent.notices.empty());
  list.SetCurSel(4);
  list.SetTopIndex(2);
  parent.UpdateWindow();
  SaveArtifact(parent.m_hWnd, "platform_listbox_plain");

  // Without LBS_NOTIFY the same click tells nothing (focus notices always go).
  list.ModifyStyle(LBS_NOTIFY, 0);
  parent.notices.clear();
  Send(WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(5));
  Send(WM_LBUTTONUP, 0, RowPoint(5));
  EXPECT_EQ(list.GetCurSel(), 5);
  EXPECT_TRUE(parent.notices.empty());
}

TEST_F(ListBoxTest, FixedOwnerDrawnRowsAreMeasuredOnceAndDrawnWithTheirStates) {
  parent.fixedHeight = 30;
  Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL, 130);
  ASSERT_EQ(parent.measured.size(), 1u);  // while the list box was made
  EXPECT_EQ(parent.measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(parent.measured[0].CtlID, kListId);
  EXPECT_EQ(list.GetItemHeight(0), 30);
  for (const char16_t* s : {u"Key A down", u"Delay 120 ms", u"Key A up", u"Mouse left click", u"Delay 35 ms", u"Key B"})
    list.AddString(s);
  EXPECT_EQ(parent.measured.size(), 1u);

  parent.drawn.clear();
  list.Invalidate();
  parent.UpdateWindow();
  ASSERT_FALSE(parent.drawn.empty());
  for (const DrawCall& d : parent.drawn) {
    EXPECT_EQ(d.action, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(d.rect.bottom - d.rect.top, 30);
    EXPECT_EQ(d.rect.top, static_cast<LONG>(d.itemID) * 30);
  }

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<DrawCall> expected;  // itemID, action, state (rect not compared)
  };
  const std::vector<Step> steps = {
      {"select row 1", [&] { list.SetCurSel(1); }, {{1, ODA_SELECT, ODS_SELECTED, {}}}},
      {"move to row 2",
       [&] { list.SetCurSel(2); },
       {{1, ODA_SELECT, 0, {}}, {2, ODA_SELECT, ODS_SELECTED, {}}}},
      {"focus moves with the keys",
       [&] {
         list.SetFocus();
         parent.drawn.clear();
         list.SendMessage(WM_KEYDOWN, VK_DOWN);
       },
       {{2, ODA_SELECT, ODS_FOCUS, {}}, {3, ODA_SELECT, ODS_SELECTED, {}}, {2, ODA_FOCUS, 0, {}},
        {3, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS, {}}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    parent.drawn.clear();
    s.act();
    ASSERT_EQ(parent.drawn.size(), s.expected.size());
    for (size_t i = 0; i < s.expected.size(); ++i) {
      EXPECT_EQ(parent.drawn[i].itemID, s.expected[i].itemID) << i;
      EXPECT_EQ(parent.drawn[i].action, s.expected[i].action) << i;
      EXPECT_EQ(parent.drawn[i].state, s.expected[i].state) << i;
    }
  }
  // One height for all rows, whatever row is named.
  EXPECT_EQ(list.SetItemHeight(4, 24), LB_OKAY);
  EXPECT_EQ(list.GetItemHeight(0), 24);
  list.SetItemHeight(0, 30);
  parent.UpdateWindow();
  SaveArtifact(parent.m_hWnd, "platform_listbox_ownerdraw");
}

TEST_F(ListBoxTest, VariableOwnerDrawnRowsAreMeasuredOneByOne) {
  parent.variable = true;
  Make(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VSCROLL, 100);
  EXPECT_TRUE(parent.measured.empty());
  for (const char16_t* s : {u"first", u"second", u"third", u"fourth"}) list.AddString(s);
  ASSERT_EQ(parent.measured.size(), 4u);
  for (UINT i = 0; i < 4; ++i) EXPECT_EQ(parent.measured[i].itemID, i);
  EXPECT_EQ(parent.measuredText, (std::vector<std::u16string>{u"first", u"second", u"third", u"fourth"}));
  struct Row {
    int height, top;
  };
  const Row rows[] = {{20, 0}, {30, 20}, {40, 50}, {50, 90}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.GetItemHeight(i), rows[i].height);
    CRect r;
    list.GetItemRect(i, &r);
    EXPECT_EQ(r.top, rows[i].top);
    EXPECT_EQ(r.Height(), rows[i].height);
  }
  // One row's height changes alone; the rows below move.
  EXPECT_EQ(list.SetItemHeight(1, 12), LB_OKAY);
  EXPECT_EQ(list.GetItemHeight(0), 20);
  CRect r;
  list.GetItemRect(2, &r);
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(list.SetItemHeight(9, 12), LB_ERR);
  // Rows that do not fit scroll: the last row can be brought into view.
  list.SetCurSel(3);
  list.GetItemRect(3, &r);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_LE(r.bottom, client.bottom);
  EXPECT_GT(list.GetTopIndex(), 0);
}

TEST_F(ListBoxTest, AHiddenListBoxKeepsLinesSentFromAWorkerThread) {
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VSCROLL, CRect(0, 0, 80, 80), &parent, kListId));  // never shown
  std::atomic<bool> done{false};
  std::vector<std::u16string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back(u"line=" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
  lines.push_back(u"");  // an empty line is a line too
  std::thread worker([&] {
    ::SendMessageW(list.m_hWnd, LB_RESETCONTENT, 0, 0);
    for (const auto& line : lines) ::SendMessageW(list.m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }, 60000));
  worker.join();
  ASSERT_EQ(list.GetCount(), static_cast<int>(lines.size()));
  for (int i : {0, 1, 137, 299, 300}) {
    CString text;
    list.GetText(i, text);
    EXPECT_EQ(text, CString(lines[static_cast<size_t>(i)].c_str())) << i;
  }
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  PumpPending();
}

}  // namespace
