#include "device/Stopwatch.h"

#include "platform/win32/kernel/Clock.h"

void CStopwatch::Start() {
  m_ullStartMs = GetTickCount64();
  m_bStarted = true;
}

CTimeValue CStopwatch::Elapsed() const {
  if (!m_bStarted) return CTimeValue(0);
  const ULONGLONG elapsedMs = GetTickCount64() - m_ullStartMs;
  return CTimeValue(static_cast<LONGLONG>(elapsedMs) * CTimeValue::TICKS_PER_MILLISECOND);
}
