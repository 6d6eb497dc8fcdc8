// Dialogs: creation from templates, data exchange, modal loops (nested, ended by posted
// commands, with workers sending meanwhile), dialog keys, owned windows and a rendered dialog.
#include <QDir>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::platform::DialogItem;
using tv::platform::DialogTemplate;
using tv::test::Key;
using tv::test::PumpUntil;

constexpr COLORREF kBack = RGB(0x1D, 0x19, 0x1A);
constexpr UINT kOpenInner = WM_USER + 7;

// Posts kOpenInner to a dialog once it is on the screen, its modal loop running. The UI thread's
// loop looks, as only that thread touches the dialog's members (its window handle among them).
class OpenInnerWhenShown {
 public:
  explicit OpenInnerWhenShown(CWnd& dlg) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, &dlg] {
      if (!IsWindow(dlg.m_hWnd) || !IsWindowVisible(dlg.m_hWnd)) return;
      m_timer.stop();
      dlg.PostMessage(kOpenInner);
    });
    m_timer.start(1);
  }

 private:
  QTimer m_timer;
};
constexpr UINT kFromWorker = WM_USER + 8;

const DialogItem kItems[] = {
    {u"Static", 1000, 20, 20, 260, 30, WS_VISIBLE, 0, u"Firmware update"},
    {u"Edit", 1001, 20, 60, 260, 24, WS_VISIBLE | WS_TABSTOP, 0, u"ready"},
    {u"Button", IDOK, 100, 110, 80, 30, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, u"OK"},
    {u"Button", IDCANCEL, 190, 110, 80, 30, WS_VISIBLE | WS_TABSTOP, 0, u"Cancel"},
    {u"Button", 1002, 10, 110, 80, 30, WS_TABSTOP, 0, u"Hidden"},
};
const DialogTemplate kTemplate{9001, 300, 160, WS_POPUP | WS_VISIBLE, 0, u"Test dialog", kItems};

// Skinned look for the rendered dialog: dark background, light texts, accent buttons.
class Painter : public CWnd {
 public:
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool button = GetDlgCtrlID() == IDOK || GetDlgCtrlID() == IDCANCEL;
    const bool edit = GetDlgCtrlID() == 1001;
    if (button) {
      CBrush face(GetDlgCtrlID() == IDOK ? RGB(0xE0, 0x60, 0x10) : RGB(0x3A, 0x34, 0x36));
      CPen none(PS_NULL, 0, 0);
      CBrush* oldBrush = dc.SelectObject(&face);
      CPen* oldPen = dc.SelectObject(&none);
      dc.RoundRect(0, 0, rc.right + 1, rc.bottom + 1, 8, 8);
      dc.SelectObject(oldBrush);
      dc.SelectObject(oldPen);
    } else if (edit) {
      dc.FillSolidRect(&rc, RGB(0x2A, 0x25, 0x27));
      CBrush frame(RGB(0x55, 0x4E, 0x50));
      dc.FrameRect(&rc, &frame);
    }
    CFont font;
    font.CreateFont(button || !edit ? 18 : 16, 0, 0, 0, button || !edit ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                    DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, u"Noto Sans");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0xE4, 0xE4, 0xE4));
    CString text;
    GetWindowText(text);
    CRect tr = rc;
    if (edit) tr.DeflateRect(8, 0);
    dc.DrawText(text, &tr, (button ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Painter, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

class TestDialog : public CDialogEx {
 public:
  explicit TestDialog(const DialogTemplate* t = &kTemplate, CWnd* parent = nullptr) : CDialogEx(t, parent) {}
  Painter m_title, m_edit, m_ok, m_cancel;
  CString m_text;
  int inits = 0;
  std::vector<std::string> log;
  std::atomic<int> fromWorker{0};
  std::function<void()> onOpenInner;

  BOOL OnInitDialog() override {
    ++inits;
    CDialogEx::OnInitDialog();
    SetBackgroundColor(kBack);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1000, m_title);
    DDX_Control(pDX, 1001, m_edit);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Text(pDX, 1001, m_text);
  }
  void OnOK() override {
    log.push_back("ok");
    CDialogEx::OnOK();
  }
  void OnCancel() override {
    log.push_back("cancel");
    CDialogEx::OnCancel();
  }
  LRESULT OnOpenInnerMsg(WPARAM, LPARAM) {
    if (onOpenInner) onOpenInner();
    return 0;
  }
  LRESULT OnFromWorker(WPARAM w, LPARAM) {
    fromWorker = static_cast<int>(w);
    return 99;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialogEx)
  ON_MESSAGE(kOpenInner, &TestDialog::OnOpenInnerMsg)
  ON_MESSAGE(kFromWorker, &TestDialog::OnFromWorker)
END_MESSAGE_MAP()

TEST(Dialogs, TemplateMakesTheWindowAndItsControlsAndDataExchangeBindsThem) {
  TestDialog dlg;
  dlg.m_text = u"from member";
  ASSERT_TRUE(dlg.Create(&kTemplate));
  EXPECT_EQ(dlg.inits, 1);
  CRect rc;
  dlg.GetClientRect(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 300, 160));
  EXPECT_TRUE(dlg.IsWindowVisible());
  CWnd* edit = dlg.GetDlgItem(1001);
  ASSERT_EQ(edit, &dlg.m_edit);  // subclassed by DDX_Control
  char16_t cls[32];
  GetClassNameW(edit->m_hWnd, cls, 32);
  EXPECT_EQ(std::u16string(cls), u"Edit");
  EXPECT_EQ(edit->GetStyle() & WS_TABSTOP, static_cast<DWORD>(WS_TABSTOP));
  CRect er;
  edit->GetWindowRect(&er);
  dlg.ScreenToClient(&er);
  EXPECT_EQ(er, CRect(20, 60, 280, 84));
  EXPECT_FALSE(dlg.GetDlgItem(1002)->IsWindowVisible());
  EXPECT_EQ(LOWORD(dlg.GetDefID()), static_cast<WORD>(IDOK));
  // Data exchange: the member's text went into the edit at start, the edit's comes back on save.
  EXPECT_EQ(GetWindowTextLengthW(edit->m_hWnd), 11);
  edit->SetWindowText(u"typed");
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_text, CString(u"typed"));
  // The focus went to the first tab stop.
  EXPECT_EQ(GetFocus(), dlg.m_edit.m_hWnd);
  // Tab order: edit -> OK -> Cancel (the hidden button is skipped) -> edit.
  Key(dlg.m_hWnd, Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), dlg.m_ok.m_hWnd);
  Key(dlg.m_hWnd, Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), dlg.m_cancel.m_hWnd);
  Key(dlg.m_hWnd, Qt::Key_Tab);
  EXPECT_EQ(GetFocus(), dlg.m_edit.m_hWnd);

  // Render it for a look (TV_TEST_ARTIFACTS/dialog.png).
  const char* dir = std::getenv("TV_TEST_ARTIFACTS");
  QImage shot = tv::platform::CaptureWindowImage(dlg.m_hWnd);
  ASSERT_EQ(shot.size(), QSize(300, 160));
  EXPECT_EQ(shot.pixel(5, 5), qRgb(0x1D, 0x19, 0x1A));
  EXPECT_EQ(shot.pixel(105, 125), qRgb(0xE0, 0x60, 0x10));
  if (dir) {
    QDir().mkpath(dir);
    shot.save(QString::fromUtf8(dir) + "/dialog.png");
  }
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_ok.m_hWnd, nullptr);
}

TEST(Dialogs, EnterEscAndButtonsEndAModalDialog) {
  struct Case {
    int key;
    INT_PTR expected;
  };
  for (Case c : {Case{Qt::Key_Return, IDOK}, Case{Qt::Key_Escape, IDCANCEL}}) {
    TestDialog dlg;
    dlg.onOpenInner = [&] { Key(dlg.m_hWnd, c.key); };
    dlg.m_text = u"from member";
    // The key arrives once the loop runs.
    OpenInnerWhenShown open(dlg);
    EXPECT_EQ(dlg.DoModal(), c.expected);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.log.size(), 1u);
  }
}

TEST(Dialogs, NestedModalLoopsEndInnerFirstAndWorkersCanSendMeanwhile) {
  TestDialog outer, inner;
  std::vector<std::string> order;
  std::atomic<LRESULT> workerResult{0};
  std::thread worker;
  outer.onOpenInner = [&] {
    // Close the open box by a posted IDOK, then open another one, as the message box callers do.
    outer.PostMessage(WM_COMMAND, IDOK);
    inner.onOpenInner = [&] {
      EXPECT_FALSE(outer.IsWindowVisible());  // the posted IDOK reached the outer box meanwhile
      worker = std::thread([&] {
        workerResult = inner.SendMessage(kFromWorker, 5);
        inner.PostMessage(WM_COMMAND, IDCANCEL);
      });
    };
    OpenInnerWhenShown open(inner);
    INT_PTR r = inner.DoModal();
    order.push_back("inner:" + std::to_string(r));
  };
  OpenInnerWhenShown open(outer);
  INT_PTR r = outer.DoModal();
  order.push_back("outer:" + std::to_string(r));
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"inner:2", "outer:1"}));
  EXPECT_EQ(workerResult, 99);
  EXPECT_EQ(inner.fromWorker, 5);
}

TEST(Dialogs, OwnedWindowFollowsItsOwnerAndShowRequests) {
  CWnd owner, owned;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(owned.CreateEx(0, nullptr, u"owned", WS_POPUP | WS_VISIBLE, CRect(10, 10, 50, 50), &owner, 0));
  EXPECT_EQ(owned.GetOwner(), &owner);
  owner.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(owner.IsIconic());
  EXPECT_FALSE(owned.IsWindowVisible());
  owner.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(owner.IsIconic());
  EXPECT_TRUE(owned.IsWindowVisible());
  // A posted show request hides and shows an owned window; a restore shows it again.
  owned.PostMessage(WM_SHOWWINDOW, FALSE, SW_OTHERUNZOOM);
  ASSERT_TRUE(PumpUntil([&] { return !owned.IsWindowVisible(); }));
  owned.PostMessage(WM_SYSCOMMAND, SC_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return owned.IsWindowVisible() != FALSE; }));
  // Destroying the owner destroys what it owns.
  HWND ownedHandle = owned.m_hWnd;
  owner.DestroyWindow();
  EXPECT_FALSE(IsWindow(ownedHandle));
}

}  // namespace
