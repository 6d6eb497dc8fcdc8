#include "platform/internal/win32/gdi/ImageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace tv::gdi {

namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;

struct Mapping {
  void* address;
  size_t bytes;
};

void Unmap(void* info) {
  auto* m = static_cast<Mapping*>(info);
  ::munmap(m->address, m->bytes);
  delete m;
}

uintptr_t RoundUp(uintptr_t value, uintptr_t unit) { return (value + unit - 1) & ~(unit - 1); }

// `bytes` of fresh memory starting on a large-page boundary, its pages in place; null when
// none can be had.
void* MapPrefaulted(size_t bytes) {
  // A little more than asked, so that a large-page boundary lies inside; the rest goes back.
  const size_t span = bytes + kLargePage;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = RoundUp(begin, kLargePage);
  const uintptr_t end = start + RoundUp(bytes, static_cast<uintptr_t>(::getpagesize()));
  if (start > begin) ::munmap(raw, start - begin);
  if (begin + span > end) ::munmap(reinterpret_cast<void*>(end), begin + span - end);
  void* address = reinterpret_cast<void*>(start);
  ::madvise(address, bytes, MADV_HUGEPAGE);  // a hint: without large pages it changes nothing
  if (::madvise(address, bytes, MADV_POPULATE_WRITE) != 0) {
    // An older system: the pages are taken at the first write instead.
  }
  return address;
}

}  // namespace

LargeImageMemory::LargeImageMemory(int w, int h, QImage::Format format) : m_width(w), m_height(h) {
  if (w <= 0 || h <= 0 || format == QImage::Format_Invalid) return;
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  // QImage's own row length: whole 32-bit words.
  const qint64 bytesPerLine = ((static_cast<qint64>(w) * depth + 31) >> 5) << 2;
  const qint64 bytes = bytesPerLine * h;
  if (bytes < kPrefaultedImageBytes || bytesPerLine > std::numeric_limits<int>::max()) return;
  m_bytesPerLine = static_cast<qsizetype>(bytesPerLine);
  m_bytes = static_cast<size_t>(bytes);
  m_address = MapPrefaulted(m_bytes);
}

LargeImageMemory::~LargeImageMemory() {
  if (m_address) ::munmap(m_address, m_bytes);
}

QImage LargeImageMemory::View(QImage::Format format) const {
  if (!m_address) return QImage();
  return QImage(static_cast<uchar*>(m_address), m_width, m_height, m_bytesPerLine, format);
}

QImage LargeImageMemory::Release(QImage::Format format) {
  if (!m_address) return QImage();
  auto* mapping = new Mapping{m_address, m_bytes};
  QImage image(static_cast<uchar*>(m_address), m_width, m_height, m_bytesPerLine, format, Unmap, mapping);
  if (image.isNull()) {
    delete mapping;
    return image;  // the memory stays here
  }
  m_address = nullptr;
  return image;
}

QImage NewLargeImage(int w, int h, QImage::Format format) {
  LargeImageMemory memory(w, h, format);
  QImage image = memory.Release(format);
  return image.isNull() ? QImage(w, h, format) : image;
}

void PrefaultImage(const QImage& image) {
  if (image.isNull() || image.sizeInBytes() < kPrefaultedImageBytes) return;
  const uintptr_t page = static_cast<uintptr_t>(::getpagesize());
  const uintptr_t first = reinterpret_cast<uintptr_t>(image.constBits()) & ~(page - 1);
  const uintptr_t end = RoundUp(reinterpret_cast<uintptr_t>(image.constBits()) + static_cast<uintptr_t>(image.sizeInBytes()), page);
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);  // a hint as well
}

}  // namespace tv::gdi
