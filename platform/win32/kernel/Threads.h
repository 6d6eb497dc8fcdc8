// Threads as the Win32 calls the program makes see them.
//
// Every thread started here is a worker of the program: it is entered in the worker registry
// (WorkerThreads.h) while it runs, so the exit sequence can ask it to stop and join it within a
// bound before the objects it uses are destroyed. A worker learns of a stop request through
// IsThreadStopRequested() or a handler set with SetThreadStopHandler(). A thread's handle is
// waitable and signals when the thread has ended.
#pragma once

#include <functional>

#include "platform/win32/kernel/WinTypes.h"

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u
#define ERROR_SHUTDOWN_IN_PROGRESS 1115L

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define SYNCHRONIZE 0x00100000u
#define THREAD_QUERY_INFORMATION 0x0040u
#define THREAD_SUSPEND_RESUME 0x0002u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

// Starts lpStartAddress(lpParameter) on a new thread (with CREATE_SUSPENDED: once resumed).
// dwStackSize is a minimum (0: the default). nullptr with ERROR_SHUTDOWN_IN_PROGRESS once the
// exit sequence has begun stopping the workers, ERROR_NOT_ENOUGH_MEMORY when no thread can be
// made.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
// Lets a suspended thread run. Returns the suspend count before the call (1: it was suspended,
// 0: it runs or has ended), or (DWORD)-1 with ERROR_INVALID_HANDLE.
DWORD ResumeThread(HANDLE hThread);
// STILL_ACTIVE while the thread has not ended (also while suspended), then its exit code.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// The priority is kept and reported; the threads all run at the desktop's normal priority.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
// A new handle to a thread started here that has not yet ended (so a thread can be joined even
// after its CWinThread deleted itself). nullptr with ERROR_INVALID_PARAMETER for an unknown or
// ended thread. The access rights are not checked.
HANDLE OpenThread(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwThreadId);
// A number that identifies the calling thread for as long as it runs; never 0.
DWORD GetCurrentThreadId();

namespace tv::platform {

// Asks the thread to stop: its stop flag is set and its stop handler runs (on the calling
// thread). A suspended thread that was never resumed ends without running, with exit code
// ERROR_OPERATION_ABORTED. FALSE with ERROR_INVALID_HANDLE for a handle that is not a thread.
BOOL RequestThreadStop(HANDLE hThread);

// Waits at most dwTimeoutMs of real time (whatever clock the program runs on) for the thread to
// end: a bounded join for owners that must not outlive their workers. TRUE once it has ended;
// FALSE with ERROR_INVALID_HANDLE for a handle that is not a thread.
BOOL JoinThread(HANDLE hThread, DWORD dwTimeoutMs);

// On a worker thread: whether it has been asked to stop. Always false on other threads.
bool IsThreadStopRequested();

// On a worker thread: what a stop request does besides setting the flag (set the worker's own
// stop flag, wake what it waits for). Runs on the thread that requests the stop, so it must be
// quick and must not wait; it runs at once when the stop was requested already. Replaces an
// earlier handler; nullptr removes it. Ignored on threads not started here.
void SetThreadStopHandler(std::function<void()> handler);

// The thread start under CreateThread and AfxBeginThread: body runs on the new thread and its
// result is the exit code. When the thread ends without ever being resumed (stopped, or its
// last handle closed), discard runs on it instead of body, to free what body would have freed.
HANDLE StartThread(std::function<DWORD()> body, std::function<void()> discard, SIZE_T stackSize,
                   DWORD creationFlags, DWORD* threadId);

}  // namespace tv::platform
