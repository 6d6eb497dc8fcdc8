// GDI+ start-up and images: decoding (with decodes started ahead), bitmaps, their pixels and
// conversions to and from GDI bitmaps and icons.
#include "platform/internal/gdiplus/GdiPlusShared.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include "platform/gdiplus/ImagePrefetch.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/internal/win32/gdi/ImageMemory.h"
#include "platform/win32/files/Resources.h"

namespace Gdiplus {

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

namespace {

// Fully opaque ARGB32 or RGB32 pixels are their own premultiplied form once every alpha byte
// is 0xFF (RGB32 leaves it undefined): TRUE when the image is such, with alpha now in place.
bool MakeOpaquePixelsPremultiplied(QImage& view) {
  if (view.format() != QImage::Format_RGB32) return EveryAlphaOpaque(view);
  const int width = view.width(), height = view.height();  // out of the loops: not inlined
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(const_cast<uchar*>(view.constScanLine(y)));
    for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
  }
  return true;
}

QImage DecodeImage(const QByteArray& bytes) { return tv::gdi::DecodeImageBytes(bytes.constData(), bytes.size()); }

// A picture decoded once at start-up: when it is large and opaque, straight into memory taken
// in one piece (ImageMemory.h) and handed on as premultiplied pixels without a second copy;
// anything else as DecodeImage gives it.
QImage DecodeIntoLargeImage(const QByteArray& bytes) {
  QBuffer device;
  device.setData(bytes);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device);
  tv::gdi::AimImageReader(reader, bytes.constData(), bytes.size());
  const QImage::Format format = reader.imageFormat();
  const QSize size = reader.size();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32) return reader.read();
  tv::gdi::LargeImageMemory memory(size.width(), size.height(), format);
  if (memory.IsEmpty()) return reader.read();
  QImage view = memory.View(format);
  const uchar* pixels = view.constBits();
  if (!reader.read(&view)) return QImage();
  if (view.constBits() != pixels || view.format() != format) return view;  // the reader made its own
  if (!MakeOpaquePixelsPremultiplied(view)) return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage image = memory.Release(QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(view.dotsPerMeterX());
  image.setDotsPerMeterY(view.dotsPerMeterY());
  image.setOffset(view.offset());
  image.setColorSpace(view.colorSpace());
  for (const QString& key : view.textKeys()) image.setText(key, view.text(key));
  return image;
}

}  // namespace

QString ToQString(const WCHAR* text, INT length) {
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
  static std::vector<Prefetch> pending;  // emptied by DropPngPrefetches before the toolkit goes
  return pending;
}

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
  return DecodeImage(bytes);
}

// True when every pixel of a premultiplied image is fully opaque.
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

}  // namespace Gdiplus

namespace tv::platform {

void PrefetchPngResource(UINT id) {
  const std::span<const std::uint8_t> bytes = FindPngResource(id);
  if (bytes.empty()) return;
  std::lock_guard lock(Gdiplus::PrefetchMutex());
  Gdiplus::Prefetches().push_back({bytes, std::async(std::launch::async, [bytes] {
                                     const QByteArray data = QByteArray::fromRawData(
                                         reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
                                     return Gdiplus::Normalise(Gdiplus::DecodeIntoLargeImage(data));
                                   })});
}

std::size_t UntakenPngPrefetches() {
  std::lock_guard lock(Gdiplus::PrefetchMutex());
  return Gdiplus::Prefetches().size();
}

void DropPngPrefetches() {
  std::vector<Gdiplus::Prefetch> pending;
  {
    std::lock_guard lock(Gdiplus::PrefetchMutex());
    pending.swap(Gdiplus::Prefetches());
  }
  for (Gdiplus::Prefetch& p : pending)
    if (p.image.valid()) p.image.wait();
}

}  // namespace tv::platform
