// GDI+ on QPainter: colour matrices, PNG decoding from memory streams, GDI bitmaps from images,
// drawing on DCs and bitmaps.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/ImagePrefetch.h"
#include "platform/gdiplus/ResourceImages.h"
#include "platform/mfc/CDC.h"
#include "platform/win32/files/Resources.h"

using namespace Gdiplus;

namespace {

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A stream over a private copy of the bytes, as the PNG loaders make it.
IStream* StreamOf(const QByteArray& bytes, HGLOBAL* block) {
  *block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes.size()));
  std::memcpy(GlobalLock(*block), bytes.constData(), static_cast<size_t>(bytes.size()));
  IStream* stream = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(*block, FALSE, &stream), S_OK);
  return stream;
}

Color PixelOf(Bitmap& b, int x, int y) {
  Color c;
  EXPECT_EQ(b.GetPixel(x, y, &c), Ok);
  return c;
}

TEST(GdiPlusColorMatrix, HoverAndDisabledMatricesGiveTheseChannelValues) {
  const ColorMatrix hover = {{{1.05f, 0, 0, 0, 0},
                              {0, 1.05f, 0, 0, 0},
                              {0, 0, 1.05f, 0, 0},
                              {0, 0, 0, 1, 0},
                              {0.05f, 0.05f, 0.05f, 0, 1}}};
  const ColorMatrix disabled = {{{0.3f, 0.3f, 0.3f, 0, 0},
                                 {0.59f, 0.59f, 0.59f, 0, 0},
                                 {0.11f, 0.11f, 0.11f, 0, 0},
                                 {0, 0, 0, 1, 0},
                                 {0, 0, 0, 0, 1}}};
  struct Case {
    ARGB in, hover, disabled;
  } cases[] = {
      {0xFF808080, 0xFF939393, 0xFF808080},  // 128 -> 147; grey stays grey
      {0xFFC86428, 0xFFDF7637, 0xFF7B7B7B},  // (200,100,40) -> (223,118,55); grey 123
      {0xFFFA0A00, 0xFFFF170D, 0xFF515151},  // 250 saturates at 255; 10 -> 23; 0 -> 13; grey 81
      {0xFF000000, 0xFF0D0D0D, 0xFF000000},  // black is lifted by the translation row
  };
  Bitmap source(static_cast<INT>(std::size(cases)), 1);
  for (size_t i = 0; i < std::size(cases); ++i) source.SetPixel(static_cast<INT>(i), 0, Color(cases[i].in));

  for (const ColorMatrix* matrix : {&hover, &disabled}) {
    Bitmap target(static_cast<INT>(std::size(cases)), 1);
    Graphics g(&target);
    ImageAttributes attributes;
    attributes.SetColorMatrix(matrix);
    ASSERT_EQ(g.DrawImage(&source, Rect(0, 0, source.GetWidth(), 1), 0, 0, source.GetWidth(), 1, UnitPixel,
                          &attributes),
              Ok);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const ARGB want = matrix == &hover ? cases[i].hover : cases[i].disabled;
      EXPECT_EQ(PixelOf(target, static_cast<INT>(i), 0).GetValue(), want) << std::hex << cases[i].in;
    }
  }

  // Alpha passes through both matrices.
  Bitmap translucent(1, 1), out(1, 1);
  translucent.SetPixel(0, 0, Color(128, 200, 100, 40));
  Graphics g(&out);
  g.SetCompositingMode(CompositingModeSourceCopy);
  ImageAttributes attributes;
  attributes.SetColorMatrix(&disabled);
  g.DrawImage(&translucent, Rect(0, 0, 1, 1), 0, 0, 1, 1, UnitPixel, &attributes);
  const Color c = PixelOf(out, 0, 0);
  EXPECT_EQ(c.GetA(), 128);
  EXPECT_NEAR(c.GetR(), 123, 2);
}

TEST(GdiPlusImage, AnOpaqueBitmapAndItsHbitmapShowTheSamePixelsAndChangeApart) {
  HBITMAP hbm = nullptr;
  auto* bitmap = new Bitmap(6, 4);
  for (INT y = 0; y < 4; ++y)
    for (INT x = 0; x < 6; ++x) bitmap->SetPixel(x, y, Color(255, static_cast<BYTE>(10 * x), static_cast<BYTE>(20 * y), 30));
  ASSERT_EQ(bitmap->GetHBITMAP(Color(255, 0, 0, 0), &hbm), Ok);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(hbm));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dc.GetPixel(x, y), RGB(10 * x, 20 * y, 30)) << x << "," << y;

  // Drawing on one leaves the other as it was.
  dc.FillSolidRect(0, 0, 2, 2, RGB(200, 0, 0));
  EXPECT_EQ(PixelOf(*bitmap, 1, 1).GetValue(), 0xFF0A141Eu);
  bitmap->SetPixel(5, 3, Color(255, 1, 2, 3));
  EXPECT_EQ(dc.GetPixel(5, 3), RGB(50, 60, 30));
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(200, 0, 0));

  // The HBITMAP outlives the bitmap it came from.
  delete bitmap;
  EXPECT_EQ(dc.GetPixel(4, 2), RGB(40, 40, 30));
  dc.SelectObject(old);
  DeleteObject(hbm);
}

// A small picture, and the launcher's skin (large: decoded into memory of its own).
TEST(GdiPlusImage, APrefetchedPngResourceDecodesToTheSamePixelsOnce) {
  constexpr UINT kCloseButtonPng = 542, kLauncherPng = 491;
  for (const UINT id : {kCloseButtonPng, kLauncherPng}) {
    const auto bytes = tv::platform::FindPngResource(id);
    ASSERT_FALSE(bytes.empty()) << id;
    const QByteArray encoded(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    auto pixels = [&] {
      HGLOBAL block = nullptr;
      IStream* stream = StreamOf(encoded, &block);
      std::vector<ARGB> out;
      {
        Bitmap b(stream);
        EXPECT_EQ(b.GetLastStatus(), Ok);
        for (INT y = 0; y < static_cast<INT>(b.GetHeight()); ++y)
          for (INT x = 0; x < static_cast<INT>(b.GetWidth()); ++x) out.push_back(PixelOf(b, x, y).GetValue());
        // Drawing on this one leaves the next decode as it was.
        b.SetPixel(0, 0, Color(255, 1, 2, 3));
      }
      stream->Release();
      GlobalFree(block);
      return out;
    };
    const std::vector<ARGB> plain = pixels();
    ASSERT_FALSE(plain.empty());
    tv::platform::PrefetchPngResource(id);
    tv::platform::PrefetchPngResource(99999);  // no such resource: nothing to decode
    EXPECT_TRUE(pixels() == plain) << id;  // from the prefetch
    EXPECT_TRUE(pixels() == plain) << id;  // decoded again: a prefetch serves one load
  }
}

// A decode started ahead is taken by the resource picture cache as by a stream: the cache's
// first bitmap of the resource shows the same pixels and leaves no decode waiting.
TEST(GdiPlusImage, TheResourcePictureCacheTakesAPrefetchedDecode) {
  constexpr UINT kLauncherPng = 491;  // large: the cache keeps it only while a bitmap holds it
  auto pixels = [](Bitmap& b) {
    BitmapData data{};
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    const auto* first = static_cast<const std::uint8_t*>(data.Scan0);
    std::vector<std::uint8_t> out(first, first + static_cast<std::size_t>(data.Stride) * data.Height);
    b.UnlockBits(&data);
    return out;
  };
  std::vector<std::uint8_t> plain;
  {
    std::unique_ptr<Bitmap> decoded(tv::platform::NewBitmapOfPngResource(kLauncherPng));
    ASSERT_TRUE(decoded);
    plain = pixels(*decoded);
  }
  tv::platform::PngResourceCacheFigures();  // lets the unheld picture go
  const std::size_t untaken = tv::platform::UntakenPngPrefetches();
  tv::platform::PrefetchPngResource(kLauncherPng);
  EXPECT_EQ(tv::platform::UntakenPngPrefetches(), untaken + 1);
  std::unique_ptr<Bitmap> taken(tv::platform::NewBitmapOfPngResource(kLauncherPng));
  ASSERT_TRUE(taken);
  EXPECT_EQ(tv::platform::UntakenPngPrefetches(), untaken);
  EXPECT_TRUE(pixels(*taken) == plain);
}

// Bitmaps of one PNG resource share one decode, show what the bytes hold, and change apart: a
// bitmap drawn on copies its pixels first, so neither the others nor later bitmaps of the
// resource see it.
TEST(GdiPlusImage, BitmapsOfOnePngResourceShareOneDecodeAndChangeApart) {
  constexpr UINT kCloseButtonPng = 542;
  const auto bytes = tv::platform::FindPngResource(kCloseButtonPng);
  ASSERT_FALSE(bytes.empty());
  auto pixels = [](Bitmap& b) {
    std::vector<ARGB> out;
    for (INT y = 0; y < static_cast<INT>(b.GetHeight()); ++y)
      for (INT x = 0; x < static_cast<INT>(b.GetWidth()); ++x) out.push_back(PixelOf(b, x, y).GetValue());
    return out;
  };
  // What the bytes hold, decoded from a stream as any PNG is.
  std::vector<ARGB> want;
  {
    const QByteArray encoded(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    HGLOBAL block = nullptr;
    IStream* stream = StreamOf(encoded, &block);
    {
      Bitmap plain(stream);
      want = pixels(plain);
    }
    stream->Release();
    GlobalFree(block);
  }
  ASSERT_FALSE(want.empty());

  std::unique_ptr<Bitmap> a(tv::platform::NewBitmapOfPngResource(kCloseButtonPng));
  const std::size_t decodes = tv::platform::PngResourceCacheFigures().decodes;
  std::unique_ptr<Bitmap> b(tv::platform::NewBitmapOfPngResource(kCloseButtonPng));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, decodes);
  EXPECT_EQ(pixels(*a), want);
  EXPECT_EQ(pixels(*b), want);

  // Drawn on, pixel by pixel and through a Graphics: the others keep the resource's pixels.
  a->SetPixel(0, 0, Color(255, 1, 2, 3));
  {
    Graphics g(b.get());
    SolidBrush red(Color(255, 255, 0, 0));
    g.FillRectangle(&red, 0, 0, 4, 4);
  }
  EXPECT_EQ(PixelOf(*a, 0, 0).GetValue(), 0xFF010203u);
  EXPECT_EQ(PixelOf(*b, 1, 1).GetValue(), 0xFFFF0000u);
  std::unique_ptr<Bitmap> c(tv::platform::NewBitmapOfPngResource(kCloseButtonPng));
  ASSERT_TRUE(c);
  EXPECT_EQ(pixels(*c), want);
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, decodes);

  // Released and asked for again: still kept, not decoded again.
  a.reset();
  b.reset();
  c.reset();
  std::unique_ptr<Bitmap> d(tv::platform::NewBitmapOfPngResource(kCloseButtonPng));
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, decodes);

  EXPECT_EQ(tv::platform::NewBitmapOfPngResource(99999), nullptr);  // no such resource
}

// Pictures no bitmap holds are kept only up to the budget, the least recently used going first;
// a picture a bitmap holds is never dropped.
TEST(GdiPlusImage, PngResourcePicturesNoBitmapHoldsStayWithinTheirBudget) {
  constexpr UINT kCloseButtonPng = 542;
  std::unique_ptr<Bitmap> held(tv::platform::NewBitmapOfPngResource(kCloseButtonPng));
  ASSERT_TRUE(held);
  int nPictures = 0;
  for (UINT id = 1; id < 2000; ++id) {
    if (tv::platform::FindPngResource(id).empty()) continue;
    delete tv::platform::NewBitmapOfPngResource(id);
    ++nPictures;
  }
  ASSERT_GT(nPictures, 20);
  const tv::platform::PngResourceCacheUse use = tv::platform::PngResourceCacheFigures();
  EXPECT_LE(use.unheldBytes, tv::platform::kUnheldPngResourceBytes);
  EXPECT_GT(use.unheldBytes, 0u);
  const std::size_t decodes = use.decodes;
  std::unique_ptr<Bitmap> again(tv::platform::NewBitmapOfPngResource(kCloseButtonPng));
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, decodes);
}

TEST(GdiPlusImage, DecodesPngFromAMemoryStreamAndRefusesGarbage) {
  QImage image(5, 3, QImage::Format_ARGB32);
  image.fill(qRgba(10, 20, 30, 255));
  image.setPixel(4, 2, qRgba(200, 0, 0, 0));
  HGLOBAL block = nullptr;
  IStream* stream = StreamOf(Png(image), &block);
  {
    Bitmap bitmap(stream);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 5u);
    EXPECT_EQ(bitmap.GetHeight(), 3u);
    EXPECT_EQ(PixelOf(bitmap, 0, 0).GetValue(), 0xFF0A141Eu);
    EXPECT_EQ(PixelOf(bitmap, 4, 2).GetA(), 0);

    // Over opaque black, transparent pixels turn black (the colour key of skinned windows).
    HBITMAP hbm = nullptr;
    ASSERT_EQ(bitmap.GetHBITMAP(Color(255, 0, 0, 0), &hbm), Ok);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(hbm));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(4, 2), RGB(0, 0, 0));
    dc.SelectObject(old);
    DeleteObject(hbm);
  }
  stream->Release();
  EXPECT_EQ(GlobalSize(block), static_cast<SIZE_T>(Png(image).size()));  // not freed by the stream
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);  // a second free is refused

  HGLOBAL junkBlock = nullptr;
  IStream* junk = StreamOf(QByteArray("not a png at all"), &junkBlock);
  Bitmap bad(junk);
  EXPECT_NE(bad.GetLastStatus(), Ok);
  EXPECT_EQ(bad.GetWidth(), 0u);
  junk->Release();
  GlobalFree(junkBlock);

  Bitmap missing(u"/nonexistent/file.png");
  EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
}

TEST(GdiPlusGraphics, DrawsImagesNaturalScaledAndFromASourceRectangle) {
  Bitmap quad(2, 2);
  quad.SetPixel(0, 0, Color(255, 255, 0, 0));
  quad.SetPixel(1, 0, Color(255, 0, 255, 0));
  quad.SetPixel(0, 1, Color(255, 0, 0, 255));
  quad.SetPixel(1, 1, Color(255, 255, 255, 255));
  Bitmap target(8, 8, PixelFormat32bppRGB);
  Graphics g(&target);
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  EXPECT_EQ(g.DrawImage(&quad, 0, 0), Ok);
  EXPECT_EQ(g.DrawImage(&quad, 4, 4, 4, 4), Ok);
  EXPECT_EQ(g.DrawImage(&quad, 3, 0, 1, 1, 1, 1, UnitPixel), Ok);  // the white pixel only
  EXPECT_EQ(PixelOf(target, 1, 0).GetValue(), 0xFF00FF00u);
  EXPECT_EQ(PixelOf(target, 2, 0).GetValue(), 0xFF000000u);
  EXPECT_EQ(PixelOf(target, 3, 0).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(PixelOf(target, 5, 5).GetValue(), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(target, 6, 5).GetValue(), 0xFF00FF00u);
  EXPECT_EQ(PixelOf(target, 7, 7).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(g.DrawImage(static_cast<Image*>(nullptr), 0, 0), InvalidParameter);
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(g.GetLastStatus(), Ok);  // reading the status resets it
}

TEST(GdiPlusGraphics, FollowsTheDcMappingAndDrawsShapesAndText) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, 60, 40);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 60, 40, RGB(0x1A, 0x19, 0x1D));
  dc.SetWindowOrg(10, 10);  // logical (10, 10) is device (0, 0)
  {
    Graphics g(dc.GetSafeHdc());
    SolidBrush red(Color(255, 192, 0, 0));
    EXPECT_EQ(g.FillRectangle(&red, 10, 10, 2, 2), Ok);
    Pen frame(Color(0xFFFF0000), 3.0f);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    EXPECT_EQ(g.DrawRectangle(&frame, 30, 20, 30, 20), Ok);
  }
  dc.SetWindowOrg(0, 0);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(192, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(0x1A, 0x19, 0x1D));
  EXPECT_EQ(GetRValue(dc.GetPixel(20, 15)), 255);  // on the frame's left edge
  EXPECT_EQ(dc.GetPixel(35, 20), RGB(0x1A, 0x19, 0x1D));  // inside the frame

  // Centred text lands around the layout rectangle's centre.
  dc.FillSolidRect(0, 0, 60, 40, RGB(0, 0, 0));
  {
    Graphics g(dc.GetSafeHdc());
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font(u"Noto Sans", 12, FontStyleBold, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush white(Color(255, 255, 255, 255));
    EXPECT_EQ(g.DrawString(u"OK", -1, &font, RectF(0, 0, 60, 40), &format, &white), Ok);
  }
  int left = 60, right = -1, top = 40, bottom = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      if (dc.GetPixel(x, y) != RGB(0, 0, 0)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_LE(left, right);
  EXPECT_NEAR((left + right) / 2.0, 29.5, 2.0);
  EXPECT_NEAR((top + bottom) / 2.0, 19.5, 3.0);
  dc.SelectObject(old);
}

TEST(GdiPlusImage, LockBitsReadsAndWritesPixels) {
  Bitmap b(3, 2);
  BitmapData data;
  Rect all(0, 0, 3, 2);
  ASSERT_EQ(b.LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  EXPECT_EQ(b.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
  auto* row = reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + data.Stride);
  row[2] = 0x80FF0000;
  ASSERT_EQ(b.UnlockBits(&data), Ok);
  const Color c = PixelOf(b, 2, 1);
  EXPECT_EQ(c.GetA(), 0x80);
  EXPECT_EQ(c.GetR(), 0xFF);
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_NE(token, 0u);
  GdiplusShutdown(token);
}

}  // namespace
