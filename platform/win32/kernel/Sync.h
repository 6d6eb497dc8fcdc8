// Events, semaphores, mutexes and waits, as the Win32 calls the program makes. Every wait's
// time-out runs on the program's clock (Clock.h), so tests can drive it with a virtual clock.
// Threads (AfxBeginThread) are waitable too: they signal when they end.
#pragma once

#include "platform/win32/kernel/Handles.h"
#include "platform/win32/kernel/WinTypes.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define ERROR_NOT_OWNER 288L

// Manual-reset or auto-reset event. A named event with a name that exists already returns
// that event with ERROR_ALREADY_EXISTS (names are per process; events, semaphores and mutexes
// share one name space, and a name held by another kind gives nullptr with
// ERROR_INVALID_HANDLE). A new object leaves the last error at ERROR_SUCCESS.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                    BOOL bInitialState, LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// nullptr with ERROR_INVALID_PARAMETER unless 0 <= lInitialCount <= lMaximumCount and
// lMaximumCount > 0.
HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                        LONG lMaximumCount, LPCWSTR lpName);
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum (the count is then
// unchanged); FALSE with ERROR_INVALID_PARAMETER for a count below 1.
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

// A mutex, recursive for its owner thread; ReleaseMutex by another thread fails with
// ERROR_NOT_OWNER; a thread that ends holding it abandons it (the next wait that takes it
// returns WAIT_ABANDONED and owns it). Unnamed: in this process. Named: system-wide, for the
// single-instance check — the second CreateMutexW of a name, from this or another process,
// returns a handle with ERROR_ALREADY_EXISTS; the name is free again when its first holder
// closes it or ends, even by a crash (the desktop services realise it with a lock file).
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

// Waits for one object, or for any (lowest index wins) or all of several distinct objects, at
// most dwMilliseconds on the program's clock (INFINITE: no limit; 0: a test without waiting).
// WAIT_OBJECT_0 + index, WAIT_ABANDONED + index, WAIT_TIMEOUT, or WAIT_FAILED with
// ERROR_INVALID_HANDLE (a handle that is not waitable or not open) or ERROR_INVALID_PARAMETER
// (no handles, more than MAXIMUM_WAIT_OBJECTS, the same object twice).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);
