// The monitors of the desktop, for walking absolute cursor positions across screens, and the
// screen source they come from.
//
// The screen source is a narrow interface over the desktop (the monitor enumeration, each
// monitor's full rectangle, the virtual-screen size). The program uses the desktop's own
// monitors (EnumDisplayMonitors, GetMonitorInfoW, GetSystemMetrics); tests install fakes
// with SetScreenSource.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/CObject.h"
#include "platform/win32/kernel/WinTypes.h"

class IScreenSource {
 public:
  virtual ~IScreenSource() = default;

  // Calls fn for every monitor of the desktop, in the desktop's order, until fn returns FALSE.
  virtual void EnumMonitors(const std::function<BOOL(HMONITOR)>& fn) const = 0;
  // The monitor's full rectangle in virtual-screen pixels; FALSE when the monitor is gone.
  virtual BOOL GetMonitorRect(HMONITOR hMonitor, RECT* prcMonitor) const = 0;
  // Width and height of the virtual screen (the bounding box of all monitors).
  virtual SIZE GetVirtualScreenSize() const = 0;
};

// The source used by CMonitors and the macro settings: the installed one, else the desktop's.
IScreenSource& GetScreenSource();
// Installs a source (not owned; it must outlive its use); nullptr restores the desktop's.
void SetScreenSource(IScreenSource* pSource);

// One monitor: its handle and its full rectangle as read when the list was collected.
class CMonitor : public CObject {
 public:
  CMonitor(HMONITOR hMonitor, const RECT& rcMonitor);

  HMONITOR GetHandle() const { return m_hMonitor; }
  // The monitor's full rectangle (rcMonitor).
  void GetMonitorRect(RECT* prc) const;

 private:
  HMONITOR m_hMonitor;
  RECT m_rcMonitor;
};

// The monitors of the desktop, owned, in enumeration order. The list grows with every
// monitor enumerated, so a monitor attached while the list is being built still gets its
// place.
class CMonitors : public CObject {
 public:
  CMonitors() = default;

  // Empties the list and fills it from the source: one CMonitor per monitor whose rectangle
  // can be read (a monitor that vanished while being enumerated is left out). Returns the
  // number of monitors.
  int Collect(const IScreenSource& source = GetScreenSource());

  int GetCount() const { return static_cast<int>(m_monitors.size()); }
  // The monitor at nIndex, or nullptr outside 0..GetCount()-1.
  const CMonitor* GetMonitor(int nIndex) const;

 private:
  std::vector<std::unique_ptr<CMonitor>> m_monitors;
};
