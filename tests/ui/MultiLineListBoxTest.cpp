// The recorder's list of macro items: rows and their records kept in step, the drawing of
// plain and selected rows, and the row heights that follow the user's selection.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "macros/MacroItemText.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/MultiLineListBox.h"

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

constexpr UINT kListId = 1004;
constexpr DWORD kRecorderStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

// Counts the selection-change messages the list box posts to itself.
class CountingList : public CMultiLineListBox {
 public:
  std::vector<std::pair<int, int>> posted;
  afx_msg LRESULT OnPosted(WPARAM wParam, LPARAM lParam) {
    posted.emplace_back(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
    return OnSelChangeHeights(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingList, CMultiLineListBox)
  ON_MESSAGE(WM_MULTILINE_SELCHANGE, &CountingList::OnPosted)
END_MESSAGE_MAP()

class MultiLineListBoxTest : public ::testing::Test {
 public:
  void SetUp() override {
    g_nMultiLineLastSel = -1;
    ASSERT_TRUE(host.CreateHost(340, 220));
    // As a dialog makes it: the list box exists before the object takes it over.
    HWND h = ::CreateWindowExW(0, u"ListBox", nullptr, kRecorderStyle, 10, 10, 320, 200, host.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
    ASSERT_TRUE(h);
    ASSERT_TRUE(list.SubclassWindow(h));
    host.ShowWindow(SW_SHOW);
  }
  std::vector<CString> Rows() {
    std::vector<CString> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString s;
      list.GetText(i, s);
      rows.push_back(s);
    }
    return rows;
  }
  std::vector<CString> Records() {
    std::vector<CString> texts;
    for (const auto& item : list.m_vecItems) texts.push_back(item->strText);
    return texts;
  }

  tv::test::HostWindow host;
  CountingList list;
};

TEST_F(MultiLineListBoxTest, InsertedRowsAndTheirRecordsStayInStep) {
  struct Step {
    int index;
    const char16_t* text;
    int result;
    std::vector<CString> rows;
  };
  const Step steps[] = {
      {0, u"b", 0, {u"b"}},
      {0, u"a", 0, {u"a", u"b"}},
      {-1, u"d", 2, {u"a", u"b", u"d"}},
      {2, u"c", 2, {u"a", u"b", u"c", u"d"}},
      {4, u"e", 4, {u"a", u"b", u"c", u"d", u"e"}},
      {7, u"beyond", LB_ERR, {u"a", u"b", u"c", u"d", u"e"}},  // refused, nothing inserted
      {-5, u"before", LB_ERR, {u"a", u"b", u"c", u"d", u"e"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.text, s.text + std::char_traits<char16_t>::length(s.text)));
    EXPECT_EQ(list.InsertItemText(s.index, s.text), s.result);
    EXPECT_EQ(Rows(), s.rows);
    EXPECT_EQ(Records(), s.rows);
  }
  const MultiLineItem& item = *list.m_vecItems[0];
  EXPECT_TRUE(item.subLines.empty());
  EXPECT_EQ(item.crText, 0x6C6262u);
  EXPECT_EQ(item.crBack, 0x1D191Au);
  EXPECT_EQ(item.crSelText, 0xE4E4E4u);
  EXPECT_EQ(item.crSelBack, 0x101010u);
}

TEST_F(MultiLineListBoxTest, RowsBecome24PixelsHighFromTheUsersFirstSelectionChange) {
  for (int i = 0; i < 6; ++i) list.InsertItemText(-1, (u"Item " + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str());
  list.SetCurSel(0);  // as the recorder does when it opens: the program's selection posts nothing
  const int initial = list.GetItemHeight(0);
  EXPECT_NE(initial, CMultiLineListBox::kRowHeight);  // the height chosen when the template made it

  list.SetFocus();
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::pair<int, int>> posted;
  };
  const Step steps[] = {
      {"down arrow", WM_KEYDOWN, VK_DOWN, 0, {{-1, 1}}},
      {"a key that moves nothing", WM_KEYDOWN, VK_SHIFT, 0, {}},
      {"down again", WM_KEYDOWN, VK_DOWN, 0, {{1, 2}}},
      {"mouse move without a button", WM_MOUSEMOVE, 0, MAKELPARAM(40, 100), {}},
      {"click on row 0", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 5), {{2, 0}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    list.posted.clear();
    list.SendMessage(s.message, s.wParam, s.lParam);
    if (s.message == WM_LBUTTONDOWN) list.SendMessage(WM_LBUTTONUP, 0, s.lParam);
    if (!s.posted.empty()) {
      ASSERT_TRUE(PumpUntil([&] { return !list.posted.empty(); }));
    }
    PumpPending();
    EXPECT_EQ(list.posted, s.posted);
    EXPECT_EQ(list.GetItemHeight(0), CMultiLineListBox::kRowHeight);
  }
  EXPECT_EQ(g_nMultiLineLastSel, 0);
}

TEST_F(MultiLineListBoxTest, RecordedItemsDrawInTheRecordsColoursWithTheSelectedRowMarked) {
  const MacroItem items[] = {
      MacroItem{},
      MacroItem{MACRO_ITEM_MOUSE, 10, 20, 0xB002},
      MacroItem{MACRO_ITEM_DELAY, 120, 0, 0},
      MacroItem{MACRO_ITEM_MOUSE, 10, 20, 0xB004},
      MacroItem{MACRO_ITEM_DELAY, 1500, 0, 3},
      MacroItem{MACRO_ITEM_MOUSE, 0, 0, 0x780800},
      MacroItem{MACRO_ITEM_DELAY, 35, 0, 0},
  };
  for (const MacroItem& item : items) list.InsertItemText(-1, FormatMacroItem(item));
  list.SetCurSel(0);
  // The selection made by the user: from then on every row is 24 pixels high.
  list.SetFocus();
  list.SendMessage(WM_KEYDOWN, VK_DOWN);
  list.SendMessage(WM_KEYDOWN, VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return list.posted.size() == 2; }));
  PumpPending();
  ASSERT_EQ(list.GetCurSel(), 2);
  host.UpdateWindow();

  const QImage image = tv::platform::CaptureWindowImage(host.m_hWnd);
  ASSERT_FALSE(image.isNull());
  CRect plain, selected;
  list.GetItemRect(0, &plain);
  list.GetItemRect(2, &selected);
  EXPECT_EQ(selected.Height(), 24);
  const QPoint origin(10, 10);  // the list box in the host
  auto at = [&](int x, int y) {
    const QColor c = image.pixelColor(origin.x() + x, origin.y() + y);
    return static_cast<COLORREF>(RGB(c.red(), c.green(), c.blue()));
  };
  EXPECT_EQ(at(plain.right - 20, plain.top + 1), 0x1D191Au);
  EXPECT_EQ(at(selected.right - 20, selected.top + 1), 0x101010u);
  // The marker sits at the left of the selected row only.
  bool marker = false;
  for (int y = selected.top + 2; y < selected.top + 18; ++y)
    for (int x = selected.left + 2; x < selected.left + 18; ++x) marker |= at(x, y) != 0x101010u;
  EXPECT_TRUE(marker);
  for (int y = plain.top + 2; y < plain.top + 18; ++y)
    for (int x = plain.left + 2; x < plain.left + 5; ++x) EXPECT_EQ(at(x, y), 0x1D191Au);
  tv::test::SaveScreenshot(host.m_hWnd, "ui_multiline_listbox");
}

}  // namespace
