// The device lock: one mutex that guards the device-state flags of the main window and the
// copies of the settings record and key-map images made under them, for the UI thread and the
// device workers alike.
//
// Rules for holders: take it for the few statements that read or change that shared state and
// nothing more. Never hold it across SendMessage, a window call that a worker has marshalled to
// the UI thread, a modal loop (message box, dialog, popup menu) or a device exchange that waits
// on the keyboard: the UI thread may be waiting for the same lock, and the two would block each
// other. It is recursive, so a helper that takes it may be called from a holder.
//
// The lock lives for the whole process, so a worker that outlives one main window can never
// take a lock that has been destroyed; each main window does not make one of its own.
#pragma once

#include <mutex>

// The process-wide device lock (named for the handle it replaces, g_hDeviceSemaphore).
std::recursive_mutex& DeviceLock();

// Holds the device lock for one scope and records that this thread holds it.
class CDeviceLockGuard {
 public:
  CDeviceLockGuard();
  ~CDeviceLockGuard();
  CDeviceLockGuard(const CDeviceLockGuard&) = delete;
  CDeviceLockGuard& operator=(const CDeviceLockGuard&) = delete;
};

// TRUE while the calling thread holds the lock through a CDeviceLockGuard; code that is about
// to block on another thread (SendMessage from a worker, a modal loop) can assert it is FALSE.
bool IsDeviceLockHeld();
