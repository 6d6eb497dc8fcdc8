#include "platform/gdiplus/ResourceImages.h"

#include <list>
#include <mutex>

#include "platform/internal/gdiplus/GdiPlusData.h"
#include "platform/internal/gdiplus/GdiPlusShared.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/win32/files/Resources.h"

namespace tv::platform {

namespace {

struct Decoded {
  UINT id = 0;
  QImage image;  // the cache's own reference; the bitmaps made from it hold more
};

// Most recently used first.
struct Cache {
  std::mutex mutex;
  std::list<Decoded> pictures;
  std::size_t decodes = 0;
};

Cache& TheCache() {
  static Cache* cache = new Cache();  // never freed: bitmaps of static windows outlive statics
  return *cache;
}

std::size_t BytesOf(const QImage& image) { return static_cast<std::size_t>(image.sizeInBytes()); }

// Only the cache holds it: no bitmap made from it lives (a bitmap drawn on holds a copy).
bool Unheld(const QImage& image) { return image.isDetached(); }

// Drops the least recently used unheld pictures beyond the budget.
void Trim(Cache& cache) {
  std::size_t unheld = 0;
  for (auto it = cache.pictures.begin(); it != cache.pictures.end();) {
    if (Unheld(it->image)) {
      unheld += BytesOf(it->image);
      if (unheld > kUnheldPngResourceBytes) {
        unheld -= BytesOf(it->image);
        it = cache.pictures.erase(it);
        continue;
      }
    }
    ++it;
  }
}

QImage Decode(UINT id) {
  const std::span<const std::uint8_t> bytes = FindPngResource(id & 0xFFFF);
  if (bytes.empty() || static_cast<qsizetype>(bytes.size()) > Gdiplus::kMaxEncoded) return {};
  // The resource bytes are compiled in: read in place, or taken decoded when a decode of them
  // was started ahead.
  const QByteArray inPlace =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  if (std::optional<QImage> ready = Gdiplus::TakePrefetched(inPlace)) return Gdiplus::Normalise(*std::move(ready));
  return Gdiplus::Normalise(tv::gdi::DecodeImageBytes(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The picture of `id`, decoded now unless it is kept; a null image when it does not decode.
QImage Picture(UINT id) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  for (auto it = cache.pictures.begin(); it != cache.pictures.end(); ++it) {
    if (it->id != id) continue;
    cache.pictures.splice(cache.pictures.begin(), cache.pictures, it);
    return cache.pictures.front().image;
  }
  QImage image = Decode(id);
  ++cache.decodes;
  if (image.isNull()) return image;
  cache.pictures.push_front(Decoded{id, image});
  Trim(cache);
  return image;
}

}  // namespace

Gdiplus::Bitmap* NewBitmapOfPngResource(UINT id) {
  const QImage image = Picture(id);
  if (image.isNull()) return nullptr;
  auto* bitmap = new Gdiplus::Bitmap(1, 1);
  bitmap->Data()->image = image;  // shared: drawing on the bitmap copies first
  bitmap->Data()->format = Gdiplus::PixelFormat32bppARGB;
  return bitmap;
}

PngResourceCacheUse PngResourceCacheFigures() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  Trim(cache);
  PngResourceCacheUse use;
  use.decodes = cache.decodes;
  for (const Decoded& d : cache.pictures) {
    ++use.pictures;
    use.bytes += BytesOf(d.image);
    if (Unheld(d.image)) use.unheldBytes += BytesOf(d.image);
  }
  return use;
}

}  // namespace tv::platform
