#include "macros/Monitors.h"

#include <atomic>

namespace {

class CEmptyScreenSource final : public IScreenSource {
 public:
  void EnumMonitors(const std::function<BOOL(HMONITOR)>&) const override {}
  BOOL GetMonitorRect(HMONITOR, RECT*) const override { return FALSE; }
  SIZE GetVirtualScreenSize() const override { return SIZE{0, 0}; }
};

CEmptyScreenSource g_EmptyScreenSource;
std::atomic<IScreenSource*> g_pScreenSource{nullptr};

}  // namespace

IScreenSource& GetScreenSource() {
  IScreenSource* p = g_pScreenSource.load();
  return p != nullptr ? *p : g_EmptyScreenSource;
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
