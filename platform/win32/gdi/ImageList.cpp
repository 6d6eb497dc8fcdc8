// Image lists: each image is kept as an ARGB32 premultiplied picture of the list's size, its
// transparency (mask or alpha) folded into the alpha channel. The strip bitmaps GetImageInfo
// hands out are built from these pictures on demand.
#include "platform/win32/gdi/ImageList.h"

#include <QPainter>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/win32/gdi/ControlPalette.h"
#include "platform/internal/win32/gdi/GdiObjects.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/win32/files/Resources.h"

namespace {

struct ImageListData {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF bkColor = CLR_NONE;
  std::vector<QImage> images;
  HBITMAP stripImage = nullptr;  // GetImageInfo's bitmaps; dropped when the list changes
  HBITMAP stripMask = nullptr;

  bool masked() const { return (flags & ILC_MASK) != 0; }
  bool keepsAlpha() const { return (flags & ILC_COLORDDB) == ILC_COLOR32; }
  bool transparent() const { return masked() || keepsAlpha(); }
  void DropStrips() {
    if (stripImage) DeleteObject(stripImage);
    if (stripMask) DeleteObject(stripMask);
    stripImage = stripMask = nullptr;
  }
  ~ImageListData() { DropStrips(); }
};

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<const void*>& Live() {
  static std::unordered_set<const void*> live;
  return live;
}

// The list behind a handle, or null for a handle that is not a live list. Image lists are
// used from one thread at a time (the UI thread); the registry only guards the set itself.
ImageListData* Lookup(HIMAGELIST handle) {
  if (!handle) return nullptr;
  std::lock_guard lock(RegistryMutex());
  return Live().count(handle) ? reinterpret_cast<ImageListData*>(handle) : nullptr;
}

HIMAGELIST Publish(std::unique_ptr<ImageListData> data) {
  auto* raw = data.release();
  std::lock_guard lock(RegistryMutex());
  Live().insert(raw);
  return reinterpret_cast<HIMAGELIST>(raw);
}

// One cell of the list, cut from a source picture at column `index`: pixels outside the source
// stay transparent (or black in a list without transparency).
QImage Cell(const ImageListData& list, const QImage& source, int index) {
  QImage cell(list.cx, list.cy, QImage::Format_ARGB32_Premultiplied);
  cell.fill(list.transparent() ? Qt::transparent : Qt::black);
  QPainter p(&cell);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(0, 0), source, QRect(index * list.cx, 0, list.cx, list.cy));
  return cell;
}

// The colour part of a bitmap, as the list keeps it: alpha only in a 32-bit list.
QImage ColourOf(const ImageListData& list, HBITMAP bitmap) {
  QImage* image = tv::gdi::BitmapImage(bitmap);
  if (!image || image->isNull()) return {};
  if (list.keepsAlpha() && image->hasAlphaChannel())
    return image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return image->convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Makes the pixels transparent where `transparentAt` says so.
template <class Predicate>
void ClearWhere(QImage& image, Predicate transparentAt) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (transparentAt(x, y, line[x])) line[x] = 0;
  }
}

// The pictures a bitmap (and its mask bitmap or mask colour) adds: one per cx columns.
std::vector<QImage> CellsOf(const ImageListData& list, HBITMAP bitmap, HBITMAP maskBitmap,
                            COLORREF maskColour) {
  QImage colour = ColourOf(list, bitmap);
  if (colour.isNull() || list.cx <= 0 || list.cy <= 0) return {};
  if (list.masked()) {
    if (maskBitmap) {
      if (QImage* mask = tv::gdi::BitmapImage(maskBitmap)) {
        const QImage m = mask->convertToFormat(QImage::Format_RGB32);
        ClearWhere(colour, [&](int x, int y, QRgb) {
          return x < m.width() && y < m.height() && qGray(m.pixel(x, y)) >= 128;
        });
      }
    } else if (maskColour != CLR_NONE) {
      const QRgb key = qRgb(GetRValue(maskColour), GetGValue(maskColour), GetBValue(maskColour));
      ClearWhere(colour, [&](int, int, QRgb pixel) { return qAlpha(pixel) == 255 && (pixel | 0xFF000000u) == key; });
    }
  }
  const int count = std::max(1, colour.width() / list.cx);
  std::vector<QImage> cells;
  cells.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) cells.push_back(Cell(list, colour, i));
  return cells;
}

QImage IconCell(const ImageListData& list, HICON icon) {
  QImage picture = tv::gdi::IconImage(icon, std::max(list.cx, list.cy));
  if (picture.isNull()) return {};
  if (picture.width() != list.cx || picture.height() != list.cy)
    picture = picture.scaled(list.cx, list.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (list.transparent()) return picture;
  // A list without transparency keeps the icon as drawn on black.
  QImage flat(list.cx, list.cy, QImage::Format_ARGB32_Premultiplied);
  flat.fill(Qt::black);
  QPainter(&flat).drawImage(0, 0, picture);
  return flat;
}

QColor SelectionColour() { return tv::gdi::ToQColor(tv::win::kControlAccent); }

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0) return nullptr;
  auto data = std::make_unique<ImageListData>();
  data->cx = cx;
  data->cy = cy;
  data->flags = flags;
  data->grow = grow;
  data->images.reserve(static_cast<size_t>(std::min(initial, 4096)));
  return Publish(std::move(data));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  if (!handle) return FALSE;
  {
    std::lock_guard lock(RegistryMutex());
    if (!Live().erase(handle)) return FALSE;
  }
  delete reinterpret_cast<ImageListData*>(handle);
  return TRUE;
}

HIMAGELIST ImageList_LoadBitmapResource(UINT bitmapId, int cx, int grow, COLORREF mask) {
  const auto png = tv::platform::FindPngResource(bitmapId);
  if (png.empty() || cx <= 0) return nullptr;
  QImage image;
  if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) return nullptr;
  const UINT flags = (image.hasAlphaChannel() ? ILC_COLOR32 : ILC_COLOR24) | (mask != CLR_NONE ? ILC_MASK : 0u);
  HIMAGELIST list = ImageList_Create(cx, image.height(), flags, std::max(1, image.width() / cx), grow);
  HBITMAP bitmap = tv::gdi::CreateBitmapFromImage(image);
  const int first = mask != CLR_NONE ? ImageList_AddMasked(list, bitmap, mask) : ImageList_Add(list, bitmap, nullptr);
  DeleteObject(bitmap);
  if (first < 0) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageListData* list = Lookup(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  ImageListData* list = Lookup(handle);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  ImageListData* list = Lookup(handle);
  if (!list) return -1;
  std::vector<QImage> cells = CellsOf(*list, image, mask, CLR_NONE);
  if (cells.empty()) return -1;
  const int first = static_cast<int>(list->images.size());
  list->DropStrips();
  for (QImage& cell : cells) list->images.push_back(std::move(cell));
  return first;
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask) {
  ImageListData* list = Lookup(handle);
  if (!list) return -1;
  std::vector<QImage> cells = CellsOf(*list, image, nullptr, mask);
  if (cells.empty()) return -1;
  const int first = static_cast<int>(list->images.size());
  list->DropStrips();
  for (QImage& cell : cells) list->images.push_back(std::move(cell));
  return first;
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
  ImageListData* list = Lookup(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  std::vector<QImage> cells = CellsOf(*list, image, mask, CLR_NONE);
  if (cells.empty()) return FALSE;
  list->DropStrips();
  list->images[static_cast<size_t>(index)] = std::move(cells.front());
  return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  ImageListData* list = Lookup(handle);
  if (!list || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  QImage cell = IconCell(*list, icon);
  if (cell.isNull()) return -1;
  list->DropStrips();
  if (index == -1) {
    list->images.push_back(std::move(cell));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<size_t>(index)] = std::move(cell);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  ImageListData* list = Lookup(handle);
  if (!list || index < -1 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->DropStrips();
  if (index == -1)
    list->images.clear();
  else
    list->images.erase(list->images.begin() + index);
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
  ImageListData* list = Lookup(handle);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  if (!list->stripImage) {
    const int count = static_cast<int>(list->images.size());
    QImage strip(list->cx * count, list->cy, QImage::Format_RGB32);
    QImage mask(list->cx * count, list->cy, QImage::Format_RGB32);
    strip.fill(Qt::black);
    mask.fill(Qt::black);
    for (int i = 0; i < count; ++i) {
      const QImage& cell = list->images[static_cast<size_t>(i)];
      for (int y = 0; y < list->cy; ++y)
        for (int x = 0; x < list->cx; ++x) {
          const QRgb pixel = cell.pixel(x, y);  // unpremultiplied
          if (qAlpha(pixel) < 128 && list->masked()) {
            mask.setPixel(i * list->cx + x, y, 0xFFFFFFFFu);
          } else {
            strip.setPixel(i * list->cx + x, y, pixel | 0xFF000000u);
          }
        }
    }
    list->stripImage = tv::gdi::CreateBitmapFromImage(strip);
    if (list->masked()) list->stripMask = tv::gdi::CreateBitmapFromImage(mask);
  }
  info->hbmImage = list->stripImage;
  info->hbmMask = list->stripMask;
  info->Unused1 = info->Unused2 = 0;
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  ImageListData* list = Lookup(handle);
  if (!list) return CLR_NONE;
  const COLORREF previous = list->bkColor;
  list->bkColor = color;
  return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  ImageListData* list = Lookup(handle);
  return list ? list->bkColor : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dst, int x, int y, UINT style) {
  return ImageList_DrawEx(handle, index, dst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC dst, int x, int y, int cx, int cy,
                      COLORREF background, COLORREF foreground, UINT style) {
  ImageListData* list = Lookup(handle);
  tv::gdi::Dc* dc = tv::gdi::AsDc(dst);
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  if (cx <= 0) cx = list->cx;
  if (cy <= 0) cy = list->cy;
  const QImage& cell = list->images[static_cast<size_t>(index)];
  QImage picture(list->cx, list->cy, QImage::Format_ARGB32_Premultiplied);
  const COLORREF bk = background == CLR_DEFAULT ? list->bkColor : background;

  if (style & ILD_MASK) {
    // The mask alone: black where the image shows, white where it is transparent.
    picture = cell.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < picture.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
      for (int col = 0; col < picture.width(); ++col)
        line[col] = list->masked() && qAlpha(line[col]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  } else {
    // Transparent parts show the destination, or the background colour when one is set and
    // the style is not ILD_TRANSPARENT.
    const bool fill = !(style & ILD_TRANSPARENT) && bk != CLR_NONE;
    picture.fill(fill ? tv::gdi::ToQColor(bk) : QColor(Qt::transparent));
    QPainter p(&picture);
    p.drawImage(0, 0, cell);
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
      QColor blend = foreground == CLR_DEFAULT || foreground == CLR_NONE ? SelectionColour()
                                                                         : tv::gdi::ToQColor(foreground);
      blend.setAlphaF((style & ILD_BLEND50) ? 0.5 : 0.25);
      p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      p.fillRect(picture.rect(), blend);
    }
  }
  tv::gdi::DcPainter painter(*dc);
  if (!painter.active()) return TRUE;
  if (cx != list->cx || cy != list->cy) painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(QRect(x, y, cx, cy), picture);
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
  ImageListData* list = Lookup(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  return tv::gdi::CreateIconFromImages({list->images[static_cast<size_t>(index)]});
}

namespace tv::imagelist {

QImage ImageOf(HIMAGELIST handle, int index) {
  ImageListData* list = Lookup(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return {};
  return list->images[static_cast<size_t>(index)];
}

bool IsImageList(HIMAGELIST handle) { return Lookup(handle) != nullptr; }

UINT FlagsOf(HIMAGELIST handle) {
  ImageListData* list = Lookup(handle);
  return list ? list->flags : 0;
}

HIMAGELIST CreateFromImages(int cx, int cy, UINT flags, const std::vector<QImage>& images) {
  HIMAGELIST handle = ImageList_Create(cx, cy, flags, static_cast<int>(images.size()), 1);
  ImageListData* list = Lookup(handle);
  if (!list) return nullptr;
  for (const QImage& image : images) {
    QImage cell = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (cell.width() != cx || cell.height() != cy)
      cell = cell.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    list->images.push_back(std::move(cell));
  }
  return handle;
}

}  // namespace tv::imagelist
