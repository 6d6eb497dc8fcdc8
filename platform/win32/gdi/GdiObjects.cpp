// GDI object handles: registry, creation, selection, deletion, stock objects, regions.
#include "platform/internal/win32/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace tv::gdi {
namespace {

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

QImage NewSurface(int w, int h, QImage::Format format = QImage::Format_RGB32) {
  QImage image(w, h, format);
  if (image.isNull()) return image;
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  image.fill(format == QImage::Format_RGB32 ? 0xFF000000u : 0u);
  return image;
}

Bitmap* NewBitmap(QImage image, int bpp = 32) {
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

}  // namespace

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

// ---- device contexts ----

HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(static_cast<Object*>(NewDc(true))); }

BOOL DeleteDC(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(dc);
  }
  ReleaseState(dc->state);
  for (auto& s : dc->saved) ReleaseState(s);
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  Dc* dc = AsDc(hdc);
  Object* o = Lookup(handle);
  if (!dc || !o) return nullptr;
  auto swap = [](auto*& slot, auto* next) -> HGDIOBJ {
    auto* previous = slot;
    Retain(next);
    slot = next;
    HGDIOBJ result = static_cast<Object*>(previous);
    if (previous) Release(previous);  // may free a deleted object; the handle is only returned
    return result;
  };
  switch (o->kind) {
    case Kind::Bitmap:
      if (!dc->memory) return nullptr;
      return swap(dc->state.bitmap, static_cast<Bitmap*>(o));
    case Kind::Font: return swap(dc->state.font, static_cast<Font*>(o));
    case Kind::Pen: return swap(dc->state.pen, static_cast<Pen*>(o));
    case Kind::Brush: return swap(dc->state.brush, static_cast<Brush*>(o));
    case Kind::Region:
      dc->state.clip = static_cast<Region*>(o)->region;
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(RegionType(*dc->state.clip)));
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Dc* dc = AsDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return static_cast<Object*>(dc->state.bitmap);
    case OBJ_FONT: return static_cast<Object*>(dc->state.font);
    case OBJ_PEN: return static_cast<Object*>(dc->state.pen);
    case OBJ_BRUSH: return static_cast<Object*>(dc->state.brush);
    default: return nullptr;
  }
}

int SaveDC(HDC hdc) {
  Dc* dc = AsDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  RetainState(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  const int count = static_cast<int>(dc->saved.size());
  const int level = saved < 0 ? count + 1 + saved : saved;
  if (level < 1 || level > count) return FALSE;
  ReleaseState(dc->state);
  dc->state = dc->saved[level - 1];  // takes over the saved state's references
  for (int i = count - 1; i >= level; --i) ReleaseState(dc->saved[i]);
  dc->saved.resize(level - 1);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  Dc* dc = AsDc(hdc);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
    case HORZRES:
      if (dc && dc->target()) return dc->target()->width();
      return 0;
    case VERTRES:
      if (dc && dc->target()) return dc->target()->height();
      return 0;
    default: return 0;
  }
}

int GetObjectType(HGDIOBJ handle) {
  Object* o = Lookup(handle);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc: return static_cast<Dc*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
  }
}

#define TV_DC_ACCESSOR(Type, Name, field)              \
  Type Set##Name(HDC hdc, Type value) {                \
    Dc* dc = AsDc(hdc);                                \
    if (!dc) return static_cast<Type>(0);              \
    Type previous = static_cast<Type>(dc->state.field); \
    dc->state.field = value;                           \
    return previous;                                   \
  }
TV_DC_ACCESSOR(COLORREF, TextColor, textColor)
TV_DC_ACCESSOR(COLORREF, BkColor, bkColor)
TV_DC_ACCESSOR(UINT, TextAlign, textAlign)
TV_DC_ACCESSOR(int, StretchBltMode, stretchMode)
TV_DC_ACCESSOR(COLORREF, DCBrushColor, dcBrushColor)
TV_DC_ACCESSOR(COLORREF, DCPenColor, dcPenColor)
#undef TV_DC_ACCESSOR

COLORREF GetTextColor(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->state.textColor : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->state.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  Dc* dc = AsDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = dc->state.bkMode;
  dc->state.bkMode = mode;
  return previous;
}
int GetBkMode(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->state.bkMode : 0;
}
UINT GetTextAlign(HDC hdc) {
  Dc* dc = AsDc(hdc);
  return dc ? dc->state.textAlign : GDI_ERROR;
}

namespace {
BOOL SetOrigin(HDC hdc, QPoint DcState::*field, QPoint value, LPPOINT previous) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = POINT{(dc->state.*field).x(), (dc->state.*field).y()};
  dc->state.*field = value;
  return TRUE;
}
BOOL GetOrigin(HDC hdc, QPoint DcState::*field, LPPOINT out) {
  Dc* dc = AsDc(hdc);
  if (!dc || !out) return FALSE;
  *out = POINT{(dc->state.*field).x(), (dc->state.*field).y()};
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetOrigin(hdc, &DcState::windowOrg, QPoint(x, y), previous);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) { return GetOrigin(hdc, &DcState::windowOrg, origin); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetOrigin(hdc, &DcState::viewportOrg, QPoint(x, y), previous);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) { return GetOrigin(hdc, &DcState::viewportOrg, origin); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  return SetViewportOrgEx(hdc, dc->state.viewportOrg.x() + dx, dc->state.viewportOrg.y() + dy, previous);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  return SetWindowOrgEx(hdc, dc->state.windowOrg.x() + dx, dc->state.windowOrg.y() + dy, previous);
}
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  Dc* dc = AsDc(hdc);
  if (!dc || !points) return FALSE;
  for (int i = 0; i < count; ++i) {
    QPoint p = dc->toDevice(QPoint(points[i].x, points[i].y));
    points[i] = POINT{p.x(), p.y()};
  }
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  Dc* dc = AsDc(hdc);
  if (!dc || !points) return FALSE;
  for (int i = 0; i < count; ++i) {
    QPoint p = dc->toLogical(QPoint(points[i].x, points[i].y));
    points[i] = POINT{p.x(), p.y()};
  }
  return TRUE;
}

// ---- clipping ----

int GetClipBox(HDC hdc, LPRECT rect) {
  Dc* dc = AsDc(hdc);
  if (!dc || !rect) return ERROR;
  const QRegion clip = dc->effectiveClip();
  const QRect box = clip.boundingRect().translated(-dc->origin);
  const QPoint tl = dc->toLogical(box.topLeft());
  *rect = RECT{tl.x(), tl.y(), tl.x() + box.width(), tl.y() + box.height()};
  return RegionType(clip);
}

int SelectClipRgn(HDC hdc, HRGN region) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  if (!region) {
    dc->state.clip.reset();
    return SIMPLEREGION;
  }
  Region* r = AsRegion(region);
  if (!r) return ERROR;
  dc->state.clip = r->region;
  return RegionType(r->region);
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  if (mode == RGN_COPY) return SelectClipRgn(hdc, region);
  Region* r = AsRegion(region);
  if (!r) return ERROR;
  QImage* t = dc->target();
  QRegion current = dc->state.clip ? *dc->state.clip : QRegion(t ? t->rect().translated(-dc->origin) : QRect());
  switch (mode) {
    case RGN_AND: current &= r->region; break;
    case RGN_OR: current |= r->region; break;
    case RGN_XOR: current ^= r->region; break;
    case RGN_DIFF: current -= r->region; break;
    default: return ERROR;
  }
  dc->state.clip = current;
  return RegionType(current);
}

namespace {
QRect DeviceRect(const Dc& dc, int l, int t, int r, int b) {
  QPoint a = dc.toDevice(QPoint(std::min(l, r), std::min(t, b)));
  QPoint c = dc.toDevice(QPoint(std::max(l, r), std::max(t, b)));
  return QRect(a, QSize(c.x() - a.x(), c.y() - a.y()));
}
QRegion CurrentClipDevice(const Dc& dc) {
  if (dc.state.clip) return *dc.state.clip;
  const QImage* t = dc.target();
  return QRegion(t ? t->rect().translated(-dc.origin) : QRect());
}
}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  dc->state.clip = CurrentClipDevice(*dc) & DeviceRect(*dc, left, top, right, bottom);
  return RegionType(*dc->state.clip);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  dc->state.clip = CurrentClipDevice(*dc) - DeviceRect(*dc, left, top, right, bottom);
  return RegionType(*dc->state.clip);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  return dc->effectiveClip().contains(dc->toDevice(QPoint(x, y)) + dc->origin) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  Dc* dc = AsDc(hdc);
  if (!dc || !rect) return FALSE;
  return dc->effectiveClip().intersects(DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom)
                                            .translated(dc->origin))
             ? TRUE
             : FALSE;
}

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
