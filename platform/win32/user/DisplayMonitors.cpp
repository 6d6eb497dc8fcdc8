#include "platform/win32/user/DisplayMonitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>

namespace tv::desktop {
namespace {

std::mutex g_mutex;
std::vector<MonitorLayout> g_testLayout;
std::vector<MonitorLayout> g_snapshot;  // the screens as last read on the GUI thread

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::vector<MonitorLayout> ReadScreens() {
  std::vector<MonitorLayout> out;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    MonitorLayout m{ToRect(screen->geometry()), ToRect(screen->availableGeometry()), screen == primary};
    if (m.primary) out.insert(out.begin(), m);
    else out.push_back(m);
  }
  return out;
}

bool Intersects(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Squared distance from a point to a rectangle (0 inside).
long long Distance(const RECT& r, POINT p) {
  const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

RECT VirtualScreen(const std::vector<MonitorLayout>& layout) {
  RECT v{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const auto& m : layout) {
    v.left = std::min(v.left, m.monitor.left);
    v.top = std::min(v.top, m.monitor.top);
    v.right = std::max(v.right, m.monitor.right);
    v.bottom = std::max(v.bottom, m.monitor.bottom);
  }
  return v;
}

}  // namespace

void SetMonitorLayoutForTest(std::vector<MonitorLayout> layout) {
  std::stable_partition(layout.begin(), layout.end(), [](const MonitorLayout& m) { return m.primary; });
  if (!layout.empty()) layout.front().primary = true;  // a desktop always has a primary monitor
  for (size_t k = 1; k < layout.size(); ++k) layout[k].primary = false;
  std::lock_guard lock(g_mutex);
  g_testLayout = std::move(layout);
}

std::vector<MonitorLayout> CurrentMonitorLayout() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_testLayout.empty()) return g_testLayout;
  }
  // Qt's screens are read on the GUI thread; other threads see the last reading.
  const QCoreApplication* app = QCoreApplication::instance();
  const bool guiThread = app && QThread::currentThread() == app->thread();
  std::vector<MonitorLayout> layout;
  {
    std::lock_guard lock(g_mutex);
    if (!guiThread) layout = g_snapshot;
  }
  if (layout.empty()) {
    layout = ReadScreens();
    if (guiThread) {
      std::lock_guard lock(g_mutex);
      g_snapshot = layout;
    }
  }
  if (layout.empty()) layout.push_back({RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, true});
  return layout;
}

}  // namespace tv::desktop

using tv::desktop::CurrentMonitorLayout;

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED: {
      const auto primary = CurrentMonitorLayout().front();
      const RECT& r = (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN) ? primary.monitor : primary.work;
      const bool x = nIndex == SM_CXSCREEN || nIndex == SM_CXFULLSCREEN || nIndex == SM_CXMAXIMIZED;
      return x ? r.right - r.left : r.bottom - r.top;
    }
    case SM_XVIRTUALSCREEN: return tv::desktop::VirtualScreen(CurrentMonitorLayout()).left;
    case SM_YVIRTUALSCREEN: return tv::desktop::VirtualScreen(CurrentMonitorLayout()).top;
    case SM_CXVIRTUALSCREEN: {
      const RECT v = tv::desktop::VirtualScreen(CurrentMonitorLayout());
      return v.right - v.left;
    }
    case SM_CYVIRTUALSCREEN: {
      const RECT v = tv::desktop::VirtualScreen(CurrentMonitorLayout());
      return v.bottom - v.top;
    }
    case SM_CMONITORS: return static_cast<int>(CurrentMonitorLayout().size());
    case SM_SAMEDISPLAYFORMAT: return 1;
    // The fixed metrics of a 96-dpi desktop.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    default: return 0;
  }
}

BOOL SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT) {
  if (uiAction != SPI_GETWORKAREA || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<RECT*>(pvParam) = CurrentMonitorLayout().front().work;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData) {
  if (hdc || !lpfnEnum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto layout = CurrentMonitorLayout();
  for (size_t k = 0; k < layout.size(); ++k) {
    RECT r = layout[k].monitor;
    if (lprcClip) {
      if (!tv::desktop::Intersects(r, *lprcClip)) continue;
      r = tv::desktop::Intersection(r, *lprcClip);
    }
    if (!lpfnEnum(tv::desktop::HandleOf(k), nullptr, &r, dwData)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (!lpmi || (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXW))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto layout = CurrentMonitorLayout();
  const auto index = reinterpret_cast<uintptr_t>(hMonitor);
  if (index == 0 || index > layout.size()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const auto& m = layout[index - 1];
  lpmi->rcMonitor = m.monitor;
  lpmi->rcWork = m.work;
  lpmi->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  if (lpmi->cbSize == sizeof(MONITORINFOEXW)) {
    const std::u16string name = u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'0' + std::min<uintptr_t>(index, 9)));
    auto* ex = static_cast<MONITORINFOEXW*>(lpmi);
    std::fill(std::begin(ex->szDevice), std::end(ex->szDevice), u'\0');
    std::copy(name.begin(), name.end(), ex->szDevice);
  }
  return TRUE;
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (!lprc) return nullptr;
  const auto layout = CurrentMonitorLayout();
  // The monitor with the largest share of the rectangle.
  long long best = 0;
  size_t bestIndex = layout.size();
  for (size_t k = 0; k < layout.size(); ++k) {
    if (!tv::desktop::Intersects(layout[k].monitor, *lprc)) continue;
    const RECT i = tv::desktop::Intersection(layout[k].monitor, *lprc);
    const long long area = static_cast<long long>(i.right - i.left) * (i.bottom - i.top);
    if (area > best) best = area, bestIndex = k;
  }
  if (bestIndex < layout.size()) return tv::desktop::HandleOf(bestIndex);
  if (dwFlags == MONITOR_DEFAULTTOPRIMARY) return tv::desktop::HandleOf(0);
  if (dwFlags == MONITOR_DEFAULTTONEAREST) {
    const POINT centre{lprc->left + (lprc->right - lprc->left) / 2, lprc->top + (lprc->bottom - lprc->top) / 2};
    return MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST);
  }
  return nullptr;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
  const auto layout = CurrentMonitorLayout();
  size_t nearest = 0;
  long long nearestDistance = LLONG_MAX;
  for (size_t k = 0; k < layout.size(); ++k) {
    const long long d = tv::desktop::Distance(layout[k].monitor, pt);
    if (d == 0) return tv::desktop::HandleOf(k);
    if (d < nearestDistance) nearestDistance = d, nearest = k;
  }
  if (dwFlags == MONITOR_DEFAULTTOPRIMARY) return tv::desktop::HandleOf(0);
  if (dwFlags == MONITOR_DEFAULTTONEAREST) return tv::desktop::HandleOf(nearest);
  return nullptr;
}
