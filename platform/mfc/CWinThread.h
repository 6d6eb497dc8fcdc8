// Worker threads as the framework starts them.
#pragma once

#include "platform/win32/kernel/Threads.h"
#include "platform/win32/kernel/WinTypes.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

// One worker thread. m_hThread is a waitable handle that signals when the thread ends. With
// m_bAutoDelete (the default) the object deletes itself, closing m_hThread, when the thread
// function returns; to wait on m_hThread or read the exit code afterwards, start the thread
// suspended, clear m_bAutoDelete, resume it, and delete the object when done with it.
class CWinThread {
 public:
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  operator HANDLE() const { return m_hThread; }

  DWORD ResumeThread();
  BOOL SetThreadPriority(int nPriority);
  int GetThreadPriority();

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;

  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;
};

// Starts pfnThreadProc(pParam) on a new worker thread (see Threads.h: it is registered for the
// exit sequence's stop and join). dwCreateFlags may hold CREATE_SUSPENDED; nStackSize 0 is the
// default. nullptr when no thread could be started (GetLastError tells why).
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
