// GDI object handles: registry, creation, selection, deletion, stock objects, regions.
#include "platform/internal/win32/gdi/GdiObjects.h"
#include "platform/internal/win32/gdi/GdiObjectStore.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace tv::gdi {
// The object store shared by the files of the GDI stand-in (GdiObjectStore.h).

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<const void*>& Registry() {
  static auto* r = new std::unordered_set<const void*>();  // outlives static destructors
  return *r;
}

template <class H>
H Handle(Object* o) {
  return reinterpret_cast<H>(o);
}

constexpr int kMaxSide = 32767;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

bool SizeAcceptable(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && static_cast<qint64>(w) * h <= kMaxPixels;
}

QImage NewSurface(int w, int h, QImage::Format format) {
  QImage image(w, h, format);
  if (image.isNull()) return image;
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  image.fill(format == QImage::Format_RGB32 ? 0xFF000000u : 0u);
  return image;
}

Bitmap* NewBitmap(QImage image, int bpp) {
  auto* b = new Bitmap();
  b->image = std::move(image);
  b->bitsPerPixel = bpp;
  Register(b);
  return b;
}

void RetainState(DcState& s) {
  for (Object* o : {static_cast<Object*>(s.bitmap), static_cast<Object*>(s.font), static_cast<Object*>(s.pen),
                    static_cast<Object*>(s.brush)})
    if (o) Retain(o);
}
void ReleaseState(DcState& s) {
  for (Object* o : {static_cast<Object*>(s.bitmap), static_cast<Object*>(s.font), static_cast<Object*>(s.pen),
                    static_cast<Object*>(s.brush)})
    if (o) Release(o);
}

Dc* NewDc(bool memory) {
  auto* dc = new Dc();
  dc->memory = memory;
  dc->state.bitmap = memory ? StockBitmap() : nullptr;
  dc->state.font = DefaultFont();
  dc->state.pen = StockPen(BLACK_PEN);
  dc->state.brush = StockBrush(WHITE_BRUSH);
  RetainState(dc->state);
  Register(dc);
  return dc;
}

int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion FromPath(const QPainterPath& path) {
  return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}



QImage* Dc::target() const {
  if (bound) return bound;
  return state.bitmap ? &state.bitmap->image : nullptr;
}

QRegion Dc::effectiveClip() const {
  const QImage* t = target();
  if (!t || t->isNull()) return {};
  QRegion r(t->rect());
  if (bound && !boundClip.isEmpty()) r &= boundClip;
  if (state.clip) r &= state.clip->translated(origin);
  return r;
}

DcPainter::DcPainter(Dc& dc, bool antialias) {
  QImage* t = dc.target();
  if (!t || t->isNull()) return;
  const QRegion clip = dc.effectiveClip();
  if (clip.isEmpty()) return;
  if (!m_painter.begin(t)) return;
  if (clip.rectCount() == 1)
    m_painter.setClipRect(clip.boundingRect());
  else
    m_painter.setClipRegion(clip);
  m_painter.translate(dc.origin + dc.state.viewportOrg - dc.state.windowOrg);
  m_painter.setRenderHint(QPainter::Antialiasing, antialias);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_active = true;
}

void Register(Object* object) {
  std::lock_guard lock(RegistryMutex());
  Registry().insert(object);
}

Object* Lookup(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard lock(RegistryMutex());
  return Registry().count(handle) ? static_cast<Object*>(const_cast<void*>(handle)) : nullptr;
}

void Retain(Object* object) { ++object->selections; }

void Release(Object* object) {
  if (--object->selections <= 0 && object->deleted && !object->stock) delete object;
}

void Destroy(Object* object) {
  if (object->stock) return;
  {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(object);
  }
  if (object->selections > 0)
    object->deleted = true;
  else
    delete object;
}

Bitmap* StockBitmap() {
  static Bitmap* b = [] {
    auto* s = new Bitmap();
    s->image = NewSurface(1, 1);
    s->bitsPerPixel = 1;
    s->stock = true;
    Register(s);
    return s;
  }();
  return b;
}

Pen* StockPen(int index) {
  static Pen* pens[3] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    const COLORREF colors[3] = {0xFFFFFF, 0x000000, 0};
    for (int i = 0; i < 3; ++i) {
      pens[i] = new Pen();
      pens[i]->color = colors[i];
      pens[i]->style = i == 2 ? PS_NULL : PS_SOLID;
      pens[i]->stock = true;
      Register(pens[i]);
    }
  });
  static Pen* dcPen = [] {
    auto* p = new Pen();
    p->dcPen = true;
    p->stock = true;
    Register(p);
    return p;
  }();
  if (index == DC_PEN) return dcPen;
  if (index < WHITE_PEN || index > NULL_PEN) return nullptr;
  return pens[index - WHITE_PEN];
}

Brush* StockBrush(int index) {
  static Brush* brushes[6] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    const COLORREF colors[6] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0};
    for (int i = 0; i < 6; ++i) {
      brushes[i] = new Brush();
      brushes[i]->color = colors[i];
      brushes[i]->style = i == NULL_BRUSH ? BS_NULL : BS_SOLID;
      brushes[i]->stock = true;
      Register(brushes[i]);
    }
  });
  static Brush* dcBrush = [] {
    auto* b = new Brush();
    b->dcBrush = true;
    b->stock = true;
    Register(b);
    return b;
  }();
  if (index == DC_BRUSH) return dcBrush;
  if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
  return brushes[index];
}

QColor BrushColor(const Dc& dc, const Brush* brush) {
  if (!brush) return ToQColor(0xFFFFFF);
  return ToQColor(brush->dcBrush ? dc.state.dcBrushColor : brush->color);
}

QBrush ToQBrush(const Dc& dc, const Brush* brush) {
  if (!brush || brush->style == BS_NULL) return Qt::NoBrush;
  if (!brush->pattern.isNull()) return QBrush(brush->pattern);
  if (brush->style == BS_HATCHED) {
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(BrushColor(dc, brush), hatches[std::clamp(brush->hatch, 0, 5)]);
  }
  return QBrush(BrushColor(dc, brush));
}

QColor PenColor(const Dc& dc, const Pen* pen) {
  if (!pen) return ToQColor(0);
  return ToQColor(pen->dcPen ? dc.state.dcPenColor : pen->color);
}

void FillLogicalRect(Dc& dc, const QRect& rect, const QBrush& brush) {
  if (rect.isEmpty() || brush.style() == Qt::NoBrush) return;
  DcPainter p(dc);
  if (!p.active()) return;
  if (brush.style() != Qt::SolidPattern && brush.style() != Qt::TexturePattern)
    p->fillRect(rect, QColor(dc.state.bkMode == OPAQUE ? ToQColor(dc.state.bkColor) : Qt::transparent));
  if (brush.style() == Qt::TexturePattern) {
    // Patterns are aligned to the device origin, as GDI's brush origin (0, 0).
    QBrush b(brush);
    b.setTransform(QTransform::fromTranslate(0, 0));
    p->setBrushOrigin(dc.toLogical(QPoint(0, 0)));
    p->fillRect(rect, b);
    return;
  }
  p->fillRect(rect, brush);
}

// ---- handles of the seam ----

HDC CreateBoundDC(QImage* target, QPoint origin, const QRegion& clip) {
  Dc* dc = NewDc(false);
  dc->bound = target;
  dc->origin = origin;
  dc->boundClip = clip;
  if (target) {
    target->setDotsPerMeterX(kDotsPerMeter);
    target->setDotsPerMeterY(kDotsPerMeter);
  }
  return Handle<HDC>(dc);
}

bool BindDC(HDC hdc, QImage* target, QPoint origin, const QRegion& clip) {
  Dc* dc = AsDc(hdc);
  if (!dc) return false;
  dc->bound = target;
  dc->origin = origin;
  dc->boundClip = clip;
  if (target) {
    target->setDotsPerMeterX(kDotsPerMeter);
    target->setDotsPerMeterY(kDotsPerMeter);
  }
  return true;
}

void UnbindDC(HDC hdc) {
  if (Dc* dc = AsDc(hdc)) {
    dc->bound = nullptr;
    dc->origin = {};
    dc->boundClip = {};
  }
}

QImage* TargetImage(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->target() : nullptr;
}

QPoint TargetOrigin(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->origin : QPoint();
}

QImage* BitmapImage(HBITMAP bitmap) {
  Bitmap* b = AsBitmap(bitmap);
  return b ? &b->image : nullptr;
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
  if (image.isNull() || !SizeAcceptable(image.width(), image.height())) return nullptr;
  QImage copy = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                        : image.convertToFormat(QImage::Format_RGB32);
  copy.setDotsPerMeterX(kDotsPerMeter);
  copy.setDotsPerMeterY(kDotsPerMeter);
  return Handle<HBITMAP>(NewBitmap(std::move(copy)));
}

QRegion RegionOf(HRGN region) {
  Region* r = AsRegion(region);
  return r ? r->region : QRegion();
}

HRGN CreateRegion(const QRegion& region) {
  auto* r = new Region();
  r->region = region;
  Register(r);
  return Handle<HRGN>(r);
}

HFONT CurrentFont(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? Handle<HFONT>(CurrentFontOf(*dc)) : nullptr;
}

}  // namespace tv::gdi

using namespace tv::gdi;

// ---- objects ----

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* p = new Pen();
  p->style = style;
  p->width = std::max(0, width);
  p->color = color & 0xFFFFFF;
  Register(p);
  return reinterpret_cast<HPEN>(static_cast<Object*>(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new Brush();
  b->color = color & 0xFFFFFF;
  Register(b);
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto* b = new Brush();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  Register(b);
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* source = AsBitmap(bitmap);
  if (!source) return nullptr;
  auto* b = new Brush();
  b->pattern = source->image.copy();
  Register(b);
  return reinterpret_cast<HBRUSH>(static_cast<Object*>(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (brush->lbStyle == BS_HATCHED) return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
  return CreateSolidBrush(brush->lbColor);
}

HGDIOBJ GetStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH: return static_cast<Object*>(StockBrush(index));
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: return static_cast<Object*>(StockPen(index));
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case ANSI_VAR_FONT:
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return static_cast<Object*>(DefaultFont());
    case DEFAULT_GUI_FONT: return static_cast<Object*>(DefaultGuiFont());
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ handle) {
  Object* o = Lookup(handle);
  if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) return FALSE;
  Destroy(o);
  return TRUE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
  Object* o = Lookup(handle);
  if (!o) return 0;
  auto fill = [&](const auto& value) -> int {
    const int n = static_cast<int>(sizeof(value));
    if (!buffer) return n;
    const int copied = std::min(n, size);
    if (copied <= 0) return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(copied));
    return copied;
  };
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      BITMAP bm{};
      bm.bmWidth = b->image.width();
      bm.bmHeight = b->image.height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
      bm.bmWidthBytes = b->bitsPerPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
      return fill(bm);
    }
    case Kind::Font: return fill(static_cast<Font*>(o)->lf);
    case Kind::Pen: {
      auto* p = static_cast<Pen*>(o);
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return fill(lp);
    }
    case Kind::Brush: {
      auto* b = static_cast<Brush*>(o);
      LOGBRUSH lb{static_cast<UINT>(b->style), b->color, static_cast<ULONG_PTR>(b->hatch)};
      return fill(lb);
    }
    default: return 0;
  }
}
