// Image lists: adding, replacing and removing images, masks (bitmap or colour), icons, drawing
// styles, and the MFC wrapper's ownership.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

#include "MemSurface.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CImageList.h"
#include "platform/internal/win32/gdi/GdiQt.h"

namespace {

constexpr COLORREF kBack = tv::test::kSurfaceBack;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(0xC0, 0x00, 0x00);
constexpr COLORREF kGreen = RGB(0x00, 0xA0, 0x00);
constexpr COLORREF kBlue = RGB(0x00, 0x00, 0xB0);

QColor Q(COLORREF c) { return tv::gdi::ToQColor(c); }

// A bitmap of solid 16 x 16 cells in the given colours, side by side.
HBITMAP Strip(const std::vector<COLORREF>& cells, int size = 16) {
  QImage image(size * static_cast<int>(cells.size()), size, QImage::Format_RGB32);
  for (size_t i = 0; i < cells.size(); ++i) {
    QPainter p(&image);
    p.fillRect(static_cast<int>(i) * size, 0, size, size, Q(cells[i]));
  }
  return tv::gdi::CreateBitmapFromImage(image);
}

// A 16 x 16 picture: white all round, a red 8 x 8 square in the middle (4..11).
HBITMAP FramedSquare() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Q(kWhite));
  QPainter(&image).fillRect(4, 4, 8, 8, Q(kRed));
  return tv::gdi::CreateBitmapFromImage(image);
}

// Its mask: white (transparent) all round, black where the square is.
HBITMAP FramedMask() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter(&image).fillRect(4, 4, 8, 8, Qt::black);
  return tv::gdi::CreateBitmapFromImage(image);
}

using tv::test::MemSurface;

COLORREF ColourOfImage(CImageList& list, int index) {
  MemSurface s(16, 16);
  list.Draw(&s.dc, index, POINT{0, 0}, ILD_NORMAL);
  return s.dc.GetPixel(8, 8);
}

TEST(ImageList, AddReplaceRemoveKeepOrderAndCount) {
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24, 2, 2));
  CBitmap three, one, replacement;
  three.Attach(Strip({kRed, kGreen, kBlue}));
  one.Attach(Strip({kWhite}));
  replacement.Attach(Strip({kBack}));

  // A bitmap three images wide adds three images; the next add continues after them.
  EXPECT_EQ(list.Add(&three, static_cast<CBitmap*>(nullptr)), 0);
  EXPECT_EQ(list.Add(&one, static_cast<CBitmap*>(nullptr)), 3);
  ASSERT_EQ(list.GetImageCount(), 4);

  struct Step {
    const char* what;
    int op;  // 0 replace, 1 remove
    int index;
    bool ok;
    std::vector<COLORREF> after;
  };
  const Step steps[] = {
      {"replace the second", 0, 1, true, {kRed, kBack, kBlue, kWhite}},
      {"replace past the end fails", 0, 4, false, {kRed, kBack, kBlue, kWhite}},
      {"remove the first shifts the rest", 1, 0, true, {kBack, kBlue, kWhite}},
      {"remove past the end fails", 1, 3, false, {kBack, kBlue, kWhite}},
      {"remove the last", 1, 2, true, {kBack, kBlue}},
      {"remove -1 empties the list", 1, -1, true, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const BOOL ok = step.op == 0 ? list.Replace(step.index, &replacement, nullptr) : list.Remove(step.index);
    EXPECT_EQ(ok != FALSE, step.ok);
    ASSERT_EQ(list.GetImageCount(), static_cast<int>(step.after.size()));
    for (size_t i = 0; i < step.after.size(); ++i) EXPECT_EQ(ColourOfImage(list, static_cast<int>(i)), step.after[i]);
  }
  // Drawing an image that is not there draws nothing and fails.
  MemSurface s(16, 16);
  EXPECT_FALSE(list.Draw(&s.dc, 0, POINT{0, 0}, ILD_NORMAL));
  EXPECT_EQ(s.dc.GetPixel(8, 8), kBack);
}

TEST(ImageList, MaskedImagesShowTheDestinationOrTheBackgroundColour) {
  struct Case {
    const char* what;
    UINT flags;
    bool maskBitmap;  // else the mask colour white
    COLORREF listBk;
    UINT style;
    COLORREF expectedEdge;  // at (1, 1), outside the square
  };
  const Case cases[] = {
      {"mask colour, transparent draw", ILC_COLOR24 | ILC_MASK, false, CLR_NONE, ILD_TRANSPARENT, kBack},
      {"mask colour, normal draw without background", ILC_COLOR24 | ILC_MASK, false, CLR_NONE, ILD_NORMAL, kBack},
      {"mask colour, normal draw on the list's background", ILC_COLOR24 | ILC_MASK, false, kGreen, ILD_NORMAL, kGreen},
      {"transparent draw ignores the background", ILC_COLOR24 | ILC_MASK, false, kGreen, ILD_TRANSPARENT, kBack},
      {"mask bitmap", ILC_COLOR32 | ILC_MASK, true, CLR_NONE, ILD_TRANSPARENT, kBack},
      {"a list without masks draws the whole cell", ILC_COLOR24, false, CLR_NONE, ILD_TRANSPARENT, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, c.flags, 1, 0));
    list.SetBkColor(c.listBk);
    CBitmap image, mask;
    image.Attach(FramedSquare());
    mask.Attach(FramedMask());
    ASSERT_EQ(c.maskBitmap ? list.Add(&image, &mask) : list.Add(&image, kWhite), 0);
    MemSurface s(40, 20);
    ASSERT_TRUE(list.Draw(&s.dc, 0, POINT{20, 2}, c.style));
    EXPECT_EQ(s.dc.GetPixel(21, 3), c.expectedEdge);
    EXPECT_EQ(s.dc.GetPixel(28, 10), kRed);   // the square
    EXPECT_EQ(s.dc.GetPixel(19, 10), kBack);  // left of the image: untouched
    EXPECT_EQ(s.dc.GetPixel(36, 10), kBack);  // right of it
  }
}

TEST(ImageList, MaskBitmapAndInfoStripAgree) {
  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
  CBitmap a, b;
  a.Attach(Strip({kBlue}));
  b.Attach(FramedSquare());
  list.Add(&a, kWhite);
  list.Add(&b, kWhite);
  IMAGEINFO info{};
  ASSERT_TRUE(list.GetImageInfo(1, &info));
  EXPECT_EQ(info.rcImage.left, 16);
  EXPECT_EQ(info.rcImage.right, 32);
  EXPECT_EQ(info.rcImage.bottom, 16);
  ASSERT_NE(info.hbmImage, nullptr);
  ASSERT_NE(info.hbmMask, nullptr);
  const QImage image = *tv::gdi::BitmapImage(info.hbmImage);
  const QImage mask = *tv::gdi::BitmapImage(info.hbmMask);
  EXPECT_EQ(image.pixelColor(24, 8), Q(kRed));
  EXPECT_EQ(mask.pixelColor(24, 8), QColor(Qt::black));
  EXPECT_EQ(mask.pixelColor(17, 1), QColor(Qt::white));  // masked: transparent
  EXPECT_EQ(mask.pixelColor(8, 8), QColor(Qt::black));   // the blue image is solid
  EXPECT_FALSE(list.GetImageInfo(2, &info));

  // ILD_MASK draws the mask itself.
  MemSurface s(16, 16);
  list.Draw(&s.dc, 1, POINT{0, 0}, ILD_MASK);
  EXPECT_EQ(s.dc.GetPixel(1, 1), kWhite);
  EXPECT_EQ(s.dc.GetPixel(8, 8), RGB(0, 0, 0));
}

TEST(ImageList, IconsKeepTheirTransparencyAndComeBackOut) {
  // A 32 x 32 icon: transparent but for a green 16 x 16 square in the middle.
  QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter(&picture).fillRect(8, 8, 16, 16, Q(kGreen));
  HICON icon = tv::gdi::CreateIconFromImages({picture});

  CImageList list;
  ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  ASSERT_EQ(list.Add(icon), 0);  // scaled to the list's 16 x 16
  MemSurface s(16, 16);
  list.Draw(&s.dc, 0, POINT{0, 0}, ILD_TRANSPARENT);
  EXPECT_EQ(s.dc.GetPixel(1, 1), kBack);
  EXPECT_EQ(s.dc.GetPixel(8, 8), kGreen);

  // Selected and focused images are tinted towards the selection colour, the focus less so;
  // the transparent part stays untouched.
  struct Tint {
    UINT style;
    int minRed;
    int maxRed;
  };
  for (const Tint& t : {Tint{ILD_SELECTED, 80, 110}, Tint{ILD_FOCUS, 35, 60}}) {
    MemSurface tinted(16, 16);
    list.Draw(&tinted.dc, 0, POINT{0, 0}, ILD_TRANSPARENT | t.style);
    const COLORREF c = tinted.dc.GetPixel(8, 8);
    EXPECT_GE(GetRValue(c), t.minRed);
    EXPECT_LE(GetRValue(c), t.maxRed);
    EXPECT_LT(GetGValue(c), GetGValue(kGreen));
    EXPECT_EQ(tinted.dc.GetPixel(1, 1), kBack);
  }

  // ExtractIcon gives a new icon of the image, owned by the caller; Replace swaps in an icon.
  HICON out = list.ExtractIcon(0);
  ASSERT_NE(out, nullptr);
  const QImage extracted = tv::gdi::IconImage(out, 16);
  EXPECT_EQ(extracted.pixelColor(8, 8), Q(kGreen));
  EXPECT_EQ(extracted.pixelColor(1, 1).alpha(), 0);
  EXPECT_EQ(list.Replace(0, out), 0);
  EXPECT_EQ(list.Replace(1, out), -1);
  EXPECT_EQ(list.ExtractIcon(1), nullptr);
  EXPECT_TRUE(DestroyIcon(out));
  DestroyIcon(icon);
}

TEST(ImageList, WrapperOwnsAttachedListsOnly) {
  HIMAGELIST raw = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
  ASSERT_NE(raw, nullptr);
  {
    CImageList* temp = CImageList::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetSafeHandle(), raw);
    EXPECT_EQ(CImageList::FromHandle(raw), temp);  // one wrapper per handle
    CImageList::DeleteTempMap();                   // does not destroy the list
  }
  EXPECT_TRUE(tv::imagelist::IsImageList(raw));
  {
    CImageList owner;
    EXPECT_TRUE(owner.Attach(raw));
    EXPECT_EQ(owner.Detach(), raw);  // given up: survives the wrapper
  }
  EXPECT_TRUE(tv::imagelist::IsImageList(raw));
  {
    CImageList owner;
    owner.Attach(raw);
  }
  EXPECT_FALSE(tv::imagelist::IsImageList(raw));
  // A destroyed list's handle is refused everywhere.
  EXPECT_EQ(ImageList_GetImageCount(raw), 0);
  EXPECT_EQ(ImageList_AddIcon(raw, nullptr), -1);
  EXPECT_FALSE(ImageList_Destroy(raw));
  CImageList empty;
  EXPECT_FALSE(empty.DeleteImageList());
  EXPECT_FALSE(empty.Create(0, 16, ILC_COLOR32, 1, 1));
}

}  // namespace
