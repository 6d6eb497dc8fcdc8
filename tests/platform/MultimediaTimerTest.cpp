#include <gtest/gtest.h>

#include "platform/win32/kernel/MultimediaTimer.h"

using tv::platform::GetRequestedTimerPeriods;

TEST(MultimediaTimer, DeviceOffersOneMillisecondUpToOneMillion) {
  TIMECAPS caps{};
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(caps.wPeriodMax, 1'000'000u);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), TIMERR_NOCANDO);
}

TEST(MultimediaTimer, PeriodsAreRecordedUntilTheirMatchingEnd) {
  ASSERT_TRUE(GetRequestedTimerPeriods().empty());
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(5), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(GetRequestedTimerPeriods(), (std::vector<UINT>{1, 5, 1}));

  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(GetRequestedTimerPeriods(), (std::vector<UINT>{1, 5}));
  EXPECT_EQ(timeEndPeriod(7), TIMERR_NOCANDO);  // never asked for
  EXPECT_EQ(timeEndPeriod(5), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);  // ended already
  EXPECT_TRUE(GetRequestedTimerPeriods().empty());

  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(1'000'001), TIMERR_NOCANDO);
  EXPECT_TRUE(GetRequestedTimerPeriods().empty());
  EXPECT_EQ(timeKillEvent(1), MMSYSERR_INVALPARAM);
}
