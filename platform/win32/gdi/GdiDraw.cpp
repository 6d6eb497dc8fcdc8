// GDI drawing: block transfers, fills, lines, shapes, edges, pixels, system colours.
#include "platform/internal/win32/gdi/GdiObjects.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

using namespace tv::gdi;

namespace {

QRect LogicalRect(int l, int t, int r, int b) {
  return QRect(QPoint(std::min(l, r), std::min(t, b)), QSize(std::abs(r - l), std::abs(b - t)));
}
QRect LogicalRect(const RECT& r) { return LogicalRect(r.left, r.top, r.right, r.bottom); }

// The part of a transfer's source rectangle that lies on the source surface, in its image's
// coordinates; `offset` receives how far that part starts inside the requested rectangle.
QRect SourceArea(const Dc& src, int sx, int sy, int cx, int cy, QPoint* offset) {
  const QImage* image = src.target();
  if (!image || cx <= 0 || cy <= 0) return {};
  const QRect wanted(src.toDevice(QPoint(sx, sy)) + src.origin, QSize(cx, cy));
  const QRect usable = wanted & image->rect();
  if (usable.isEmpty()) return {};
  *offset = usable.topLeft() - wanted.topLeft();
  return usable;
}

bool RopComposition(DWORD rop, QPainter::CompositionMode* mode) {
  switch (rop) {
    case SRCCOPY: *mode = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCAND: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    case SRCERASE: *mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case NOTSRCCOPY: *mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: *mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case MERGEPAINT: *mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    default: return false;
  }
}

bool NeedsSource(DWORD rop) {
  return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

Brush* BrushFromHandle(HBRUSH brush) {
  // FillRect accepts a system colour index + 1 in place of a brush.
  const auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= COLOR_MENUBAR + 1u) return AsBrush(GetSysColorBrush(static_cast<int>(value - 1)));
  return AsBrush(brush);
}

void SolidFill(Dc& dc, const QRect& rect, COLORREF color) { FillLogicalRect(dc, rect, QBrush(ToQColor(color))); }

// XOR of the colour bits of a logical rectangle, alpha untouched (inversions, focus rectangles).
void XorPixels(Dc& dc, const QRect& logical, QRgb value) {
  QImage* image = dc.target();
  if (!image || logical.isEmpty()) return;
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied &&
      image->format() != QImage::Format_ARGB32)
    return;
  const QRegion area = dc.effectiveClip() & QRect(dc.toDevice(logical.topLeft()) + dc.origin, logical.size());
  for (const QRect& r : area) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) line[x] ^= value;
    }
  }
}

// Pixels of a one-pixel line from a to b, b excluded (GDI's rule for LineTo).
QPolygon LinePixels(QPoint a, QPoint b) {
  QPolygon points;
  int x0 = a.x(), y0 = a.y();
  const int x1 = b.x(), y1 = b.y();
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == x1 && y0 == y1)) {
    points << QPoint(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return points;
}

bool DashOn(int style, int index) {
  switch (style) {
    case PS_DASH: return index % 24 < 18;
    case PS_DOT: return index % 6 < 3;
    case PS_DASHDOT: return index % 30 < 18 || (index % 30 >= 24 && index % 30 < 27);
    case PS_DASHDOTDOT: {
      const int i = index % 36;
      return i < 18 || (i >= 24 && i < 27) || (i >= 30 && i < 33);
    }
    default: return true;
  }
}

QPen ToQPen(const Dc& dc, const Pen* pen) {
  if (!pen || pen->style == PS_NULL) return Qt::NoPen;
  QPen p(PenColor(dc, pen));
  p.setWidth(std::max(1, pen->width));
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  switch (pen->style) {
    case PS_DASH: p.setStyle(Qt::DashLine); break;
    case PS_DOT: p.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: p.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: p.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  return p;
}

void DrawLine(Dc& dc, QPoint a, QPoint b) {
  const Pen* pen = dc.state.pen;
  if (!pen || pen->style == PS_NULL || a == b) return;
  DcPainter p(dc);
  if (!p.active()) return;
  if (pen->width <= 1) {
    const QPolygon all = LinePixels(a, b);
    QPolygon shown;
    for (int i = 0; i < all.size(); ++i)
      if (DashOn(pen->style, i)) shown << all[i];
    p->setPen(QPen(PenColor(dc, pen), 1));
    p->drawPoints(shown);
  } else {
    p->setPen(ToQPen(dc, pen));
    p->drawLine(a, b);
  }
}

// One side of DrawEdge / Draw3dRect: a one-pixel line, inside the rectangle.
void EdgeLines(Dc& dc, const QRect& r, UINT sides, COLORREF topLeft, COLORREF bottomRight) {
  if (r.width() <= 0 || r.height() <= 0) return;
  if (sides & BF_TOP) SolidFill(dc, QRect(r.left(), r.top(), r.width(), 1), topLeft);
  if (sides & BF_LEFT) SolidFill(dc, QRect(r.left(), r.top(), 1, r.height()), topLeft);
  if (sides & BF_BOTTOM) SolidFill(dc, QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  if (sides & BF_RIGHT) SolidFill(dc, QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

}  // namespace

// ---- system colours ----

DWORD GetSysColor(int index) {
  // The usual Windows 10 defaults.
  static constexpr std::array<COLORREF, 31> colors = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(180, 180, 180), RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
      RGB(240, 240, 240)};
  if (index < 0 || index >= static_cast<int>(colors.size())) return 0;
  return colors[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  static std::array<Brush*, 31> brushes{};
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < brushes.size(); ++i) {
      brushes[i] = new Brush();
      brushes[i]->color = GetSysColor(static_cast<int>(i));
      brushes[i]->stock = true;
      Register(brushes[i]);
    }
  });
  if (index < 0 || index >= static_cast<int>(brushes.size())) return nullptr;
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(brushes[static_cast<size_t>(index)]));
}

// ---- block transfers ----

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  const QRect r = LogicalRect(x, y, x + cx, y + cy);
  switch (rop) {
    case BLACKNESS: SolidFill(*dc, r, 0x000000); return TRUE;
    case WHITENESS: SolidFill(*dc, r, 0xFFFFFF); return TRUE;
    case PATCOPY: FillLogicalRect(*dc, r, ToQBrush(*dc, dc->state.brush)); return TRUE;
    case PATINVERT:
    case DSTINVERT: {
      const QColor c = rop == DSTINVERT ? QColor(255, 255, 255) : BrushColor(*dc, dc->state.brush);
      XorPixels(*dc, r, c.rgb() & 0xFFFFFFu);
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
  if (!NeedsSource(rop)) return PatBlt(dst, x, y, cx, cy, rop);
  Dc* d = AsDc(dst);
  Dc* s = AsDc(src);
  if (!d || !s) return FALSE;
  QPainter::CompositionMode mode;
  if (!RopComposition(rop, &mode)) return FALSE;
  QPoint offset;
  const QRect area = SourceArea(*s, sx, sy, cx, cy, &offset);
  if (area.isEmpty()) return TRUE;
  // Within one surface the source is copied first, since the transfer may overwrite it; from
  // another surface the pixels are drawn in place.
  const bool sameSurface = s->target() == d->target();
  const QImage piece = sameSurface ? s->target()->copy(area) : QImage();
  DcPainter p(*d);
  if (!p.active()) return TRUE;
  p->setCompositionMode(mode);
  if (sameSurface)
    p->drawImage(QPoint(x, y) + offset, piece);
  else
    p->drawImage(QPoint(x, y) + offset, *s->target(), area);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy, DWORD rop) {
  if (!NeedsSource(rop)) return PatBlt(dst, x, y, cx, cy, rop);
  Dc* d = AsDc(dst);
  Dc* s = AsDc(src);
  if (!d || !s || cx == 0 || cy == 0 || scx == 0 || scy == 0) return d && s;
  QPainter::CompositionMode mode;
  if (!RopComposition(rop, &mode)) return FALSE;
  const bool mirrorX = (cx < 0) != (scx < 0);
  const bool mirrorY = (cy < 0) != (scy < 0);
  const QRect srcRect = LogicalRect(sx, sy, sx + scx, sy + scy);
  const QImage* image = s->target();
  if (!image) return FALSE;
  QImage piece = image->copy(QRect(s->toDevice(srcRect.topLeft()) + s->origin, srcRect.size()));
  if (mirrorX || mirrorY) piece = piece.mirrored(mirrorX, mirrorY);
  DcPainter p(*d);
  if (!p.active()) return TRUE;
  p->setCompositionMode(mode);
  p->setRenderHint(QPainter::SmoothPixmapTransform, d->state.stretchMode == HALFTONE);
  p->drawImage(LogicalRect(x, y, x + cx, y + cy), piece);
  return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                    UINT transparent) {
  Dc* d = AsDc(dst);
  Dc* s = AsDc(src);
  if (!d || !s || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return FALSE;
  const QImage* image = s->target();
  if (!image) return FALSE;
  QImage piece = image->copy(QRect(s->toDevice(QPoint(sx, sy)) + s->origin, QSize(scx, scy)))
                     .convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
  for (int row = 0; row < piece.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(piece.scanLine(row));
    for (int col = 0; col < piece.width(); ++col)
      if ((line[col] & 0xFFFFFFu) == (key & 0xFFFFFFu)) line[col] = 0;
  }
  DcPainter p(*d);
  if (!p.active()) return TRUE;
  p->drawImage(QRect(x, y, cx, cy), piece);
  return TRUE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                BLENDFUNCTION blend) {
  Dc* d = AsDc(dst);
  Dc* s = AsDc(src);
  if (!d || !s || cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return FALSE;
  const QImage* image = s->target();
  if (!image) return FALSE;
  QImage piece = image->copy(QRect(s->toDevice(QPoint(sx, sy)) + s->origin, QSize(scx, scy)));
  if (blend.AlphaFormat & AC_SRC_ALPHA)
    piece.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  else
    piece = piece.convertToFormat(QImage::Format_RGB32);
  DcPainter p(*d);
  if (!p.active()) return TRUE;
  p->setOpacity(blend.SourceConstantAlpha / 255.0);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->drawImage(QRect(x, y, cx, cy), piece);
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  if (!dc) return CLR_INVALID;
  const QImage* image = dc->target();
  const QPoint p = dc->toDevice(QPoint(x, y)) + dc->origin;
  if (!image || !image->rect().contains(p) || !dc->effectiveClip().contains(p)) return CLR_INVALID;
  const QRgb c = image->pixel(p);
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = AsDc(hdc);
  if (!dc) return CLR_INVALID;
  QImage* image = dc->target();
  const QPoint p = dc->toDevice(QPoint(x, y)) + dc->origin;
  if (!image || !image->rect().contains(p) || !dc->effectiveClip().contains(p)) return CLR_INVALID;
  image->setPixel(p, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

// ---- fills ----

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Dc* dc = AsDc(hdc);
  Brush* b = BrushFromHandle(brush);
  if (!dc || !rect || !b) return 0;
  FillLogicalRect(*dc, LogicalRect(*rect), ToQBrush(*dc, b));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Dc* dc = AsDc(hdc);
  Brush* b = BrushFromHandle(brush);
  if (!dc || !rect || !b) return 0;
  const QRect r = LogicalRect(*rect);
  if (r.isEmpty()) return 1;
  const QBrush qb = ToQBrush(*dc, b);
  FillLogicalRect(*dc, QRect(r.left(), r.top(), r.width(), 1), qb);
  FillLogicalRect(*dc, QRect(r.left(), r.bottom(), r.width(), 1), qb);
  FillLogicalRect(*dc, QRect(r.left(), r.top(), 1, r.height()), qb);
  FillLogicalRect(*dc, QRect(r.right(), r.top(), 1, r.height()), qb);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  Dc* dc = AsDc(hdc);
  if (!dc || !rect) return FALSE;
  const QRect r = LogicalRect(*rect);
  if (r.isEmpty()) return TRUE;
  for (int x = r.left(); x <= r.right(); x += 2) {
    XorPixels(*dc, QRect(x, r.top(), 1, 1), 0xFFFFFF);
    if (r.height() > 1) XorPixels(*dc, QRect(x, r.bottom(), 1, 1), 0xFFFFFF);
  }
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    XorPixels(*dc, QRect(r.left(), y, 1, 1), 0xFFFFFF);
    if (r.width() > 1) XorPixels(*dc, QRect(r.right(), y, 1, 1), 0xFFFFFF);
  }
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  Dc* dc = AsDc(hdc);
  Region* r = AsRegion(region);
  Brush* b = BrushFromHandle(brush);
  if (!dc || !r || !b) return FALSE;
  DcPainter p(*dc);
  if (!p.active()) return TRUE;
  // Regions are in device units: undo the logical mapping.
  p->resetTransform();
  p->translate(dc->origin);
  p->setClipRegion(r->region, Qt::IntersectClip);
  p->fillRect(r->region.boundingRect(), ToQBrush(*dc, b));
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
  Dc* dc = AsDc(hdc);
  Region* r = AsRegion(region);
  Brush* b = BrushFromHandle(brush);
  if (!dc || !r || !b) return FALSE;
  const QRegion inner = r->region.translated(width, 0) & r->region.translated(-width, 0) &
                        r->region.translated(0, height) & r->region.translated(0, -height);
  const QRegion frame = r->region - inner;
  DcPainter p(*dc);
  if (!p.active()) return TRUE;
  p->resetTransform();
  p->translate(dc->origin);
  p->setClipRegion(frame, Qt::IntersectClip);
  p->fillRect(frame.boundingRect(), ToQBrush(*dc, b));
  return TRUE;
}

// ---- lines and shapes ----

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = POINT{dc->state.position.x(), dc->state.position.y()};
  dc->state.position = QPoint(x, y);
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  DrawLine(*dc, dc->state.position, QPoint(x, y));
  dc->state.position = QPoint(x, y);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  Dc* dc = AsDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  for (int i = 1; i < count; ++i)
    DrawLine(*dc, QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y));
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  Dc* dc = AsDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  DcPainter p(*dc);
  if (!p.active()) return TRUE;
  p->setPen(ToQPen(*dc, dc->state.pen));
  p->setBrush(ToQBrush(*dc, dc->state.brush));
  p->drawPolygon(polygon, Qt::OddEvenFill);
  return TRUE;
}

namespace {
// Outline inside the figure l..r-1, t..b-1 plus the brush fill, for the closed shapes.
template <class DrawShape>
BOOL Shape(HDC hdc, int l, int t, int r, int b, DrawShape draw) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  const QRect box = LogicalRect(l, t, r, b);
  if (box.width() < 2 || box.height() < 2) return TRUE;
  DcPainter p(*dc);
  if (!p.active()) return TRUE;
  const Pen* pen = dc->state.pen;
  const int w = pen && pen->style != PS_NULL ? std::max(1, pen->width) : 0;
  QPen qpen = w ? QPen(PenColor(*dc, pen), w) : QPen(Qt::NoPen);
  qpen.setJoinStyle(Qt::MiterJoin);
  p->setPen(qpen);
  p->setBrush(ToQBrush(*dc, dc->state.brush));
  // A w-wide pen centred on a rectangle inset by w/2 stays inside the figure.
  const qreal inset = w ? w / 2.0 : 0.0;
  const QRectF inner = QRectF(box).adjusted(inset, inset, -inset, -inset);
  draw(p.painter(), w ? inner : QRectF(box));
  return TRUE;
}
}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return Shape(hdc, left, top, right, bottom, [](QPainter& p, const QRectF& r) { p.drawRect(r); });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return Shape(hdc, left, top, right, bottom,
               [=](QPainter& p, const QRectF& r) { p.drawRoundedRect(r, width / 2.0, height / 2.0); });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return Shape(hdc, left, top, right, bottom, [](QPainter& p, const QRectF& r) { p.drawEllipse(r); });
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  Dc* dc = AsDc(hdc);
  if (!dc || !rect) return FALSE;
  QRect r = LogicalRect(*rect);
  const UINT sides = flags & BF_RECT;
  const bool mono = flags & BF_MONO;
  const bool flat = flags & BF_FLAT;
  auto pass = [&](UINT raised, UINT sunken, COLORREF raisedTl, COLORREF raisedBr, COLORREF sunkenTl,
                  COLORREF sunkenBr) {
    if (!(edge & (raised | sunken))) return;
    COLORREF tl = (edge & raised) ? raisedTl : sunkenTl;
    COLORREF br = (edge & raised) ? raisedBr : sunkenBr;
    if (mono) tl = br = GetSysColor(COLOR_WINDOWFRAME);
    if (flat) tl = br = GetSysColor(COLOR_BTNSHADOW);
    EdgeLines(*dc, r, sides, tl, br);
    if (sides & BF_LEFT) r.setLeft(r.left() + 1);
    if (sides & BF_TOP) r.setTop(r.top() + 1);
    if (sides & BF_RIGHT) r.setRight(r.right() - 1);
    if (sides & BF_BOTTOM) r.setBottom(r.bottom() - 1);
  };
  pass(BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
       GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  pass(BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
       GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  if (flags & BF_MIDDLE) SolidFill(*dc, r, GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  Dc* dc = AsDc(hdc);
  if (!dc || !rect) return FALSE;
  const QRectF r = LogicalRect(*rect);
  if (r.isEmpty()) return TRUE;
  DcPainter p(*dc, true);
  if (!p.active()) return TRUE;
  const QColor ink = ToQColor(dc->state.textColor);
  const qreal s = std::min(r.width(), r.height());
  const QPointF c = r.center();
  QPen pen(ink, std::max<qreal>(1.5, s / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  if (type == DFC_MENU) {
    p->setPen(pen);
    if ((state & 0xFF) == DFCS_MENUCHECK) {
      const QPointF pts[3] = {c + QPointF(-s * 0.3, 0), c + QPointF(-s * 0.08, s * 0.22),
                              c + QPointF(s * 0.32, -s * 0.25)};
      p->drawPolyline(pts, 3);
    } else if ((state & 0xFF) == DFCS_MENUBULLET) {
      p->setBrush(ink);
      p->drawEllipse(c, s * 0.15, s * 0.15);
    } else {
      const QPointF pts[3] = {c + QPointF(-s * 0.1, -s * 0.25), c + QPointF(s * 0.15, 0),
                              c + QPointF(-s * 0.1, s * 0.25)};
      p->drawPolyline(pts, 3);
    }
    return TRUE;
  }
  if (type == DFC_BUTTON) {
    const QRectF box(c.x() - s / 2 + 0.5, c.y() - s / 2 + 0.5, s - 1, s - 1);
    p->setPen(QPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)), 1));
    p->setBrush(ToQColor(GetSysColor(COLOR_WINDOW)));
    p->drawRect(box);
    if (state & DFCS_CHECKED) {
      pen.setColor(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
      p->setPen(pen);
      const QPointF pts[3] = {c + QPointF(-s * 0.25, 0), c + QPointF(-s * 0.07, s * 0.2),
                              c + QPointF(s * 0.27, -s * 0.22)};
      p->drawPolyline(pts, 3);
    }
    return TRUE;
  }
  if (type == DFC_CAPTION) {
    p->setPen(pen);
    p->drawLine(c + QPointF(-s * 0.25, -s * 0.25), c + QPointF(s * 0.25, s * 0.25));
    p->drawLine(c + QPointF(s * 0.25, -s * 0.25), c + QPointF(-s * 0.25, s * 0.25));
    return TRUE;
  }
  return FALSE;
}

// ---- rectangles ----

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}
BOOL PtInRect(const RECT* rect, POINT pt) {
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom ? TRUE
                                                                                                       : FALSE;
}
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *dst = *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return IsRectEmpty(dst) ? FALSE : TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom
             ? TRUE
             : FALSE;
}
