// The multimedia timer calls the program makes: only the timer resolution is asked for and
// raised (no multimedia timer is ever started). The desktop's timers already run at
// millisecond resolution, so a raised period is recorded and has no further effect.
#pragma once

#include <vector>

#include "platform/win32/kernel/WinTypes.h"

using MMRESULT = UINT;

#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u
#define MMSYSERR_INVALPARAM 11u

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
using LPTIMECAPS = TIMECAPS*;

// The smallest and largest timer periods in milliseconds: {1, 1000000}. TIMERR_NOCANDO when
// ptc is null or cbtc is not sizeof(TIMECAPS).
MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc);
// Asks for a timer period of uPeriod ms until the matching timeEndPeriod. TIMERR_NOCANDO for a
// period outside the range timeGetDevCaps gives.
MMRESULT timeBeginPeriod(UINT uPeriod);
// Ends one timeBeginPeriod of the same period; TIMERR_NOCANDO when none is in force.
MMRESULT timeEndPeriod(UINT uPeriod);
// Stops a multimedia timer event. None is ever started, so every id is unknown:
// MMSYSERR_INVALPARAM.
MMRESULT timeKillEvent(UINT uTimerID);

namespace tv::platform {

// For tests: the periods asked for with timeBeginPeriod and not yet ended, in the order asked.
std::vector<UINT> GetRequestedTimerPeriods();

}  // namespace tv::platform
