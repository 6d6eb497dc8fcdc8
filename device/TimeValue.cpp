#include "device/TimeValue.h"

#include "platform/win32/kernel/Clock.h"

namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr LONGLONG kDaysPer400Years = 146'097;
constexpr LONGLONG kDaysPer100Years = 36'524;
constexpr LONGLONG kDaysPer4Years = 1'461;
constexpr LONGLONG kDaysPerYear = 365;

bool IsLeapYear(LONGLONG year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Status of a sum or difference of a and b.
int CombinedStatus(const CTimeValue& a, const CTimeValue& b) {
  if (a.m_nStatus == CTimeValue::null || b.m_nStatus == CTimeValue::null) return CTimeValue::null;
  if (a.m_nStatus != CTimeValue::valid || b.m_nStatus != CTimeValue::valid) return CTimeValue::invalid;
  return CTimeValue::valid;
}

}  // namespace

CTimeValue& CTimeValue::SetToNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  TimeDateParts parts;
  parts.nYear = now.wYear;
  parts.nMonth = now.wMonth;
  parts.nDay = now.wDay;
  parts.nHour = now.wHour;
  parts.nMinute = now.wMinute;
  parts.nSecond = now.wSecond;
  parts.nMillisecond = now.wMilliseconds;
  m_nStatus = FromDateParts(parts, m_llTicks) ? valid : invalid;
  return *this;
}

BOOL CTimeValue::FromDateParts(const TimeDateParts& p, LONGLONG& llTicks) {
  if (p.nYear < YEAR_MIN || p.nYear > YEAR_MAX || p.nMonth < 1 || p.nMonth > 12) return FALSE;

  // Carry upwards; each field keeps its remainder.
  LONGLONG units = (static_cast<LONGLONG>(p.nNanosecond) + 50) / 100;  // 100-ns units
  LONGLONG us = p.nMicrosecond + units / 10;
  units %= 10;
  LONGLONG ms = p.nMillisecond + us / 1000;
  us %= 1000;
  LONGLONG s = p.nSecond + ms / 1000;
  ms %= 1000;
  LONGLONG min = p.nMinute + s / 60;
  s %= 60;
  LONGLONG h = p.nHour + min / 60;
  min %= 60;
  const LONGLONG carriedDays = h / 24;
  h %= 24;

  const LONGLONG y = p.nYear;
  LONGLONG dayNumber = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[p.nMonth - 1] +
                       p.nDay + carriedDays;
  if (p.nMonth <= 2 && IsLeapYear(y)) --dayNumber;

  // Years before about -27600 lie further from 1601 than 64 bits of 100-ns units reach.
  const LONGLONG seconds = (dayNumber - DAY_NUMBER_1601) * 86'400 + h * 3'600 + min * 60 + s;
  LONGLONG ticks = 0;
  if (__builtin_mul_overflow(seconds, TICKS_PER_SECOND, &ticks) ||
      __builtin_add_overflow(ticks, ms * TICKS_PER_MILLISECOND + us * 10 + units, &ticks)) {
    return FALSE;
  }
  llTicks = ticks;
  return TRUE;
}

BOOL CTimeValue::ToDateParts(LONGLONG llTicks, TimeDateParts& p) {
  // The magnitude as unsigned, so that the most negative count has one too.
  const ULONGLONG ticks = llTicks < 0 ? 0 - static_cast<ULONGLONG>(llTicks) : static_cast<ULONGLONG>(llTicks);
  const ULONGLONG seconds = ticks / TICKS_PER_SECOND;
  LONGLONG days = static_cast<LONGLONG>(ticks / TICKS_PER_DAY);
  p.nDayOfWeek = static_cast<int>((days + DAY_NUMBER_1601 - 1) % 7) + 1;

  // 1601-01-01 opens a 400-year cycle: count off the cycles, centuries, 4-year periods and
  // years. The last day of a century or of a 4-year period belongs to the period before.
  const LONGLONG cycles = days / kDaysPer400Years;
  days %= kDaysPer400Years;
  LONGLONG centuries = days / kDaysPer100Years;
  if (centuries == 4) centuries = 3;
  days -= centuries * kDaysPer100Years;
  const LONGLONG quads = days / kDaysPer4Years;
  days %= kDaysPer4Years;
  LONGLONG years = days / kDaysPerYear;
  if (years == 4) years = 3;
  days -= years * kDaysPerYear;

  const LONGLONG year = 1601 + cycles * 400 + centuries * 100 + quads * 4 + years;
  p.nYear = static_cast<int>(year);
  p.nDayOfYear = static_cast<int>(days) + 1;

  const bool leap = IsLeapYear(year);
  int month = 12;
  while (month > 1) {
    const int before = kDaysBeforeMonth[month - 1] + (leap && month > 2 ? 1 : 0);
    if (days >= before) break;
    --month;
  }
  p.nMonth = month;
  p.nDay = static_cast<int>(days) - kDaysBeforeMonth[month - 1] - (leap && month > 2 ? 1 : 0) + 1;

  const ULONGLONG secondOfDay = seconds % 86'400;
  p.nHour = static_cast<int>(secondOfDay / 3'600);
  p.nMinute = static_cast<int>(secondOfDay / 60 % 60);
  p.nSecond = static_cast<int>(secondOfDay % 60);
  const ULONGLONG rest = ticks % TICKS_PER_SECOND;
  p.nMillisecond = static_cast<int>(rest / TICKS_PER_MILLISECOND);
  p.nMicrosecond = static_cast<int>(rest / 10 % 1000);
  p.nNanosecond = static_cast<int>(rest % 10 * 100);
  return TRUE;
}

// A result beyond 64 bits is invalid rather than wrapped round.
CTimeValue& CTimeValue::Add(const CTimeValue& span) {
  m_nStatus = CombinedStatus(*this, span);
  if (m_nStatus != valid || __builtin_add_overflow(m_llTicks, span.m_llTicks, &m_llTicks)) {
    if (m_nStatus == valid) m_nStatus = invalid;
    m_llTicks = 0;
  }
  return *this;
}

CTimeValue operator-(const CTimeValue& now, const CTimeValue& earlier) {
  CTimeValue result(0, CombinedStatus(now, earlier));
  if (result.m_nStatus == CTimeValue::valid &&
      __builtin_sub_overflow(now.m_llTicks, earlier.m_llTicks, &result.m_llTicks)) {
    result = CTimeValue(0, CTimeValue::invalid);
  }
  return result;
}

CString CTimeValue::Format() const {
  CString text;
  if (m_nStatus != valid) return text;
  TimeDateParts parts;
  ToDateParts(m_llTicks, parts);
  LONGLONG ms = (m_llTicks % TICKS_PER_SECOND) / TICKS_PER_MILLISECOND;
  if (ms < 0) ms = -ms;
  text.Format(u"%02d:%02d:%02d.%03d", parts.nHour, parts.nMinute, parts.nSecond, static_cast<int>(ms));
  return text;
}
