// The elapsed-time counter under the installer download dialog and the macro recording status
// strip. It measures on the program's monotonic clock, so a change of the computer's time
// (by hand or by time synchronisation) neither stops nor reverses it; the span is a CTimeValue
// only for display.
#pragma once

#include "device/TimeValue.h"
#include "platform/string/CString.h"

class CStopwatch {
 public:
  // Starts at a span of 0.
  void Start();
  // The span since Start (valid 0 before it).
  CTimeValue Elapsed() const;
  // Elapsed().Format(): "00:01:15.300".
  CString Format() const { return Elapsed().Format(); }

 private:
  ULONGLONG m_ullStartMs = 0;
  bool m_bStarted = false;
};
