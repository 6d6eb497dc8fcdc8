#include "macros/MmTimer.h"

#include <algorithm>
#include <mutex>

#include "platform/win32/kernel/MultimediaTimer.h"

constinit std::optional<CMmtMacros> g_MmtMacros;
constinit std::optional<CMmtMacro> g_MmtMacro;

namespace {

std::mutex g_mmTimerMutex;
int g_nMmTimerRefs = 0;
// The period that the first live object began; 0 while none is in force. The last object to
// go ends exactly this period, whatever period it chose itself.
UINT g_uBegunPeriod = 0;

}  // namespace

CMmTimer::CMmTimer() {
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR)
    m_uPeriod = std::min(std::max(caps.wPeriodMin, 1u), caps.wPeriodMax);

  std::lock_guard lock(g_mmTimerMutex);
  if (g_nMmTimerRefs == 0 && m_uPeriod != 0 && timeBeginPeriod(m_uPeriod) == TIMERR_NOERROR)
    g_uBegunPeriod = m_uPeriod;
  ++g_nMmTimerRefs;
}

CMmTimer::~CMmTimer() {
  std::lock_guard lock(g_mmTimerMutex);
  --g_nMmTimerRefs;
  if (m_uTimerId != MMTIMER_NO_TIMER) {
    timeKillEvent(m_uTimerId);
    m_uTimerId = MMTIMER_NO_TIMER;
  }
  if (g_nMmTimerRefs == 0 && g_uBegunPeriod != 0) {
    timeEndPeriod(g_uBegunPeriod);
    g_uBegunPeriod = 0;
  }
}

int GetMmTimerRefs() {
  std::lock_guard lock(g_mmTimerMutex);
  return g_nMmTimerRefs;
}
