// The one clock of the program. Every Sleep, tick count, wait time-out and window timer goes
// through it, so tests can replace it with a virtual clock and run multi-second flows at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/win32/WinTypes.h"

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
  // deadlineMs (CLOCK_NEVER: no time-out). Returns pred() as last evaluated. Whoever makes pred
  // true notifies cv; the clock itself wakes the waiter when its time passes the deadline.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::uint64_t deadlineMs, const std::function<bool()>& pred) = 0;
  // The local wall-clock time (for display and file stamps only, never for measuring).
  virtual SYSTEMTIME LocalTime() = 0;
};

// The clock in force. The real clock unless a test installed another.
IClock& GetClock();
// Installs a clock for tests (nullptr restores the real one). Not for use while other threads wait.
void SetClock(IClock* clock);

// A clock whose time moves only when told: Advance() from a test, SleepMs() on it (the sleeping
// thread advances time by its own sleep), and, with auto-advance on, a waiter with a finite
// deadline that nothing wakes for a short real-time grace moves time to its deadline. Waits
// wake as soon as virtual time passes their deadline.
class VirtualClock : public IClock {
 public:
  explicit VirtualClock(std::uint64_t startMs = 1'000'000, bool autoAdvance = true,
                        DWORD realGraceMs = 20);
  ~VirtualClock() override;

  std::uint64_t NowMs() override;
  void SleepMs(DWORD ms) override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::uint64_t deadlineMs, const std::function<bool()>& pred) override;
  SYSTEMTIME LocalTime() override;

  void Advance(std::uint64_t ms);
  void SetAutoAdvance(bool on);

 private:
  struct Impl;
  Impl* m_impl;
};

// Installs a VirtualClock for the life of the object (tests).
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(std::uint64_t startMs = 1'000'000, bool autoAdvance = true)
      : m_clock(startMs, autoAdvance) {
    SetClock(&m_clock);
  }
  ~ScopedVirtualClock() { SetClock(nullptr); }
  VirtualClock& operator*() { return m_clock; }
  VirtualClock* operator->() { return &m_clock; }

 private:
  VirtualClock m_clock;
};

}  // namespace tv::platform

// The Win32 time calls, on GetClock().
void Sleep(DWORD dwMilliseconds);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void GetLocalTime(SYSTEMTIME* lpSystemTime);
