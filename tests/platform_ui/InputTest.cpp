// Mouse and keyboard input: routing to the window under the cursor, double clicks, capture,
// cursors, caption drags, focus, key state, hover and leave tracking.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/kernel/Clock.h"

namespace {

using tv::test::Click;
using tv::test::Key;
using tv::test::MouseEvent;
using tv::test::PumpUntil;

struct Event {
  UINT message;
  CPoint point;
  bool operator==(const Event&) const = default;
};

class Recorder : public CWnd {
 public:
  std::vector<Event> events;
  std::vector<UINT> keys;
  std::vector<UINT> chars;
  int focusGains = 0;
  UINT cursorHit = 0;
  void Note(UINT m, CPoint p) { events.push_back(Event{m, p}); }
  afx_msg void OnLButtonDown(UINT, CPoint p) { Note(WM_LBUTTONDOWN, p); }
  afx_msg void OnLButtonUp(UINT, CPoint p) { Note(WM_LBUTTONUP, p); }
  afx_msg void OnLButtonDblClk(UINT, CPoint p) { Note(WM_LBUTTONDBLCLK, p); }
  afx_msg void OnMButtonDown(UINT, CPoint p) { Note(WM_MBUTTONDOWN, p); }
  afx_msg void OnMButtonUp(UINT, CPoint p) { Note(WM_MBUTTONUP, p); }
  afx_msg void OnMouseMove(UINT, CPoint p) { Note(WM_MOUSEMOVE, p); }
  afx_msg void OnMouseHover(UINT, CPoint p) { Note(WM_MOUSEHOVER, p); }
  afx_msg void OnMouseLeave() { Note(WM_MOUSELEAVE, CPoint()); }
  afx_msg BOOL OnSetCursor(CWnd*, UINT hit, UINT) {
    cursorHit = hit;
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
  }
  afx_msg void OnKeyDown(UINT c, UINT, UINT) { keys.push_back(c); }
  afx_msg void OnChar(UINT c, UINT, UINT) { chars.push_back(c); }
  afx_msg void OnSetFocus(CWnd*) { ++focusGains; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Recorder, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

// A borderless window dragged by any point of its client area.
class Draggable : public Recorder {
 public:
  afx_msg LRESULT OnNcHitTest(CPoint) { return HTCAPTION; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Draggable, Recorder)
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

struct Scene {
  Recorder top, child;
  explicit Scene(DWORD childClassStyle = CS_DBLCLKS) {
    EXPECT_TRUE(top.CreateEx(0, nullptr, u"top", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0));
    WNDCLASSW wc{};
    const char16_t* name = childClassStyle & CS_DBLCLKS ? u"TvTestDbl" : u"TvTestNoDbl";
    if (!GetClassInfoW(nullptr, name, &wc)) {
      wc.style = childClassStyle;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = name;
      RegisterClassW(&wc);
    }
    EXPECT_TRUE(child.CreateEx(0, name, u"child", WS_CHILD | WS_VISIBLE, CRect(20, 20, 60, 50), &top, 3));
  }
};

TEST(MouseInput, ClicksGoToTheWindowUnderTheCursorInItsClientCoordinates) {
  Scene s;
  Click(s.top.m_hWnd, QPoint(25, 30), 1000);
  Click(s.top.m_hWnd, QPoint(150, 80), 5000);
  EXPECT_EQ(s.child.events, (std::vector<Event>{{WM_LBUTTONDOWN, CPoint(5, 10)}, {WM_LBUTTONUP, CPoint(5, 10)}}));
  EXPECT_EQ(s.top.events, (std::vector<Event>{{WM_LBUTTONDOWN, CPoint(150, 80)}, {WM_LBUTTONUP, CPoint(150, 80)}}));
  EXPECT_EQ(s.child.cursorHit, static_cast<UINT>(HTCLIENT));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 250);
  EXPECT_EQ(p.y, 180);
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) >= 0);

  // A disabled child takes no clicks.
  s.child.EnableWindow(FALSE);
  s.child.events.clear();
  Click(s.top.m_hWnd, QPoint(25, 30), 9000);
  EXPECT_TRUE(s.child.events.empty());
}

// The middle button has its messages; the back and forward buttons have none, so neither their
// press nor their release reaches the window as a button message.
TEST(MouseInput, OnlyButtonsWithMessagesReachTheWindow) {
  const struct {
    Qt::MouseButton button;
    std::vector<Event> expected;
  } cases[] = {
      {Qt::MiddleButton, {{WM_MBUTTONDOWN, CPoint(5, 10)}, {WM_MBUTTONUP, CPoint(5, 10)}}},
      {Qt::BackButton, {}},
      {Qt::ForwardButton, {}},
  };
  unsigned long t = 1000;
  for (const auto& c : cases) {
    Scene s;
    MouseEvent(s.top.m_hWnd, QEvent::MouseButtonPress, QPoint(25, 30), c.button, t += 1000);
    MouseEvent(s.top.m_hWnd, QEvent::MouseButtonRelease, QPoint(25, 30), c.button, t += 10);
    EXPECT_EQ(s.child.events, c.expected) << c.button;
  }
}

TEST(MouseInput, QuickSecondClickIsADoubleClickOnlyForClassesThatAskForIt) {
  for (bool dbl : {true, false}) {
    Scene s(dbl ? CS_DBLCLKS : 0);
    Click(s.top.m_hWnd, QPoint(30, 30), 1000);
    Click(s.top.m_hWnd, QPoint(31, 30), 1100);
    Click(s.top.m_hWnd, QPoint(31, 30), 1200);  // a third click starts over
    std::vector<UINT> downs;
    for (auto& e : s.child.events)
      if (e.message != WM_LBUTTONUP) downs.push_back(e.message);
    if (dbl)
      EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    else
      EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  }
}

TEST(MouseInput, CapturedWindowGetsTheMouseEverywhere) {
  Scene s;
  MouseEvent(s.top.m_hWnd, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton, 100);
  s.child.SetCapture();
  EXPECT_EQ(GetCapture(), s.child.m_hWnd);
  MouseEvent(s.top.m_hWnd, QEvent::MouseMove, QPoint(150, 90));
  MouseEvent(s.top.m_hWnd, QEvent::MouseButtonRelease, QPoint(150, 90), Qt::LeftButton, 200);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_GE(s.child.events.size(), 3u);
  EXPECT_EQ(s.child.events.back(), (Event{WM_LBUTTONUP, CPoint(130, 70)}));
  for (auto& e : s.top.events) EXPECT_NE(e.message, WM_LBUTTONUP);
}

TEST(MouseInput, CaptionHitTestDragsTheWindow) {
  Draggable w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, u"drag", WS_POPUP | WS_VISIBLE, CRect(50, 60, 250, 160), nullptr, 0));
  MouseEvent(w.m_hWnd, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, 100);
  MouseEvent(w.m_hWnd, QEvent::MouseMove, QPoint(40, 25));
  MouseEvent(w.m_hWnd, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, 200);
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(80, 75));
  for (auto& e : w.events) EXPECT_NE(e.message, WM_LBUTTONDOWN);  // non-client press
}

TEST(MouseInput, HoverAfterRestingAndLeaveWhenTheCursorGoes) {
  tv::platform::ScopedVirtualClock clock(1'000'000, false);
  Scene s;
  MouseEvent(s.top.m_hWnd, QEvent::MouseMove, QPoint(30, 30));
  TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, s.child.m_hWnd, 1};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  clock->Advance(5);
  ASSERT_TRUE(PumpUntil([&] { return !s.child.events.empty() && s.child.events.back().message == WM_MOUSEHOVER; }));
  EXPECT_EQ(s.child.events.back().point, CPoint(10, 10));
  MouseEvent(s.top.m_hWnd, QEvent::MouseMove, QPoint(150, 90));
  ASSERT_TRUE(PumpUntil([&] { return s.child.events.back().message == WM_MOUSELEAVE; }));
  // Tracking is over: moving back in and out again posts nothing more.
  s.child.events.clear();
  MouseEvent(s.top.m_hWnd, QEvent::MouseMove, QPoint(30, 30));
  MouseEvent(s.top.m_hWnd, QEvent::MouseMove, QPoint(150, 90));
  tv::test::PumpPending();
  for (auto& e : s.child.events) EXPECT_NE(e.message, WM_MOUSELEAVE);
  s.top.DestroyWindow();
}

TEST(KeyboardInput, KeysGoToTheFocusWindowWithCharactersAndKeyState) {
  Scene s;
  EXPECT_EQ(s.child.SetFocus(), nullptr);
  EXPECT_EQ(GetFocus(), s.child.m_hWnd);
  EXPECT_EQ(s.child.focusGains, 1);
  Key(s.top.m_hWnd, Qt::Key_A, "a");
  Key(s.top.m_hWnd, Qt::Key_Left);
  EXPECT_EQ(s.child.keys, (std::vector<UINT>{'A', VK_LEFT}));
  EXPECT_EQ(s.child.chars, std::vector<UINT>{'a'});
  EXPECT_TRUE(s.top.keys.empty());
  EXPECT_FALSE(GetKeyState('A') < 0);  // released again
  // Hiding the focus window takes the focus away.
  s.child.ShowWindow(SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
