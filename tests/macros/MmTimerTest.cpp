// The multimedia-timer objects and the timer resolution they hold for the program's lifetime.
#include "macros/MmTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "macros/MacroGlobals.h"
#include "platform/win32/kernel/MultimediaTimer.h"

namespace {

std::vector<UINT> Requested() { return tv::platform::GetRequestedTimerPeriods(); }

TEST(MmTimer, TheResolutionIsRaisedOnceWhileAnyTimerObjectLives) {
  ASSERT_TRUE(Requested().empty());
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  const UINT uExpected = std::min(std::max(caps.wPeriodMin, 1u), caps.wPeriodMax);

  // Destroyed in the order they were built, and in the reverse order.
  for (bool bFirstGoesFirst : {true, false}) {
    SCOPED_TRACE(bFirstGoesFirst);
    auto pFirst = std::make_unique<CMmTimer>();
    EXPECT_EQ(pFirst->GetPeriod(), uExpected);
    EXPECT_EQ(pFirst->GetTimerId(), MMTIMER_NO_TIMER);
    EXPECT_EQ(Requested(), std::vector<UINT>{uExpected});
    auto pSecond = std::make_unique<CMmTimer>();
    EXPECT_EQ(GetMmTimerRefs(), 2);
    EXPECT_EQ(Requested(), std::vector<UINT>{uExpected});  // raised once

    (bFirstGoesFirst ? pFirst : pSecond).reset();
    EXPECT_EQ(GetMmTimerRefs(), 1);
    EXPECT_EQ(Requested(), std::vector<UINT>{uExpected});  // still raised
    (bFirstGoesFirst ? pSecond : pFirst).reset();
    EXPECT_EQ(GetMmTimerRefs(), 0);
    EXPECT_TRUE(Requested().empty());
  }
}

TEST(MmTimer, ResolutionSpansTheApplicationAndTheWritingOfTheMacroSettings) {
  ASSERT_TRUE(Requested().empty());
  std::vector<std::string> log;
  auto note = [&log](const char* what) {
    return [&log, what] { log.push_back(std::string(what) + " " + std::to_string(Requested().size())); };
  };
  CGlobalObjectSlots slots;
  FillMacroGlobalSlots(slots);
  slots.Fill(GlobalRow::AppIni, note("settings read"), note("settings written"));
  slots.Fill(GlobalRow::App, note("app built"), note("app destroyed"));
  {
    CGlobalObjects globals(slots);
    EXPECT_TRUE(g_MmtMacros.has_value());
    EXPECT_TRUE(g_MmtMacro.has_value());
    EXPECT_EQ(GetMmTimerRefs(), 2);
  }
  EXPECT_FALSE(g_MmtMacros.has_value());
  EXPECT_FALSE(g_MmtMacro.has_value());
  EXPECT_EQ(GetMmTimerRefs(), 0);
  EXPECT_TRUE(Requested().empty());
  // The first timer object (row 9) comes before the settings (row 11) and the application
  // object (row 19) and goes after both.
  EXPECT_EQ(log, (std::vector<std::string>{"settings read 1", "app built 1", "app destroyed 1", "settings written 1"}));
}

}  // namespace
