#include "platform/hid/HidFile.h"

#include <memory>
#include <span>
#include <string>

#include "platform/hid/HidBus.h"
#include "platform/hid/HidFileObject.h"
#include "platform/hid/InterfacePath.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Handles.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Waitable.h"

#ifndef ERROR_INVALID_FUNCTION
#define ERROR_INVALID_FUNCTION 1L
#endif

namespace {

using tv::hid::HidChannel;
using tv::hid::HidFileObject;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// One ReadFile or WriteFile: starts the request on the handle's channel and, for a handle
// opened without FILE_FLAG_OVERLAPPED, waits for its end.
BOOL StartRequest(HANDLE file, bool read, std::uint8_t* buffer, DWORD size, LPDWORD done,
                  LPOVERLAPPED overlapped) {
  std::shared_ptr<HidFileObject> object = tv::platform::LookupHandleAs<HidFileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (done) *done = 0;
  HidChannel* channel = object->Channel();
  // A query-only handle was never connected to the device.
  if (!channel) return Fail(ERROR_ACCESS_DENIED);
  if (object->Overlapped() && !overlapped) return Fail(ERROR_INVALID_PARAMETER);
  if (!buffer) return Fail(ERROR_INVALID_USER_BUFFER);
  if (read) {
    const DWORD needed = object->Collection().inputReportLength;
    if (needed == 0) return Fail(ERROR_INVALID_FUNCTION);
    // As with the HID class driver, a read takes a whole report.
    if (size < needed) return Fail(ERROR_INVALID_USER_BUFFER);
  }

  OVERLAPPED local{};
  OVERLAPPED* record = object->Overlapped() && overlapped ? overlapped : &local;
  record->Internal = STATUS_PENDING;
  record->InternalHigh = 0;
  if (record->hEvent) ResetEvent(record->hEvent);

  DWORD count = 0;
  std::uint64_t request = 0;
  const DWORD error =
      read ? channel->Read(buffer, size, object->CompleteInto(record), &count, &request)
           : channel->Write(std::span<const std::uint8_t>(buffer, size),
                            object->CompleteInto(record), &count);
  // A thread that waits for the read's event receives the reply itself (Waitable.h). The read
  // may have ended already; the source then has nothing to receive.
  if (error == ERROR_IO_PENDING && read && record->hEvent)
    tv::platform::BindDirectWait(record->hEvent, channel->DirectWaitFor(request));
  // Without an event nobody waits for the read directly: the I/O service receives for it.
  if (error == ERROR_IO_PENDING && read && !record->hEvent) channel->ServeInput();
  if (error == ERROR_SUCCESS) {
    object->Finish(record, ERROR_SUCCESS, count);
    if (done) *done = count;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  if (error != ERROR_IO_PENDING) {
    // Failed at once: nothing is pending and the event stays clear.
    record->InternalHigh = 0;
    record->Internal = tv::hid::OverlappedStatus(error);
    return Fail(error);
  }
  if (record != &local) return Fail(ERROR_IO_PENDING);

  // Blocking handle: wait until the request ends (it ends at the latest when the device leaves
  // or another thread cancels it or closes the handle).
  {
    std::unique_lock lock(object->CompletionMutex());
    tv::platform::GetClock().WaitUntil(lock, object->CompletionSignal(), tv::platform::CLOCK_NEVER,
                                       [&] { return local.Internal != STATUS_PENDING; });
  }
  const DWORD result = tv::hid::OverlappedError(local.Internal);
  if (result != ERROR_SUCCESS) return Fail(result);
  if (done) *done = static_cast<DWORD>(local.InternalHigh);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // A device interface can only be opened, never created or truncated. (Not ERROR_ACCESS_DENIED:
  // that one means a permission failure, which callers report to the user.)
  if (creationDisposition != OPEN_EXISTING && creationDisposition != OPEN_ALWAYS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = tv::hid::NarrowPath(fileName);
  std::optional<tv::hid::HidCollection> collection = tv::hid::HidBus::Instance().Find(path);
  if (!collection) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool read = (desiredAccess & GENERIC_READ) != 0;
  const bool write = (desiredAccess & GENERIC_WRITE) != 0;
  std::shared_ptr<HidChannel> channel;
  if (read || write) {
    DWORD error = ERROR_SUCCESS;
    channel = HidChannel::Open(*collection, read, write, &error);
    if (!channel) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  HANDLE handle = tv::platform::RegisterHandle(std::make_shared<HidFileObject>(
      std::move(*collection), std::move(channel), (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD numberOfBytesToWrite,
               LPDWORD numberOfBytesWritten, LPOVERLAPPED overlapped) {
  // The channel only reads from a write's buffer.
  return StartRequest(file, false, static_cast<std::uint8_t*>(const_cast<void*>(buffer)),
                      numberOfBytesToWrite, numberOfBytesWritten, overlapped);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD numberOfBytesToRead, LPDWORD numberOfBytesRead,
              LPOVERLAPPED overlapped) {
  return StartRequest(file, true, static_cast<std::uint8_t*>(buffer), numberOfBytesToRead,
                      numberOfBytesRead, overlapped);
}

BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD numberOfBytesTransferred,
                         BOOL wait) {
  std::shared_ptr<HidFileObject> object = tv::platform::LookupHandleAs<HidFileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
  std::unique_lock lock(object->CompletionMutex());
  if (overlapped->Internal == STATUS_PENDING) {
    // Whoever asks here does not wait for the request's event: the I/O service receives for it.
    // (The channel's lock comes before the completion's.)
    lock.unlock();
    if (HidChannel* channel = object->Channel()) channel->ServeInput();
    lock.lock();
  }
  if (overlapped->Internal == STATUS_PENDING) {
    if (!wait) return Fail(ERROR_IO_INCOMPLETE);
    tv::platform::GetClock().WaitUntil(lock, object->CompletionSignal(), tv::platform::CLOCK_NEVER,
                                       [&] { return overlapped->Internal != STATUS_PENDING; });
  }
  if (numberOfBytesTransferred)
    *numberOfBytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
  const DWORD error = tv::hid::OverlappedError(overlapped->Internal);
  if (error != ERROR_SUCCESS) return Fail(error);
  return TRUE;
}

BOOL CancelIo(HANDLE file) {
  std::shared_ptr<HidFileObject> object = tv::platform::LookupHandleAs<HidFileObject>(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (HidChannel* channel = object->Channel()) channel->Cancel();
  return TRUE;
}
