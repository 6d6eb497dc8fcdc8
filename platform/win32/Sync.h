// Events, semaphores, mutexes and waits, as the Win32 calls the program makes. Every wait's
// time-out runs on the program's clock (Clock.h), so tests can drive it with a virtual clock.
// Threads (AfxBeginThread) are waitable too: they signal when they end.
#pragma once

#include "platform/win32/Handles.h"
#include "platform/win32/WinTypes.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// Manual-reset or auto-reset event. A named event with a name that exists already returns
// that event with ERROR_ALREADY_EXISTS (names are per process).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                    BOOL bInitialState, LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                        LONG lMaximumCount, LPCWSTR lpName);
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum.
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

// A mutex, recursive for its owner thread. Unnamed: in this process. Named: system-wide, for the
// single-instance check — the second CreateMutexW of a name, from this or another process,
// returns a handle with ERROR_ALREADY_EXISTS; the name is free again when its first holder
// closes it or ends, even by a crash (the desktop services realise it with a lock file).
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);
