#include "ui/SharedPngPicture.h"

#include <map>
#include <mutex>

#include "ui/CGdiPlusBitmap.h"

std::shared_ptr<Gdiplus::Bitmap> SharedPngPicture(UINT nPngId) {
  static std::mutex guard;
  // One entry per background id ever shown: a handful.
  static std::map<UINT, std::weak_ptr<Gdiplus::Bitmap>> pictures;
  const std::lock_guard lock(guard);
  std::weak_ptr<Gdiplus::Bitmap>& entry = pictures[nPngId];
  if (auto held = entry.lock()) return held;
  std::shared_ptr<Gdiplus::Bitmap> decoded(DecodePngResource(nPngId));
  entry = decoded;
  return decoded;
}
