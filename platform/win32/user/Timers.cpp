// Window timers on the program clock. One service thread waits on GetClock() for the next due
// timer, so timers follow a virtual clock in tests. A due timer queues one WM_TIMER (or its
// callback) to the UI thread; like Windows, a timer has at most one WM_TIMER waiting, and the
// next period starts when it fires.
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win32/kernel/Clock.h"
#include "platform/internal/win32/user/MessageQueue.h"
#include "platform/win32/user/WinUser.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {
namespace {

struct Timer {
  UINT interval = 0;
  std::uint64_t due = 0;
  TIMERPROC proc = nullptr;
  std::function<void()> internal;
  bool pending = false;
  std::uint64_t serial = 0;
};

using Key = std::pair<HWND, UINT_PTR>;

class TimerService {
 public:
  static TimerService& Instance() {
    static TimerService* service = new TimerService();  // lives for the process; its thread never joins
    return *service;
  }

  // At exit: no timer fires any more. A timer that fired while the process's static objects
  // were being destroyed would reach the message queue as its own static state goes.
  void Stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed = true;
    m_cv.notify_all();
  }

  void Set(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc, std::function<void()> internal) {
    std::lock_guard lock(m_mutex);
    Timer& t = m_timers[Key{hwnd, id}];
    t.interval = ms;
    t.due = tv::platform::GetClock().NowMs() + ms;
    t.proc = proc;
    t.internal = std::move(internal);
    t.pending = false;
    t.serial = ++m_serial;
    StartLocked();
    m_changed = true;
    m_cv.notify_all();
  }

  bool Kill(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(m_mutex);
    bool found = m_timers.erase(Key{hwnd, id}) > 0;
    m_changed = true;
    m_cv.notify_all();
    return found;
  }

  void KillAll(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_timers.begin(); it != m_timers.end();)
      it = it->first.first == hwnd ? m_timers.erase(it) : std::next(it);
    m_changed = true;
    m_cv.notify_all();
  }

 private:
  void StartLocked() {
    if (m_started) return;
    m_started = true;
    // Registered after the message queue's static state was made, so it runs before that goes.
    std::atexit([] { Instance().Stop(); });
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      if (m_stopped) return;
      std::uint64_t earliest = tv::platform::CLOCK_NEVER;
      for (auto& [key, t] : m_timers)
        if (!t.pending && t.due < earliest) earliest = t.due;
      m_changed = false;
      if (earliest == tv::platform::CLOCK_NEVER) {
        m_cv.wait(lock, [&] { return m_changed; });
        continue;
      }
      tv::platform::IClock& clock = tv::platform::GetClock();
      clock.WaitUntil(lock, m_cv, earliest, [&] { return m_changed; });
      if (m_stopped) return;
      const std::uint64_t now = clock.NowMs();
      for (auto& [key, t] : m_timers) {
        if (t.pending || t.due > now) continue;
        t.pending = true;
        t.due = now + t.interval;
        Fire(key, t.serial);
      }
    }
  }

  void Fire(Key key, std::uint64_t serial) {
    MessageQueue::Instance().CallLater([this, key, serial] {
      TIMERPROC proc = nullptr;
      std::function<void()> internal;
      {
        std::lock_guard lock(m_mutex);
        auto it = m_timers.find(key);
        if (it == m_timers.end() || it->second.serial != serial) return;  // killed or reset meanwhile
        it->second.pending = false;
        proc = it->second.proc;
        internal = it->second.internal;
        m_changed = true;
        m_cv.notify_all();
      }
      if (internal) {
        internal();
        return;
      }
      if (!key.first || !IsWindow(key.first)) {
        if (proc) proc(key.first, WM_TIMER, key.second, GetTickCount());
        return;
      }
      MSG msg{key.first, WM_TIMER, key.second, reinterpret_cast<LPARAM>(proc), GetTickCount(), POINT{0, 0}};
      PumpMessage(msg);
    });
  }

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::map<Key, Timer> m_timers;
  std::uint64_t m_serial = 0;
  bool m_changed = false;
  bool m_started = false;
  bool m_stopped = false;  // the process is exiting
};

}  // namespace

void SetInternalTimer(HWND hwnd, UINT_PTR id, UINT ms, std::function<void()> fn) {
  EnsureDispatcher();
  TimerService::Instance().Set(hwnd, id, ms, nullptr, std::move(fn));
}

void KillInternalTimer(HWND hwnd, UINT_PTR id) { TimerService::Instance().Kill(hwnd, id); }

void KillWindowTimers(HWND hwnd) { TimerService::Instance().KillAll(hwnd); }

}  // namespace tv::win

using namespace tv::win;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  static std::atomic<UINT_PTR> nextThreadTimer{0x7000};
  if (!hwnd) id = ++nextThreadTimer;
  EnsureDispatcher();
  TimerService::Instance().Set(hwnd, id, elapseMs < 10 ? 10 : elapseMs, proc, nullptr);
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) { return TimerService::Instance().Kill(hwnd, id) ? TRUE : FALSE; }
