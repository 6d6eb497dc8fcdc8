// Kernel handles: every HANDLE the program closes with CloseHandle (events, semaphores,
// mutexes, threads, HID interface handles, device-information sets…) is an entry in one table
// that owns a KernelObject. A handle stays valid until closed; an object lives on while a call
// that looked it up still uses it.
#pragma once

#include <memory>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Called once, when the last handle to the object is closed (before it is destroyed). Objects
  // with pending work (overlapped I/O, a thread) stop or detach it here.
  virtual void OnClose() {}
};

// Enters the object into the table; the returned handle is never nullptr nor
// INVALID_HANDLE_VALUE. An object may have several handles (a named object opened twice, a
// thread's own handle and one from OpenThread); OnClose runs when the last of them is closed.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or nullptr (unknown or closed handle).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}  // namespace tv::platform

// Removes the handle from the table and runs OnClose. FALSE with ERROR_INVALID_HANDLE for an
// unknown handle.
BOOL CloseHandle(HANDLE hObject);
