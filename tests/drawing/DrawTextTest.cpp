// DrawText places each line where GDI does: alignment, vertical centring of single lines,
// word wrap, clipping, prefixes and the DT_CALCRECT measurement.
#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/CDC.h"
#include "platform/internal/win32/gdi/GdiQt.h"

namespace {

constexpr int kCell = 20;

class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&m_dc, 300, 140);
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
    LOGFONTW lf{};
    lf.lfHeight = kCell;
    lf.lfWeight = FW_BOLD;
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Noto Sans", 10);
    m_font.CreateFontIndirect(&lf);
    m_oldFont = m_dc.SelectObject(&m_font);
    m_dc.SetTextColor(RGB(255, 255, 255));
    m_dc.SetBkMode(TRANSPARENT);
  }
  void TearDown() override {
    m_dc.SelectObject(m_oldFont);
    m_dc.SelectObject(m_oldBitmap);
  }
  void Clear() { m_dc.FillSolidRect(0, 0, 300, 140, RGB(0, 0, 0)); }
  int Width(const std::u16string& s) { return m_dc.GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx; }
  // Bounding box of every non-black pixel; empty when nothing was drawn.
  QRect Ink() {
    const QImage& image = *tv::gdi::BitmapImage(m_bitmap);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0) box |= QRect(x, y, 1, 1);
    return box;
  }

  CDC m_dc;
  CBitmap m_bitmap;
  CFont m_font;
  CBitmap* m_oldBitmap = nullptr;
  CFont* m_oldFont = nullptr;
};

TEST_F(DrawTextTest, PlacesASingleLineByItsFormat) {
  const std::u16string text = u"Hello";
  const int w = Width(text);
  const CRect rc(20, 10, 220, 70);  // 200 x 60
  struct Case {
    const char* name;
    UINT format;
    int cellLeft, cellTop;  // where the text cell (w x 20) must lie
    int result;             // DrawText's return value
  } cases[] = {
      {"left top", DT_LEFT | DT_SINGLELINE, 20, 10, kCell},
      {"centre", DT_CENTER | DT_SINGLELINE, 20 + (200 - w) / 2, 10, kCell},
      {"right", DT_RIGHT | DT_SINGLELINE, 220 - w, 10, kCell},
      {"centre, vertical centre (37)", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (200 - w) / 2, 30, 40},
      {"left, vertical centre (0x24)", DT_VCENTER | DT_SINGLELINE, 20, 30, 40},
      {"bottom", DT_BOTTOM | DT_SINGLELINE, 20, 50, 60},
      {"vertical centre needs a single line", DT_VCENTER, 20, 10, kCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    CRect r = rc;
    EXPECT_EQ(m_dc.DrawText(text.c_str(), -1, &r, c.format), c.result);
    EXPECT_EQ(r, rc);  // drawing leaves the rectangle alone
    const QRect ink = Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), c.cellLeft - 1);
    EXPECT_LE(ink.left(), c.cellLeft + 4);
    EXPECT_LE(ink.right(), c.cellLeft + w);
    EXPECT_GE(ink.right(), c.cellLeft + w - 5);
    EXPECT_GE(ink.top(), c.cellTop);
    EXPECT_LE(ink.bottom(), c.cellTop + kCell - 1);
    EXPECT_LE(ink.top(), c.cellTop + 6);  // cap height reaches up near the ascent
  }
}

TEST_F(DrawTextTest, WrapsWordsClipsToTheRectangleAndMeasures) {
  const std::u16string word = u"Hello";
  const int w = Width(word);
  const std::u16string text = u"Hello Hello Hello";

  // DT_CALCRECT: the width shrinks to the longest line, the height grows to all lines.
  CRect calc(10, 5, 10 + w + 10, 5);
  EXPECT_EQ(m_dc.DrawText(text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER), 3 * kCell);
  EXPECT_EQ(calc, CRect(10, 5, 10 + w, 5 + 3 * kCell));
  CRect single(10, 5, 10, 5);
  EXPECT_EQ(m_dc.DrawText(text.c_str(), -1, &single, DT_CALCRECT | DT_SINGLELINE), kCell);
  EXPECT_EQ(single.Width(), Width(text));

  // Multi-line text ignores DT_VCENTER: the first line starts at the top; lines below the
  // rectangle are clipped away.
  Clear();
  CRect box(10, 30, 10 + w + 10, 30 + 2 * kCell);
  EXPECT_EQ(m_dc.DrawText(text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK), 3 * kCell);
  QRect ink = Ink();
  EXPECT_GE(ink.top(), 30);
  EXPECT_LE(ink.top(), 36);
  EXPECT_LE(ink.bottom(), 30 + 2 * kCell - 1);
  EXPECT_GE(ink.bottom(), 30 + kCell + 10);  // the second line is there

  Clear();
  EXPECT_EQ(m_dc.DrawText(text.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOCLIP), 3 * kCell);
  EXPECT_GE(Ink().bottom(), 30 + 2 * kCell + 10);  // the third line shows without clipping

  // Explicit line breaks.
  Clear();
  CRect lines(0, 0, 300, 140);
  EXPECT_EQ(m_dc.DrawText(u"A\r\nB\nC", -1, &lines, DT_LEFT), 3 * kCell);
}

TEST_F(DrawTextTest, PrefixesEllipsisAndOpaqueBackground) {
  CRect a(0, 0, 0, 0), b(0, 0, 0, 0), c(0, 0, 0, 0);
  m_dc.DrawText(u"&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  m_dc.DrawText(u"&File", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  m_dc.DrawText(u"Play && Pause", -1, &c, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.Width(), Width(u"File"));
  EXPECT_EQ(b.Width(), Width(u"&File"));
  EXPECT_EQ(c.Width(), Width(u"Play & Pause"));

  // A prefixed letter is underlined: ink reaches below the baseline of "File".
  Clear();
  CRect plain(10, 10, 200, 40), prefixed(10, 50, 200, 80);
  m_dc.DrawText(u"File", -1, &plain, DT_SINGLELINE | DT_NOPREFIX);
  const int plainBottom = Ink().bottom();
  Clear();
  m_dc.DrawText(u"&File", -1, &prefixed, DT_SINGLELINE);
  EXPECT_GT(Ink().bottom() - 40, plainBottom);

  // End ellipsis keeps the text inside a rectangle narrower than the text.
  Clear();
  CRect narrow(10, 10, 60, 40);
  m_dc.DrawText(u"Keyboard Brightness", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(Ink().right(), 59);

  // Opaque mode paints the text cell with the background colour.
  Clear();
  m_dc.SetBkMode(OPAQUE);
  m_dc.SetBkColor(RGB(0, 0, 0x80));
  CRect cell(0, 0, 300, 140);
  m_dc.DrawText(u"x", -1, &cell, DT_SINGLELINE);
  EXPECT_EQ(m_dc.GetPixel(0, kCell - 1), RGB(0, 0, 0x80));
  EXPECT_EQ(m_dc.GetPixel(0, kCell), RGB(0, 0, 0));
}

}  // namespace
