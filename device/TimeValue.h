// A date and time, or a length of time, in 100-ns units since 1601-01-01 00:00:00 (the scale
// and origin of a FILETIME) with a validity status. Calendar arithmetic is proleptic Gregorian.
// Used for display: the stopwatches measure on the monotonic clock (Stopwatch.h) and show
// their span through Format.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// A broken-down date, the exchange form of the conversions. nDayOfWeek (1 = Sunday .. 7 =
// Saturday) and nDayOfYear (1 = 1 January) are outputs only.
struct TimeDateParts {
  int nYear = 1601;
  int nMonth = 1;
  int nDay = 1;
  int nHour = 0;
  int nMinute = 0;
  int nSecond = 0;
  int nMillisecond = 0;
  int nMicrosecond = 0;
  int nNanosecond = 0;
  int nDayOfWeek = 0;
  int nDayOfYear = 0;
};

class CTimeValue {
 public:
  enum Status { valid = 0, invalid = 1, null = 2 };

  static constexpr LONGLONG TICKS_PER_MILLISECOND = 10'000;
  static constexpr LONGLONG TICKS_PER_SECOND = 10'000'000;
  static constexpr LONGLONG TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
  static constexpr int YEAR_MIN = -29000;
  static constexpr int YEAR_MAX = 29000;
  static constexpr LONGLONG DAY_NUMBER_1601 = 584'754;  // day number of 1601-01-01

  CTimeValue() = default;
  explicit CTimeValue(LONGLONG llTicks, int nStatus = valid) : m_nStatus(nStatus), m_llTicks(llTicks) {}

  // The computer's local time (GetLocalTime); invalid when it does not convert.
  CTimeValue& SetToNow();
  // FALSE when the year lies outside -29000..29000 or the month outside 1..12, or when the
  // date lies too far before 1601 for 64 bits (years before about -27600); other fields carry
  // upwards (1000 ms make a second, 60 s a minute, ...).
  static BOOL FromDateParts(const TimeDateParts& parts, LONGLONG& llTicks);
  // A negative count is taken by its absolute value.
  static BOOL ToDateParts(LONGLONG llTicks, TimeDateParts& parts);

  // this += span; null wins over invalid, invalid over valid.
  CTimeValue& Add(const CTimeValue& span);
  friend CTimeValue operator-(const CTimeValue& now, const CTimeValue& earlier);

  // "%H:%M:%S.%s" with milliseconds as "%03d" (whole days are not shown); a null or invalid
  // value is an empty text.
  CString Format() const;

  int m_nStatus = valid;
  LONGLONG m_llTicks = 0;
};
