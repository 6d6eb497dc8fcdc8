// The seven-segment counter: geometry, cells and what it paints.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/StaticCounter.h"

namespace {

using tv::test::PumpUntil;

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST(StaticCounter, GeometryAndCellsOf12Colon34OnA32PixelCounter) {
  CStaticCounter counter;
  counter.m_bBar = FALSE;
  counter.ComputeMetrics(32);
  EXPECT_EQ(counter.m_nStroke, 1);
  EXPECT_EQ(counter.m_nSegLen, 11);
  counter.ComputeMetrics(100);  // computed once only
  EXPECT_EQ(counter.m_nSegLen, 11);
  EXPECT_EQ(counter.CellPositions(CString(u"12:34")), (std::vector<int>{0, 15, 27, 39, 54}));

  // Segment codes: lit segments of the characters, nothing for letters and spaces.
  struct Case {
    char16_t ch;
    int code;
  };
  for (const Case& c : {Case{u'0', 0xFC}, Case{u'1', 0x60}, Case{u'2', 0xDA}, Case{u'8', 0xFE}, Case{u'9', 0xF6},
                        Case{u'-', 0x02}, Case{u'.', 0x100}, Case{u':', 0x101}, Case{u'A', 0}, Case{u' ', 0}})
    EXPECT_EQ(CStaticCounter::SegmentCode(c.ch), c.code) << static_cast<char>(c.ch);

  // Padding on the left to the minimum count; the unlit colour is a third of the lit one.
  counter.m_strText = u"0";
  counter.m_nMinChars = 3;
  EXPECT_EQ(counter.DisplayText(), CString(u"  0"));
  EXPECT_EQ(counter.UnlitColor(), RGB(0x21, 0x55, 0x21));
  counter.m_bCustomUnlit = TRUE;
  counter.m_crUnlit = RGB(1, 2, 3);
  EXPECT_EQ(counter.UnlitColor(), RGB(1, 2, 3));
}

TEST(StaticCounter, PaintsLitAndUnlitSegmentsAndNoUnlitColon) {
  tv::test::HostWindow host;
  ASSERT_TRUE(host.CreateHost(120, 52));
  CStaticCounter counter;
  // It takes over a plain static control, as in a dialog.
  HWND statik = ::CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 32, host.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1001)), nullptr, nullptr);
  ASSERT_TRUE(counter.SubclassWindow(statik));
  counter.m_bBar = FALSE;
  counter.m_strText = u"12:34";
  host.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return counter.m_bMetricsDone == TRUE; }));
  host.UpdateWindow();

  const QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  const QRgb lit = Rgb(counter.m_crLit);
  const QRgb unlit = Rgb(counter.UnlitColor());
  // t = 1, L = 11; the counter sits at (10, 10).
  auto at = [&](int x, int y) { return shot.pixel(10 + x, 10 + y); };
  EXPECT_EQ(at(12, 6), lit);    // "1": upper right segment
  EXPECT_EQ(at(6, 1), unlit);   // "1": top segment is unlit
  EXPECT_EQ(at(15 + 6, 1), lit);  // "2": top segment
  EXPECT_EQ(at(15 + 12, 19), unlit);  // "2": lower right is unlit
  EXPECT_EQ(at(27 + 1, 6), Rgb(counter.m_crBack));  // colon cell: no unlit segments
  EXPECT_EQ(at(27 + 5, 11), lit);  // the colon's upper dash
  tv::test::SaveScreenshot(host.m_hWnd, "ui_static_counter");

  // The owner's update: a new text shows after invalidate and update.
  counter.m_strText = u"88:88";
  counter.InvalidateRect(nullptr, FALSE);
  counter.UpdateWindow();
  const QImage again = tv::platform::CaptureWindowImage(host.m_hWnd);
  EXPECT_EQ(again.pixel(10 + 6, 10 + 1), lit);
}

}  // namespace
