// The coloured edit: its default colours, the colours its owner sets, and how it looks.
#include <QImage>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/ColorEdit.h"

namespace {

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Whether some pixel of the row band [y0, y1) within [x0, x1) has exactly the colour.
bool HasPixel(const QImage& shot, int x0, int x1, int y0, int y1, QRgb colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((shot.pixel(x, y) | 0xFF000000u) == colour) return true;
  return false;
}

TEST(ColorEdit, DrawsInTheDefaultColoursUntilItsOwnerSetsItsOwn) {
  tv::test::HostWindow host;
  ASSERT_TRUE(host.CreateHost(360, 110));
  struct Field {
    CColorEdit edit;
    DWORD style;
    int top;
  } fields[2] = {{{}, WS_BORDER, 10}, {{}, ES_READONLY | ES_CENTER, 60}};
  for (Field& f : fields) {
    HWND h = CreateWindowExW(0, u"Edit", u"Keyboard firmware 1.37", WS_CHILD | WS_VISIBLE | f.style, 10, f.top, 340, 36,
                             host.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(f.edit.SubclassWindow(h));
  }
  host.ShowWindow(SW_SHOW);
  host.UpdateWindow();

  struct Case {
    bool set;
    COLORREF back;
    COLORREF text;
  };
  for (const Case& c : {Case{false, GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0)},
                        Case{true, RGB(0x1A, 0x19, 0x1D), RGB(0xE4, 0xE4, 0xE6)}}) {
    SCOPED_TRACE(c.set ? "set by the owner" : "defaults");
    for (Field& f : fields) {
      if (c.set) {
        f.edit.SetBkColor(c.back);
        f.edit.SetTextColor(c.text);
      }
      EXPECT_EQ(f.edit.m_crBackground, c.back);
      EXPECT_EQ(f.edit.m_crText, c.text);
      LOGBRUSH lb{};
      f.edit.m_brBackground.GetLogBrush(&lb);
      EXPECT_EQ(lb.lbColor, c.back);
    }
    host.UpdateWindow();
    QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
    for (const Field& f : fields) {
      EXPECT_EQ(shot.pixel(340, f.top + 18) | 0xFF000000u, Rgb(c.back));  // right of the text
      EXPECT_TRUE(HasPixel(shot, 12, 340, f.top + 4, f.top + 32, Rgb(c.text)));
    }
    if (c.set) tv::test::SaveScreenshot(host.m_hWnd, "ui_color_edit");
  }
}

}  // namespace
