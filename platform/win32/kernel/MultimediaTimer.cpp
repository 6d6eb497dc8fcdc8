#include "platform/win32/kernel/MultimediaTimer.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1'000'000;

struct Periods {
  std::mutex mutex;
  std::vector<UINT> requested;
};

Periods& ThePeriods() {
  static Periods* periods = new Periods;  // never destroyed: exit-time destructors end periods
  return *periods;
}

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
  if (!ptc || cbtc != sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  ptc->wPeriodMin = kPeriodMin;
  ptc->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT uPeriod) {
  if (uPeriod < kPeriodMin || uPeriod > kPeriodMax) return TIMERR_NOCANDO;
  Periods& p = ThePeriods();
  std::lock_guard lock(p.mutex);
  p.requested.push_back(uPeriod);
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod) {
  Periods& p = ThePeriods();
  std::lock_guard lock(p.mutex);
  // The latest matching request ends.
  auto it = std::find(p.requested.rbegin(), p.requested.rend(), uPeriod);
  if (it == p.requested.rend()) return TIMERR_NOCANDO;
  p.requested.erase(std::next(it).base());
  return TIMERR_NOERROR;
}

MMRESULT timeKillEvent(UINT) { return MMSYSERR_INVALPARAM; }

namespace tv::platform {

std::vector<UINT> GetRequestedTimerPeriods() {
  Periods& p = ThePeriods();
  std::lock_guard lock(p.mutex);
  return p.requested;
}

}  // namespace tv::platform
