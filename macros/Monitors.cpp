#include "macros/Monitors.h"

#include <atomic>

#include "platform/win32/user/DisplayMonitors.h"

namespace {

// The desktop's own monitors, through the display calls of the platform.
class CDesktopScreenSource final : public IScreenSource {
 public:
  void EnumMonitors(const std::function<BOOL(HMONITOR)>& fn) const override {
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR hMonitor, HDC, RECT*, LPARAM data) -> BOOL {
          return (*reinterpret_cast<const std::function<BOOL(HMONITOR)>*>(data))(hMonitor);
        },
        reinterpret_cast<LPARAM>(&fn));
  }
  BOOL GetMonitorRect(HMONITOR hMonitor, RECT* prcMonitor) const override {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(hMonitor, &mi)) return FALSE;
    if (prcMonitor != nullptr) *prcMonitor = mi.rcMonitor;
    return TRUE;
  }
  SIZE GetVirtualScreenSize() const override {
    return SIZE{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  }
};

CDesktopScreenSource g_DesktopScreenSource;
std::atomic<IScreenSource*> g_pScreenSource{nullptr};

}  // namespace

IScreenSource& GetScreenSource() {
  IScreenSource* p = g_pScreenSource.load();
  return p != nullptr ? *p : g_DesktopScreenSource;
}

void SetScreenSource(IScreenSource* pSource) { g_pScreenSource.store(pSource); }

CMonitor::CMonitor(HMONITOR hMonitor, const RECT& rcMonitor)
    : m_hMonitor(hMonitor), m_rcMonitor(rcMonitor) {}

void CMonitor::GetMonitorRect(RECT* prc) const {
  if (prc != nullptr) *prc = m_rcMonitor;
}

int CMonitors::Collect(const IScreenSource& source) {
  m_monitors.clear();
  source.EnumMonitors([&](HMONITOR hMonitor) -> BOOL {
    RECT rc{};
    if (source.GetMonitorRect(hMonitor, &rc))
      m_monitors.push_back(std::make_unique<CMonitor>(hMonitor, rc));
    return TRUE;
  });
  return GetCount();
}

const CMonitor* CMonitors::GetMonitor(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return m_monitors[static_cast<std::size_t>(nIndex)].get();
}
