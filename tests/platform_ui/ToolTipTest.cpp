// The tool tip control: relayed mouse messages show a tool's text after the initial delay (on
// the virtual clock) in the tip's colours; leaving, clicking, time and the owner hide it.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "platform/mfc/CStatic.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

constexpr UINT kInitial = 400;
constexpr UINT kAutoPop = 3000;
constexpr UINT_PTR kRectToolId = 7;

// A host that answers the tip's text requests for callback tools.
class Host : public CWnd {
 public:
  std::u16string callbackText = u"Asked for";
  int asked = 0;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != TTN_GETDISPINFOW) return FALSE;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    ++asked;
    std::copy(callbackText.begin(), callbackText.end(), info->szText);
    info->szText[callbackText.size()] = 0;
    *pResult = 0;
    return TRUE;
  }
};

MSG Mouse(HWND hwnd, UINT message, int x, int y) { return MSG{hwnd, message, 0, MAKELPARAM(x, y), 0, {}}; }

class ToolTipTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"host", WS_POPUP, CRect(100, 100, 400, 220), nullptr, 0));
    ASSERT_TRUE(child.Create(u"child", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 150, 40), &host, 50));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
    tip.SetDelayTime(TTDT_INITIAL, static_cast<int>(kInitial));
    tip.SetDelayTime(TTDT_AUTOPOP, static_cast<int>(kAutoPop));
    ASSERT_TRUE(tip.AddTool(&child, u"Window tool"));
    const CRect area(160, 10, 290, 40);
    ASSERT_TRUE(tip.AddTool(&host, u"Rectangle tool", &area, kRectToolId));
  }

  void Relay(MSG msg) { tip.RelayEvent(&msg); }
  bool Shown() const { return IsWindowVisible(tip.m_hWnd) != FALSE; }
  CString TipText() const {
    CString s;
    tip.GetWindowText(s);
    return s;
  }
  // Rests on the child tool until its tip shows.
  void ShowChildTip() {
    Relay(Mouse(child.m_hWnd, WM_MOUSEMOVE, 5, 5));
    clock->Advance(kInitial);
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  }

  tv::platform::ScopedVirtualClock clock{5'000'000, false};
  Host host;
  CStatic child;
  CToolTipCtrl tip;
};

TEST_F(ToolTipTest, ARestingMouseShowsTheToolsTextAfterTheInitialDelay) {
  struct Case {
    const char* name;
    bool onChild;
    POINT at;
    const char16_t* expected;  // nullptr: no tool there
  };
  const Case cases[] = {
      {"window tool", true, {5, 5}, u"Window tool"},
      {"rectangle tool", false, {170, 20}, u"Rectangle tool"},
      {"outside every tool", false, {100, 80}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND over = c.onChild ? child.m_hWnd : host.m_hWnd;
    Relay(Mouse(over, WM_MOUSEMOVE, c.at.x, c.at.y));
    clock->Advance(kInitial - 1);
    PumpPending();
    EXPECT_FALSE(Shown());
    clock->Advance(1);
    if (!c.expected) {
      PumpPending();
      EXPECT_FALSE(Shown());
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
    EXPECT_EQ(TipText(), CString(c.expected));
    // Below the pointer, on the screen.
    POINT screen = c.at;
    ClientToScreen(over, &screen);
    CRect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.left, screen.x);
    EXPECT_GT(r.top, screen.y);
    EXPECT_GT(r.Width(), 40);
    // Going off the tool hides it, ready for the next case.
    Relay(Mouse(host.m_hWnd, WM_MOUSEMOVE, 100, 80));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(TipText(), CString());
  }
}

TEST_F(ToolTipTest, LeavingClickingTimeAndTheOwnerHideTheTip) {
  struct Case {
    const char* name;
    std::function<void(ToolTipTest&)> act;
    bool stillOverTool;  // the pointer is still on the tool afterwards
  };
  const Case cases[] = {
      {"moved off the tool", [](ToolTipTest& t) { t.Relay(Mouse(t.child.m_hWnd, WM_MOUSEMOVE, 5, 60)); }, false},
      {"left the window", [](ToolTipTest& t) { t.Relay(Mouse(t.child.m_hWnd, WM_MOUSELEAVE, 0, 0)); }, false},
      {"clicked", [](ToolTipTest& t) { t.Relay(Mouse(t.child.m_hWnd, WM_LBUTTONDOWN, 5, 5)); }, true},
      {"shown long enough", [](ToolTipTest& t) { t.clock->Advance(kAutoPop); }, true},
      {"popped", [](ToolTipTest& t) { t.tip.Pop(); }, true},
      {"deactivated", [](ToolTipTest& t) { t.tip.Activate(FALSE); }, true},
      {"tool removed", [](ToolTipTest& t) { t.tip.DelTool(&t.child); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tip.Activate(TRUE);
    if (tip.GetToolCount() < 2) {
      ASSERT_TRUE(tip.AddTool(&child, u"Window tool"));
    }
    ShowChildTip();
    c.act(*this);
    ASSERT_TRUE(PumpUntil([&] { return !Shown(); }));
    // No timer left behind brings it back.
    clock->Advance(kInitial + kAutoPop);
    PumpPending();
    EXPECT_FALSE(Shown());
    if (c.stillOverTool) {  // moving on the same tool brings no tip back either
      Relay(Mouse(child.m_hWnd, WM_MOUSEMOVE, 6, 5));
      clock->Advance(kInitial);
      PumpPending();
      EXPECT_FALSE(Shown());
    }
    Relay(Mouse(host.m_hWnd, WM_MOUSEMOVE, 100, 80));  // off every tool
  }
}

TEST_F(ToolTipTest, NewTextAndColoursShowAtOnce) {
  ShowChildTip();
  const CRect before = [&] {
    CRect r;
    tip.GetWindowRect(&r);
    return r;
  }();
  tip.UpdateTipText(u"A much longer text for the same tool", &child);
  EXPECT_EQ(TipText(), CString(u"A much longer text for the same tool"));
  CRect after;
  tip.GetWindowRect(&after);
  EXPECT_GT(after.Width(), before.Width());
  CString stored;
  tip.GetText(stored, &child);
  EXPECT_EQ(stored, CString(u"A much longer text for the same tool"));

  // The default look is the controls' dark face.
  EXPECT_EQ(tip.GetTipBkColor(), tv::win::kControlFace);
  EXPECT_EQ(tip.GetTipTextColor(), tv::win::kControlText);
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS"); dir && *dir) {
    std::filesystem::create_directories(dir);
    tv::platform::SaveWindowPng(tip.m_hWnd, std::string(dir) + "/platform_tooltip_default.png");
  }
  tip.SetTipBkColor(RGB(0, 0, 0));
  tip.SetTipTextColor(RGB(0, 0xFF, 0));
  EXPECT_EQ(tip.GetTipBkColor(), RGB(0, 0, 0));
  EXPECT_EQ(tip.GetTipTextColor(), RGB(0, 0xFF, 0));
  const QImage image = tv::platform::CaptureWindowImage(tip.m_hWnd);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(3, 3).rgb() & 0xFFFFFF, 0x000000u);  // inside the frame, before the text
  bool green = false;
  for (int y = 0; y < image.height() && !green; ++y)
    for (int x = 0; x < image.width() && !green; ++x) {
      const QColor c = image.pixelColor(x, y);
      green = c.green() > 200 && c.red() < 60 && c.blue() < 60;
    }
  EXPECT_TRUE(green) << "the text is drawn in the text colour";
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS"); dir && *dir) {
    std::filesystem::create_directories(dir);
    tv::platform::SaveWindowPng(tip.m_hWnd, std::string(dir) + "/platform_tooltip.png");
  }

  // Text changed while hidden shows next time; a long text wraps at the maximum width.
  tip.Pop();
  tip.SetMaxTipWidth(120);
  EXPECT_EQ(tip.GetMaxTipWidth(), 120);
  tip.UpdateTipText(u"Several words that cannot stand on one line of this width", &child);
  Relay(Mouse(host.m_hWnd, WM_MOUSEMOVE, 100, 80));
  ShowChildTip();
  EXPECT_EQ(TipText(), CString(u"Several words that cannot stand on one line of this width"));
  tip.GetWindowRect(&after);
  EXPECT_LE(after.Width(), 120 + 20);
  EXPECT_GT(after.Height(), before.Height());
}

TEST_F(ToolTipTest, CallbackToolsAskTheirWindowAndWatchedWindowsNeedNoRelay) {
  // The text comes from the tool's window each time the tip shows.
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = host.m_hWnd;
  ti.uId = reinterpret_cast<UINT_PTR>(child.m_hWnd);
  ti.lpszText = LPSTR_TEXTCALLBACK;
  ASSERT_TRUE(tip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(tip.GetToolCount(), 2);  // replaced the child's tool

  // The mouse message reaches the child itself; the tip sees it without a relay.
  child.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  clock->Advance(kInitial);
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  EXPECT_EQ(TipText(), CString(u"Asked for"));
  EXPECT_EQ(host.asked, 1);

  tip.Pop();
  host.callbackText = u"Asked again";
  child.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 60));  // off, then back
  child.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  clock->Advance(kInitial);
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  EXPECT_EQ(TipText(), CString(u"Asked again"));

  // Popup shows at once; an empty answer shows nothing.
  tip.Pop();
  tip.Popup();
  EXPECT_TRUE(Shown());
  tip.Pop();
  host.callbackText.clear();
  tip.Popup();
  EXPECT_FALSE(Shown());

  // The tip goes before the window it watches: the window keeps working.
  tip.DestroyWindow();
  child.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  child.SetWindowText(u"still here");
  CString text;
  child.GetWindowText(text);
  EXPECT_EQ(text, CString(u"still here"));
}

}  // namespace
