// The date-and-time value: conversions, status rules and the stopwatch text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "device/Stopwatch.h"
#include "device/TimeValue.h"
#include "platform/win32/kernel/Clock.h"

namespace {

std::string Utf8(const CString& s) { return std::string(s.View().begin(), s.View().end()); }

TimeDateParts Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int us = 0,
                   int ns = 0) {
  TimeDateParts p;
  p.nYear = y;
  p.nMonth = mo;
  p.nDay = d;
  p.nHour = h;
  p.nMinute = mi;
  p.nSecond = s;
  p.nMillisecond = ms;
  p.nMicrosecond = us;
  p.nNanosecond = ns;
  return p;
}

constexpr LONGLONG kSecond = CTimeValue::TICKS_PER_SECOND;
constexpr LONGLONG kMs = CTimeValue::TICKS_PER_MILLISECOND;

TEST(CTimeValue, ConvertsDatesToTicksAndBack) {
  struct Case {
    const char* name;
    TimeDateParts in;
    LONGLONG ticks;
    TimeDateParts out;  // as ToDateParts gives it back
    int dayOfWeek;
    int dayOfYear;
  };
  const Case cases[] = {
      {"origin", Date(1601, 1, 1), 0, Date(1601, 1, 1), 2, 1},
      {"unix epoch", Date(1970, 1, 1), 116444736000000000LL, Date(1970, 1, 1), 5, 1},
      {"leap day of a 400 year", Date(2000, 2, 29, 13, 14, 15, 678, 901, 200), 125963036556789012LL,
       Date(2000, 2, 29, 13, 14, 15, 678, 901, 200), 3, 60},
      {"last day of a leap year", Date(2000, 12, 31, 23, 59, 59, 999), 126227807999990000LL,
       Date(2000, 12, 31, 23, 59, 59, 999), 1, 366},
      {"no leap day in 1900", Date(1900, 2, 29), 94405824000000000LL, Date(1900, 3, 1), 5, 60},
      {"end of a century", Date(1700, 12, 31), 31555872000000000LL, Date(1700, 12, 31), 6, 365},
      {"carries upwards", Date(1999, 12, 31, 23, 59, 59, 999, 999, 950), 125911584000000000LL,
       Date(2000, 1, 1), 7, 1},
      {"minutes carry into days", Date(2026, 1, 1, 0, 1440), 134117856000000000LL, Date(2026, 1, 2), 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LONGLONG ticks = -1;
    ASSERT_TRUE(CTimeValue::FromDateParts(c.in, ticks));
    EXPECT_EQ(ticks, c.ticks);
    TimeDateParts p;
    ASSERT_TRUE(CTimeValue::ToDateParts(ticks, p));
    EXPECT_EQ(p.nYear, c.out.nYear);
    EXPECT_EQ(p.nMonth, c.out.nMonth);
    EXPECT_EQ(p.nDay, c.out.nDay);
    EXPECT_EQ(p.nHour, c.out.nHour);
    EXPECT_EQ(p.nMinute, c.out.nMinute);
    EXPECT_EQ(p.nSecond, c.out.nSecond);
    EXPECT_EQ(p.nMillisecond, c.out.nMillisecond);
    EXPECT_EQ(p.nMicrosecond, c.out.nMicrosecond);
    EXPECT_EQ(p.nNanosecond, c.out.nNanosecond);
    EXPECT_EQ(p.nDayOfWeek, c.dayOfWeek);
    EXPECT_EQ(p.nDayOfYear, c.dayOfYear);
  }
}

TEST(CTimeValue, RejectsYearsAndMonthsOutOfRangeOnly) {
  struct Case {
    int year, month;
    BOOL ok;
  };
  const Case cases[] = {
      {2026, 13, FALSE}, {2026, 0, FALSE}, {30000, 1, FALSE}, {-29001, 1, FALSE},
      {29000, 12, TRUE}, {2026, 12, TRUE}, {-27000, 1, TRUE},
      {-29000, 1, FALSE},  // in range, but too far before 1601 for 64-bit ticks
  };
  for (const Case& c : cases) {
    LONGLONG ticks = 12345;
    EXPECT_EQ(CTimeValue::FromDateParts(Date(c.year, c.month, 1), ticks), c.ok) << c.year << "-" << c.month;
    if (!c.ok) {
      EXPECT_EQ(ticks, 12345);
    }
  }
  // Other fields are not tested: day 0 is the day before the first.
  LONGLONG ticks = 0;
  EXPECT_TRUE(CTimeValue::FromDateParts(Date(1601, 1, 0), ticks));
  EXPECT_EQ(ticks, -86400 * kSecond);
}

TEST(CTimeValue, SumsAndDifferencesFollowTheStatusRules) {
  const CTimeValue v(5 * kSecond);
  const CTimeValue inv(7, CTimeValue::invalid);
  const CTimeValue nul(9, CTimeValue::null);
  struct Case {
    const char* name;
    CTimeValue a, b;
    int status;
    LONGLONG sum, difference;
  };
  const Case cases[] = {
      {"valid", v, CTimeValue(2 * kSecond), CTimeValue::valid, 7 * kSecond, 3 * kSecond},
      {"negative difference", CTimeValue(kSecond), v, CTimeValue::valid, 6 * kSecond, -4 * kSecond},
      {"invalid", v, inv, CTimeValue::invalid, 0, 0},
      {"null", nul, v, CTimeValue::null, 0, 0},
      {"null beats invalid", inv, nul, CTimeValue::null, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTimeValue sum = c.a;
    sum.Add(c.b);
    EXPECT_EQ(sum.m_nStatus, c.status);
    EXPECT_EQ(sum.m_llTicks, c.sum);
    const CTimeValue difference = c.a - c.b;
    EXPECT_EQ(difference.m_nStatus, c.status);
    EXPECT_EQ(difference.m_llTicks, c.difference);
  }
  // Beyond 64 bits the result is invalid, not wrapped round.
  CTimeValue huge(INT64_MAX);
  EXPECT_EQ(huge.Add(CTimeValue(1)).m_nStatus, CTimeValue::invalid);
  EXPECT_EQ((CTimeValue(INT64_MIN) - CTimeValue(1)).m_nStatus, CTimeValue::invalid);

  const CTimeValue fresh;
  EXPECT_EQ(fresh.m_nStatus, CTimeValue::valid);
  EXPECT_EQ(fresh.m_llTicks, 0);
}

TEST(CTimeValue, FormatsSpansAsHoursMinutesSecondsAndMilliseconds) {
  struct Case {
    CTimeValue value;
    const char* text;
  };
  const Case cases[] = {
      {CTimeValue(0), "00:00:00.000"},
      {CTimeValue(75 * kSecond + 300 * kMs), "00:01:15.300"},
      {CTimeValue(25 * 3600 * kSecond), "01:00:00.000"},  // whole days are not shown
      {CTimeValue(-(75 * kSecond + 300 * kMs)), "00:01:15.300"},
      {CTimeValue(999 * kMs + 9999), "00:00:00.999"},  // below a millisecond is cut
      {CTimeValue(5 * kSecond, CTimeValue::null), ""},
      {CTimeValue(5 * kSecond, CTimeValue::invalid), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.value.Format()), c.text) << c.value.m_llTicks;

  CTimeValue span;
  for (int i = 0; i < 10; ++i) span.Add(CTimeValue(100 * kMs));
  EXPECT_EQ(Utf8(span.Format()), "00:00:01.000");
}

TEST(CTimeValue, TakesTheLocalTimeOfTheProgramsClock) {
  tv::platform::ScopedVirtualClock clock(1'000'000, false);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  CTimeValue now;
  now.SetToNow();
  ASSERT_EQ(now.m_nStatus, CTimeValue::valid);
  TimeDateParts p;
  CTimeValue::ToDateParts(now.m_llTicks, p);
  EXPECT_EQ(p.nYear, local.wYear);
  EXPECT_EQ(p.nMonth, local.wMonth);
  EXPECT_EQ(p.nDay, local.wDay);
  EXPECT_EQ(p.nHour, local.wHour);
  EXPECT_EQ(p.nMinute, local.wMinute);
  EXPECT_EQ(p.nSecond, local.wSecond);
  EXPECT_EQ(p.nMillisecond, local.wMilliseconds);
}

TEST(CStopwatch, MeasuresOnTheMonotonicClock) {
  tv::platform::ScopedVirtualClock clock(1'000'000, false);
  CStopwatch watch;
  EXPECT_EQ(Utf8(watch.Format()), "00:00:00.000");
  watch.Start();
  for (int i = 0; i < 10; ++i) clock->Advance(100);
  EXPECT_EQ(Utf8(watch.Format()), "00:00:01.000");
  clock->Advance(74'300);
  EXPECT_EQ(Utf8(watch.Format()), "00:01:15.300");
  EXPECT_EQ(watch.Elapsed().m_llTicks, 75'300 * kMs);
  watch.Start();
  EXPECT_EQ(Utf8(watch.Format()), "00:00:00.000");
}

}  // namespace
