#include <QByteArray>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include "platform/internal/gdiplus/GdiPlusData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/ImagePrefetch.h"
#include "platform/internal/win32/gdi/GdiObjects.h"
#include "platform/win32/files/Resources.h"

namespace Gdiplus {
namespace {

constexpr qreal kDpi = tv::gdi::kDotsPerMeter * 0.0254;
constexpr qsizetype kMaxEncoded = qsizetype{256} * 1024 * 1024;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

QImage NewImage(int w, int h, bool opaque) {
  if (w <= 0 || h <= 0 || static_cast<qint64>(w) * h > kMaxPixels) return {};
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.setDotsPerMeterX(tv::gdi::kDotsPerMeter);
  image.setDotsPerMeterY(tv::gdi::kDotsPerMeter);
  image.fill(opaque ? 0xFF000000u : 0u);
  return image;
}

QImage Normalise(QImage image) {
  if (image.isNull()) return image;
  if (static_cast<qint64>(image.width()) * image.height() > kMaxPixels) return {};
  image.convertTo(QImage::Format_ARGB32_Premultiplied);  // in place where it can be
  image.setDotsPerMeterX(tv::gdi::kDotsPerMeter);
  image.setDotsPerMeterY(tv::gdi::kDotsPerMeter);
  return image;
}

QString ToQString(const WCHAR* text, INT length = -1) {
  if (!text) return {};
  if (length < 0) {
    length = 0;
    while (text[length]) ++length;
  }
  return QString::fromUtf16(text, length);
}

// Decodes started ahead (ImagePrefetch.h), by the bytes they decode.
struct Prefetch {
  std::span<const std::uint8_t> bytes;
  std::future<QImage> image;
};
std::mutex& PrefetchMutex() {
  static std::mutex m;
  return m;
}
std::vector<Prefetch>& Prefetches() {
  static std::vector<Prefetch> pending;  // destroyed at exit, after any unused decode ends
  return pending;
}

// The pixels of a decode started ahead for exactly these bytes, taken from the list.
std::optional<QImage> TakePrefetched(const QByteArray& bytes) {
  std::future<QImage> image;
  {
    std::lock_guard lock(PrefetchMutex());
    auto& pending = Prefetches();
    const auto it = std::find_if(pending.begin(), pending.end(), [&](const Prefetch& p) {
      return static_cast<qsizetype>(p.bytes.size()) == bytes.size() &&
             std::memcmp(p.bytes.data(), bytes.constData(), p.bytes.size()) == 0;
    });
    if (it == pending.end()) return std::nullopt;
    image = std::move(it->image);
    pending.erase(it);
  }
  return image.get();
}

QImage DecodeStream(IStream* stream) {
  QByteArray bytes;
  char chunk[65536];
  for (;;) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
    if (read) bytes.append(chunk, static_cast<qsizetype>(read));
    if (FAILED(hr) || read < sizeof chunk || bytes.size() > kMaxEncoded) break;
  }
  if (bytes.isEmpty() || bytes.size() > kMaxEncoded) return {};
  if (std::optional<QImage> ready = TakePrefetched(bytes)) return *std::move(ready);
  return QImage::fromData(bytes);
}

// True when every pixel of a premultiplied image is fully opaque.
bool IsOpaque(const QImage& image) {
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return !image.hasAlphaChannel();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb all = 0xFF000000u;
    for (int x = 0; x < image.width(); ++x) all &= line[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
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

// A painter on the Graphics' target with its transform, clip and modes.
class Canvas {
 public:
  explicit Canvas(GraphicsData& g) {
    QPainter* p = nullptr;
    if (g.hdc) {
      tv::gdi::Dc* dc = tv::gdi::AsDc(g.hdc);
      if (!dc) return;
      m_dc.emplace(*dc);
      if (!m_dc->active()) return;
      p = &m_dc->painter();
    } else if (g.image && g.image->Data() && !g.image->Data()->image.isNull()) {
      if (!m_own.begin(&g.image->Data()->image)) return;
      p = &m_own;
    } else {
      return;
    }
    if (g.state.clip) p->setClipPath(*g.state.clip, Qt::IntersectClip);
    p->setTransform(g.state.transform, true);
    const SmoothingMode s = g.state.smoothing;
    p->setRenderHint(QPainter::Antialiasing, s == SmoothingModeHighQuality || s == SmoothingModeAntiAlias ||
                                                 s == SmoothingModeAntiAlias8x8);
    const TextRenderingHint t = g.state.textHint;
    p->setRenderHint(QPainter::TextAntialiasing, t != TextRenderingHintSingleBitPerPixel &&
                                                     t != TextRenderingHintSingleBitPerPixelGridFit);
    const InterpolationMode i = g.state.interpolation;
    p->setRenderHint(QPainter::SmoothPixmapTransform, i != InterpolationModeNearestNeighbor);
    if (g.state.compositing == CompositingModeSourceCopy) p->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter = p;
  }
  bool active() const { return m_painter != nullptr; }
  QPainter* operator->() { return m_painter; }
  QPainter& painter() { return *m_painter; }

 private:
  std::optional<tv::gdi::DcPainter> m_dc;
  QPainter m_own;
  QPainter* m_painter = nullptr;
};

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

}  // namespace

// ---- start-up ----

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1 && input->GdiplusVersion != 2 && input->GdiplusVersion != 3)
    return UnsupportedGdiplusVersion;
  static std::atomic<ULONG_PTR> next{1};
  *token = next++;
  return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

// ---- images ----

Image::Image() : m_data(std::make_unique<ImageData>()) {}

Image::Image(const WCHAR* filename, BOOL) : Image() {
  const QString path = ToQString(filename);
  if (path.isEmpty() || !QFile::exists(path)) {
    SetStatus(FileNotFound);
    return;
  }
  m_data->image = Normalise(QImage(path));
  if (m_data->image.isNull()) SetStatus(UnknownImageFormat);
}

Image::Image(IStream* stream, BOOL) : Image() {
  if (!stream) {
    SetStatus(InvalidParameter);
    return;
  }
  m_data->image = Normalise(DecodeStream(stream));
  if (m_data->image.isNull()) SetStatus(UnknownImageFormat);
}

Image::~Image() = default;

Image* Image::FromFile(const WCHAR* filename, BOOL useIcm) { return new Bitmap(filename, useIcm); }
Image* Image::FromStream(IStream* stream, BOOL useIcm) { return new Bitmap(stream, useIcm); }

Image* Image::Clone() {
  auto* copy = new Bitmap(1, 1);
  copy->Data()->image = m_data->image.copy();
  copy->Data()->format = m_data->format;
  copy->m_lastStatus = m_data->image.isNull() ? InvalidParameter : Ok;
  return copy;
}

UINT Image::GetWidth() { return static_cast<UINT>(std::max(0, m_data->image.width())); }
UINT Image::GetHeight() { return static_cast<UINT>(std::max(0, m_data->image.height())); }
PixelFormat Image::GetPixelFormat() { return m_data->format; }

Status Image::GetLastStatus() const {
  const Status s = m_lastStatus;
  // An image that never loaded keeps reporting its failure.
  if (m_data->image.isNull()) return s == Ok ? InvalidParameter : s;
  m_lastStatus = Ok;
  return s;
}

Status Image::SetStatus(Status s) const {
  if (s != Ok) m_lastStatus = s;
  return s;
}

Status Image::Save(const WCHAR* filename, const CLSID_*, const EncoderParameters*) {
  if (!filename || m_data->image.isNull()) return SetStatus(InvalidParameter);
  return m_data->image.save(ToQString(filename), "PNG") ? Ok : SetStatus(Win32Error);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL useIcm) : Image(filename, useIcm) {}
Bitmap::Bitmap(IStream* stream, BOOL useIcm) : Image(stream, useIcm) {}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  const bool opaque = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB;
  m_data->image = NewImage(width, height, opaque);
  m_data->format = format;
  if (m_data->image.isNull()) SetStatus(width <= 0 || height <= 0 ? InvalidParameter : OutOfMemory);
}

Bitmap::Bitmap(INT width, INT height, Graphics*) : Bitmap(width, height, PixelFormat32bppPARGB) {}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) : Bitmap(width, height, format) {
  if (!scan0 || m_data->image.isNull()) return;
  QImage::Format f = QImage::Format_ARGB32;
  if (format == PixelFormat32bppPARGB) f = QImage::Format_ARGB32_Premultiplied;
  if (format == PixelFormat32bppRGB) f = QImage::Format_RGB32;
  if (format == PixelFormat24bppRGB) f = QImage::Format_BGR888;
  m_data->image = Normalise(QImage(scan0, width, height, stride, f).copy());
}

Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
  const QImage* source = tv::gdi::BitmapImage(bitmap);
  if (!source) {
    SetStatus(InvalidParameter);
    return;
  }
  m_data->image = Normalise(source->convertToFormat(QImage::Format_RGB32));
  m_data->format = PixelFormat32bppRGB;
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useIcm) { return new Bitmap(filename, useIcm); }
Bitmap* Bitmap::FromStream(IStream* stream, BOOL useIcm) { return new Bitmap(stream, useIcm); }
Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return new Bitmap(bitmap, palette); }

Image* Bitmap::Clone() { return Image::Clone(); }

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) {
  auto* copy = new Bitmap(1, 1, format);
  const QRect r(rect.X, rect.Y, rect.Width, rect.Height);
  if (m_data->image.isNull() || !m_data->image.rect().contains(r)) {
    copy->Data()->image = QImage();
    copy->SetStatus(InvalidParameter);
    return copy;
  }
  copy->Data()->image = Normalise(m_data->image.copy(r));
  return copy;
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) {
  return Clone(Rect(x, y, width, height), format);
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) {
  if (!out) return SetStatus(InvalidParameter);
  *out = nullptr;
  if (m_data->image.isNull()) return SetStatus(InvalidParameter);
  if (background.GetA() == 255 && IsOpaque(m_data->image)) {
    // Nothing shows through: the HBITMAP holds the same pixels, shared until either side is
    // drawn on (skins are large and are only ever copied from).
    *out = tv::gdi::CreateBitmapFromImage(OpaqueView(m_data->image));
    return *out ? Ok : SetStatus(OutOfMemory);
  }
  QImage composed = NewImage(m_data->image.width(), m_data->image.height(), false);
  if (composed.isNull()) return SetStatus(OutOfMemory);
  composed.fill(ToQColor(background));
  {
    QPainter p(&composed);
    p.drawImage(0, 0, m_data->image);
  }
  *out = tv::gdi::CreateBitmapFromImage(background.GetA() == 255 ? composed.convertToFormat(QImage::Format_RGB32)
                                                                 : composed);
  return *out ? Ok : SetStatus(OutOfMemory);
}

Status Bitmap::GetHICON(HICON* out) {
  if (!out || m_data->image.isNull()) return SetStatus(InvalidParameter);
  *out = tv::gdi::CreateIconFromImages({m_data->image});
  return Ok;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) {
  if (!color || m_data->image.isNull() || !m_data->image.rect().contains(x, y)) return SetStatus(InvalidParameter);
  const QRgb c = qUnpremultiply(reinterpret_cast<const QRgb*>(m_data->image.constScanLine(y))[x]);
  *color = Color(static_cast<BYTE>(qAlpha(c)), static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)),
                 static_cast<BYTE>(qBlue(c)));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (m_data->image.isNull() || !m_data->image.rect().contains(x, y)) return SetStatus(InvalidParameter);
  reinterpret_cast<QRgb*>(m_data->image.scanLine(y))[x] =
      qPremultiply(qRgba(color.GetR(), color.GetG(), color.GetB(), color.GetA()));
  return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  if (!data || m_data->image.isNull()) return SetStatus(InvalidParameter);
  if (m_data->lock) return SetStatus(WrongState);
  const QRect r = rect ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : m_data->image.rect();
  if (r.isEmpty() || !m_data->image.rect().contains(r)) return SetStatus(InvalidParameter);
  QImage::Format f;
  switch (format) {
    case PixelFormat32bppARGB: f = QImage::Format_ARGB32; break;
    case PixelFormat32bppPARGB: f = QImage::Format_ARGB32_Premultiplied; break;
    case PixelFormat32bppRGB: f = QImage::Format_RGB32; break;
    case PixelFormat24bppRGB: f = QImage::Format_BGR888; break;
    default: return SetStatus(InvalidParameter);
  }
  ImageData::Lock lock;
  lock.buffer = m_data->image.copy(r).convertToFormat(f);
  lock.rect = r;
  lock.flags = flags;
  lock.format = format;
  if (flags & ImageLockModeUserInputBuf) {
    if (!data->Scan0 || data->Stride < lock.buffer.bytesPerLine()) return SetStatus(InvalidParameter);
    lock.userBuffer = data->Scan0;
    lock.userStride = data->Stride;
    for (int y = 0; y < lock.buffer.height(); ++y)
      std::memcpy(static_cast<BYTE*>(data->Scan0) + static_cast<size_t>(y) * data->Stride, lock.buffer.constScanLine(y),
                  static_cast<size_t>(lock.buffer.bytesPerLine()));
  } else {
    data->Scan0 = lock.buffer.bits();
    data->Stride = static_cast<INT>(lock.buffer.bytesPerLine());
  }
  data->Width = static_cast<UINT>(r.width());
  data->Height = static_cast<UINT>(r.height());
  data->PixelFormat = format;
  m_data->lock = std::move(lock);
  if (!(flags & ImageLockModeUserInputBuf)) data->Scan0 = m_data->lock->buffer.bits();
  return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
  if (!data || !m_data->lock) return SetStatus(WrongState);
  ImageData::Lock& lock = *m_data->lock;
  if (lock.flags & ImageLockModeWrite) {
    if (lock.userBuffer)
      for (int y = 0; y < lock.buffer.height(); ++y)
        std::memcpy(lock.buffer.scanLine(y), static_cast<BYTE*>(lock.userBuffer) + static_cast<size_t>(y) * lock.userStride,
                    static_cast<size_t>(lock.buffer.bytesPerLine()));
    QPainter p(&m_data->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(lock.rect.topLeft(), lock.buffer);
  }
  m_data->lock.reset();
  return Ok;
}

Bitmap* BitmapFromQImage(const QImage& image) {
  auto* b = new Bitmap(1, 1);
  b->Data()->image = Normalise(image);
  return b;
}

CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics*) : m_data(std::make_unique<ImageData>()) {
  if (!bitmap || !bitmap->Data() || bitmap->Data()->image.isNull()) {
    m_status = InvalidParameter;
    return;
  }
  m_data->image = bitmap->Data()->image;  // implicitly shared copy
}

CachedBitmap::~CachedBitmap() = default;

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

namespace tv::platform {

void PrefetchPngResource(UINT id) {
  const std::span<const std::uint8_t> bytes = FindPngResource(id);
  if (bytes.empty()) return;
  std::lock_guard lock(Gdiplus::PrefetchMutex());
  Gdiplus::Prefetches().push_back({bytes, std::async(std::launch::async, [bytes] {
                                     const QByteArray data = QByteArray::fromRawData(
                                         reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
                                     return Gdiplus::Normalise(QImage::fromData(data));
                                   })});
}

}  // namespace tv::platform
