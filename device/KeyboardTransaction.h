// One conversation with the keyboard at a time.
//
// A single exchange (one request and its reply) is atomic per device (device/HidCmd.h), but the
// keyboard's work comes in series: a colour upload with its pauses, KEY MASK CLEAR, a preset or
// effect change and its settle time, the remap write, a macro flash series, the read-back, the
// profile write, the factory reset, the firmware update. Each series holds the device's
// transaction for its whole length, pauses included, and every single exchange takes it too, so
// no command of another thread ever falls inside another's series.
//
// Rules:
// - Recursive per thread: a series may call helpers that take it again. A call that the holder
//   runs on the UI thread and waits for (RunOnUiThread, SendMessage) works inside its series.
// - The UI thread never blocks with its message loop stopped: it waits with the loop running,
//   user input left queued (a click waits until the series it would have cut into is over).
//   Timers and posted results run meanwhile; one of them that needs the keyboard waits too. It
//   gets no precedence over workers: a modal loop it runs while it waits (a wait box whose
//   worker needs the keyboard) must not keep that worker out. Work that a later action of the
//   user replaces is dropped before the action waits (SupersedeKeyColorUploads).
// - Never held across a modal loop (a failure found inside a series is told after it:
//   AfterKeyboardSeries), SendMessage from a worker being the exception (the UI thread serves it
//   while it waits), and never taken while the device lock (device/DeviceLock.h) is
//   held: the holder of the transaction may need that lock.
#pragma once

#include <functional>

#include "platform/win32/kernel/WinTypes.h"

class CKeyboardTransaction {
 public:
  // The transaction of the device (vendor id, product id); waits for another thread's.
  CKeyboardTransaction(WORD wVendorId, WORD wProductId);
  // The keyboard's own (its application firmware's ids).
  CKeyboardTransaction();
  ~CKeyboardTransaction();
  CKeyboardTransaction(const CKeyboardTransaction&) = delete;
  CKeyboardTransaction& operator=(const CKeyboardTransaction&) = delete;

 private:
  DWORD m_dwKey;
};

// Whether a thread other than the caller holds the device's transaction now.
bool IsKeyboardTransactionHeldElsewhere(WORD wVendorId, WORD wProductId);
// Whether the calling thread holds the device's transaction (or works inside it on behalf of
// the holder).
bool IsKeyboardTransactionHeldHere(WORD wVendorId, WORD wProductId);

// Runs `tell` once no series of the keyboard holds the calling thread: at once when the thread
// works inside none, else on the UI thread after the series has ended. For what the user is told
// (a failure box runs a modal loop, and a box shown inside a series would keep every other
// sender out until it is answered): the series ends first, then the user is told.
void AfterKeyboardSeries(std::function<void()> tell);
