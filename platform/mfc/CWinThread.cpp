#include "platform/mfc/CWinThread.h"

#include "platform/win32/kernel/Handles.h"

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES) {
  if (!pfnThreadProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* pThread = new CWinThread(pfnThreadProc, pParam);
  // Always made suspended, so the object is complete before the thread can look at it (and
  // delete it).
  auto body = [pThread]() -> DWORD {
    const UINT nExitCode = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    if (pThread->m_bAutoDelete) delete pThread;
    return nExitCode;
  };
  auto discard = [pThread] {
    if (pThread->m_bAutoDelete) delete pThread;
  };
  pThread->m_hThread = tv::platform::StartThread(body, discard, nStackSize, CREATE_SUSPENDED, &pThread->m_nThreadID);
  if (!pThread->m_hThread) {
    const DWORD error = GetLastError();
    delete pThread;
    SetLastError(error);
    return nullptr;
  }
  pThread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
  return pThread;
}
