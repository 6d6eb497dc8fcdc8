#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Threads.h"
#include "platform/win32/kernel/Waitable.h"

using tv::platform::ScopedVirtualClock;

namespace {

// Runs a script against one object, step by step: 's' SetEvent, 'r' ResetEvent, '1'..'9'
// ReleaseSemaphore by that count (expected to succeed), 'o' a wait that must succeed at once,
// 't' a wait that must time out at once. Returns the first step that went otherwise, or -1.
int RunScript(HANDLE h, const std::string& script) {
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    bool ok = true;
    if (c == 's') ok = SetEvent(h);
    if (c == 'r') ok = ResetEvent(h);
    if (c >= '1' && c <= '9') ok = ReleaseSemaphore(h, c - '0', nullptr);
    if (c == 'o') ok = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    if (c == 't') ok = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    if (!ok) return static_cast<int>(i);
  }
  return -1;
}

// Runs fn on another thread and returns its result.
template <class Fn>
auto OnOtherThread(Fn fn) {
  decltype(fn()) result{};
  std::thread t([&] { result = fn(); });
  t.join();
  return result;
}

}  // namespace

TEST(Sync, EventStates) {
  struct Case {
    const char* name;
    BOOL manual;
    BOOL initial;
    const char* script;
  };
  const Case cases[] = {
      {"auto-reset, initially set: one wait takes it", FALSE, TRUE, "ot"},
      {"auto-reset: set releases one wait", FALSE, FALSE, "tsot"},
      {"auto-reset: sets do not add up", FALSE, FALSE, "ssot"},
      {"auto-reset: reset takes the signal back", FALSE, FALSE, "srt"},
      {"manual-reset: stays set for every wait", TRUE, FALSE, "tsooo"},
      {"manual-reset: reset ends the signal", TRUE, TRUE, "oorts"},
  };
  for (const Case& c : cases) {
    HANDLE h = CreateEventW(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(RunScript(h, c.script), -1) << c.name;
    EXPECT_TRUE(CloseHandle(h));
  }
}

TEST(Sync, SemaphoreCounts) {
  struct Case {
    const char* name;
    LONG initial;
    LONG maximum;
    const char* script;
  };
  const Case cases[] = {
      {"each wait takes one unit", 2, 3, "oot"},
      {"releases add units up to the maximum", 0, 3, "t3ooot"},
      {"twelve units: twelve holders at once", 12, 12, "oooooooooooot9ooo"},
  };
  for (const Case& c : cases) {
    HANDLE h = CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(RunScript(h, c.script), -1) << c.name;
    CloseHandle(h);
  }

  const struct {
    LONG initial, maximum;
  } invalid[] = {{-1, 1}, {2, 1}, {0, 0}, {0, -5}};
  for (const auto& c : invalid) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr), nullptr) << c.initial << "/" << c.maximum;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(Sync, SemaphoreRefusesTooManyPostsAndKeepsItsCount) {
  HANDLE h = CreateSemaphoreW(nullptr, 1, 2, nullptr);
  LONG previous = -1;
  EXPECT_FALSE(ReleaseSemaphore(h, 2, &previous));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_EQ(previous, -1);
  EXPECT_FALSE(ReleaseSemaphore(h, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(ReleaseSemaphore(h, 1, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(RunScript(h, "oot"), -1);
  CloseHandle(h);
}

TEST(Sync, MutexIsRecursiveForItsOwnerAndOnlyTheOwnerReleasesIt) {
  HANDLE h = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // owner again: held twice
  EXPECT_EQ(OnOtherThread([h] { return WaitForSingleObject(h, 0); }), WAIT_TIMEOUT);
  EXPECT_EQ(OnOtherThread([h] {
              SetLastError(0);
              return ReleaseMutex(h) ? DWORD{0} : GetLastError();
            }),
            static_cast<DWORD>(ERROR_NOT_OWNER));

  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_EQ(OnOtherThread([h] { return WaitForSingleObject(h, 0); }), WAIT_TIMEOUT);  // held once
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_FALSE(ReleaseMutex(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  // Free: another thread takes it, and its end abandons it to the next taker.
  EXPECT_EQ(OnOtherThread([h] { return WaitForSingleObject(h, 0); }), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(h));  // the abandoned mutex now belongs to this thread
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(h));
  CloseHandle(h);
}

TEST(Sync, NamedObjectsShareOneNameSpaceUntilTheLastHandleCloses) {
  SetLastError(ERROR_ALREADY_EXISTS);  // a stale error must not leak into a fresh creation
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Tandrel Vrel test event");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"Tandrel Vrel test event");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);  // the first one's state, not TRUE
  SetEvent(first);
  EXPECT_EQ(RunScript(second, "oo"), -1);                    // and its manual reset

  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Tandrel Vrel test event"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, u"Tandrel Vrel test event"), nullptr);

  CloseHandle(first);
  HANDLE again = CreateEventW(nullptr, TRUE, FALSE, u"Tandrel Vrel test event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));  // second still open
  CloseHandle(again);
  CloseHandle(second);
  HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, u"Tandrel Vrel test event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
  CloseHandle(fresh);

  // Names are case-sensitive; an unnamed ("" or null) object never clashes.
  HANDLE upper = CreateMutexW(nullptr, FALSE, u"Tandrel Vrel");
  HANDLE lower = CreateMutexW(nullptr, FALSE, u"tandrel vrel");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE unnamed = CreateEventW(nullptr, FALSE, FALSE, u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  for (HANDLE h : {upper, lower, unnamed}) CloseHandle(h);
}

TEST(Sync, NamedMutexOpenedTwiceIsOneMutex) {
  HANDLE first = CreateMutexW(nullptr, TRUE, u"Tandrel Vrel test mutex");
  HANDLE second = CreateMutexW(nullptr, TRUE, u"Tandrel Vrel test mutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The second creation did not take it again: one release frees it.
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_EQ(OnOtherThread([first] {
              const DWORD r = WaitForSingleObject(first, 0);
              ReleaseMutex(first);
              return r;
            }),
            WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(Sync, WaitForAnyTakesTheLowestSignalledObject) {
  HANDLE e[3];
  for (HANDLE& h : e) h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(e[2]);
  SetEvent(e[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE h : e) CloseHandle(h);
}

TEST(Sync, WaitForAllTakesNothingUntilEverythingIsSignalled) {
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, nullptr);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  HANDLE all[] = {event, semaphore, mutex};

  // Another thread holds the mutex: the wait for all times out and takes none of the others.
  HANDLE holderDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    WaitForSingleObject(mutex, INFINITE);
    SetEvent(held);
    WaitForSingleObject(holderDone, INFINITE);
    ReleaseMutex(mutex);
  });
  ASSERT_EQ(WaitForSingleObject(held, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // still set: not taken
  SetEvent(event);

  // A waiting wait-all completes once the holder lets go, and then holds all three.
  DWORD result = 0;
  std::thread waiter([&] {
    result = WaitForMultipleObjects(3, all, TRUE, 10'000);
    const bool ownsMutex = ReleaseMutex(mutex);
    if (!ownsMutex) result = WAIT_FAILED;
  });
  ASSERT_TRUE(clock->WaitForWaiters(2));  // holder and waiter
  SetEvent(holderDone);
  holder.join();
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);      // auto-reset event taken
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);  // unit taken
  for (HANDLE h : {event, semaphore, mutex, holderDone, held}) CloseHandle(h);
}

TEST(Sync, AutoResetEventReleasesOneWaiterPerSetManualResetReleasesAll) {
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  std::atomic<int> released{0};
  // Waits (generously, in real time) until exactly n threads still wait and the others left.
  auto waitersBecome = [&](int n) {
    auto settled = [&] { return clock->WaiterCount() == static_cast<size_t>(n) && released == 3 - n; };
    for (int i = 0; i < 30'000 && !settled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return settled();
  };
  for (const BOOL manual : {FALSE, TRUE}) {
    HANDLE event = CreateEventW(nullptr, manual, FALSE, nullptr);
    released = 0;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([&] {
        if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++released;
      });
    ASSERT_TRUE(clock->WaitForWaiters(3));
    SetEvent(event);
    if (!manual) {
      for (int left = 2; left >= 0; --left) {
        ASSERT_TRUE(waitersBecome(left));
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // the one set was taken
        if (left > 0) SetEvent(event);
      }
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, 3) << (manual ? "manual" : "auto");
    CloseHandle(event);
  }
}

TEST(Sync, BadHandlesAndArgumentsFailTheWait) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  HANDLE notWaitable = tv::platform::RegisterHandle(std::make_shared<tv::platform::KernelObject>());

  for (HANDLE bad : {HANDLE{nullptr}, INVALID_HANDLE_VALUE, closed, notWaitable}) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(bad, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HANDLE pair[] = {event, bad};
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, INFINITE), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_FALSE(ResetEvent(bad));
    EXPECT_FALSE(ReleaseSemaphore(bad, 1, nullptr));
    EXPECT_FALSE(ReleaseMutex(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }

  HANDLE same[] = {event, event};
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  for (HANDLE& h : many) h = event;
  for (auto [count, handles] : {std::pair<DWORD, HANDLE*>{2, same}, {0, same}, {MAXIMUM_WAIT_OBJECTS + 1, many}, {1, nullptr}}) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(count, handles, TRUE, INFINITE), WAIT_FAILED) << count;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(CloseHandle(closed));
  CloseHandle(notWaitable);
  CloseHandle(event);
}

TEST(Sync, AnEventKeptByAnIoThreadCanBeSignalledDirectly) {
  ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  auto event = tv::platform::LookupHandleAs<tv::platform::EventObject>(h);
  ASSERT_TRUE(event);
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(h, 2000); });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  std::thread io([event] { event->Set(); });
  io.join();
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  CloseHandle(h);
  event->Set();  // after the handle is gone: harmless
  EXPECT_TRUE(event->IsSet());
}

namespace {

// A source over one end of a socket pair: a byte that arrives completes the "read" (sets the
// event) on the thread that receives it.
class ByteSource : public tv::platform::DirectWaitSource {
 public:
  ByteSource(HANDLE event, bool offered) : event_(event), offered_(offered) {
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_);
  }
  ~ByteSource() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  int BeginDirectWait() override {
    ++begun_;
    return offered_ ? fds_[0] : -1;
  }
  bool ReceiveDirect() override {
    char byte;
    if (recv(fds_[0], &byte, 1, 0) != 1) return true;
    receivedOn_ = std::this_thread::get_id();
    SetEvent(event_);
    return false;
  }
  void EndDirectWait() override { ++ended_; }
  void WaitedOtherwise() override { ++waitedOtherwise_; }
  void Send() { [[maybe_unused]] ssize_t n = send(fds_[1], "x", 1, MSG_NOSIGNAL); }

  std::atomic<int> begun_{0}, ended_{0}, waitedOtherwise_{0};
  std::thread::id receivedOn_;

 private:
  HANDLE event_;
  bool offered_;
  int fds_[2] = {-1, -1};
};

}  // namespace

// The wait for one event with a source bound: what ends it, on which thread the source receives,
// and when the source is left alone (nothing offered, a virtual clock, several objects) and told
// so.
TEST(Sync, AWaitReceivesFromTheSourceBoundToItsEventOrWaitsAsUsual) {
  enum class Meanwhile { kSend, kSetEvent, kNothing };
  struct Case {
    const char* what;
    bool offered;
    bool virtualClock;
    Meanwhile meanwhile;
    DWORD waitMs;
    DWORD result;
    bool receivedByWaiter;
    int begun;
    bool toldOtherwise;  // the source hears of a wait that does not receive from it
  };
  const Case cases[] = {
      {"the reply comes on the source", true, false, Meanwhile::kSend, 20000, WAIT_OBJECT_0, true, 1, false},
      {"set on another thread", true, false, Meanwhile::kSetEvent, 20000, WAIT_OBJECT_0, false, 1, false},
      {"nothing comes", true, false, Meanwhile::kNothing, 30, WAIT_TIMEOUT, false, 1, false},
      {"nothing offered", false, false, Meanwhile::kSetEvent, 20000, WAIT_OBJECT_0, false, 1, true},
      {"nothing offered, nothing comes", false, false, Meanwhile::kNothing, 30, WAIT_TIMEOUT, false, 1, true},
      {"on a virtual clock", true, true, Meanwhile::kSetEvent, 20000, WAIT_OBJECT_0, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ScopedVirtualClock> clock;
    if (c.virtualClock) clock = std::make_unique<ScopedVirtualClock>(1'000'000, /*autoAdvance=*/false);
    HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto source = std::make_shared<ByteSource>(h, c.offered);
    ASSERT_TRUE(tv::platform::BindDirectWait(h, source));
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (c.meanwhile == Meanwhile::kSend) source->Send();
      if (c.meanwhile == Meanwhile::kSetEvent) SetEvent(h);
    });
    EXPECT_EQ(WaitForSingleObject(h, c.waitMs), c.result);
    other.join();
    EXPECT_EQ(source->receivedOn_ == std::this_thread::get_id(), c.receivedByWaiter);
    EXPECT_EQ(source->begun_, c.begun);
    EXPECT_EQ(source->ended_, c.offered ? c.begun : 0);
    EXPECT_EQ(source->waitedOtherwise_ > 0, c.toldOtherwise);
    // Auto-reset: the wait took the signal. A wait for several objects leaves the source alone.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    if (!c.virtualClock) {
      HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      const HANDLE both[] = {h, second};
      const int told = source->waitedOtherwise_;
      EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
      EXPECT_EQ(source->begun_, c.begun);
      EXPECT_EQ(source->waitedOtherwise_, told + 1);
      CloseHandle(second);
    }
    CloseHandle(h);
  }
}
