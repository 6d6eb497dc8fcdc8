// Common controls: the trackbar and the progress bar, driven by messages, keys and the mouse,
// with the scroll notifications the trackbar's parent gets; and what both paint.
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CProgressCtrl.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::test::MouseEvent;

struct Scroll {
  UINT message;  // WM_HSCROLL or WM_VSCROLL
  int code;
  int pos;       // high word of wParam
  bool operator==(const Scroll&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Scroll& s) {
  return os << (s.message == WM_HSCROLL ? "H" : "V") << "(" << s.code << ", " << s.pos << ")";
}

// A parent that records the scroll notifications of its children.
class Parent : public CWnd {
 public:
  std::vector<Scroll> scrolls;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HSCROLL || message == WM_VSCROLL)
      scrolls.push_back(Scroll{message, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void Make(int cx = 320, int cy = 200) {
    ASSERT_TRUE(CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, 0));
  }
};

HWND MakeTrackbar(const Parent& parent, DWORD style, const RECT& r, UINT id = 7) {
  return CreateWindowExW(0, TRACKBAR_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, parent.m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

LRESULT Send(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(h, m, w, l); }

QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

TEST(Trackbar, MessagesSetTheStateAndNotifyNobody) {
  struct Case : tv::test::MessageRow {
    LONG min, max, pos, page, line;
  };
  const Case cases[] = {
      {"defaults", TBM_GETPOS, 0, 0, 0, 0, 100, 0, 20, 1},
      {"signed 16-bit range", TBM_SETRANGE, TRUE, MAKELPARAM(-10, 10), 0, -10, 10, 0, 4, 1},
      {"position above the range", TBM_SETPOS, TRUE, 50, 0, -10, 10, 10, 4, 1},
      {"position below the range", TBM_SETPOS, TRUE, -50, 0, -10, 10, -10, 4, 1},
      {"raising the minimum moves the position", TBM_SETRANGEMIN, TRUE, 0, 0, 0, 10, 0, 2, 1},
      {"maximum, default page a fifth", TBM_SETRANGEMAX, TRUE, 32, 0, 0, 32, 0, 6, 1},
      {"page size answers the old one", TBM_SETPAGESIZE, 0, 8, 6, 0, 32, 0, 8, 1},
      {"a set page survives a new range", TBM_SETRANGEMAX, TRUE, 64, 0, 0, 64, 0, 8, 1},
      {"line size answers the old one", TBM_SETLINESIZE, 0, 2, 1, 0, 64, 0, 8, 2},
      {"position inside", TBM_SETPOS, FALSE, 16, 0, 0, 64, 16, 8, 2},
      {"get position", TBM_GETPOS, 0, 0, 16, 0, 64, 16, 8, 2},
      {"lowering the maximum moves the position", TBM_SETRANGEMAX, TRUE, 12, 0, 0, 12, 12, 8, 2},
  };
  Parent parent;
  parent.Make();
  HWND tb = MakeTrackbar(parent, TBS_HORZ, RECT{10, 10, 210, 40});
  ASSERT_NE(tb, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(tb, c.msg, c.wParam, c.lParam), c.result);
    EXPECT_EQ(Send(tb, TBM_GETRANGEMIN), c.min);
    EXPECT_EQ(Send(tb, TBM_GETRANGEMAX), c.max);
    EXPECT_EQ(Send(tb, TBM_GETPOS), c.pos);
    EXPECT_EQ(Send(tb, TBM_GETPAGESIZE), c.page);
    EXPECT_EQ(Send(tb, TBM_GETLINESIZE), c.line);
  }
  EXPECT_TRUE(parent.scrolls.empty());
  EXPECT_EQ(Send(tb, WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS));
  parent.DestroyWindow();
}

TEST(Trackbar, KeysMoveAndNotifyThenEndOnRelease) {
  struct Case {
    const char* what;
    DWORD style;
    WPARAM key;
    LONG start;
    LONG pos;
    int code;
  };
  // Range 0 to 32, page 8, line 2.
  const Case cases[] = {
      {"right", TBS_HORZ, VK_RIGHT, 10, 12, TB_LINEDOWN},
      {"down", TBS_HORZ, VK_DOWN, 10, 12, TB_LINEDOWN},
      {"left", TBS_HORZ, VK_LEFT, 10, 8, TB_LINEUP},
      {"left at the minimum still notifies", TBS_HORZ, VK_LEFT, 0, 0, TB_LINEUP},
      {"page up", TBS_HORZ, VK_PRIOR, 10, 2, TB_PAGEUP},
      {"page down stops at the maximum", TBS_HORZ, VK_NEXT, 30, 32, TB_PAGEDOWN},
      {"home", TBS_HORZ, VK_HOME, 10, 0, TB_TOP},
      {"end", TBS_HORZ, VK_END, 10, 32, TB_BOTTOM},
      {"vertical: up", TBS_VERT, VK_UP, 10, 8, TB_LINEUP},
      {"vertical: end", TBS_VERT, VK_END, 10, 32, TB_BOTTOM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parent parent;
    parent.Make();
    const bool vert = (c.style & TBS_VERT) != 0;
    HWND tb = MakeTrackbar(parent, c.style, vert ? RECT{10, 10, 40, 190} : RECT{10, 10, 210, 40});
    Send(tb, TBM_SETRANGE, FALSE, MAKELPARAM(0, 32));
    Send(tb, TBM_SETPAGESIZE, 0, 8);
    Send(tb, TBM_SETLINESIZE, 0, 2);
    Send(tb, TBM_SETPOS, TRUE, c.start);
    SetFocus(tb);
    Send(tb, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(Send(tb, TBM_GETPOS), c.pos);
    Send(tb, WM_KEYUP, c.key, 0);
    const UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
    EXPECT_EQ(parent.scrolls, (std::vector<Scroll>{{msg, c.code, 0}, {msg, TB_ENDTRACK, 0}}));
    parent.DestroyWindow();
  }

  // Other keys say nothing.
  Parent parent;
  parent.Make();
  HWND tb = MakeTrackbar(parent, TBS_HORZ, RECT{10, 10, 210, 40});
  Send(tb, WM_KEYDOWN, 'A', 0);
  Send(tb, WM_KEYUP, 'A', 0);
  EXPECT_TRUE(parent.scrolls.empty());
  parent.DestroyWindow();
}

TEST(Trackbar, MouseDragsTheThumbAndPagesOnTheChannel) {
  Parent parent;
  parent.Make();
  HWND tb = MakeTrackbar(parent, TBS_HORZ | TBS_NOTICKS, RECT{0, 0, 200, 30});
  Send(tb, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
  Send(tb, TBM_SETPAGESIZE, 0, 10);
  RECT thumb{};
  Send(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  RECT channel{};
  Send(tb, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  EXPECT_LT(channel.left, thumb.right);
  EXPECT_GT(channel.right, 150);

  // A press on the thumb 2 pixels right of its centre keeps that grip: moving the cursor to
  // the channel's middle (plus the grip) puts the thumb centre there.
  const QPoint grip = Centre(thumb) + QPoint(2, 0);
  MouseEvent(parent.m_hWnd, QEvent::MouseButtonPress, grip);
  EXPECT_EQ(GetFocus(), tb);
  const int middle = (channel.left + 2 + channel.right - 3) / 2;
  MouseEvent(parent.m_hWnd, QEvent::MouseMove, QPoint(middle + 2, 15), Qt::NoButton);
  const LONG dragged = static_cast<LONG>(Send(tb, TBM_GETPOS));
  EXPECT_NEAR(dragged, 50, 1);
  MouseEvent(parent.m_hWnd, QEvent::MouseMove, QPoint(middle + 2, 25), Qt::NoButton);  // same position: quiet
  MouseEvent(parent.m_hWnd, QEvent::MouseButtonRelease, QPoint(middle + 2, 25));
  EXPECT_EQ(parent.scrolls, (std::vector<Scroll>{{WM_HSCROLL, TB_THUMBTRACK, static_cast<int>(dragged)},
                                                 {WM_HSCROLL, TB_THUMBPOSITION, static_cast<int>(dragged)},
                                                 {WM_HSCROLL, TB_ENDTRACK, 0}}));

  // A press on the channel right of the thumb pages once toward it, the release ends.
  parent.scrolls.clear();
  MouseEvent(parent.m_hWnd, QEvent::MouseButtonPress, QPoint(channel.right - 4, 15));
  EXPECT_EQ(Send(tb, TBM_GETPOS), dragged + 10);
  MouseEvent(parent.m_hWnd, QEvent::MouseButtonRelease, QPoint(channel.right - 4, 15));
  EXPECT_EQ(parent.scrolls, (std::vector<Scroll>{{WM_HSCROLL, TB_PAGEDOWN, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}}));

  // Dragging past the end pins the thumb at the maximum; left of the start at the minimum.
  parent.scrolls.clear();
  Send(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  MouseEvent(parent.m_hWnd, QEvent::MouseButtonPress, Centre(thumb));
  MouseEvent(parent.m_hWnd, QEvent::MouseMove, QPoint(400, 15), Qt::NoButton);
  EXPECT_EQ(Send(tb, TBM_GETPOS), 100);
  MouseEvent(parent.m_hWnd, QEvent::MouseMove, QPoint(-50, 15), Qt::NoButton);
  EXPECT_EQ(Send(tb, TBM_GETPOS), 0);
  MouseEvent(parent.m_hWnd, QEvent::MouseButtonRelease, QPoint(-50, 15));
  ASSERT_FALSE(parent.scrolls.empty());
  EXPECT_EQ(parent.scrolls.back(), (Scroll{WM_HSCROLL, TB_ENDTRACK, 0}));

  // Mouse moves without a press say nothing.
  parent.scrolls.clear();
  MouseEvent(parent.m_hWnd, QEvent::MouseMove, QPoint(100, 15), Qt::NoButton);
  EXPECT_TRUE(parent.scrolls.empty());
  parent.DestroyWindow();
}

TEST(Trackbar, PaintsTheLitChannelUpToTheThumb) {
  Parent parent;
  parent.Make(260, 150);
  HWND horz = MakeTrackbar(parent, TBS_HORZ | TBS_AUTOTICKS, RECT{10, 10, 210, 50}, 1);
  Send(horz, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
  Send(horz, TBM_SETPOS, TRUE, 6);
  HWND plain = MakeTrackbar(parent, TBS_HORZ | TBS_NOTICKS, RECT{10, 60, 210, 90}, 2);
  Send(plain, TBM_SETPOS, TRUE, 30);
  SetFocus(plain);
  HWND off = MakeTrackbar(parent, TBS_HORZ | TBS_NOTICKS, RECT{10, 100, 210, 130}, 3);
  Send(off, TBM_SETPOS, TRUE, 70);
  EnableWindow(off, FALSE);
  HWND vert = MakeTrackbar(parent, TBS_VERT | TBS_AUTOTICKS | TBS_BOTH, RECT{220, 10, 250, 140}, 4);
  Send(vert, TBM_SETPOS, TRUE, 40);
  parent.Invalidate();
  parent.UpdateWindow();
  EXPECT_EQ(Send(horz, TBM_GETNUMTICS), 11);
  EXPECT_EQ(Send(plain, TBM_GETNUMTICS), 0);

  const QImage shot = tv::platform::CaptureWindowImage(parent.m_hWnd);
  RECT channel{}, thumb{};
  Send(plain, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  Send(plain, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  const int y = 60 + (channel.top + channel.bottom) / 2;
  const QRgb accent = qRgb(GetRValue(tv::win::kControlAccent), GetGValue(tv::win::kControlAccent),
                           GetBValue(tv::win::kControlAccent));
  EXPECT_EQ(shot.pixel(10 + channel.left + 6, y), accent);              // lit before the thumb
  EXPECT_NE(shot.pixel(10 + thumb.right + 10, y), accent);              // dark after it
  EXPECT_GT(qGray(shot.pixel(10 + (thumb.left + thumb.right) / 2, y)), 150);  // the light thumb
  // The disabled one is not lit.
  EXPECT_NE(shot.pixel(10 + channel.left + 6, 100 + (channel.top + channel.bottom) / 2), accent);
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS"); dir && *dir)
    tv::platform::SaveWindowPng(parent.m_hWnd, std::string(dir) + "/platform_trackbars.png");
  parent.DestroyWindow();
}

TEST(ProgressBar, MessagesTable) {
  struct Case : tv::test::MessageRow {
    int min, max, pos;
  };
  const Case cases[] = {
      {"defaults", PBM_GETPOS, 0, 0, 0, 0, 100, 0},
      {"set pos", PBM_SETPOS, 40, 0, 0, 0, 100, 40},
      {"set pos above the range", PBM_SETPOS, 140, 0, 40, 0, 100, 100},
      {"set pos below the range", PBM_SETPOS, static_cast<WPARAM>(-3), 0, 100, 0, 100, 0},
      {"delta", PBM_DELTAPOS, 25, 0, 0, 0, 100, 25},
      {"step of 10", PBM_STEPIT, 0, 0, 25, 0, 100, 35},
      {"set step answers the old one", PBM_SETSTEP, 70, 0, 10, 0, 100, 35},
      {"step wraps past the top", PBM_STEPIT, 0, 0, 35, 0, 100, 5},
      {"range answers the old one packed", PBM_SETRANGE, 0, MAKELPARAM(0, 200), MAKELONG(0, 100), 0, 200, 5},
      {"range 32", PBM_SETRANGE32, 10, 100000, MAKELONG(0, 200), 10, 100000, 10},
      {"get range: max", PBM_GETRANGE, 0, 0, 100000, 10, 100000, 10},
      {"get range: min", PBM_GETRANGE, 1, 0, 10, 10, 100000, 10},
  };
  Parent parent;
  parent.Make();
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bar.SendMessage(c.msg, c.wParam, c.lParam), c.result);
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, c.min);
    EXPECT_EQ(hi, c.max);
    EXPECT_EQ(bar.GetPos(), c.pos);
  }
  EXPECT_EQ(bar.SetBarColor(0x7F4E1F), CLR_DEFAULT);
  EXPECT_EQ(bar.GetBarColor(), 0x7F4E1Fu);
  EXPECT_EQ(bar.SetBkColor(0x171717), CLR_DEFAULT);
  EXPECT_EQ(bar.GetBkColor(), 0x171717u);
  parent.DestroyWindow();
}

TEST(ProgressBar, FillsInProportionToThePosition) {
  Parent parent;
  parent.Make(240, 80);
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(20, 10, 220, 30), &parent, 9));
  CProgressCtrl tall;
  ASSERT_TRUE(tall.Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, CRect(20, 40, 220, 70), &parent, 10));
  bar.SetRange32(0, 100);
  bar.SetPos(50);
  tall.SetPos(25);
  parent.Invalidate();
  parent.UpdateWindow();
  const QImage shot = tv::platform::CaptureWindowImage(parent.m_hWnd);
  const QRgb accent = qRgb(GetRValue(tv::win::kControlAccent), GetGValue(tv::win::kControlAccent),
                           GetBValue(tv::win::kControlAccent));
  EXPECT_EQ(shot.pixel(20 + 99, 20), accent);
  EXPECT_NE(shot.pixel(20 + 101, 20), accent);
  EXPECT_EQ(shot.pixel(120, 40 + 28), accent);  // a quarter from the bottom of the vertical bar
  EXPECT_NE(shot.pixel(120, 40 + 3), accent);

  bar.SetBarColor(RGB(0x1F, 0x4E, 0x7F));
  parent.UpdateWindow();
  EXPECT_EQ(tv::platform::CaptureWindowImage(parent.m_hWnd).pixel(20 + 50, 20), qRgb(0x1F, 0x4E, 0x7F));
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS"); dir && *dir)
    tv::platform::SaveWindowPng(parent.m_hWnd, std::string(dir) + "/platform_progress.png");
  parent.DestroyWindow();
}

}  // namespace
