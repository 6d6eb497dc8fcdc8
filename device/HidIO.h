// The two handles of one opened HID collection: the keyboard's (or its boot loader's) vendor
// collection, found by USB vendor and product id, opened for overlapped reading and writing.
#pragma once

#include "platform/win32/WinTypes.h"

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
  // Cancels what is pending on each open handle, then closes both. Closing a closed channel
  // does nothing.
  void Close();

  HANDLE m_hRead = INVALID_HANDLE_VALUE;
  HANDLE m_hWrite = INVALID_HANDLE_VALUE;
};
