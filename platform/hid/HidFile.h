// CreateFileW, ReadFile, WriteFile, GetOverlappedResult and CancelIo on HID interface
// paths (the paths SetupDiGetDeviceInterfaceDetailW gives). CloseHandle (platform/win32)
// closes the handles. These calls serve HID interfaces only; the program's other files go
// through CFile.
//
// - A handle opened with access 0 only queries (HidD_GetAttributes, HidD_GetPreparsedData)
//   and does not connect to the device; GENERIC_READ and/or GENERIC_WRITE connect. A
//   permission failure is ERROR_ACCESS_DENIED, an absent interface ERROR_FILE_NOT_FOUND, a
//   disposition other than OPEN_EXISTING or OPEN_ALWAYS ERROR_INVALID_PARAMETER. Reading or
//   writing through a query-only handle is ERROR_ACCESS_DENIED.
// - Input reports are queued per handle from its opening (the oldest dropped beyond 32) and
//   read one per ReadFile, report-id byte first (0 for a device that does not number its
//   reports); the buffer must hold a whole report (else ERROR_INVALID_USER_BUFFER). WriteFile
//   takes exactly one output report, report id first (else ERROR_INVALID_PARAMETER).
// - Overlapped requests: TRUE when done at once (the event is set too); FALSE with
//   ERROR_IO_PENDING when pending: the event is set and the OVERLAPPED record filled when it
//   ends. Any other error: it failed at once, nothing is pending and the event is not set.
//   A device that leaves ends pending reads with ERROR_DEVICE_NOT_CONNECTED.
// - CancelIo ends every pending request of the handle with ERROR_OPERATION_ABORTED before
//   it returns; from then on nothing is written into their buffers or OVERLAPPED records,
//   so the caller may free them. (Unlike Windows, it cancels requests of every thread.)
// - Closing a handle ends its pending requests the same way.
// - Without FILE_FLAG_OVERLAPPED, ReadFile and WriteFile block until done.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#endif
#ifndef FILE_SHARE_READ
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#endif
#ifndef OPEN_EXISTING
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#endif
#ifndef FILE_FLAG_OVERLAPPED
#define FILE_FLAG_OVERLAPPED 0x40000000u
#endif
#ifndef FILE_ATTRIBUTE_NORMAL
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#endif
#ifndef ERROR_INVALID_USER_BUFFER
#define ERROR_INVALID_USER_BUFFER 1784L
#endif
#ifndef STATUS_PENDING
#define STATUS_PENDING 0x00000103u
#endif

struct OVERLAPPED {
  ULONG_PTR Internal;      // status: STATUS_PENDING while the request runs
  ULONG_PTR InternalHigh;  // bytes transferred
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

#define HasOverlappedIoCompleted(lpOverlapped) ((lpOverlapped)->Internal != STATUS_PENDING)

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD numberOfBytesToWrite,
               LPDWORD numberOfBytesWritten, LPOVERLAPPED overlapped);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD numberOfBytesToRead, LPDWORD numberOfBytesRead,
              LPOVERLAPPED overlapped);
// With wait TRUE, waits (on the program's clock) until the request has ended. FALSE with
// ERROR_IO_INCOMPLETE when it has not and wait is FALSE.
BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD numberOfBytesTransferred,
                         BOOL wait);
BOOL CancelIo(HANDLE file);
