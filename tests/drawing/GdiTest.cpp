// GDI on QPainter: memory DCs, block transfers, bound targets, clipping, shapes, regions, fonts.
#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

#include "MemSurface.h"
#include "platform/mfc/CDC.h"
#include "platform/internal/win32/gdi/GdiQt.h"

namespace {

constexpr COLORREF kBack = tv::test::kSurfaceBack;
constexpr COLORREF kRed = RGB(0xC0, 0x00, 0x00);

using tv::test::MemSurface;

TEST(GdiMemoryDc, BitBltCopiesPixelsBetweenMemoryDcs) {
  MemSurface src(40, 30), dst(40, 30);
  src.dc.FillSolidRect(5, 6, 10, 4, kRed);
  ASSERT_TRUE(dst.dc.BitBlt(0, 0, 40, 30, &src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.dc.GetPixel(5, 6), kRed);
  EXPECT_EQ(dst.dc.GetPixel(14, 9), kRed);
  EXPECT_EQ(dst.dc.GetPixel(15, 9), kBack);  // right and bottom edges are exclusive
  EXPECT_EQ(dst.dc.GetPixel(14, 10), kBack);
  EXPECT_EQ(dst.dc.GetPixel(40, 0), CLR_INVALID);

  // Source and destination offsets, and a transfer within one surface.
  dst.dc.BitBlt(20, 20, 10, 4, &src.dc, 5, 6, SRCCOPY);
  EXPECT_EQ(dst.dc.GetPixel(20, 20), kRed);
  EXPECT_EQ(dst.dc.GetPixel(29, 23), kRed);
  dst.dc.BitBlt(1, 0, 39, 30, &dst.dc, 0, 0, SRCCOPY);  // overlapping move right by one
  EXPECT_EQ(dst.dc.GetPixel(6, 6), kRed);
  EXPECT_EQ(dst.dc.GetPixel(15, 9), kRed);
}

TEST(GdiMemoryDc, SelectedBitmapKeepsWhatWasDrawnAndReportsItsSize) {
  CBitmap bitmap;
  {
    MemSurface s(16, 8);
    s.dc.SetPixel(3, 2, RGB(1, 2, 3));
    s.dc.SelectObject(s.old);
    bitmap.Attach(s.bitmap.Detach());
  }
  BITMAP bm{};
  ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 8);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  CDC other;
  other.CreateCompatibleDC(nullptr);
  CBitmap* old = other.SelectObject(&bitmap);
  EXPECT_EQ(other.GetPixel(3, 2), RGB(1, 2, 3));
  other.SelectObject(old);
}

TEST(GdiMemoryDc, WindowOriginMapsLogicalToDevicePixels) {
  MemSurface s(20, 20);
  s.dc.SetWindowOrg(100, 50);
  s.dc.FillSolidRect(102, 53, 2, 2, kRed);
  CRect clip;
  s.dc.GetClipBox(&clip);
  EXPECT_EQ(clip, CRect(100, 50, 120, 70));
  EXPECT_EQ(s.dc.GetPixel(102, 53), kRed);
  s.dc.SetWindowOrg(0, 0);
  EXPECT_EQ(s.dc.GetPixel(2, 3), kRed);
  EXPECT_EQ(s.dc.GetPixel(4, 3), kBack);
}

TEST(GdiBoundDc, DrawsOnlyInsideItsClipAtItsOrigin) {
  QImage store(100, 80, QImage::Format_RGB32);
  store.fill(Qt::black);
  CDC dc;
  ASSERT_TRUE(dc.BindTarget(&store, QPoint(20, 10), QRegion(20, 10, 30, 30)));
  CRect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 30, 30));
  dc.FillSolidRect(-50, -50, 500, 500, kRed);
  EXPECT_EQ(store.pixel(20, 10), qRgb(0xC0, 0, 0));
  EXPECT_EQ(store.pixel(49, 39), qRgb(0xC0, 0, 0));
  EXPECT_EQ(store.pixel(50, 39), qRgb(0, 0, 0));
  EXPECT_EQ(store.pixel(19, 10), qRgb(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 0), kRed);
  EXPECT_EQ(dc.GetPixel(30, 0), CLR_INVALID);  // outside the clip

  // A memory DC made compatible with the bound one copies the bound pixels out and back.
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, 30, 30);
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.BitBlt(0, 0, 30, 30, &dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mem.GetPixel(29, 29), kRed);
  mem.FillSolidRect(0, 0, 5, 5, RGB(0, 0xFF, 0));
  dc.BitBlt(0, 0, 30, 30, &mem, 0, 0, SRCCOPY);
  EXPECT_EQ(store.pixel(24, 14), qRgb(0, 0xFF, 0));
  mem.SelectObject(old);
}

TEST(GdiShapes, LinesEdgesAndRectanglesFollowGdiPixelRules) {
  MemSurface s(30, 30);
  CPen pen(PS_SOLID, 1, kRed);
  CPen* oldPen = s.dc.SelectObject(&pen);
  s.dc.MoveTo(2, 2);
  s.dc.LineTo(10, 2);  // the end point is not drawn
  EXPECT_EQ(s.dc.GetPixel(2, 2), kRed);
  EXPECT_EQ(s.dc.GetPixel(9, 2), kRed);
  EXPECT_EQ(s.dc.GetPixel(10, 2), kBack);

  s.dc.Draw3dRect(CRect(0, 10, 10, 20), RGB(255, 255, 255), RGB(0x40, 0x40, 0x40));
  EXPECT_EQ(s.dc.GetPixel(0, 10), RGB(255, 255, 255));
  EXPECT_EQ(s.dc.GetPixel(8, 10), RGB(255, 255, 255));
  EXPECT_EQ(s.dc.GetPixel(9, 10), RGB(0x40, 0x40, 0x40));
  EXPECT_EQ(s.dc.GetPixel(0, 19), RGB(0x40, 0x40, 0x40));
  EXPECT_EQ(s.dc.GetPixel(5, 15), kBack);

  CBrush brush(RGB(0, 0, 0xFF));
  CBrush* oldBrush = s.dc.SelectObject(&brush);
  s.dc.Rectangle(15, 15, 25, 25);  // outline with the pen, inside filled, right/bottom exclusive
  EXPECT_EQ(s.dc.GetPixel(15, 15), kRed);
  EXPECT_EQ(s.dc.GetPixel(24, 24), kRed);
  EXPECT_EQ(s.dc.GetPixel(25, 25), kBack);
  EXPECT_EQ(s.dc.GetPixel(20, 20), RGB(0, 0, 0xFF));
  s.dc.SelectObject(oldBrush);
  s.dc.SelectObject(oldPen);
}

TEST(GdiRegions, RoundRectAndCombinedRegionsAnswerHitTests) {
  CRgn round, hole, both;
  round.CreateRoundRectRgn(0, 0, 100, 50, 20, 20);
  hole.CreateRectRgn(40, 10, 60, 40);
  both.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(both.CombineRgn(&round, &hole, RGN_DIFF), COMPLEXREGION);
  struct Case {
    int x, y;
    BOOL inRound, inBoth;
  } cases[] = {
      {0, 0, FALSE, FALSE},    // cut corner
      {50, 0, TRUE, TRUE},     // top edge
      {99, 25, TRUE, TRUE},    // right edge
      {100, 25, FALSE, FALSE}, // right edge is exclusive
      {50, 25, TRUE, FALSE},   // inside the hole
      {39, 25, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(round.PtInRegion(c.x, c.y), c.inRound) << c.x << "," << c.y;
    EXPECT_EQ(both.PtInRegion(c.x, c.y), c.inBoth) << c.x << "," << c.y;
  }
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 100, 50));
}

TEST(GdiObjects, StaleHandlesAreRefusedAndSelectedObjectsOutliveDeletion) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, 4, 4);
  HGDIOBJ old = SelectObject(hdc, bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));   // still selected: freed when released
  EXPECT_FALSE(DeleteObject(bitmap));  // the handle is gone
  EXPECT_EQ(SetPixel(hdc, 1, 1, kRed), kRed);
  EXPECT_EQ(GetPixel(hdc, 1, 1), kRed);
  SelectObject(hdc, old);
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_FALSE(DeleteDC(hdc));
  EXPECT_EQ(GetPixel(hdc, 1, 1), CLR_INVALID);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
}

TEST(GdiFonts, PositiveHeightIsTheCellAndNegativeHeightTheCharacter) {
  MemSurface s(10, 10);
  for (int height : {12, 16, 20, 24, 30, 38}) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_BOLD;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Noto Sans", 10);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = s.dc.SelectObject(&font);
    TEXTMETRICW tm{};
    s.dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
    EXPECT_EQ(s.dc.GetTextExtent(u"Hg", 2).cy, height);
    CRect calc(0, 0, 0, 0);
    EXPECT_EQ(s.dc.DrawText(u"Hg", 2, &calc, DT_CALCRECT | DT_SINGLELINE), height);
    s.dc.SelectObject(old);

    lf.lfHeight = -height;  // character height: the cell adds the internal leading
    CFont em;
    em.CreateFontIndirect(&lf);
    old = s.dc.SelectObject(&em);
    s.dc.GetTextMetrics(&tm);
    EXPECT_GT(tm.tmHeight, height);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, height);
    s.dc.SelectObject(old);
  }
  CFont point;
  point.CreatePointFont(120, u"Noto Sans");
  LOGFONTW lf{};
  point.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -16);
}

}  // namespace
