// The double-buffer DC and the PNG resource loaders.
#include <QImage>

#include <gtest/gtest.h>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CDC.h"
#include "platform/win32/files/Resources.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"

namespace {

constexpr UINT kSpectrumPng = 475;  // 207 x 140

// A memory DC over a bitmap of its own, w x h, filled with one colour.
struct Surface {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  Surface(int w, int h, COLORREF fill) {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, fill);
  }
  ~Surface() { dc.SelectObject(old); }
};

TEST(MemoryDc, DrawsOffscreenAndCopiesBackOnlyItsRectangleWhenDestroyed) {
  Surface target(60, 40, RGB(10, 10, 10));
  {
    CMemCDC mem(&target.dc, FALSE, CRect(20, 10, 50, 30));
    EXPECT_TRUE(mem.m_bMemDC);
    // Drawing uses the target's coordinates.
    mem.FillSolidRect(20, 10, 30, 20, RGB(200, 0, 0));
    mem.FillSolidRect(0, 0, 60, 40, RGB(0, 200, 0));  // outside the rectangle is not copied back
    mem.FillSolidRect(25, 15, 5, 5, RGB(0, 0, 200));
    EXPECT_EQ(target.dc.GetPixel(26, 16), RGB(10, 10, 10));  // nothing reaches the target yet
  }
  EXPECT_EQ(target.dc.GetPixel(26, 16), RGB(0, 0, 200));
  EXPECT_EQ(target.dc.GetPixel(21, 11), RGB(0, 200, 0));
  EXPECT_EQ(target.dc.GetPixel(5, 5), RGB(10, 10, 10));
  EXPECT_EQ(target.dc.GetPixel(55, 35), RGB(10, 10, 10));
}

TEST(MemoryDc, CopySourceStartsFromTheTargetAndAnEmptyRectangleCoversTheClipBox) {
  Surface target(30, 20, RGB(1, 2, 3));
  target.dc.FillSolidRect(10, 5, 4, 4, RGB(250, 250, 0));
  {
    CMemCDC mem(&target.dc, TRUE, CRect(0, 0, 0, 0));
    EXPECT_EQ(mem.m_rect.Width(), 30);
    EXPECT_EQ(mem.m_rect.Height(), 20);
    EXPECT_EQ(mem.m_rect.left, 0);
    EXPECT_EQ(mem.GetPixel(11, 6), RGB(250, 250, 0));
    mem.SetPixel(0, 0, RGB(9, 9, 9));
  }
  EXPECT_EQ(target.dc.GetPixel(11, 6), RGB(250, 250, 0));
  EXPECT_EQ(target.dc.GetPixel(0, 0), RGB(9, 9, 9));
}

TEST(MemoryDc, PrintingContextIsDrawnStraightThrough) {
  Surface target(10, 10, RGB(0, 0, 0));
  target.dc.m_bPrinting = TRUE;
  {
    CMemCDC mem(&target.dc, FALSE, CRect(0, 0, 10, 10));
    EXPECT_FALSE(mem.m_bMemDC);
    EXPECT_EQ(mem.m_hDC, target.dc.m_hDC);
    mem.SetPixel(3, 3, RGB(7, 8, 9));
    EXPECT_EQ(target.dc.GetPixel(3, 3), RGB(7, 8, 9));
  }
  target.dc.m_bPrinting = FALSE;
  EXPECT_EQ(target.dc.GetPixel(3, 3), RGB(7, 8, 9));  // the shared DC outlives the wrapper
}

TEST(PngResources, LoadDecodesTheResourceAndAReloadReplacesIt) {
  CGdiPlusBitmapResource image;
  ASSERT_TRUE(image.Load(kSpectrumPng, u"PNG"));
  ASSERT_NE(image.m_pBitmap, nullptr);
  EXPECT_NE(image.m_hBuffer, nullptr);
  EXPECT_EQ(image.m_pBitmap->GetWidth(), 207u);
  EXPECT_EQ(image.m_pBitmap->GetHeight(), 140u);

  ASSERT_TRUE(image.Load(349, u"PNG"));
  EXPECT_EQ(image.m_pBitmap->GetHeight(), 157u);

  // A missing resource or type fails and leaves nothing held.
  EXPECT_FALSE(image.Load(65000, u"PNG"));
  EXPECT_EQ(image.m_pBitmap, nullptr);
  EXPECT_EQ(image.m_hBuffer, nullptr);
  EXPECT_FALSE(image.Load(kSpectrumPng, u"NOSUCHTYPE"));
  EXPECT_EQ(image.m_pBitmap, nullptr);
}

TEST(PngResources, DrawPngResourceDrawsAtNaturalSizeAndScaled) {
  CGdiPlusBitmapResource image;
  ASSERT_TRUE(image.Load(kSpectrumPng));
  Gdiplus::Color expected;
  image.m_pBitmap->GetPixel(100, 70, &expected);

  Surface target(260, 200, RGB(0, 0, 0));
  {
    Gdiplus::Graphics g(target.dc.m_hDC);
    DrawPngResource(g, 10, 20, kSpectrumPng);
    DrawPngResource(g, 0, 0, 65000);  // missing: draws nothing
  }
  EXPECT_EQ(target.dc.GetPixel(110, 90), RGB(expected.GetR(), expected.GetG(), expected.GetB()));
  EXPECT_EQ(target.dc.GetPixel(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(target.dc.GetPixel(230, 190), RGB(0, 0, 0));

  Surface scaled(260, 200, RGB(0, 0, 0));
  {
    Gdiplus::Graphics g(scaled.dc.m_hDC);
    DrawPngResourceScaled(g, 0, 0, 250, 190, kSpectrumPng);
  }
  EXPECT_NE(scaled.dc.GetPixel(240, 180), RGB(0, 0, 0));  // the image reaches the far corner
}

}  // namespace
