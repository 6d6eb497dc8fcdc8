// The two handles of one opened HID collection: the keyboard's (or its boot loader's) vendor
// collection, found by USB vendor and product id, opened for overlapped reading and writing.
#pragma once

#include <string>

#include "platform/win32/kernel/WinTypes.h"
#include "protocol/ReplyReport.h"

// The top-level usage of the vendor collection that carries the commands.
inline constexpr USHORT HID_COMMAND_COLLECTION_USAGE = 0;

class CHidIO {
 public:
  CHidIO() = default;
  virtual ~CHidIO();
  CHidIO(const CHidIO&) = delete;
  CHidIO& operator=(const CHidIO&) = delete;

  // Closes what was open, then searches the present HID interfaces for the device's command
  // collection (the first with top-level usage 0) and opens it twice, for reading and for
  // writing. TRUE when any interface with both ids was seen, even when no collection could be
  // opened (the handles then stay closed and the next write fails at once); FALSE when none
  // has the ids.
  BOOL OpenDevice(WORD wVendorId, WORD wProductId);
  // The same search, but the collection is opened once, for reading and writing, and that
  // one handle is both m_hRead and m_hWrite: what a device's link keeps open between
  // exchanges (a device sends each input report to every open handle).
  BOOL OpenDeviceShared(WORD wVendorId, WORD wProductId);
  // Cancels what is pending on each open handle, then closes both. Closing a closed channel
  // does nothing.
  void Close();

  // Both handles are open.
  bool IsOpen() const { return m_hRead != INVALID_HANDLE_VALUE && m_hWrite != INVALID_HANDLE_VALUE; }
  // Why the last OpenDevice found nothing to open: HIDFAIL_ABSENT, HIDFAIL_ACCESS_DENIED or
  // HIDFAIL_DEVICE_LEFT (the collection went away between the search and the open);
  // HIDFAIL_NONE after an open of both handles.
  HidFailure LastFailure() const { return m_eLastFailure; }

  HANDLE m_hRead = INVALID_HANDLE_VALUE;
  HANDLE m_hWrite = INVALID_HANDLE_VALUE;

 private:
  BOOL Open(WORD wVendorId, WORD wProductId, bool bOneHandle);

  HidFailure m_eLastFailure = HIDFAIL_NONE;
};

// The interface path of the device's command collection (the first present interface with
// both ids and top-level usage 0), found as OpenDevice finds it; nothing is opened for
// reading or writing. FALSE when there is none.
BOOL FindCommandCollectionPath(WORD wVendorId, WORD wProductId, std::u16string& strPath);

// The failure an open or a transfer that ended with this Win32 error stands for.
HidFailure HidFailureFromError(DWORD dwError);
