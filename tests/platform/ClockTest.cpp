#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/ClockWorkProbe.h"
#include "platform/win32/kernel/Sync.h"

using tv::platform::ScopedVirtualClock;

namespace {

// An unsignalled auto-reset event: waits on it end only by being set or by their time-out.
struct Event {
  HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ~Event() { CloseHandle(h); }
};

}  // namespace

TEST(VirtualClock, AWaitEndsWhenTimeReachesItsDeadlineAndNotBefore) {
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  Event event;

  // Advanced to 1999 ms of a 2000 ms wait: still waiting, so the event ends the wait.
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(event.h, 2000); });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  clock->Advance(1000);
  clock->Advance(999);
  SetEvent(event.h);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);

  // Advanced to the full 2000 ms: the wait times out.
  const ULONGLONG start = GetTickCount64();
  waiter = std::thread([&] { result = WaitForSingleObject(event.h, 2000); });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  clock->Advance(2000);
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount64() - start, 2000u);
}

TEST(VirtualClock, OneAdvanceWakesEveryWaitItReaches) {
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  Event event;
  constexpr int kWaiters = 8;
  std::vector<DWORD> results(kWaiters, 0);
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i)
    waiters.emplace_back([&, i] { results[i] = WaitForSingleObject(event.h, 100 * (i + 1)); });
  ASSERT_TRUE(clock->WaitForWaiters(kWaiters));
  clock->Advance(800);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(results, std::vector<DWORD>(kWaiters, WAIT_TIMEOUT));
  EXPECT_EQ(clock->WaiterCount(), 0u);
}

TEST(VirtualClock, AutoAdvanceMovesTimeToTheEarliestPendingDeadline) {
  // Off until both waits are pending, so neither can be timed out before the other began.
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  Event event;
  const ULONGLONG start = GetTickCount64();
  struct Wait {
    DWORD ms;
    DWORD result = 0;
    ULONGLONG endedAt = 0;
  } waits[] = {{5000}, {2000}};
  std::vector<std::thread> waiters;
  for (Wait& w : waits)
    waiters.emplace_back([&event, &w] {
      w.result = WaitForSingleObject(event.h, w.ms);
      w.endedAt = GetTickCount64();
    });
  ASSERT_TRUE(clock->WaitForWaiters(2));
  clock->SetAutoAdvance(true);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(waits[0].result, WAIT_TIMEOUT);
  EXPECT_EQ(waits[1].result, WAIT_TIMEOUT);
  // Time stopped at the last deadline, not beyond; the earlier wait ended on the way (when it
  // read the time, the other wait may already have moved it on).
  EXPECT_EQ(waits[0].endedAt - start, 5000u);
  EXPECT_GE(waits[1].endedAt - start, 2000u);
  EXPECT_LE(waits[1].endedAt - start, 5000u);
  // A wait on its own times out at its exact deadline without anyone advancing the clock.
  EXPECT_EQ(WaitForSingleObject(event.h, 2000), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount64() - start, 7000u);
}

namespace {

// Work the clock cannot see, as a software keyboard's thread is: whether it is in hand, and how
// often auto-advance asked (it asks only once the clock has been quiet for its grace).
struct UnseenWork {
  std::mutex mutex;
  std::condition_variable asked;
  bool inHand = true;
  int questions = 0;
};
UnseenWork* g_unseenWork = nullptr;

bool UnseenWorkInHand() {
  std::lock_guard lock(g_unseenWork->mutex);
  ++g_unseenWork->questions;
  g_unseenWork->asked.notify_all();
  return g_unseenWork->inHand;
}

}  // namespace

TEST(VirtualClock, AutoAdvanceWaitsWhileWorkItCannotSeeIsInHand) {
  UnseenWork work;
  g_unseenWork = &work;
  tv::platform::SetUnseenWorkProbe(&UnseenWorkInHand);
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/true, /*realGraceMs=*/5);
  Event event;
  const ULONGLONG start = GetTickCount64();

  // Asked again and again, grace after grace: time stands still, and the answer ends the wait.
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(event.h, 2000); });
  bool askedOften = false;
  {
    std::unique_lock lock(work.mutex);
    askedOften = work.asked.wait_for(lock, std::chrono::seconds(30), [&] { return work.questions >= 5; });
  }
  const ULONGLONG whileInHand = GetTickCount64();
  SetEvent(event.h);
  waiter.join();
  EXPECT_TRUE(askedOften) << "auto-advance did not ask about the work in hand";
  EXPECT_EQ(whileInHand, start);
  EXPECT_EQ(result, WAIT_OBJECT_0);

  // Nothing in hand: the wait times out at its deadline as before.
  {
    std::lock_guard lock(work.mutex);
    work.inHand = false;
  }
  EXPECT_EQ(WaitForSingleObject(event.h, 2000), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount64() - start, 2000u);
  tv::platform::SetUnseenWorkProbe(nullptr);
  g_unseenWork = nullptr;
}

TEST(VirtualClock, AWaitWithoutTimeLimitIsNotTimedOut) {
  ScopedVirtualClock clock;  // auto-advance on
  Event event;
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(event.h, INFINITE); });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  Sleep(100'000);
  EXPECT_EQ(WaitForSingleObject(event.h, 1000), WAIT_TIMEOUT);  // auto-advanced, alone
  SetEvent(event.h);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
}

TEST(VirtualClock, SleepMovesTimeAndEndsTheWaitsItPasses) {
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  Event event;
  const ULONGLONG start = GetTickCount64();
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(event.h, 3000); });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  Sleep(2999);
  EXPECT_EQ(GetTickCount64() - start, 2999u);
  Sleep(1);
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  Sleep(0);  // a yield; time stays
  EXPECT_EQ(GetTickCount64() - start, 3000u);
  EXPECT_EQ(timeGetTime(), static_cast<DWORD>(GetTickCount64()));
}

TEST(VirtualClock, TickCountsWrapAndLocalTimeFollowsVirtualTime) {
  ScopedVirtualClock clock(0xFFFF'FFFFull - 10, /*autoAdvance=*/false);
  SYSTEMTIME st{};
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 4);  // Thursday
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wMinute, 0);
  EXPECT_EQ(st.wSecond, 0);
  EXPECT_EQ(st.wMilliseconds, 0);

  clock->Advance(20);
  EXPECT_EQ(GetTickCount(), 9u);
  EXPECT_EQ(timeGetTime(), 9u);
  EXPECT_EQ(GetTickCount64(), 0x1'0000'0009ull);

  clock->Advance(36ull * 3600 * 1000 + 1500 - 20);  // to 2026-01-03 00:00:01.500, a Saturday
  GetLocalTime(&st);
  EXPECT_EQ(st.wDay, 3);
  EXPECT_EQ(st.wDayOfWeek, 6);
  EXPECT_EQ(st.wHour, 0);
  EXPECT_EQ(st.wSecond, 1);
  EXPECT_EQ(st.wMilliseconds, 500);
}

TEST(RealClock, MovesForwardAndGivesThePresentLocalTime) {
  const ULONGLONG before = GetTickCount64();
  Event event;
  EXPECT_EQ(WaitForSingleObject(event.h, 1), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount64(), before + 1);
  SYSTEMTIME st{};
  GetLocalTime(&st);
  EXPECT_GE(st.wYear, 2024);
  EXPECT_GE(st.wMonth, 1);
  EXPECT_LE(st.wMonth, 12);
  EXPECT_LE(st.wHour, 23);
  EXPECT_LE(st.wMilliseconds, 999);
}
