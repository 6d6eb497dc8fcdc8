// The window's worker registry: stop and join within a bound, and nothing new after it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "device/WorkerRegistry.h"
#include "platform/win32/kernel/Threads.h"
#include "platform/win32/kernel/WorkerThreads.h"

namespace {

struct Probe {
  std::atomic<bool> bRan{false};
  std::atomic<bool> bSawStop{false};
  std::atomic<bool> bRelease{false};  // lets a worker that ignores stop requests end
};

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Runs until it is asked to stop.
UINT PoliteWorker(LPVOID pParam) {
  auto* probe = static_cast<Probe*>(pParam);
  probe->bRan = true;
  while (!tv::platform::IsThreadStopRequested()) Nap();
  probe->bSawStop = true;
  return 0;
}

// Ignores stop requests until the test releases it.
UINT StubbornWorker(LPVOID pParam) {
  auto* probe = static_cast<Probe*>(pParam);
  probe->bRan = true;
  while (!probe->bRelease) Nap();
  return 0;
}

UINT QuickWorker(LPVOID pParam) {
  static_cast<Probe*>(pParam)->bRan = true;
  return 0;
}

TEST(WorkerRegistry, StopAndJoinEndsEveryWorker) {
  CWorkerRegistry registry;
  Probe probes[3];
  for (Probe& probe : probes) ASSERT_NE(registry.Begin(PoliteWorker, &probe), nullptr);
  for (Probe& probe : probes) {
    while (!probe.bRan) Nap();
  }
  EXPECT_EQ(registry.GetRunningCount(), 3);

  EXPECT_TRUE(registry.StopAndJoin(10000));
  for (const Probe& probe : probes) EXPECT_TRUE(probe.bSawStop);
  EXPECT_EQ(registry.GetRunningCount(), 0);
  EXPECT_TRUE(registry.IsClosed());
}

TEST(WorkerRegistry, TheJoinIsBoundedAndCanBeRepeated) {
  CWorkerRegistry registry;
  Probe probe;
  ASSERT_NE(registry.Begin(StubbornWorker, &probe), nullptr);
  while (!probe.bRan) Nap();

  EXPECT_FALSE(registry.StopAndJoin(20)) << "a worker that does not stop is reported, not waited for";
  EXPECT_EQ(registry.GetRunningCount(), 1);

  probe.bRelease = true;
  EXPECT_TRUE(registry.StopAndJoin(10000));
  EXPECT_EQ(registry.GetRunningCount(), 0);
}

TEST(WorkerRegistry, NothingStartsOnceClosed) {
  CWorkerRegistry registry;
  EXPECT_TRUE(registry.StopAndJoin(0)) << "nothing to join";
  Probe probe;
  // A thread, once made, counts among the process's workers at once (before it ever runs).
  const int nWorkers = GetRegisteredWorkerCount();
  EXPECT_EQ(registry.Begin(QuickWorker, &probe), nullptr);
  EXPECT_EQ(GetRegisteredWorkerCount(), nWorkers) << "a thread was made";
  EXPECT_FALSE(probe.bRan);
}

TEST(WorkerRegistry, EndedWorkersLeaveByThemselves) {
  CWorkerRegistry registry;
  Probe probe;
  CWinThread* pThread = registry.Begin(QuickWorker, &probe);
  ASSERT_NE(pThread, nullptr);
  while (registry.GetRunningCount() != 0) Nap();
  EXPECT_TRUE(probe.bRan);
  EXPECT_FALSE(registry.Track(0x7FFFFFF0u)) << "an unknown or ended thread cannot be tracked";
  EXPECT_TRUE(registry.StopAndJoin(0));
}

}  // namespace
