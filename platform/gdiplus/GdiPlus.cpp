// GDI+ Graphics on QPainter: transforms, clipping, images drawn with attributes, shapes,
// paths and strings.
#include "platform/internal/gdiplus/GdiPlusShared.h"

namespace Gdiplus {

bool EveryAlphaOpaque(const QImage& image) {
  const int width = image.width(), height = image.height();  // out of the loops: not inlined
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb all = 0xFF000000u;
    for (int x = 0; x < width; ++x) all &= line[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

bool IsOpaque(const QImage& image) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return !image.hasAlphaChannel();
  return EveryAlphaOpaque(image);
}

// An opaque premultiplied image seen as Format_RGB32 (the same bits) without copying it: the
// view is read-only, so drawing on either side copies that side first.
QImage OpaqueView(const QImage& image) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return image.convertToFormat(QImage::Format_RGB32);
  auto* owner = new QImage(image);
  QImage view(
      owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(), QImage::Format_RGB32,
      [](void* p) { delete static_cast<QImage*>(p); }, owner);
  view.setDotsPerMeterX(image.dotsPerMeterX());
  view.setDotsPerMeterY(image.dotsPerMeterY());
  return view;
}

QColor ToQColor(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }

QBrush ToQBrush(const Brush* brush) {
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) {
    Color c;
    solid->GetColor(&c);
    return QBrush(ToQColor(c));
  }
  if (auto* linear = dynamic_cast<const LinearGradientBrush*>(brush)) {
    QLinearGradient g(QPointF(linear->m_p1.X, linear->m_p1.Y), QPointF(linear->m_p2.X, linear->m_p2.Y));
    g.setColorAt(0, ToQColor(linear->m_c1));
    g.setColorAt(1, ToQColor(linear->m_c2));
    g.setSpread(QGradient::ReflectSpread);
    return QBrush(g);
  }
  return Qt::NoBrush;
}

QPen ToQPen(const Pen* pen) {
  QPen p(ToQColor(pen->m_color));
  p.setWidthF(pen->m_width);
  if (pen->m_width <= 0) p.setCosmetic(true);
  p.setJoinStyle(Qt::MiterJoin);
  p.setCapStyle(Qt::FlatCap);
  switch (pen->m_dash) {
    case DashStyleDash: p.setStyle(Qt::DashLine); break;
    case DashStyleDot: p.setStyle(Qt::DotLine); break;
    case DashStyleDashDot: p.setStyle(Qt::DashDotLine); break;
    case DashStyleDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  return p;
}

QString FaceOf(const std::u16string& family) {
  QString face = QString::fromStdU16String(family).trimmed();
  if (face.isEmpty() || face.compare("MS Shell Dlg", Qt::CaseInsensitive) == 0 ||
      face.compare("Segoe UI", Qt::CaseInsensitive) == 0 || face.compare("Arial", Qt::CaseInsensitive) == 0 ||
      face.compare("Tahoma", Qt::CaseInsensitive) == 0 || face.compare("Microsoft Sans Serif", Qt::CaseInsensitive) == 0)
    return QStringLiteral("Noto Sans");
  return face;
}

QFont ToQFont(const Font* font) {
  QFont q(FaceOf(font->m_family));
  q.setStyleHint(QFont::SansSerif);
  q.setPointSizeF(std::max<qreal>(0.1, font->PixelSize()) * 72.0 / kDpi);
  q.setWeight((font->m_style & FontStyleBold) ? QFont::Bold : QFont::Normal);
  q.setItalic(font->m_style & FontStyleItalic);
  q.setUnderline(font->m_style & FontStyleUnderline);
  q.setStrikeOut(font->m_style & FontStyleStrikeout);
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

const QImage& MeasureDevice() {
  static const QImage device = NewImage(1, 1, true);
  return device;
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

BYTE ToByte(float v) { return static_cast<BYTE>(std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255)); }

// The attributes applied to unpremultiplied ARGB32 pixels.
void ApplyAttributes(QImage& image, const ImageAttributes& a) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = line[x];
      if (a.m_hasKey) {
        const Color lo(a.m_keyLow), hi(a.m_keyHigh);
        if (qRed(c) >= lo.GetR() && qRed(c) <= hi.GetR() && qGreen(c) >= lo.GetG() && qGreen(c) <= hi.GetG() &&
            qBlue(c) >= lo.GetB() && qBlue(c) <= hi.GetB()) {
          line[x] = 0;
          continue;
        }
      }
      if (!a.m_hasMatrix) continue;
      if (a.m_matrixFlags == ColorMatrixFlagsSkipGrays && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) continue;
      const float in[5] = {qRed(c) / 255.0f, qGreen(c) / 255.0f, qBlue(c) / 255.0f, qAlpha(c) / 255.0f, 1.0f};
      float out[4];
      for (int j = 0; j < 4; ++j) {
        float v = 0;
        for (int i = 0; i < 5; ++i) v += in[i] * a.m_matrix.m[i][j];
        out[j] = v;
      }
      line[x] = qRgba(ToByte(out[0]), ToByte(out[1]), ToByte(out[2]), ToByte(out[3]));
    }
  }
}

Status DrawImageImpl(GraphicsData& g, Image* image, const QRectF& dest, const QRectF& source,
                     const ImageAttributes* attributes) {
  if (!image || !image->Data() || image->Data()->image.isNull()) return InvalidParameter;
  if (dest.width() == 0 || dest.height() == 0 || source.width() <= 0 || source.height() <= 0) return Ok;
  const QImage& pixels = image->Data()->image;
  Canvas c(g);
  if (!c.active()) return g.hdc ? Ok : InvalidParameter;
  if (attributes && (attributes->m_hasMatrix || attributes->m_hasKey)) {
    const QRect area = source.toAlignedRect() & pixels.rect();
    if (area.isEmpty()) return Ok;
    QImage piece = pixels.copy(area).convertToFormat(QImage::Format_ARGB32);
    ApplyAttributes(piece, *attributes);
    c->drawImage(dest, piece, source.translated(-area.topLeft()));
    return Ok;
  }
  c->drawImage(dest, pixels, source);
  return Ok;
}

void SetClipImpl(GraphicsData& g, const QPainterPath& worldPath, CombineMode mode) {
  const QPainterPath path = g.state.transform.map(worldPath);
  if (mode == CombineModeReplace || !g.state.clip) {
    if (mode == CombineModeReplace || mode == CombineModeIntersect || mode == CombineModeUnion) g.state.clip = path;
    return;
  }
  switch (mode) {
    case CombineModeIntersect: g.state.clip = g.state.clip->intersected(path); break;
    case CombineModeUnion: g.state.clip = g.state.clip->united(path); break;
    case CombineModeExclude: g.state.clip = g.state.clip->subtracted(path); break;
    case CombineModeXor: g.state.clip = g.state.clip->united(path).subtracted(g.state.clip->intersected(path)); break;
    case CombineModeComplement: g.state.clip = path.subtracted(*g.state.clip); break;
    default: break;
  }
}

int AlignmentFlags(const StringFormat* f) {
  int flags = 0;
  const StringAlignment h = f ? f->m_align : StringAlignmentNear;
  const StringAlignment v = f ? f->m_lineAlign : StringAlignmentNear;
  flags |= h == StringAlignmentCenter ? Qt::AlignHCenter : h == StringAlignmentFar ? Qt::AlignRight : Qt::AlignLeft;
  flags |= v == StringAlignmentCenter ? Qt::AlignVCenter : v == StringAlignmentFar ? Qt::AlignBottom : Qt::AlignTop;
  if (!f || !(f->m_flags & StringFormatFlagsNoWrap)) flags |= Qt::TextWordWrap;
  if (f && f->m_prefix == HotkeyPrefixShow) flags |= Qt::TextShowMnemonic;
  if (f && f->m_prefix == HotkeyPrefixHide) flags |= Qt::TextHideMnemonic;
  return flags;
}

// The layout box of a string: a zero width or height means unbounded in that direction.
QRectF LayoutBox(const RectF& r, const StringFormat* f) {
  constexpr qreal kHuge = 1 << 20;
  qreal x = r.X, y = r.Y, w = r.Width, h = r.Height;
  if (w <= 0) {
    const StringAlignment a = f ? f->m_align : StringAlignmentNear;
    x = a == StringAlignmentCenter ? x - kHuge / 2 : a == StringAlignmentFar ? x - kHuge : x;
    w = kHuge;
  }
  if (h <= 0) {
    const StringAlignment a = f ? f->m_lineAlign : StringAlignmentNear;
    y = a == StringAlignmentCenter ? y - kHuge / 2 : a == StringAlignmentFar ? y - kHuge : y;
    h = kHuge;
  }
  return QRectF(x, y, w, h);
}

QString Trimmed(const QString& text, const QFont& font, const QRectF& box, const StringFormat* f) {
  if (!f || !(f->m_flags & StringFormatFlagsNoWrap)) return text;
  const StringTrimming t = f->m_trimming;
  if (t != StringTrimmingEllipsisCharacter && t != StringTrimmingEllipsisWord && t != StringTrimmingEllipsisPath)
    return text;
  const QFontMetricsF m(font, &MeasureDevice());
  return m.elidedText(text, t == StringTrimmingEllipsisPath ? Qt::ElideMiddle : Qt::ElideRight, box.width());
}

// ---- graphics ----

Graphics::Graphics(HDC hdc) : m_data(std::make_unique<GraphicsData>()) {
  m_data->hdc = hdc;
  if (!tv::gdi::AsDc(hdc)) m_data->last = InvalidParameter;
}

Graphics::Graphics(Image* image) : m_data(std::make_unique<GraphicsData>()) {
  m_data->image = image;
  if (!image || !image->Data() || image->Data()->image.isNull()) m_data->last = InvalidParameter;
}

Graphics::~Graphics() {
  if (m_data->imageDc) ::DeleteDC(m_data->imageDc);
}

Status Graphics::SetStatus(Status s) {
  if (s != Ok) m_data->last = s;
  return s;
}

Status Graphics::GetLastStatus() {
  const Status s = m_data->last;
  m_data->last = Ok;
  return s;
}

HDC Graphics::GetHDC() {
  if (m_data->hdc) return m_data->hdc;
  if (!m_data->image || !m_data->image->Data()) return nullptr;
  if (!m_data->imageDc) m_data->imageDc = tv::gdi::CreateBoundDC(&m_data->image->Data()->image, QPoint(), QRegion());
  return m_data->imageDc;
}

void Graphics::ReleaseHDC(HDC hdc) {
  if (hdc && hdc == m_data->imageDc) {
    ::DeleteDC(hdc);
    m_data->imageDc = nullptr;
  }
}

#define TV_GRAPHICS_MODE(Type, Name, field)          \
  Status Graphics::Set##Name(Type value) {           \
    m_data->state.field = value;                     \
    return Ok;                                       \
  }                                                  \
  Type Graphics::Get##Name() const { return m_data->state.field; }
TV_GRAPHICS_MODE(SmoothingMode, SmoothingMode, smoothing)
TV_GRAPHICS_MODE(TextRenderingHint, TextRenderingHint, textHint)
TV_GRAPHICS_MODE(InterpolationMode, InterpolationMode, interpolation)
TV_GRAPHICS_MODE(PixelOffsetMode, PixelOffsetMode, pixelOffset)
TV_GRAPHICS_MODE(CompositingMode, CompositingMode, compositing)
#undef TV_GRAPHICS_MODE

Status Graphics::SetCompositingQuality(CompositingQuality) { return Ok; }

Status Graphics::SetPageUnit(Unit unit) {
  return unit == UnitPixel || unit == UnitDisplay || unit == UnitWorld ? Ok : SetStatus(NotImplemented);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  const QTransform t = QTransform::fromTranslate(dx, dy);
  m_data->state.transform = order == MatrixOrderPrepend ? t * m_data->state.transform : m_data->state.transform * t;
  return Ok;
}
Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  const QTransform t = QTransform::fromScale(sx, sy);
  m_data->state.transform = order == MatrixOrderPrepend ? t * m_data->state.transform : m_data->state.transform * t;
  return Ok;
}
Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
  QTransform t;
  t.rotate(angle);
  m_data->state.transform = order == MatrixOrderPrepend ? t * m_data->state.transform : m_data->state.transform * t;
  return Ok;
}
Status Graphics::ResetTransform() {
  m_data->state.transform.reset();
  return Ok;
}

Status Graphics::SetClip(const Rect& r, CombineMode mode) {
  QPainterPath p;
  p.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
  SetClipImpl(*m_data, p, mode);
  return Ok;
}
Status Graphics::SetClip(const RectF& r, CombineMode mode) {
  QPainterPath p;
  p.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
  SetClipImpl(*m_data, p, mode);
  return Ok;
}
Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
  if (!path) return SetStatus(InvalidParameter);
  SetClipImpl(*m_data, path->Data()->path, mode);
  return Ok;
}
Status Graphics::ResetClip() {
  m_data->state.clip.reset();
  return Ok;
}
GraphicsState Graphics::Save() {
  m_data->saved.push_back(m_data->state);
  return static_cast<GraphicsState>(m_data->saved.size());
}
Status Graphics::Restore(GraphicsState state) {
  if (state == 0 || state > m_data->saved.size()) return SetStatus(InvalidParameter);
  m_data->state = m_data->saved[state - 1];
  m_data->saved.resize(state - 1);
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  Canvas c(*m_data);
  if (!c.active()) return SetStatus(m_data->hdc ? Ok : InvalidParameter);
  c->setCompositionMode(QPainter::CompositionMode_Source);
  c->resetTransform();
  // Everything the target offers, within the clip.
  c->fillRect(QRect(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21), ToQColor(color));
  return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (!image) return SetStatus(InvalidParameter);
  const QRectF all(0, 0, image->GetWidth(), image->GetHeight());
  return SetStatus(DrawImageImpl(*m_data, image, all.translated(x, y), all, nullptr));
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
  if (!image) return SetStatus(InvalidParameter);
  return SetStatus(
      DrawImageImpl(*m_data, image, QRectF(x, y, w, h), QRectF(0, 0, image->GetWidth(), image->GetHeight()), nullptr));
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT sx, INT sy, INT sw, INT sh, Unit unit) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(sx), static_cast<REAL>(sy),
                   static_cast<REAL>(sw), static_cast<REAL>(sh), unit);
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit) {
  if (unit != UnitPixel) return SetStatus(NotImplemented);
  return SetStatus(DrawImageImpl(*m_data, image, QRectF(x, y, sw, sh), QRectF(sx, sy, sw, sh), nullptr));
}
Status Graphics::DrawImage(Image* image, const Rect& d, INT sx, INT sy, INT sw, INT sh, Unit unit,
                           const ImageAttributes* attributes, void*, void*) {
  if (unit != UnitPixel) return SetStatus(NotImplemented);
  return SetStatus(DrawImageImpl(*m_data, image, QRectF(d.X, d.Y, d.Width, d.Height), QRectF(sx, sy, sw, sh),
                                 attributes));
}
Status Graphics::DrawImage(Image* image, const RectF& d, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit,
                           const ImageAttributes* attributes, void*, void*) {
  if (unit != UnitPixel) return SetStatus(NotImplemented);
  return SetStatus(DrawImageImpl(*m_data, image, QRectF(d.X, d.Y, d.Width, d.Height), QRectF(sx, sy, sw, sh),
                                 attributes));
}

Status Graphics::DrawCachedBitmap(CachedBitmap* cached, INT x, INT y) {
  if (!cached || !cached->Data() || cached->Data()->image.isNull()) return SetStatus(InvalidParameter);
  Canvas c(*m_data);
  if (!c.active()) return SetStatus(m_data->hdc ? Ok : InvalidParameter);
  // Cached bitmaps ignore the world transform's scaling; only its translation applies.
  c->drawImage(QPointF(x, y), cached->Data()->image);
  return Ok;
}

#define TV_WITH_CANVAS(body)                                            \
  Canvas c(*m_data);                                                    \
  if (!c.active()) return SetStatus(m_data->hdc ? Ok : InvalidParameter); \
  body;                                                                 \
  return Ok

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillRectangle(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!brush) return SetStatus(InvalidParameter);
  TV_WITH_CANVAS(c->fillRect(QRectF(x, y, w, h), ToQBrush(brush)));
}
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
  return DrawRectangle(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (!pen) return SetStatus(InvalidParameter);
  QRectF r(x, y, w, h);
  if (pen->m_alignment == PenAlignmentInset) r.adjust(pen->m_width / 2, pen->m_width / 2, -pen->m_width / 2, -pen->m_width / 2);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->setBrush(Qt::NoBrush); c->drawRect(r));
}
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillEllipse(brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!brush) return SetStatus(InvalidParameter);
  TV_WITH_CANVAS(c->setPen(Qt::NoPen); c->setBrush(ToQBrush(brush)); c->drawEllipse(QRectF(x, y, w, h)));
}
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h) {
  return DrawEllipse(pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
}
Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (!pen) return SetStatus(InvalidParameter);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->setBrush(Qt::NoBrush); c->drawEllipse(QRectF(x, y, w, h)));
}
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}
Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!pen) return SetStatus(InvalidParameter);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->drawLine(QPointF(x1, y1), QPointF(x2, y2)));
}
Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (!pen || !points || count < 2) return SetStatus(InvalidParameter);
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->drawPolyline(poly));
}
Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  if (!pen || !points || count < 2) return SetStatus(InvalidParameter);
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->drawPolyline(poly));
}
Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (!pen) return SetStatus(InvalidParameter);
  QPainterPath path;
  path.arcMoveTo(QRectF(x, y, w, h), -start);
  path.arcTo(QRectF(x, y, w, h), -start, -sweep);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->setBrush(Qt::NoBrush); c->drawPath(path));
}
Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
  if (!brush || !points || count < 3) return SetStatus(InvalidParameter);
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  TV_WITH_CANVAS(c->setPen(Qt::NoPen); c->setBrush(ToQBrush(brush));
                 c->drawPolygon(poly, mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill));
}
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode) {
  if (!brush || !points || count < 3) return SetStatus(InvalidParameter);
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  TV_WITH_CANVAS(c->setPen(Qt::NoPen); c->setBrush(ToQBrush(brush));
                 c->drawPolygon(poly, mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill));
}
Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  if (!pen || !points || count < 2) return SetStatus(InvalidParameter);
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->setBrush(Qt::NoBrush); c->drawPolygon(poly));
}
Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  if (!pen || !points || count < 2) return SetStatus(InvalidParameter);
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  TV_WITH_CANVAS(c->setPen(ToQPen(pen)); c->setBrush(Qt::NoBrush); c->drawPolygon(poly));
}
Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!brush || !path) return SetStatus(InvalidParameter);
  TV_WITH_CANVAS(c->fillPath(path->Data()->path, ToQBrush(brush)));
}
Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!pen || !path) return SetStatus(InvalidParameter);
  TV_WITH_CANVAS(c->strokePath(path->Data()->path, ToQPen(pen)));
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (!text || !font || !brush) return SetStatus(InvalidParameter);
  if (!HaveGui()) return SetStatus(GdiplusNotInitialized);
  const QFont q = ToQFont(font);
  const QRectF box = LayoutBox(layout, format);
  const QString s = Trimmed(ToQString(text, length), q, box, format);
  Canvas c(*m_data);
  if (!c.active()) return SetStatus(m_data->hdc ? Ok : InvalidParameter);
  if (!(format && (format->m_flags & StringFormatFlagsNoClip)) && layout.Width > 0 && layout.Height > 0)
    c->setClipRect(box, Qt::IntersectClip);
  c->setFont(q);
  c->setPen(ToQBrush(brush).color());
  c->setBrush(Qt::NoBrush);
  c->drawText(box, AlignmentFlags(format), s);
  return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
  return DrawString(text, length, font, origin, nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  StringFormat f(format);
  f.SetFormatFlags(f.GetFormatFlags() | StringFormatFlagsNoClip | StringFormatFlagsNoWrap);
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), &f, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* fitted, INT* lines) {
  if (!text || !font || !bounds) return SetStatus(InvalidParameter);
  if (!HaveGui()) return SetStatus(GdiplusNotInitialized);
  const QFont q = ToQFont(font);
  const QString s = ToQString(text, length);
  const QFontMetricsF m(q, &MeasureDevice());
  const QRectF box = LayoutBox(layout, format);
  const QRectF r = m.boundingRect(box, AlignmentFlags(format), s);
  *bounds = RectF(static_cast<REAL>(r.x()), static_cast<REAL>(r.y()), static_cast<REAL>(r.width()),
                  static_cast<REAL>(r.height()));
  if (fitted) *fitted = static_cast<INT>(s.size());
  if (lines) *lines = static_cast<INT>(std::lround(r.height() / std::max<qreal>(1.0, m.lineSpacing())));
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) {
  StringFormat f(format);
  f.SetFormatFlags(f.GetFormatFlags() | StringFormatFlagsNoWrap);
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), &f, bounds);
}

}  // namespace Gdiplus
