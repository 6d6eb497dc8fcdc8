// Standard controls: buttons (push, owner-drawn, check, radio), statics and edits, driven by
// messages and input, with the notifications their parents get; and a rendered dialog.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CStatic.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::test::Click;
using tv::test::Key;
using tv::test::MouseEvent;
using tv::test::PumpUntil;

struct Notice {
  UINT id;
  UINT code;
  bool operator==(const Notice&) const = default;
};

// A parent that records what its controls tell it.
class Parent : public CWnd {
 public:
  std::vector<Notice> commands;
  std::vector<UINT> drawStates;  // itemState of each WM_DRAWITEM
  std::vector<UINT> order;       // WM_CTLCOLORBTN / WM_DRAWITEM as they came
  int mouseDowns = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(Notice{LOWORD(wParam), HIWORD(wParam)});
    if (message == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      drawStates.push_back(dis->itemState);
      order.push_back(message);
      FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return TRUE;
    }
    if (message == WM_CTLCOLORBTN) order.push_back(message);
    if (message == WM_LBUTTONDOWN) ++mouseDowns;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void Make() { ASSERT_TRUE(CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0)); }
  std::vector<UINT> Codes(UINT id) const {
    std::vector<UINT> out;
    for (const Notice& n : commands)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
};

void Paint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(GetAncestor(hwnd, GA_ROOT));
}

TEST(Controls, ButtonsTable) {
  enum Action { kClick, kPressOutsideRelease, kSpace, kSetCheck, kBmClick, kDisabledClick };
  struct Case {
    const char* name;
    DWORD style;
    Action action;
    UINT checkBefore;
    UINT checkAfter;
    std::vector<UINT> codes;
  };
  const Case cases[] = {
      {"push click", BS_PUSHBUTTON, kClick, 0, 0, {BN_CLICKED}},
      {"push released outside", BS_PUSHBUTTON, kPressOutsideRelease, 0, 0, {}},
      {"push space", BS_PUSHBUTTON, kSpace, 0, 0, {BN_CLICKED}},
      {"push BM_CLICK", BS_PUSHBUTTON, kBmClick, 0, 0, {BN_CLICKED}},
      {"disabled push", BS_PUSHBUTTON, kDisabledClick, 0, 0, {}},
      {"auto check toggles on", BS_AUTOCHECKBOX, kClick, BST_UNCHECKED, BST_CHECKED, {BN_CLICKED}},
      {"auto check toggles off", BS_AUTOCHECKBOX, kSpace, BST_CHECKED, BST_UNCHECKED, {BN_CLICKED}},
      {"plain check only notifies", BS_CHECKBOX, kClick, BST_UNCHECKED, BST_UNCHECKED, {BN_CLICKED}},
      {"check set by message", BS_CHECKBOX, kSetCheck, BST_UNCHECKED, BST_CHECKED, {}},
      {"auto radio checks", BS_AUTORADIOBUTTON, kClick, BST_UNCHECKED, BST_CHECKED, {BN_CLICKED}},
      {"owner-draw click", BS_OWNERDRAW, kClick, 0, 0, {BN_CLICKED}},
      {"push ignores BM_SETCHECK", BS_PUSHBUTTON, kSetCheck, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parent parent;
    parent.Make();
    CButton button;
    ASSERT_TRUE(button.Create(u"Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, CRect(10, 10, 110, 40), &parent, 100));
    button.SetCheck(static_cast<int>(c.checkBefore));
    switch (c.action) {
      case kClick:
        Click(parent.m_hWnd, QPoint(50, 20));
        break;
      case kPressOutsideRelease:
        MouseEvent(parent.m_hWnd, QEvent::MouseButtonPress, QPoint(50, 20));
        MouseEvent(parent.m_hWnd, QEvent::MouseMove, QPoint(200, 200), Qt::NoButton);
        EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
        MouseEvent(parent.m_hWnd, QEvent::MouseButtonRelease, QPoint(200, 200));
        break;
      case kSpace:
        button.SetFocus();
        Key(parent.m_hWnd, Qt::Key_Space, " ");
        break;
      case kSetCheck:
        button.SetCheck(BST_CHECKED);
        break;
      case kBmClick:
        button.Click();
        break;
      case kDisabledClick:
        button.EnableWindow(FALSE);
        Click(parent.m_hWnd, QPoint(50, 20));
        break;
    }
    EXPECT_EQ(static_cast<UINT>(button.GetCheck()), c.checkAfter);
    EXPECT_EQ(parent.Codes(100), c.codes);
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
    parent.DestroyWindow();
  }
}

TEST(Controls, AutoRadioButtonsOfAGroupExcludeEachOther) {
  Parent parent;
  parent.Make();
  CButton a, b, c;
  ASSERT_TRUE(a.Create(u"A", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 0, 80, 20), &parent, 1));
  ASSERT_TRUE(b.Create(u"B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 30, 80, 50), &parent, 2));
  ASSERT_TRUE(c.Create(u"C", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 60, 80, 80), &parent, 3));
  a.SetCheck(BST_CHECKED);
  c.SetCheck(BST_CHECKED);
  Click(parent.m_hWnd, QPoint(20, 40));
  EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(b.GetCheck(), BST_CHECKED);
  EXPECT_EQ(c.GetCheck(), BST_CHECKED);  // another group
  parent.DestroyWindow();
}

TEST(Controls, OwnerDrawButtonStatesAndColoursBeforeEachDraw) {
  Parent parent;
  parent.Make();
  CButton button;
  ASSERT_TRUE(button.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &parent, 100));
  struct Step {
    const char* name;
    std::function<void()> act;
    UINT state;
  };
  const Step steps[] = {
      {"idle", [] {}, 0u},
      {"focused", [&] { button.SetFocus(); }, static_cast<UINT>(ODS_FOCUS)},
      {"held", [&] { MouseEvent(parent.m_hWnd, QEvent::MouseButtonPress, QPoint(50, 20)); },
       static_cast<UINT>(ODS_FOCUS | ODS_SELECTED)},
      {"released", [&] { MouseEvent(parent.m_hWnd, QEvent::MouseButtonRelease, QPoint(50, 20)); },
       static_cast<UINT>(ODS_FOCUS)},
      {"disabled", [&] { parent.SetFocus(); button.EnableWindow(FALSE); }, static_cast<UINT>(ODS_DISABLED)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    parent.drawStates.clear();
    parent.order.clear();
    Paint(button.m_hWnd);
    ASSERT_FALSE(parent.drawStates.empty());
    EXPECT_EQ(parent.drawStates.back(), s.state);
    ASSERT_GE(parent.order.size(), 2u);
    EXPECT_EQ(parent.order[parent.order.size() - 2], static_cast<UINT>(WM_CTLCOLORBTN));
  }
  EXPECT_EQ(parent.Codes(100), std::vector<UINT>{BN_CLICKED});
  parent.DestroyWindow();
}

TEST(Controls, StaticNotifiesOnlyWithSsNotifyElseTheMouseGoesThrough) {
  Parent parent;
  parent.Make();
  CStatic plain, link;
  ASSERT_TRUE(plain.Create(u"plain", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 10));
  ASSERT_TRUE(link.Create(u"link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 40, 100, 60), &parent, 11));
  Click(parent.m_hWnd, QPoint(20, 10));
  EXPECT_EQ(parent.mouseDowns, 1);
  EXPECT_TRUE(parent.Codes(10).empty());
  Click(parent.m_hWnd, QPoint(20, 50));
  EXPECT_EQ(parent.mouseDowns, 1);
  EXPECT_EQ(parent.Codes(11), std::vector<UINT>{STN_CLICKED});
  parent.DestroyWindow();
}

std::u16string TextOf(const CWnd& w) {
  CString s;
  w.GetWindowText(s);
  return std::u16string(s.GetString());
}

TEST(Controls, EditLimitCountsUtf16UnitsAndNeverSplitsACharacter) {
  struct Case {
    const char* name;
    int limit;
    std::u16string typed;  // through EM_REPLACESEL
    std::u16string expected;
    bool maxText;
  };
  const Case cases[] = {
      {"hangul within", 5, u"가나다", u"가나다", false},
      {"hangul cut", 3, u"가나다라", u"가나다", true},
      {"pair fits", 3, u"a\U0001F600", u"a\U0001F600", false},
      {"pair would split", 2, u"a\U0001F600", u"a", true},
      {"zero means no limit", 0, u"ééééééééé", u"ééééééééé", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parent parent;
    parent.Make();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &parent, 20));
    edit.SetLimitText(static_cast<UINT>(c.limit));
    edit.ReplaceSel(c.typed.c_str());
    EXPECT_EQ(TextOf(edit), c.expected);
    const auto codes = parent.Codes(20);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), c.maxText ? 1 : 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_CHANGE)), 1);
    parent.DestroyWindow();
  }
}

TEST(Controls, EditTypingSelectionAndStyles) {
  Parent parent;
  parent.Make();
  CEdit edit, number, readOnly;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &parent, 20));
  ASSERT_TRUE(number.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(0, 30, 200, 54), &parent, 21));
  ASSERT_TRUE(readOnly.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(0, 60, 200, 84), &parent, 22));
  edit.SetLimitText(4);
  Click(parent.m_hWnd, QPoint(50, 12));
  EXPECT_EQ(GetFocus(), edit.m_hWnd);
  for (const QString& ch : {QString("한"), QString("b"), QString("c"), QString("d"), QString("e")})
    Key(parent.m_hWnd, Qt::Key_unknown, ch);
  EXPECT_EQ(TextOf(edit), u"한bcd");
  Key(parent.m_hWnd, Qt::Key_Backspace, "\b");
  EXPECT_EQ(TextOf(edit), u"한bc");
  Key(parent.m_hWnd, Qt::Key_Home);
  Key(parent.m_hWnd, Qt::Key_Right, QString(), Qt::ShiftModifier);
  int from = -1, to = -1;
  edit.GetSel(from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 1);
  Key(parent.m_hWnd, Qt::Key_unknown, "X");
  EXPECT_EQ(TextOf(edit), u"Xbc");
  edit.SetSel(1, -1);
  edit.GetSel(from, to);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
  edit.ReplaceSel(u"yz");
  EXPECT_EQ(TextOf(edit), u"Xyz");
  EXPECT_TRUE(edit.GetModify());

  number.SetFocus();
  for (const QString& ch : {QString("1"), QString("a"), QString("2")}) Key(parent.m_hWnd, Qt::Key_unknown, ch);
  EXPECT_EQ(TextOf(number), u"12");
  readOnly.SetWindowText(u"fixed");
  readOnly.SetFocus();
  Key(parent.m_hWnd, Qt::Key_unknown, "q");
  Key(parent.m_hWnd, Qt::Key_Backspace, "\b");
  EXPECT_EQ(TextOf(readOnly), u"fixed");
  parent.DestroyWindow();
}

TEST(Controls, EditTextFromAWorkerThreadNotifiesOnTheUiThread) {
  Parent parent;
  parent.Make();
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(0, 0, 200, 24), &parent, 20));
  std::atomic<bool> done{false};
  std::u16string readBack;
  std::thread worker([&] {
    ::SetWindowTextW(edit.m_hWnd, u"Writing block 3 of 9");
    WCHAR buffer[64] = {};
    ::GetWindowTextW(edit.m_hWnd, buffer, 64);
    readBack = buffer;
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(readBack, u"Writing block 3 of 9");
  EXPECT_EQ(parent.Codes(20), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  parent.DestroyWindow();
}

// Every control in one dialog, rendered for a look (TV_TEST_ARTIFACTS/controls.png).
TEST(Controls, TemplateDialogRendersEveryControlDark) {
  using tv::platform::DialogItem;
  const DialogItem items[] = {
      {u"Static", 1000, 20, 16, 360, 22, WS_VISIBLE, 0, u"Keyboard settings"},
      {u"Static", 1001, 20, 52, 90, 24, WS_VISIBLE | SS_CENTERIMAGE, 0, u"Profile name"},
      {u"Edit", 1002, 120, 52, 260, 26, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, u"Game profile 1"},
      {u"Static", 1003, 20, 88, 90, 24, WS_VISIBLE | SS_CENTERIMAGE, 0, u"Serial"},
      {u"Edit", 1004, 120, 88, 260, 26, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_CENTER, 0, u"TV-5E3B-A417"},
      {u"Button", 1005, 20, 130, 170, 22, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, u"Start with the desktop"},
      {u"Button", 1006, 20, 158, 170, 22, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, u"Show key presses"},
      {u"Button", 1007, 210, 130, 170, 22, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0, u"Polling 1000 Hz"},
      {u"Button", 1008, 210, 158, 170, 22, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, u"Polling 500 Hz"},
      {u"Static", 1009, 20, 192, 360, 1, WS_VISIBLE | SS_ETCHEDHORZ, 0, u""},
      {u"Static", 1010, 20, 204, 160, 20, WS_VISIBLE | SS_NOTIFY, 0, u"Firmware 1.04"},
      {u"Button", 1011, 80, 240, 96, 32, WS_VISIBLE | WS_TABSTOP, 0, u"Apply"},
      {u"Button", IDOK, 186, 240, 96, 32, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, u"OK"},
      {u"Button", IDCANCEL, 292, 240, 88, 32, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, u"Cancel"},
  };
  const tv::platform::DialogTemplate tmpl{9100, 400, 290, WS_POPUP | WS_VISIBLE, 0, u"Controls", items};
  class Dark : public CDialog {
   public:
    using CDialog::CDialog;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
      CRect rc;
      GetClientRect(&rc);
      pDC->FillSolidRect(&rc, RGB(0x1D, 0x19, 0x1A));
      return TRUE;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
      if (message == WM_ERASEBKGND) {
        *pResult = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
      }
      return CDialog::OnWndMsg(message, wParam, lParam, pResult);
    }
  } dlg(&tmpl);
  ASSERT_TRUE(dlg.Create(&tmpl));
  CButton check;
  check.SubclassDlgItem(1005, &dlg);
  check.SetCheck(BST_CHECKED);
  dlg.SendDlgItemMessage(1007, BM_SETCHECK, BST_CHECKED);
  dlg.GetDlgItem(1002)->SetFocus();
  dlg.SendDlgItemMessage(1002, EM_SETSEL, 0, 4);
  WCHAR cls[32] = {};
  for (const DialogItem& item : items) {
    GetClassNameW(dlg.GetDlgItem(static_cast<int>(item.id))->m_hWnd, cls, 32);
    EXPECT_EQ(std::u16string(cls), item.className);
  }
  QImage shot = tv::platform::CaptureWindowImage(dlg.m_hWnd);
  ASSERT_EQ(shot.size(), QSize(400, 290));
  EXPECT_EQ(shot.pixel(5, 5), qRgb(0x1D, 0x19, 0x1A));
  EXPECT_EQ(shot.pixel(190, 256), qRgb(0xC0, 0x00, 0x00));  // the default button's face
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {
    QDir().mkpath(dir);
    shot.save(QString::fromUtf8(dir) + "/controls.png");
  }
  dlg.DestroyWindow();
}

}  // namespace
