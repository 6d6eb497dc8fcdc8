#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/ClockWorkProbe.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <list>
#include <vector>
#include <thread>

namespace tv::platform {
namespace {

using RealTime = std::chrono::steady_clock;

// How long a timed wait on the virtual clock blocks before it looks at the clock again. A wake-up
// that slips between a waiter's check and its block is therefore late by at most one slice.
constexpr auto kVirtualWaitSlice = std::chrono::milliseconds(5);

SYSTEMTIME ToSystemTime(std::chrono::sys_time<std::chrono::milliseconds> t) {
  using namespace std::chrono;
  const sys_days day = floor<days>(t);
  const year_month_day ymd(day);
  const hh_mm_ss<milliseconds> hms(t - day);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
  st.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
  st.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
  st.wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
  st.wHour = static_cast<WORD>(hms.hours().count());
  st.wMinute = static_cast<WORD>(hms.minutes().count());
  st.wSecond = static_cast<WORD>(hms.seconds().count());
  st.wMilliseconds = static_cast<WORD>(hms.subseconds().count());
  return st;
}

class RealClock : public IClock {
 public:
  std::uint64_t NowMs() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(RealTime::now().time_since_epoch()).count());
  }

  void SleepMs(DWORD ms) override {
    if (ms == 0) {
      std::this_thread::yield();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t deadlineMs,
                 const std::function<bool()>& pred) override {
    if (deadlineMs == CLOCK_NEVER) {
      while (!pred()) cv.wait(lock);
      return true;
    }
    const std::uint64_t now = NowMs();
    const auto left = std::chrono::milliseconds(deadlineMs > now ? deadlineMs - now : 0);
    return cv.wait_until(lock, RealTime::now() + left, pred);
  }

  SYSTEMTIME LocalTime() override {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The local calendar time, expressed on the sys_time scale so ToSystemTime can split it.
    const auto localSeconds = sys_days(year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday) +
                              hours(local.tm_hour) + minutes(local.tm_min) + std::chrono::seconds(local.tm_sec);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
    return ToSystemTime(time_point_cast<milliseconds>(localSeconds) + ms);
  }
};

RealClock& TheRealClock() {
  static RealClock* clock = new RealClock;  // never destroyed: exit-time code may still sleep
  return *clock;
}

std::atomic<IClock*> g_installed{nullptr};
std::atomic<bool (*)()> g_unseenWork{nullptr};

}  // namespace

IClock& GetClock() {
  IClock* clock = g_installed.load(std::memory_order_acquire);
  return clock ? *clock : TheRealClock();
}

void SetClock(IClock* clock) { g_installed.store(clock, std::memory_order_release); }

void SetUnseenWorkProbe(bool (*probe)()) { g_unseenWork.store(probe, std::memory_order_release); }

bool RealClockInForce() { return g_installed.load(std::memory_order_acquire) == nullptr; }

// ---- VirtualClock -------------------------------------------------------------------------

struct VirtualClock::Impl {
  struct Waiter {
    std::condition_variable* cv;
    std::uint64_t deadlineMs;
  };

  std::mutex mutex;
  std::condition_variable waitersChanged;
  std::uint64_t startMs = 0;
  std::uint64_t nowMs = 0;
  bool autoAdvance = true;
  bool retired = false;
  RealTime::duration grace{};
  RealTime::time_point lastActivity = RealTime::now();
  std::list<Waiter> waiters;

  // With mutex held: moves time to t (never back) and wakes the waits it reached.
  void MoveTo(std::uint64_t t) {
    lastActivity = RealTime::now();
    if (t <= nowMs) return;
    nowMs = t;
    for (const Waiter& w : waiters)
      if (w.deadlineMs <= nowMs) w.cv->notify_all();
  }

  // With mutex held: the auto-advance step. True when it moved time.
  bool AutoAdvance() {
    if (!autoAdvance || RealTime::now() - lastActivity < grace) return false;
    if (bool (*const probe)() = g_unseenWork.load(std::memory_order_acquire); probe && probe()) {
      // The grace starts again once that work is done.
      lastActivity = RealTime::now();
      return false;
    }
    std::uint64_t earliest = CLOCK_NEVER;
    for (const Waiter& w : waiters)
      if (w.deadlineMs < earliest) earliest = w.deadlineMs;
    if (earliest == CLOCK_NEVER) return false;
    MoveTo(earliest);
    return true;
  }
};

VirtualClock::VirtualClock(std::uint64_t startMs, bool autoAdvance, DWORD realGraceMs)
    : m_impl(new Impl) {
  m_impl->startMs = startMs;
  m_impl->nowMs = startMs;
  m_impl->autoAdvance = autoAdvance;
  m_impl->grace = std::chrono::milliseconds(realGraceMs);
}

VirtualClock::~VirtualClock() { delete m_impl; }

std::uint64_t VirtualClock::NowMs() {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->nowMs;
}

void VirtualClock::SleepMs(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->MoveTo(m_impl->nowMs + ms);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool VirtualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                             std::uint64_t deadlineMs, const std::function<bool()>& pred) {
  if (pred()) return true;
  Impl& impl = *m_impl;
  std::list<Impl::Waiter>::iterator self;
  {
    std::lock_guard clockLock(impl.mutex);
    impl.lastActivity = RealTime::now();
    self = impl.waiters.insert(impl.waiters.end(), Impl::Waiter{&cv, deadlineMs});
    impl.waitersChanged.notify_all();
  }
  bool satisfied = false;
  for (;;) {
    if (pred()) {
      satisfied = true;
      break;
    }
    bool moved = false;
    {
      std::lock_guard clockLock(impl.mutex);
      if (impl.retired || impl.nowMs >= deadlineMs) break;
      if (deadlineMs != CLOCK_NEVER) moved = impl.AutoAdvance();
    }
    if (!moved) cv.wait_for(lock, kVirtualWaitSlice);
  }
  {
    std::lock_guard clockLock(impl.mutex);
    impl.lastActivity = RealTime::now();
    impl.waiters.erase(self);
    impl.waitersChanged.notify_all();
  }
  return satisfied;
}

SYSTEMTIME VirtualClock::LocalTime() {
  using namespace std::chrono;
  const std::uint64_t elapsed = NowMs() - m_impl->startMs;
  const auto base = sys_days(year(2026) / January / 1) + hours(12);
  return ToSystemTime(time_point_cast<milliseconds>(base) + milliseconds(elapsed));
}

void VirtualClock::Advance(std::uint64_t ms) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->MoveTo(m_impl->nowMs + ms);
}

void VirtualClock::Retire() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->retired = true;
  for (const Impl::Waiter& w : m_impl->waiters) w.cv->notify_all();
}

ScopedVirtualClock::~ScopedVirtualClock() {
  SetClock(nullptr);
  m_clock->Retire();
  // Never freed: reachable for the rest of the process (see the header).
  static std::mutex s_mutex;
  static auto* s_retired = new std::vector<VirtualClock*>;
  std::lock_guard lock(s_mutex);
  s_retired->push_back(m_clock);
}

void VirtualClock::SetAutoAdvance(bool on) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->autoAdvance = on;
  m_impl->lastActivity = RealTime::now();
}

std::size_t VirtualClock::WaiterCount() {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->waiters.size();
}

bool VirtualClock::WaitForWaiters(std::size_t count, DWORD realTimeoutMs) {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->waitersChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                         [&] { return m_impl->waiters.size() >= count; });
}

}  // namespace tv::platform

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    // Sleeping forever: block on a condition nobody signals.
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    tv::platform::GetClock().WaitUntil(lock, cv, tv::platform::CLOCK_NEVER, [] { return false; });
    return;
  }
  tv::platform::GetClock().SleepMs(dwMilliseconds);
}

DWORD GetTickCount() { return static_cast<DWORD>(tv::platform::GetClock().NowMs()); }

ULONGLONG GetTickCount64() { return tv::platform::GetClock().NowMs(); }

DWORD timeGetTime() { return static_cast<DWORD>(tv::platform::GetClock().NowMs()); }

void GetLocalTime(SYSTEMTIME* lpSystemTime) {
  if (lpSystemTime) *lpSystemTime = tv::platform::GetClock().LocalTime();
}
