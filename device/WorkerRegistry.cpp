#include "device/WorkerRegistry.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/kernel/Handles.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Threads.h"

namespace {

bool HasEnded(HANDLE hThread) {
  DWORD dwCode = STILL_ACTIVE;
  return !GetExitCodeThread(hThread, &dwCode) || dwCode != STILL_ACTIVE;
}

}  // namespace

CWorkerRegistry::~CWorkerRegistry() {
  std::lock_guard lock(m_lock);
  for (HANDLE h : m_threads) CloseHandle(h);
  m_threads.clear();
}

CWinThread* CWorkerRegistry::Begin(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority) {
  if (IsClosed()) return nullptr;
  CWinThread* pThread = AfxBeginThread(pfnThreadProc, pParam, nPriority, 0, CREATE_SUSPENDED);
  if (!pThread) return nullptr;
  if (!Track(pThread->m_nThreadID)) {
    // Closed meanwhile: the thread never runs. Stopping a suspended thread ends it unrun, and
    // the CWinThread then deletes itself.
    tv::platform::RequestThreadStop(pThread->m_hThread);
    return nullptr;
  }
  pThread->ResumeThread();
  return pThread;
}

BOOL CWorkerRegistry::Track(DWORD dwThreadId) {
  std::lock_guard lock(m_lock);
  if (m_bClosed) return FALSE;
  HANDLE h = OpenThread(SYNCHRONIZE, FALSE, dwThreadId);
  if (!h) return FALSE;
  PruneEnded();
  m_threads.push_back(h);
  return TRUE;
}

BOOL CWorkerRegistry::StopAndJoin(DWORD dwBoundMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dwBoundMs);

  std::vector<HANDLE> threads;
  {
    std::lock_guard lock(m_lock);
    m_bClosed = true;
    PruneEnded();
    threads = m_threads;
  }
  // Ask all of them first, so they wind down together.
  for (HANDLE h : threads) tv::platform::RequestThreadStop(h);

  BOOL bAllEnded = TRUE;
  for (HANDLE h : threads) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!tv::platform::JoinThread(h, left > 0 ? static_cast<DWORD>(left) : 0)) bAllEnded = FALSE;
  }
  std::lock_guard lock(m_lock);
  PruneEnded();
  return bAllEnded;
}

int CWorkerRegistry::GetRunningCount() {
  std::lock_guard lock(m_lock);
  PruneEnded();
  return static_cast<int>(m_threads.size());
}

BOOL CWorkerRegistry::IsClosed() {
  std::lock_guard lock(m_lock);
  return m_bClosed;
}

void CWorkerRegistry::PruneEnded() {
  auto ended = std::partition(m_threads.begin(), m_threads.end(), [](HANDLE h) { return !HasEnded(h); });
  for (auto it = ended; it != m_threads.end(); ++it) CloseHandle(*it);
  m_threads.erase(ended, m_threads.end());
}
