// GDI+ image attributes, brushes and pens, font families, fonts, string formats and paths.
#include "platform/internal/gdiplus/GdiPlusShared.h"

namespace Gdiplus {

// ---- attributes, brushes, pens ----

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags, ColorAdjustType) {
  if (!matrix) return InvalidParameter;
  m_matrix = *matrix;
  m_matrixFlags = flags;
  m_hasMatrix = true;
  return Ok;
}
Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
  m_hasMatrix = false;
  return Ok;
}
Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType) {
  m_keyLow = low.GetValue();
  m_keyHigh = high.GetValue();
  m_hasKey = true;
  return Ok;
}
Status ImageAttributes::ClearColorKey(ColorAdjustType) {
  m_hasKey = false;
  return Ok;
}
Status ImageAttributes::Reset(ColorAdjustType) {
  m_hasMatrix = m_hasKey = false;
  return Ok;
}

LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : m_c1(c1), m_c2(c2) {
  m_p1 = PointF(r.X, r.Y);
  switch (mode) {
    case LinearGradientModeHorizontal: m_p2 = PointF(r.X + r.Width, r.Y); break;
    case LinearGradientModeVertical: m_p2 = PointF(r.X, r.Y + r.Height); break;
    case LinearGradientModeForwardDiagonal: m_p2 = PointF(r.X + r.Width, r.Y + r.Height); break;
    case LinearGradientModeBackwardDiagonal:
      m_p1 = PointF(r.X + r.Width, r.Y);
      m_p2 = PointF(r.X, r.Y + r.Height);
      break;
  }
}
LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : LinearGradientBrush(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                                static_cast<REAL>(r.Height)),
                          c1, c2, mode) {}

Pen::Pen(const Brush* brush, REAL width) : m_width(width) {
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) solid->GetColor(&m_color);
}

// ---- fonts and formats ----

FontFamily::FontFamily(const WCHAR* name, const FontCollection*) {
  if (name) m_name = name;
}

Status FontFamily::GetFamilyName(WCHAR* name, WCHAR) const {
  if (!name) return InvalidParameter;
  const size_t n = std::min<size_t>(m_name.size(), LF_FACESIZE - 1);
  std::copy_n(m_name.begin(), n, name);
  name[n] = 0;
  return Ok;
}

const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily family(u"Noto Sans");
  return &family;
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection*)
    : m_family(familyName ? familyName : u""), m_size(emSize), m_style(style), m_unit(unit) {
  if (emSize <= 0) m_status = InvalidParameter;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : Font(family ? family->m_name.c_str() : nullptr, emSize, style, unit) {}

Font::Font(HDC, const LOGFONTW* lf) : m_unit(UnitPixel) {
  if (!lf) {
    m_status = InvalidParameter;
    return;
  }
  int n = 0;
  while (n < LF_FACESIZE && lf->lfFaceName[n]) ++n;
  m_family.assign(lf->lfFaceName, static_cast<size_t>(n));
  const QFont q = tv::gdi::FontFromLogFont(*lf);
  m_size = static_cast<REAL>(q.pointSizeF() * kDpi / 72.0);
  if (lf->lfWeight >= FW_SEMIBOLD) m_style |= FontStyleBold;
  if (lf->lfItalic) m_style |= FontStyleItalic;
  if (lf->lfUnderline) m_style |= FontStyleUnderline;
  if (lf->lfStrikeOut) m_style |= FontStyleStrikeout;
}

Font::Font(HDC hdc, HFONT font) : m_unit(UnitPixel) {
  LOGFONTW lf{};
  if (::GetObjectW(font, sizeof lf, &lf) != sizeof lf) {
    m_status = InvalidParameter;
    return;
  }
  *this = Font(hdc, &lf);
}

Font::Font(HDC hdc) : Font(hdc, tv::gdi::CurrentFont(hdc)) {}

REAL Font::PixelSize() const {
  switch (m_unit) {
    case UnitPoint: return m_size * 96.0f / 72.0f;
    case UnitInch: return m_size * 96.0f;
    case UnitDocument: return m_size * 96.0f / 300.0f;
    case UnitMillimeter: return m_size * 96.0f / 25.4f;
    default: return m_size;
  }
}

REAL Font::GetHeight(REAL) const {
  if (!HaveGui()) return PixelSize() * 1.362f;
  return static_cast<REAL>(QFontMetricsF(ToQFont(this), &MeasureDevice()).lineSpacing());
}

Status Font::GetFamily(FontFamily* family) const {
  if (!family) return InvalidParameter;
  family->m_name = m_family;
  return Ok;
}

Status Font::GetLogFontW(const Graphics*, LOGFONTW* lf) const {
  if (!lf) return InvalidParameter;
  *lf = LOGFONTW{};
  lf->lfHeight = -static_cast<LONG>(std::lround(PixelSize()));
  lf->lfWeight = (m_style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf->lfItalic = (m_style & FontStyleItalic) ? 1 : 0;
  lf->lfUnderline = (m_style & FontStyleUnderline) ? 1 : 0;
  lf->lfStrikeOut = (m_style & FontStyleStrikeout) ? 1 : 0;
  lf->lfCharSet = DEFAULT_CHARSET;
  const size_t n = std::min<size_t>(m_family.size(), LF_FACESIZE - 1);
  std::copy_n(m_family.begin(), n, lf->lfFaceName);
  return Ok;
}

const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat format;
  return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat format = [] {
    StringFormat f(StringFormatFlagsNoClip | StringFormatFlagsLineLimit);
    f.SetTrimming(StringTrimmingNone);
    return f;
  }();
  return &format;
}

// ---- paths ----

GraphicsPath::GraphicsPath(FillMode mode) : m_data(std::make_unique<PathData>()) {
  m_data->path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}
GraphicsPath::~GraphicsPath() = default;

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  if (m_data->figureOpen)
    m_data->path.lineTo(x1, y1);
  else
    m_data->path.moveTo(x1, y1);
  m_data->path.lineTo(x2, y2);
  m_data->figureOpen = true;
  return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle) {
  const QRectF r(x, y, w, h);
  if (!m_data->figureOpen) m_data->path.arcMoveTo(r, -startAngle);
  m_data->path.arcTo(r, -startAngle, -sweepAngle);  // Qt turns counter-clockwise
  m_data->figureOpen = true;
  return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& r) {
  m_data->path.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
  m_data->figureOpen = false;
  return Ok;
}
Status GraphicsPath::AddRectangle(const Rect& r) {
  return AddRectangle(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width),
                            static_cast<REAL>(r.Height)));
}
Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h) {
  m_data->path.addEllipse(QRectF(x, y, w, h));
  m_data->figureOpen = false;
  return Ok;
}
Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  QPolygonF polygon;
  for (INT i = 0; i < count; ++i) polygon << QPointF(points[i].X, points[i].Y);
  m_data->path.addPolygon(polygon);
  m_data->path.closeSubpath();
  m_data->figureOpen = false;
  return Ok;
}
Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  std::vector<PointF> f;
  for (INT i = 0; i < count; ++i) f.emplace_back(static_cast<REAL>(points[i].X), static_cast<REAL>(points[i].Y));
  return AddPolygon(f.data(), count);
}
Status GraphicsPath::StartFigure() {
  m_data->figureOpen = false;
  return Ok;
}
Status GraphicsPath::CloseFigure() {
  m_data->path.closeSubpath();
  m_data->figureOpen = false;
  return Ok;
}
Status GraphicsPath::Reset() {
  const Qt::FillRule rule = m_data->path.fillRule();
  m_data->path = QPainterPath();
  m_data->path.setFillRule(rule);
  m_data->figureOpen = false;
  return Ok;
}
Status GraphicsPath::GetBounds(RectF* bounds) const {
  if (!bounds) return InvalidParameter;
  const QRectF b = m_data->path.boundingRect();
  *bounds = RectF(static_cast<REAL>(b.x()), static_cast<REAL>(b.y()), static_cast<REAL>(b.width()),
                  static_cast<REAL>(b.height()));
  return Ok;
}
Status GraphicsPath::GetBounds(Rect* bounds) const {
  if (!bounds) return InvalidParameter;
  const QRect b = m_data->path.boundingRect().toAlignedRect();
  *bounds = Rect(b.x(), b.y(), b.width(), b.height());
  return Ok;
}

}  // namespace Gdiplus
