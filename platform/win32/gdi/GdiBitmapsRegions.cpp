// Bitmaps (creation, copies, DIB bits) and regions.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/internal/win32/gdi/GdiObjects.h"
#include "platform/internal/win32/gdi/GdiObjectStore.h"

using namespace tv::gdi;

// ---- bitmaps ----

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) width = height = 1;
  if (!SizeAcceptable(width, height)) return nullptr;
  QImage image = NewSurface(width, height);
  if (image.isNull()) return nullptr;
  return reinterpret_cast<HBITMAP>(static_cast<Object*>(NewBitmap(std::move(image))));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  if (!SizeAcceptable(width, height)) return nullptr;
  QImage image = NewSurface(width, height);
  if (image.isNull()) return nullptr;
  if (bits) {
    const auto* src = static_cast<const BYTE*>(bits);
    if (bitsPerPixel == 32) {
      for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
          const BYTE* p = src + (static_cast<size_t>(y) * width + x) * 4;
          line[x] = qRgb(p[2], p[1], p[0]);
        }
      }
    } else if (bitsPerPixel == 1) {
      const int stride = ((width + 15) / 16) * 2;  // rows are WORD aligned
      for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
          const bool set = src[y * stride + x / 8] & (0x80 >> (x % 8));
          line[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
        }
      }
    }
  }
  return reinterpret_cast<HBITMAP>(
      static_cast<Object*>(NewBitmap(std::move(image), bitsPerPixel == 1 ? 1 : 32)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || info->bmiHeader.biBitCount != 32) return nullptr;
  const int w = info->bmiHeader.biWidth;
  const int h = std::abs(info->bmiHeader.biHeight);
  if (!SizeAcceptable(w, h)) return nullptr;
  // A top-down 32-bit DIB has exactly QImage's ARGB32 layout; bottom-up DIBs are not offered.
  if (info->bmiHeader.biHeight > 0) return nullptr;
  QImage image = NewSurface(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return nullptr;
  Bitmap* b = NewBitmap(std::move(image));
  if (bits) *bits = b->image.bits();
  return reinterpret_cast<HBITMAP>(static_cast<Object*>(b));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  Bitmap* b = AsBitmap(bitmap);
  if (!b || !bits || size <= 0) return 0;
  const QImage image = b->image.convertToFormat(QImage::Format_RGB32);
  const LONG total = static_cast<LONG>(image.sizeInBytes());
  const LONG n = std::min(size, total);
  std::memcpy(bits, image.constBits(), static_cast<size_t>(n));
  return n;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  Bitmap* b = AsBitmap(bitmap);
  if (!b || !info) return 0;
  const QImage& image = b->image;
  if (!bits) {
    info->bmiHeader.biWidth = image.width();
    info->bmiHeader.biHeight = image.height();
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = static_cast<DWORD>(image.width() * 4 * image.height());
    return image.height();
  }
  if (info->bmiHeader.biBitCount != 32) return 0;
  const bool topDown = info->bmiHeader.biHeight < 0;
  const int h = image.height();
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  auto* out = static_cast<BYTE*>(bits);
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    const int row = static_cast<int>(start + i);  // DIB scan line index
    if (row >= h) break;
    const int srcY = topDown ? row : h - 1 - row;
    std::memcpy(out + static_cast<size_t>(i) * image.width() * 4, src.constScanLine(srcY),
                static_cast<size_t>(image.width()) * 4);
    ++copied;
  }
  return copied;
}


// ---- regions ----

namespace {
HRGN NewRegion(const QRegion& r) { return CreateRegion(r); }
QRect NormalRect(int l, int t, int r, int b) {
  return QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(QRegion(NormalRect(left, top, right, bottom)));
}
HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  const QRect r = NormalRect(left, top, right, bottom);
  if (r.isEmpty()) return NewRegion(QRegion());
  QPainterPath path;
  path.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), ellipseWidth / 2.0, ellipseHeight / 2.0);
  return NewRegion(FromPath(path) & QRegion(r));
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  const QRect r = NormalRect(left, top, right, bottom);
  return NewRegion(r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse));
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return NewRegion(QRegion());
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  return NewRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
  Region* d = AsRegion(dst);
  Region* a = AsRegion(src1);
  if (!d || !a) return ERROR;
  if (mode == RGN_COPY) {
    d->region = a->region;
    return RegionType(d->region);
  }
  Region* b = AsRegion(src2);
  if (!b) return ERROR;
  switch (mode) {
    case RGN_AND: d->region = a->region & b->region; break;
    case RGN_OR: d->region = a->region | b->region; break;
    case RGN_XOR: d->region = a->region ^ b->region; break;
    case RGN_DIFF: d->region = a->region - b->region; break;
    default: return ERROR;
  }
  return RegionType(d->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* x = AsRegion(a);
  Region* y = AsRegion(b);
  return x && y && x->region == y->region ? TRUE : FALSE;
}
BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = AsRegion(region);
  return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}
BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* r = AsRegion(region);
  if (!r || !rect) return FALSE;
  return r->region.intersects(NormalRect(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}
int GetRgnBox(HRGN region, LPRECT rect) {
  Region* r = AsRegion(region);
  if (!r || !rect) return ERROR;
  const QRect b = r->region.boundingRect();
  *rect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return RegionType(r->region);
}
int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = AsRegion(region);
  if (!r) return ERROR;
  r->region.translate(dx, dy);
  return RegionType(r->region);
}
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Region* r = AsRegion(region);
  if (!r) return FALSE;
  r->region = QRegion(NormalRect(left, top, right, bottom));
  return TRUE;
}
