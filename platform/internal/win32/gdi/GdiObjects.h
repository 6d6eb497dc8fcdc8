// Internal to the GDI stand-in: the objects behind the handles. A handle is the address of one
// of these objects; every live object is registered, so a stale or foreign handle is refused
// instead of being dereferenced.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "platform/internal/win32/gdi/GdiQt.h"

namespace tv::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc, Icon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;     // never freed
  int selections = 0;     // how many DCs hold it selected
  bool deleted = false;   // DeleteObject was called while it was selected: freed on release
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the colour comes from the DC
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  QImage pattern;       // pattern brushes
  bool dcBrush = false; // DC_BRUSH: the colour comes from the DC
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTW lf{};
  QFont qfont;
  // Cell metrics in pixels, as GDI reports them (tmHeight = ascent + descent).
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int cellHeight() const { return ascent + descent; }
  std::optional<QFontMetricsF> metrics;  // at 96 dpi; empty without a QGuiApplication
  qreal Advance(const QString& text) const { return metrics ? metrics->horizontalAdvance(text) : 0.0; }
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  QImage image;  // Format_RGB32, or Format_ARGB32_Premultiplied with alpha
  int bitsPerPixel = 32;
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  QRegion region;
};

struct Icon : Object {
  Icon() : Object(Kind::Icon) {}
  QList<QImage> images;  // ARGB32 premultiplied, one per size
  bool shared = false;
};

struct DcState {
  Bitmap* bitmap = nullptr;
  Font* font = nullptr;
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0x000000;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
  QPoint windowOrg;
  QPoint viewportOrg;
  QPoint position;
  std::optional<QRegion> clip;  // device coordinates
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  bool memory = false;
  QImage* bound = nullptr;  // external target (a bound DC)
  QPoint origin;            // device (0, 0) in the target image
  QRegion boundClip;        // image coordinates; empty = whole image
  DcState state;
  std::vector<DcState> saved;

  QImage* target() const;
  // Logical to device: device = logical - windowOrg + viewportOrg.
  QPoint toDevice(QPoint p) const { return p - state.windowOrg + state.viewportOrg; }
  QPoint toLogical(QPoint p) const { return p + state.windowOrg - state.viewportOrg; }
  // The clip in image coordinates (intersection of the image, the bound clip and the DC clip).
  QRegion effectiveClip() const;
};

// Registry.
void Register(Object* object);
Object* Lookup(const void* handle);  // null unless a live object
template <class T>
T* As(const void* handle, Kind kind) {
  Object* o = Lookup(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Dc* AsDc(HDC h) { return As<Dc>(h, Kind::Dc); }
inline Bitmap* AsBitmap(const void* h) { return As<Bitmap>(h, Kind::Bitmap); }
inline Font* AsFont(const void* h) { return As<Font>(h, Kind::Font); }
inline Pen* AsPen(const void* h) { return As<Pen>(h, Kind::Pen); }
inline Brush* AsBrush(const void* h) { return As<Brush>(h, Kind::Brush); }
inline Region* AsRegion(const void* h) { return As<Region>(h, Kind::Region); }
inline Icon* AsIcon(const void* h) { return As<Icon>(h, Kind::Icon); }

// Selection bookkeeping: an object deleted while selected is freed at its last release.
void Retain(Object* object);
void Release(Object* object);
void Destroy(Object* object);  // unregisters and frees (or defers while selected)

Bitmap* StockBitmap();  // the 1 x 1 bitmap of a fresh memory DC
Font* DefaultFont();    // the font of a fresh DC (SYSTEM_FONT)
Font* DefaultGuiFont(); // DEFAULT_GUI_FONT
Pen* StockPen(int index);
Brush* StockBrush(int index);

// Font helpers (GdiText.cpp).
void ResolveFont(Font& font);
Font* CurrentFontOf(const Dc& dc);

// A painter on a DC's target, clipped and translated to logical coordinates. Null target or an
// empty clip leaves active() false and the caller draws nothing.
class DcPainter {
 public:
  explicit DcPainter(Dc& dc, bool antialias = false);
  bool active() const { return m_active; }
  QPainter& painter() { return m_painter; }
  QPainter* operator->() { return &m_painter; }

 private:
  QPainter m_painter;
  bool m_active = false;
};

QColor BrushColor(const Dc& dc, const Brush* brush);
QBrush ToQBrush(const Dc& dc, const Brush* brush);
QColor PenColor(const Dc& dc, const Pen* pen);
void FillLogicalRect(Dc& dc, const QRect& rect, const QBrush& brush);  // logical, clipped

}  // namespace tv::gdi
