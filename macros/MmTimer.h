// The multimedia-timer objects. Their only effect in this program is to raise the system timer
// resolution for as long as one of them lives: no timer is ever started, so their tick never
// runs.
//
// Construction asks the device for its timer periods and takes the smallest, at least 1 ms and
// at most the largest; the first live object begins that period. Destruction of the last live
// object ends the period that was begun.
#pragma once

#include <optional>

#include "platform/win32/kernel/WinTypes.h"

inline constexpr UINT MMTIMER_NO_TIMER = static_cast<UINT>(-1);

class CMmTimer {
 public:
  CMmTimer();
  virtual ~CMmTimer();
  CMmTimer(const CMmTimer&) = delete;
  CMmTimer& operator=(const CMmTimer&) = delete;

  // The tick of a running timer; empty here, and never called, since no timer is started.
  virtual void OnTick() {}

  // The chosen period in milliseconds; 0 when the device gave none.
  UINT GetPeriod() const { return m_uPeriod; }
  // The running timer's id, MMTIMER_NO_TIMER while none runs (always, in this program).
  UINT GetTimerId() const { return m_uTimerId; }

 private:
  UINT m_uPeriod = 0;
  UINT m_uTimerId = MMTIMER_NO_TIMER;
};

// The number of live timer objects.
int GetMmTimerRefs();

// The two process-wide timer objects of the macro page and the macro viewer. They are built
// and destroyed by CGlobalObjects (rows 9 and 15, see MacroGlobals.h), not by static
// initialisation, so the resolution is raised before the application object starts and
// restored late in the exit sequence.
class CMmtMacros : public CMmTimer {};
class CMmtMacro : public CMmTimer {};
extern std::optional<CMmtMacros> g_MmtMacros;
extern std::optional<CMmtMacro> g_MmtMacro;
