// Memory for the large images of the start-up and the windows (window backing stores,
// screen-sized surfaces, decoded skins). Such an image is written in full as soon as it is
// made; taking its pages from the system one fault at a time costs several times more than
// taking them in one go (and in large pages where the system offers them), so an image this
// large gets its memory already in place. Small images are made as usual.
#pragma once

#include <QImage>

namespace tv::gdi {

// Images from this many bytes up get their memory in one piece.
constexpr qsizetype kPrefaultedImageBytes = 1024 * 1024;

// The memory of one large w x h image of a given pixel depth, laid out as QImage lays out its
// own. Empty when the image would be small or no memory could be had.
class LargeImageMemory {
 public:
  LargeImageMemory(int w, int h, QImage::Format format);
  ~LargeImageMemory();  // frees the memory unless an image owns it
  LargeImageMemory(const LargeImageMemory&) = delete;
  LargeImageMemory& operator=(const LargeImageMemory&) = delete;

  bool IsEmpty() const { return m_address == nullptr; }
  // The memory seen as an image of `format` (of the depth given above); the memory stays here
  // and must outlive the view.
  QImage View(QImage::Format format) const;
  // An image of `format` (of the same depth) that owns the memory from now on; this is empty
  // afterwards.
  QImage Release(QImage::Format format);

 private:
  int m_width;
  int m_height;
  qsizetype m_bytesPerLine = 0;
  size_t m_bytes = 0;
  void* m_address = nullptr;
};

// An uninitialised w x h image of `format` (a null image when it cannot be made); it behaves
// as any other QImage (copies, conversions, painting).
QImage NewLargeImage(int w, int h, QImage::Format format);

// Puts the pages under a large image that someone else made (the window system's store) in
// place in one go, before it is written in full. Nothing for a small or null image.
void PrefaultImage(const QImage& image);

}  // namespace tv::gdi
