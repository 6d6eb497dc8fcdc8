// CWorkerRegistry: the worker threads one window starts, so that the window can stop and join
// them before it releases what they use (its members, its pages, its device handles).
//
// A window starts its workers through Begin (or hands the id of a thread it started itself to
// Track). StopAndJoin asks each running worker to stop (the platform's stop request: its stop
// flag and stop handler) and waits for them in real time within one overall bound; after it the
// registry starts nothing more. Ended threads leave the registry by themselves.
#pragma once

#include <mutex>
#include <vector>

#include "platform/mfc/CWinThread.h"
#include "platform/win32/kernel/WinTypes.h"

class CWorkerRegistry {
 public:
  CWorkerRegistry() = default;
  // Closes the handles it holds; it does not wait (the owner calls StopAndJoin first).
  ~CWorkerRegistry();
  CWorkerRegistry(const CWorkerRegistry&) = delete;
  CWorkerRegistry& operator=(const CWorkerRegistry&) = delete;

  // Starts pfnThreadProc(pParam) as a tracked worker (AfxBeginThread, suspended until tracked).
  // nullptr when the registry is closed or no thread could be started. As with AfxBeginThread,
  // the CWinThread deletes itself when the thread ends.
  CWinThread* Begin(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL);

  // Tracks a running thread started elsewhere, by its id. FALSE when the registry is closed or
  // the thread has already ended (there is then nothing to join).
  BOOL Track(DWORD dwThreadId);

  // Asks every tracked worker to stop, then joins them all within dwBoundMs of real time, and
  // closes the registry to new workers. TRUE when every worker has ended; FALSE when one was
  // still running at the end of the bound (it stays tracked; a later call may wait again).
  BOOL StopAndJoin(DWORD dwBoundMs);

  // Tracked workers that have not ended yet.
  int GetRunningCount();
  BOOL IsClosed();

 private:
  // Drops the handles of threads that have ended. Under m_lock.
  void PruneEnded();

  std::mutex m_lock;
  std::vector<HANDLE> m_threads;  // one handle of its own per tracked thread
  bool m_bClosed = false;
};
