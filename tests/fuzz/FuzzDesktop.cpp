// The platform of the fuzz build: the fuzz targets build only the pure units, not the
// platform, so the few platform calls linked in with them are answered here. No screens (the
// monitor list, linked in with the macro codec, finds no monitor), no string table (item texts
// come out empty), and message names registered in a table of their own.
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/user/DisplayMonitors.h"
#include "platform/win32/files/Resources.h"
#include "platform/win32/user/WinUser.h"

int GetSystemMetrics(int) { return 0; }

BOOL EnumDisplayMonitors(HDC, LPCRECT, MONITORENUMPROC, LPARAM) { return TRUE; }

BOOL GetMonitorInfoW(HMONITOR, LPMONITORINFO) { return FALSE; }

bool tv::platform::FindString(UINT, std::u16string_view&) { return false; }

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) return 0;
  static std::mutex mutex;
  static std::map<std::u16string, UINT> ids;
  std::lock_guard lock(mutex);
  return ids.emplace(name, static_cast<UINT>(0xC000 + ids.size())).first->second;
}
