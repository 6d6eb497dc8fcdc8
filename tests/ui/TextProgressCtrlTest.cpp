// The text progress bar: its messages, limits and wrap-around, and what it paints.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/TextProgressCtrl.h"

namespace {

using tv::test::PumpUntil;

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateHost(240, 40));
    // The bar takes over a standard progress bar of its owner, as an owner's dialog declares it.
    ASSERT_NE(CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 20, 10, 200, 20, host.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1002)), nullptr, nullptr),
              nullptr);
    ASSERT_TRUE(bar.SubclassDlgItem(1002, &host));
  }
  tv::test::HostWindow host;
  CTextProgressCtrl bar;
};

TEST_F(ProgressTest, MessagesChangeTheStateAndAnswerThePreviousValues) {
  struct Case : tv::test::MessageRow {
    int min, max, pos, step;
  };
  const Case cases[] = {
      {"set range 0..100 packed", PBM_SETRANGE, 0, 0x00640000, MAKELONG(0, 100), 0, 100, 0, 10},
      {"set pos 50", PBM_SETPOS, 50, 0, 0, 0, 100, 50, 10},
      {"set pos above the top", PBM_SETPOS, 150, 0, 50, 0, 100, 100, 10},
      {"set pos below the bottom", PBM_SETPOS, static_cast<WPARAM>(-5), 0, 100, 0, 100, 0, 10},
      {"delta pos", PBM_DELTAPOS, 30, 0, 0, 0, 100, 30, 10},
      {"get pos", PBM_GETPOS, 0, 0, 30, 0, 100, 30, 10},
      {"set pos 95", PBM_SETPOS, 95, 0, 30, 0, 100, 95, 10},
      {"step wraps past the top", PBM_STEPIT, 0, 0, 95, 0, 100, 5, 10},
      {"set step -10", PBM_SETSTEP, static_cast<WPARAM>(-10), 0, 10, 0, 100, 5, -10},
      {"step wraps below the bottom", PBM_STEPIT, 0, 0, 5, 0, 100, 95, -10},
      {"get range: max", PBM_GETRANGE, 0, 0, 100, 0, 100, 95, -10},
      {"get range: min", PBM_GETRANGE, 1, 0, 0, 0, 100, 95, -10},
      {"set range 32", PBM_SETRANGE32, 10, 70000, MAKELONG(0, 100), 10, 70000, 95, -10},
      {"set range answers 16-bit halves", PBM_SETRANGE, 0, MAKELONG(0, 100), MAKELONG(10, 70000 & 0xFFFF), 0, 100, 95,
       -10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar.SendMessage(c.msg, c.wParam, c.lParam), c.result) << c.what;
    EXPECT_EQ(bar.m_nMin, c.min) << c.what;
    EXPECT_EQ(bar.m_nMax, c.max) << c.what;
    EXPECT_EQ(bar.m_nPos, c.pos) << c.what;
    EXPECT_EQ(bar.m_nStep, c.step) << c.what;
  }
  PBRANGE range{-1, -1};
  bar.SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);

  // Colours: setters answer the stored value, getters resolve the default to system colours.
  EXPECT_EQ(bar.SendMessage(PBM_SETBARCOLOR, 0, 0x7F4E1F), static_cast<LRESULT>(CLR_DEFAULT));
  EXPECT_EQ(bar.SendMessage(PBM_GETBARCOLOR), 0x7F4E1F);
  EXPECT_EQ(bar.SendMessage(PBM_GETBKCOLOR), static_cast<LRESULT>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(bar.SendMessage(CCM_SETBKCOLOR, 0, 0x171717), static_cast<LRESULT>(CLR_DEFAULT));
  EXPECT_EQ(bar.SendMessage(PBM_GETBKCOLOR), 0x171717);
  EXPECT_EQ(bar.SendMessage(WM_TPC_GETTEXTCOLOR), static_cast<LRESULT>(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(bar.SendMessage(WM_TPC_SETTEXTCOLOR, 0, 0xFFFFFF), static_cast<LRESULT>(CLR_DEFAULT));
  EXPECT_EQ(bar.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, 0x171717), static_cast<LRESULT>(CLR_DEFAULT));
  EXPECT_EQ(bar.SendMessage(WM_TPC_GETBARTEXTCOLOR), 0x171717);
  EXPECT_EQ(bar.SendMessage(WM_TPC_SETALIGN, 2), 1);
  EXPECT_EQ(bar.SendMessage(WM_TPC_SETMARQUEEPERCENT, 30), 30);
  EXPECT_EQ(bar.SendMessage(WM_TPC_SETPERCENTTEXT, 0), TRUE);
}

TEST_F(ProgressTest, TakesOverTheStandardBarAndItsWrapperReachesTheTextBar) {
  WCHAR cls[32] = {};
  GetClassNameW(bar.m_hWnd, cls, 32);
  EXPECT_EQ(std::u16string(cls), std::u16string(PROGRESS_CLASSW));
  CProgressCtrl& base = bar;
  base.SetRange32(0, 200);
  EXPECT_EQ(base.SetPos(60), 0);
  EXPECT_EQ(bar.m_nPos, 60);
  EXPECT_EQ(base.StepIt(), 60);
  EXPECT_EQ(base.GetPos(), 70);
  int lo = -1, hi = -1;
  base.GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 200);
  EXPECT_EQ(bar.GetProgressText(), CString(u"35%"));
}

TEST_F(ProgressTest, TextFormsAndMarqueeLimits) {
  bar.SendMessage(PBM_SETRANGE32, 0, 200);
  bar.SendMessage(PBM_SETPOS, 30);
  EXPECT_EQ(bar.GetProgressText(), CString(u"15%"));
  bar.SendMessage(WM_TPC_SETPERCENTTEXT, FALSE);
  EXPECT_EQ(bar.GetProgressText(), CString(u"[30 / 200] (15.0 %)"));

  // The marquee accepts positions beyond the top by its block size, and switches to the long
  // text form also when it is turned off.
  bar.SendMessage(WM_TPC_SETPERCENTTEXT, TRUE);
  bar.SendMessage(PBM_SETRANGE32, 0, 100);
  EXPECT_EQ(bar.SendMessage(PBM_SETMARQUEE, TRUE, 1000), TRUE);
  EXPECT_TRUE(bar.GetStyle() & PBS_MARQUEE);
  bar.SendMessage(PBM_SETPOS, 130);
  EXPECT_EQ(bar.m_nPos, 120);
  bar.SendMessage(WM_TPC_SETPERCENTTEXT, TRUE);
  bar.SendMessage(PBM_SETMARQUEE, FALSE, 0);
  EXPECT_FALSE(bar.GetStyle() & PBS_MARQUEE);
  EXPECT_FALSE(bar.m_bPercentText);
  bar.SendMessage(PBM_SETPOS, 130);
  EXPECT_EQ(bar.m_nPos, 100);
}

TEST_F(ProgressTest, PaintsBarAndTextInTheOwnersColoursAtOnce) {
  host.ShowWindow(SW_SHOW);
  host.UpdateWindow();
  // The owners' colours; each setter shows at once.
  bar.SendMessage(PBM_SETBARCOLOR, 0, 0x7F4E1F);
  bar.SendMessage(CCM_SETBKCOLOR, 0, 0x171717);
  bar.SendMessage(WM_TPC_SETTEXTCOLOR, 0, 0xFFFFFF);
  bar.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, 0x171717);
  bar.SendMessage(PBM_SETRANGE32, 0, 100);
  bar.SendMessage(PBM_SETPOS, 50);

  QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  // 200 pixels wide at x 20: 100 pixels of bar, then the background.
  EXPECT_EQ(shot.pixel(20 + 2, 12), Rgb(0x7F4E1F));
  EXPECT_EQ(shot.pixel(20 + 99, 12), Rgb(0x7F4E1F));
  EXPECT_EQ(shot.pixel(20 + 100, 12), Rgb(0x171717));
  EXPECT_EQ(shot.pixel(20 + 198, 28), Rgb(0x171717));
  // The text "50%" across the boundary: white over the background, dark over the bar.
  bool whiteRight = false;
  bool whiteLeft = false;
  for (int x = 20; x < 220; ++x)
    for (int y = 10; y < 30; ++y)
      if (qGray(shot.pixel(x, y)) > 180) (x >= 120 ? whiteRight : whiteLeft) = true;
  EXPECT_TRUE(whiteRight);
  EXPECT_FALSE(whiteLeft);
  tv::test::SaveScreenshot(host.m_hWnd, "ui_text_progress");

  // A colour setter alone shows the new colour at once.
  bar.SendMessage(PBM_SETBARCOLOR, 0, RGB(0xC0, 0, 0));
  shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  EXPECT_EQ(shot.pixel(20 + 2, 12), qRgb(0xC0, 0, 0));

  // An empty range paints nothing of the bar.
  bar.SendMessage(PBM_SETRANGE32, 5, 5);
  host.Invalidate();
  host.UpdateWindow();
  shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  EXPECT_NE(shot.pixel(20 + 2, 12), qRgb(0xC0, 0, 0));
}

}  // namespace
