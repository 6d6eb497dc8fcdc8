// Device contexts (memory DCs, saved states, origins, the selected objects, modes) and
// clipping.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/internal/win32/gdi/GdiObjects.h"
#include "platform/internal/win32/gdi/GdiObjectStore.h"

using namespace tv::gdi;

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
