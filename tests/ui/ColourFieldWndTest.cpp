// The spectrum picker: the image it shows and the colour a press picks.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ColourFieldWnd.h"

namespace {

using tv::test::PumpUntil;

class SpectrumHost : public tv::test::HostWindow {
 public:
  int picks = 0;
  WPARAM lastWParam = 0;
  COLORREF pickedAtNotification = CLR_INVALID;
  CSpectrumWnd* spectrum = nullptr;
  afx_msg LRESULT OnSpectrumColor(WPARAM wParam, LPARAM) {
    ++picks;
    lastWParam = wParam;
    pickedAtNotification = spectrum->m_crSelected;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SpectrumHost, tv::test::HostWindow)
  ON_MESSAGE(WM_USER + 1, &SpectrumHost::OnSpectrumColor)
END_MESSAGE_MAP()

TEST(SpectrumWnd, APressPicksThePixelUnderThePointerAndNotifiesOnce) {
  SpectrumHost host;
  ASSERT_TRUE(host.CreateHost(227, 160));
  CSpectrumWnd spectrum;
  host.spectrum = &spectrum;
  spectrum.LoadImages();
  EXPECT_EQ(spectrum.m_nImageId, 475u);
  ASSERT_NE(spectrum.m_pSpectrumImage, nullptr);
  ASSERT_TRUE(spectrum.Create(nullptr, u"Spectrum", WS_CHILD | WS_VISIBLE, CRect(10, 10, 217, 150), &host, 4677));
  spectrum.m_nNotifyMessage = WM_USER + 1;
  host.ShowWindow(SW_SHOW);
  host.UpdateWindow();
  ASSERT_TRUE(PumpUntil([&] { return spectrum.m_dcBack.m_hDC != nullptr; }));

  // The colour picked is the image's own pixel at that point.
  for (const CPoint p : {CPoint(20, 70), CPoint(100, 30), CPoint(180, 120)}) {
    Gdiplus::Color expected;
    spectrum.m_pSpectrumImage->GetPixel(p.x, p.y, &expected);
    const int before = host.picks;
    spectrum.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    spectrum.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 5, p.y));  // no drag picking
    spectrum.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x + 5, p.y));
    EXPECT_EQ(host.picks, before + 1);
    EXPECT_EQ(host.lastWParam, 1u);
    EXPECT_EQ(host.pickedAtNotification, RGB(expected.GetR(), expected.GetG(), expected.GetB()));
  }
  tv::test::SaveScreenshot(host.m_hWnd, "ui_spectrum");
}

}  // namespace
