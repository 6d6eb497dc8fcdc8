// Icons: a set of ARGB images of one picture at several sizes.
#include "platform/internal/win32/gdi/GdiObjects.h"

#include <algorithm>
#include <cstdlib>

namespace tv::gdi {
namespace {

Icon* NewIcon(const QList<QImage>& sizes, bool shared) {
  auto* icon = new Icon();
  for (const QImage& image : sizes)
    if (!image.isNull()) icon->images << image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::sort(icon->images.begin(), icon->images.end(),
            [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
  icon->shared = shared;
  icon->stock = shared;
  Register(icon);
  return icon;
}

// The smallest image at least `size` wide, else the largest.
const QImage* BestImage(const Icon& icon, int size) {
  if (icon.images.isEmpty()) return nullptr;
  for (const QImage& image : icon.images)
    if (image.width() >= size) return &image;
  return &icon.images.back();
}

}  // namespace

HICON CreateIconFromImages(const QList<QImage>& sizes) {
  return reinterpret_cast<HICON>(static_cast<Object*>(NewIcon(sizes, false)));
}

HICON CreateSharedIcon(const QList<QImage>& sizes) {
  return reinterpret_cast<HICON>(static_cast<Object*>(NewIcon(sizes, true)));
}

QImage IconImage(HICON handle, int size) {
  Icon* icon = AsIcon(handle);
  if (!icon || size <= 0) return {};
  const QImage* best = BestImage(*icon, size);
  if (!best) return {};
  if (best->width() == size && best->height() == size) return *best;
  return best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QList<QImage> IconImages(HICON handle) {
  Icon* icon = AsIcon(handle);
  return icon ? icon->images : QList<QImage>();
}

}  // namespace tv::gdi

using namespace tv::gdi;

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH, UINT flags) {
  Dc* dc = AsDc(hdc);
  Icon* icon = AsIcon(handle);
  if (!dc || !icon || icon->images.isEmpty()) return FALSE;
  const QImage* natural = BestImage(*icon, 32);
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : natural->width();
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : natural->height();
  const QImage* best = BestImage(*icon, std::max(std::abs(cx), std::abs(cy)));
  DcPainter p(*dc);
  if (!p.active()) return TRUE;
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  if ((flags & DI_NORMAL) == DI_MASK) {
    // The mask alone: black where the icon is opaque, white elsewhere.
    QImage mask = best->convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < mask.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(mask.scanLine(row));
      for (int col = 0; col < mask.width(); ++col) line[col] = qAlpha(line[col]) >= 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
    p->drawImage(QRect(x, y, cx, cy), mask);
    return TRUE;
  }
  p->drawImage(QRect(x, y, cx, cy), *best);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

BOOL DestroyIcon(HICON handle) {
  Icon* icon = AsIcon(handle);
  if (!icon) return FALSE;
  if (icon->shared) return TRUE;
  Destroy(icon);
  return TRUE;
}

HICON CopyIcon(HICON handle) {
  Icon* icon = AsIcon(handle);
  return icon ? CreateIconFromImages(icon->images) : nullptr;
}
