// The one clock of the program. Every Sleep, tick count, wait time-out and window timer goes
// through it, so tests can replace it with a virtual clock and run multi-second flows at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

inline constexpr std::uint64_t CLOCK_NEVER = UINT64_MAX;

class IClock {
 public:
  virtual ~IClock() = default;

  // Milliseconds on a monotonic time line (never goes back).
  virtual std::uint64_t NowMs() = 0;
  // Blocks the calling thread for ms milliseconds of this clock's time.
  virtual void SleepMs(DWORD ms) = 0;
  // With lock held on entry and on return: blocks on cv until pred() holds or NowMs() reaches
  // deadlineMs (CLOCK_NEVER: no time-out). Returns pred() as last evaluated; pred is never
  // evaluated again once it has returned true, so it may take what it waited for. Whoever makes
  // pred true changes its state under lock and notifies cv; the clock itself wakes the waiter
  // when its time reaches the deadline.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::uint64_t deadlineMs, const std::function<bool()>& pred) = 0;
  // The local wall-clock time (for display and file stamps only, never for measuring).
  virtual SYSTEMTIME LocalTime() = 0;
};

// The clock in force. The real clock unless a test installed another.
IClock& GetClock();
// Installs a clock for tests (nullptr restores the real one). Not for use while other threads wait.
void SetClock(IClock* clock);
// True while no test clock is installed: waits may then sleep in the system's own calls (poll)
// with real time-outs.
bool RealClockInForce();

// A clock whose time moves only when told:
// - Advance() from a test;
// - SleepMs() on it: the sleeping thread moves time to at least its own wake-up time (two threads
//   sleeping at once move it to the later of their wake-up times, not the sum) and then pauses
//   for about a real millisecond, so that a polling loop neither spins nor races time ahead;
// - with auto-advance on: when the clock has been quiet (no wait began or ended, no sleep, no
//   Advance) for realGraceMs of real time while a wait with a finite deadline is pending, time
//   jumps to the earliest pending deadline.
// A wait ends as soon as virtual time reaches its deadline: a 2000 ms wait begun at T times out
// when time reaches T + 2000, not at T + 1999.
// LocalTime() starts at 2026-01-01 12:00:00.000 (a Thursday) and moves with virtual time.
// Caution: auto-advance cannot see work that does not touch the clock (a socket exchange, a
// child process); a test whose waits depend on such work either raises realGraceMs well above
// that work's duration or turns auto-advance off and advances by hand.
class VirtualClock : public IClock {
 public:
  explicit VirtualClock(std::uint64_t startMs = 1'000'000, bool autoAdvance = true,
                        DWORD realGraceMs = 50);
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  std::uint64_t NowMs() override;
  void SleepMs(DWORD ms) override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::uint64_t deadlineMs, const std::function<bool()>& pred) override;
  SYSTEMTIME LocalTime() override;

  // Moves time forward by ms and wakes the waits whose deadline it reached.
  void Advance(std::uint64_t ms);
  // Ends every wait on this clock as timed out, now and from now on.
  void Retire();
  void SetAutoAdvance(bool on);

  // For tests: the number of threads blocked in WaitUntil on this clock (with or without a
  // deadline), and a wait of at most realTimeoutMs real milliseconds for at least count of them.
  std::size_t WaiterCount();
  bool WaitForWaiters(std::size_t count, DWORD realTimeoutMs = 30'000);

 private:
  struct Impl;
  Impl* m_impl;
};

// Installs a VirtualClock for the life of the object (tests).
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(std::uint64_t startMs = 1'000'000, bool autoAdvance = true,
                              DWORD realGraceMs = 50)
      : m_clock(new VirtualClock(startMs, autoAdvance, realGraceMs)) {
    SetClock(m_clock);
  }
  // Restores the real clock. Threads that still wait on this clock (a window timer service,
  // a worker) are released as if timed out, and the clock is kept, retired, for the rest of the
  // process, so a thread that fetched it just before the switch never touches freed memory.
  ~ScopedVirtualClock();
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
  VirtualClock& operator*() { return *m_clock; }
  VirtualClock* operator->() { return m_clock; }

 private:
  VirtualClock* m_clock;
};

}  // namespace tv::platform

// The Win32 time calls, on GetClock(). GetTickCount and timeGetTime wrap around after 2^32 ms,
// as on Windows.
void Sleep(DWORD dwMilliseconds);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void GetLocalTime(SYSTEMTIME* lpSystemTime);
