// Window timers follow the program clock: with a virtual clock they fire when it advances.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/kernel/Clock.h"

namespace {

using tv::test::PumpUntil;

class Ticker : public CWnd {
 public:
  std::vector<UINT_PTR> ticks;
  afx_msg void OnTimer(UINT_PTR id) { ticks.push_back(id); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Ticker, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

size_t Count(const std::vector<UINT_PTR>& v, UINT_PTR id) {
  size_t n = 0;
  for (auto x : v) n += x == id;
  return n;
}

TEST(WindowTimers, FireWhenTheVirtualClockAdvancesAndStopWhenKilled) {
  tv::platform::ScopedVirtualClock clock(5'000'000, false);
  {
    Ticker w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"t", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_EQ(w.SetTimer(1, 100), 1u);
    ASSERT_EQ(w.SetTimer(2, 250), 2u);
    tv::test::PumpPending();
    EXPECT_TRUE(w.ticks.empty());  // no time has passed

    clock->Advance(100);
    ASSERT_TRUE(PumpUntil([&] { return Count(w.ticks, 1) == 1; }));
    clock->Advance(100);
    ASSERT_TRUE(PumpUntil([&] { return Count(w.ticks, 1) == 2; }));
    clock->Advance(50);
    ASSERT_TRUE(PumpUntil([&] { return Count(w.ticks, 2) == 1; }));
    EXPECT_EQ(Count(w.ticks, 1), 2u);

    // Resetting a timer restarts its period; killing it stops it.
    w.SetTimer(1, 1000);
    EXPECT_TRUE(w.KillTimer(2));
    EXPECT_FALSE(w.KillTimer(2));
    clock->Advance(999);
    tv::test::PumpPending();
    EXPECT_EQ(Count(w.ticks, 1), 2u);
    clock->Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return Count(w.ticks, 1) == 3; }));
    EXPECT_EQ(Count(w.ticks, 2), 1u);

    // A window's timers end with it.
    HWND h = w.m_hWnd;
    w.DestroyWindow();
    EXPECT_FALSE(KillTimer(h, 1));
  }
}

}  // namespace
