// Encoded image bytes to images (GdiQt.h).
#include <QBuffer>
#include <QByteArray>

#include <cstring>

#include "platform/internal/win32/gdi/GdiQt.h"

namespace tv::gdi {

namespace {

bool IsPng(const void* bytes, qsizetype size) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes && size >= qsizetype{sizeof kSignature} && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

}  // namespace

void AimImageReader(QImageReader& reader, const void* bytes, qsizetype size) {
  if (!IsPng(bytes, size)) return;  // any format: every plug-in is asked
  // No plug-in reads PNG: asking them all only loads them (and the libraries under them).
  reader.setFormat("png");
  reader.setAutoDetectImageFormat(false);
}

QImage DecodeImageBytes(const void* bytes, qsizetype size) {
  if (!bytes || size <= 0) return QImage();
  QBuffer device;
  device.setData(QByteArray::fromRawData(static_cast<const char*>(bytes), size));  // not copied
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device);
  AimImageReader(reader, bytes, size);
  return reader.read();
}

}  // namespace tv::gdi
