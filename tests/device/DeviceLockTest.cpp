// The device lock: one holder at a time (the twelve-unit semaphore it replaces let twelve in),
// recursive for its holder, and it knows whether the calling thread holds it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "device/DeviceLock.h"

namespace {

TEST(DeviceLock, KnowsWhetherThisThreadHoldsIt) {
  EXPECT_FALSE(IsDeviceLockHeld());
  {
    CDeviceLockGuard outer;
    EXPECT_TRUE(IsDeviceLockHeld());
    {
      CDeviceLockGuard inner;  // a helper called by a holder takes it again
      EXPECT_TRUE(IsDeviceLockHeld());
    }
    EXPECT_TRUE(IsDeviceLockHeld());
    bool bHeldElsewhere = true;
    std::thread([&] { bHeldElsewhere = IsDeviceLockHeld(); }).join();
    EXPECT_FALSE(bHeldElsewhere);
  }
  EXPECT_FALSE(IsDeviceLockHeld());
}

TEST(DeviceLock, AdmitsOneHolderAtATime) {
  constexpr int kThreads = 13;  // one more than the semaphore admitted
  constexpr int kRounds = 2000;
  std::atomic<int> nInside{0};
  std::atomic<int> nMostInside{0};
  long long nTotal = 0;  // plain: only holders touch it
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        CDeviceLockGuard lock;
        const int n = ++nInside;
        int most = nMostInside.load();
        while (n > most && !nMostInside.compare_exchange_weak(most, n)) {
        }
        ++nTotal;
        --nInside;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(nMostInside.load(), 1);
  EXPECT_EQ(nTotal, static_cast<long long>(kThreads) * kRounds);
}

TEST(DeviceLock, AWaiterGoesOnOnceTheHolderLetsGo) {
  std::atomic<bool> bGotIt{false};
  std::thread waiter;
  {
    CDeviceLockGuard lock;
    waiter = std::thread([&] {
      CDeviceLockGuard inner;
      bGotIt = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bGotIt) << "the waiter must not pass while the lock is held";
  }
  waiter.join();
  EXPECT_TRUE(bGotIt);
}

}  // namespace
