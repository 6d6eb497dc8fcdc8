#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>

#include "platform/mfc/CWinThread.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Threads.h"
#include "platform/win32/kernel/WorkerThreads.h"

using tv::platform::IsThreadStopRequested;
using tv::platform::SetThreadStopHandler;

namespace {

// What a worker saw and did.
struct Probe {
  std::atomic<bool> resumed{false};     // set by the test just before it resumes the thread
  std::atomic<bool> sawResumed{false};  // what the worker found when it started
  std::atomic<bool> ran{false};
  std::atomic<DWORD> threadId{0};
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // the worker waits for it
  size_t stackSize = 0;
  ~Probe() { CloseHandle(release); }
};

UINT ProbeProc(LPVOID pParam) {
  auto* probe = static_cast<Probe*>(pParam);
  probe->sawResumed = probe->resumed.load();
  probe->threadId = GetCurrentThreadId();
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &probe->stackSize);
    pthread_attr_destroy(&attr);
  }
  WaitForSingleObject(probe->release, INFINITE);
  probe->ran = true;
  return 42;
}

// A worker that runs until it is asked to stop.
UINT StoppableProc(LPVOID pParam) {
  auto* probe = static_cast<Probe*>(pParam);
  HANDLE release = probe->release;
  SetThreadStopHandler([release] { SetEvent(release); });
  WaitForSingleObject(release, INFINITE);
  probe->ran = IsThreadStopRequested();
  return 0;
}

class Threads : public ::testing::Test {
 protected:
  void TearDown() override { ReopenWorkerRegistry(); }
};

// A running worker of proc whose thread object the test deletes itself (no auto-delete): begun
// suspended so that the flag is set before it runs. Null when it did not start.
CWinThread* BeginKeptWorker(AFX_THREADPROC proc, LPVOID param) {
  CWinThread* pThread = AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (pThread != nullptr) {
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
  }
  return pThread;
}

}  // namespace

TEST_F(Threads, SuspendedThreadRunsOnlyOnceResumed) {
  Probe probe;
  CWinThread* pThread =
      AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_BELOW_NORMAL, 16u << 20, CREATE_SUSPENDED);
  ASSERT_NE(pThread, nullptr);
  pThread->m_bAutoDelete = FALSE;
  EXPECT_NE(pThread->m_nThreadID, 0u);
  EXPECT_NE(pThread->m_nThreadID, GetCurrentThreadId());
  EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(pThread->m_hThread, &exitCode));
  EXPECT_EQ(exitCode, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pThread->m_hThread, 0), WAIT_TIMEOUT);

  probe.resumed = true;
  EXPECT_EQ(ResumeThread(pThread->m_hThread), 1u);
  EXPECT_EQ(pThread->ResumeThread(), 0u);  // running: nothing to resume
  SetEvent(probe.release);
  EXPECT_EQ(WaitForSingleObject(*pThread, INFINITE), WAIT_OBJECT_0);

  EXPECT_TRUE(probe.sawResumed);
  EXPECT_TRUE(probe.ran);
  EXPECT_EQ(probe.threadId, pThread->m_nThreadID);
  EXPECT_GE(probe.stackSize, 16u << 20);
  EXPECT_TRUE(GetExitCodeThread(pThread->m_hThread, &exitCode));
  EXPECT_EQ(exitCode, 42u);
  EXPECT_EQ(pThread->ResumeThread(), 0u);
  delete pThread;
}

TEST_F(Threads, HandleSignalsWhenTheThreadEnds) {
  Probe probe;
  CWinThread* pThread = BeginKeptWorker(ProbeProc, &probe);
  ASSERT_NE(pThread, nullptr);

  HANDLE other = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {other, pThread->m_hThread};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(probe.release);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(pThread->m_hThread, 0), WAIT_OBJECT_0);  // stays signalled
  CloseHandle(other);
  delete pThread;
}

TEST_F(Threads, AutoDeleteFreesTheThreadObjectWhenTheThreadEnds) {
  Probe probe;
  CWinThread* pThread = AfxBeginThread(ProbeProc, &probe, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(pThread, nullptr);
  ASSERT_TRUE(pThread->m_bAutoDelete);
  const HANDLE hOwn = pThread->m_hThread;
  const DWORD id = pThread->m_nThreadID;
  HANDLE hJoin = OpenThread(SYNCHRONIZE, FALSE, id);
  ASSERT_NE(hJoin, nullptr);
  pThread->ResumeThread();
  pThread = nullptr;  // the thread owns it now
  SetEvent(probe.release);

  EXPECT_EQ(WaitForSingleObject(hJoin, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hOwn, 0), WAIT_FAILED);  // the object closed its handle
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(hJoin, &exitCode));
  EXPECT_EQ(exitCode, 42u);
  EXPECT_TRUE(CloseHandle(hJoin));
  EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, id), nullptr);  // ended
}

TEST_F(Threads, ExitSequenceStopsAndJoinsEveryWorker) {
  Probe running, polling, neverResumed;
  ASSERT_NE(AfxBeginThread(StoppableProc, &running), nullptr);
  CWinThread* pPolling = AfxBeginThread(
      [](LPVOID pParam) -> UINT {
        while (!IsThreadStopRequested()) Sleep(1);
        static_cast<Probe*>(pParam)->ran = true;
        return 0;
      },
      &polling, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(pPolling, nullptr);
  pPolling->ResumeThread();
  ASSERT_NE(AfxBeginThread(ProbeProc, &neverResumed, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED), nullptr);
  EXPECT_GE(GetRegisteredWorkerCount(), 3);

  EXPECT_TRUE(StopAndJoinWorkers(60'000));
  EXPECT_EQ(GetRegisteredWorkerCount(), 0);
  EXPECT_TRUE(running.ran);        // saw its stop request
  EXPECT_TRUE(polling.ran);
  EXPECT_FALSE(neverResumed.ran);  // ended without running; its object freed (leak check)

  // Once the exit sequence has begun, no new worker starts.
  Probe late;
  SetLastError(0);
  EXPECT_EQ(AfxBeginThread(ProbeProc, &late), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHUTDOWN_IN_PROGRESS));
}

TEST_F(Threads, AStopRequestReachesOneWorker) {
  Probe probe;
  CWinThread* pThread = BeginKeptWorker(StoppableProc, &probe);
  ASSERT_NE(pThread, nullptr);
  EXPECT_FALSE(IsThreadStopRequested());  // not a worker
  EXPECT_TRUE(tv::platform::RequestThreadStop(pThread->m_hThread));
  EXPECT_EQ(WaitForSingleObject(pThread->m_hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(probe.ran);
  delete pThread;
}

TEST_F(Threads, AThreadThatEndsHoldingAMutexAbandonsItBeforeItsHandleSignals) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), INFINITE); }, mutex, 0,
      nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  ReleaseMutex(mutex);
  CloseHandle(thread);
  CloseHandle(mutex);
}

TEST_F(Threads, BadThreadHandlesAreRefused) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD exitCode = 0;
  for (HANDLE bad : {HANDLE{nullptr}, event}) {
    EXPECT_EQ(ResumeThread(bad), static_cast<DWORD>(-1));
    EXPECT_FALSE(GetExitCodeThread(bad, &exitCode));
    EXPECT_EQ(GetThreadPriority(bad), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_FALSE(tv::platform::RequestThreadStop(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, 0), nullptr);
  EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
  CloseHandle(event);
}

TEST_F(Threads, WorkerWaitsRunOnTheVirtualClock) {
  tv::platform::ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  Probe probe;
  CWinThread* pThread = BeginKeptWorker(
      [](LPVOID pParam) -> UINT { return WaitForSingleObject(static_cast<Probe*>(pParam)->release, 2000); }, &probe);
  ASSERT_NE(pThread, nullptr);
  ASSERT_TRUE(clock->WaitForWaiters(1));
  clock->Advance(2000);
  EXPECT_EQ(WaitForSingleObject(pThread->m_hThread, INFINITE), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  GetExitCodeThread(pThread->m_hThread, &exitCode);
  EXPECT_EQ(exitCode, WAIT_TIMEOUT);
  delete pThread;
}
