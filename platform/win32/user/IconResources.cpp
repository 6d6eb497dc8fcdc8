// Icons of the program's resources, made once per id and shared.
#include <map>
#include <mutex>

#include <QImage>

#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/win32/files/Resources.h"
#include "platform/win32/user/WinUser.h"

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  static std::mutex mutex;
  static std::map<UINT, HICON> icons;
  std::lock_guard lock(mutex);
  if (auto it = icons.find(id); it != icons.end()) return it->second;
  QList<QImage> sizes;
  for (auto bytes : tv::platform::FindIconImages(id)) {
    QImage image = tv::gdi::DecodeImageBytes(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (!image.isNull()) sizes.push_back(image);
  }
  HICON icon = sizes.isEmpty() ? nullptr : tv::gdi::CreateSharedIcon(sizes);
  icons[id] = icon;
  return icon;
}
