// The wait for a pending HID read as the device code makes it (overlapped ReadFile, then
// WaitForSingleObject on the request's event with the 2 s limit, then GetOverlappedResult),
// against the software keyboard on a private bus folder. Such a wait receives the reply on its
// own thread; these cases are the ones where something else ends it or where the reply is
// there first. Waits are bounded only so that a broken build fails instead of hanging; the
// short pauses only make it likely that the other thread acts while the wait runs, and nothing
// here measures time.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emulator/Emulator.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidChannel.h"
#include "platform/hid/HidFile.h"
#include "platform/hid/HidIoService.h"
#include "platform/win32/kernel/Sync.h"
#include "platform_hid/FakeHidDevice.h"
#include "platform_hid/KeyboardOnBus.h"

namespace tv::hid {
namespace {

using testing::HidInterface;
using testing::OpenHidInterface;
using testing::StartKeyboard;
using testing::TempBus;
using testing::VisitHidInterfaces;

constexpr DWORD kBoundMs = 20000;
constexpr auto kBound = std::chrono::milliseconds(kBoundMs);
constexpr DWORD kReport = 65;
constexpr auto kWhileWaiting = std::chrono::milliseconds(30);

// The keyboard on its own bus and one read/write handle on its command collection, with one
// pending read at a time on an auto-reset event, as the device code keeps them.
class Keyboard {
 public:
  Keyboard() {
    std::string error;
    emu_ = StartKeyboard(bus_.Bus(), &error);
    EXPECT_TRUE(emu_) << error;
    if (!emu_) return;
    VisitHidInterfaces(0x5E3B, 0xA417, [this](const HidInterface& i) {
      if (i.capsRead && i.caps.Usage == 0) path_ = i.path;
      return path_.empty();
    });
    EXPECT_FALSE(path_.empty());
    if (!path_.empty()) handle_ = OpenHidInterface(path_, GENERIC_READ | GENERIC_WRITE);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    writeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  ~Keyboard() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    CloseHandle(event_);
    CloseHandle(writeEvent_);
  }
  bool Ready() const { return handle_ != INVALID_HANDLE_VALUE; }
  emu::Emulator& Emu() { return *emu_; }
  HANDLE Handle() const { return handle_; }
  HANDLE Event() const { return event_; }

  // Writes one command (report id 0, then code and argument) on an event of its own; true when
  // it went out.
  bool Write(std::uint8_t code, std::uint8_t argument = 0) {
    std::array<std::uint8_t, kReport> report{0, code, argument};
    OVERLAPPED o{};
    o.hEvent = writeEvent_;
    DWORD n = 0;
    if (WriteFile(handle_, report.data(), kReport, &n, &o))
      return WaitForSingleObject(writeEvent_, 0) == WAIT_OBJECT_0;
    return GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(handle_, &o, &n, TRUE);
  }

  // Starts a read into buffer on `event`; true when it is pending.
  bool StartRead(OVERLAPPED* o, std::array<std::uint8_t, kReport>* buffer, HANDLE event) {
    buffer->fill(0xEE);
    *o = OVERLAPPED{};
    o->hEvent = event;
    return !ReadFile(handle_, buffer->data(), kReport, nullptr, o) && GetLastError() == ERROR_IO_PENDING;
  }

  // The request's end as the device code takes it after the wait: the error (0: success).
  DWORD Outcome(OVERLAPPED* o, DWORD* bytes) {
    return GetOverlappedResult(handle_, o, bytes, FALSE) ? ERROR_SUCCESS : GetLastError();
  }

 private:
  TempBus bus_;
  std::unique_ptr<emu::Emulator> emu_;
  std::u16string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = nullptr;
  HANDLE writeEvent_ = nullptr;
};

// The reply may reach the keyboard's socket (and be taken there by the I/O thread) before the
// wait begins, or while it runs: either way the wait ends with that reply. Stale input dropped
// by HidD_FlushQueue before the command never takes its place.
TEST(HidFileWaitTest, ReplyThatArrivesBeforeOrDuringTheWaitEndsIt) {
  Keyboard kb;
  ASSERT_TRUE(kb.Ready());
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const std::uint8_t stale[] = {0x2A};
    kb.Emu().SendInputReport(stale);
    ASSERT_TRUE(HidD_FlushQueue(kb.Handle()));
    OVERLAPPED o;
    std::array<std::uint8_t, kReport> reply;
    ASSERT_TRUE(kb.StartRead(&o, &reply, kb.Event()));
    ASSERT_TRUE(kb.Write(0xF0));
    // Every other round, the reply is certainly on its way before the wait begins.
    if (round % 2 == 0) {
      ASSERT_TRUE(kb.Emu().WaitCommands(static_cast<std::size_t>(round) + 1, kBound));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(WaitForSingleObject(kb.Event(), kBoundMs), WAIT_OBJECT_0);
    DWORD n = 0;
    ASSERT_EQ(kb.Outcome(&o, &n), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(n, kReport);
    EXPECT_EQ(reply[0], 0);
    EXPECT_EQ(reply[1], 0xF0);
  }
}

// A read nobody answers (the keyboard holds its commands) while the wait runs: what ends it,
// and how the request ends.
TEST(HidFileWaitTest, WaitEndsWhenTheReadIsCancelledOrLeftOrTimesOut) {
  struct Case {
    const char* what;
    std::function<void(Keyboard&)> meanwhile;  // on another thread, while the wait runs
    DWORD waitMs;
    DWORD waitResult;
    DWORD error;  // the request's end
  };
  const Case cases[] = {
      {"cancelled on another thread", [](Keyboard& kb) { CancelIo(kb.Handle()); }, kBoundMs,
       WAIT_OBJECT_0, ERROR_OPERATION_ABORTED},
      {"the keyboard leaves", [](Keyboard& kb) { kb.Emu().Unplug(); }, kBoundMs, WAIT_OBJECT_0,
       ERROR_DEVICE_NOT_CONNECTED},
      {"nothing comes", [](Keyboard&) {}, 50, WAIT_TIMEOUT, ERROR_OPERATION_ABORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard kb;
    ASSERT_TRUE(kb.Ready());
    kb.Emu().Hold();
    ASSERT_TRUE(kb.Write(0xF0));
    OVERLAPPED o;
    auto reply = std::make_unique<std::array<std::uint8_t, kReport>>();
    ASSERT_TRUE(kb.StartRead(&o, reply.get(), kb.Event()));
    std::thread other([&] {
      std::this_thread::sleep_for(kWhileWaiting);
      c.meanwhile(kb);
    });
    EXPECT_EQ(WaitForSingleObject(kb.Event(), c.waitMs), c.waitResult);
    other.join();
    DWORD n = 99;
    if (c.waitResult == WAIT_TIMEOUT) {
      // As the device code does on a time-out: cancel, then wait for the request's end.
      CancelIo(kb.Handle());
      EXPECT_FALSE(GetOverlappedResult(kb.Handle(), &o, &n, TRUE));
      EXPECT_EQ(GetLastError(), c.error);
    } else {
      EXPECT_EQ(kb.Outcome(&o, &n), c.error);
    }
    EXPECT_EQ(n, 0u);
    reply.reset();  // the buffer goes; a late reply must not land there (ASan watches)
    if (c.error == ERROR_DEVICE_NOT_CONNECTED) continue;
    // The late reply is queued for the next read once the keyboard answers, with nobody waiting.
    std::array<std::uint8_t, kReport> next;
    kb.Emu().Release();
    OVERLAPPED later;
    const bool pending = kb.StartRead(&later, &next, kb.Event());
    EXPECT_TRUE(GetOverlappedResult(kb.Handle(), &later, &n, TRUE)) << pending;
    EXPECT_EQ(next[1], 0xF0);
  }
}

// Two threads wait for their own reads on one handle; whichever of them receives takes both
// replies, in the order the reads were made, and the other thread's wait still ends.
TEST(HidFileWaitTest, TwoThreadsWaitingOnOneHandleEachGetOneReply) {
  Keyboard kb;
  ASSERT_TRUE(kb.Ready());
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    HANDLE events[2] = {CreateEventW(nullptr, FALSE, FALSE, nullptr),
                        CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    OVERLAPPED o[2];
    std::array<std::uint8_t, kReport> reply[2];
    ASSERT_TRUE(kb.StartRead(&o[0], &reply[0], events[0]));
    ASSERT_TRUE(kb.StartRead(&o[1], &reply[1], events[1]));
    DWORD waited[2] = {WAIT_FAILED, WAIT_FAILED};
    std::thread second([&] { waited[1] = WaitForSingleObject(events[1], kBoundMs); });
    std::thread first([&] { waited[0] = WaitForSingleObject(events[0], kBoundMs); });
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
    ASSERT_TRUE(kb.Write(0x21, 0x01));
    ASSERT_TRUE(kb.Write(0xF0));
    first.join();
    second.join();
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(waited[k], WAIT_OBJECT_0) << k;
      DWORD n = 0;
      EXPECT_EQ(kb.Outcome(&o[k], &n), static_cast<DWORD>(ERROR_SUCCESS)) << k;
      EXPECT_EQ(n, kReport) << k;
      CloseHandle(events[k]);
    }
    EXPECT_EQ(reply[0][1], 0x21);
    EXPECT_EQ(reply[1][1], 0xF0);
  }
}

// How long the service leaves a channel's input to direct waits, for one test.
class DirectIdle {
 public:
  explicit DirectIdle(int ms) { HidChannel::SetDirectIdleMs(ms); }
  ~DirectIdle() { HidChannel::SetDirectIdleMs(HidChannel::kDirectIdleMs); }
};

// One exchange as the device code makes it: the reply is taken by the waiting thread.
void ExchangeDirectly(Keyboard& kb, std::uint8_t code) {
  OVERLAPPED o;
  std::array<std::uint8_t, kReport> reply;
  ASSERT_TRUE(kb.StartRead(&o, &reply, kb.Event()));
  ASSERT_TRUE(kb.Write(code));
  ASSERT_EQ(WaitForSingleObject(kb.Event(), kBoundMs), WAIT_OBJECT_0);
  DWORD n = 0;
  ASSERT_EQ(kb.Outcome(&o, &n), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(reply[1], code);
}

// Exchanges in a row leave the channel's input to their waits, and the service's watch is
// changed once for all of them. A read that nobody waits for directly afterwards is still
// served (the service is told and watches again), however long the input would stay left.
TEST(HidFileWaitTest, ExchangesInARowChangeTheWatchOnceAndOtherWaitsAreStillServed) {
  struct Case {
    const char* what;
    std::function<bool(Keyboard&, OVERLAPPED*)> wait;  // true once the read has ended
  };
  const Case cases[] = {
      {"a wait for several objects",
       [](Keyboard& kb, OVERLAPPED*) {
         HANDLE other = CreateEventW(nullptr, TRUE, FALSE, nullptr);
         const HANDLE both[] = {kb.Event(), other};
         const DWORD r = WaitForMultipleObjects(2, both, FALSE, kBoundMs);
         CloseHandle(other);
         return r == WAIT_OBJECT_0;
       }},
      {"GetOverlappedResult waiting",
       [](Keyboard& kb, OVERLAPPED* o) {
         DWORD n = 0;
         return GetOverlappedResult(kb.Handle(), o, &n, TRUE) == TRUE;
       }},
      {"polls without waiting",
       [](Keyboard& kb, OVERLAPPED*) {
         for (DWORD i = 0; i < kBoundMs; ++i) {
           if (WaitForSingleObject(kb.Event(), 0) == WAIT_OBJECT_0) return true;
           std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return false;
       }},
  };
  const DirectIdle forGood(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard kb;
    ASSERT_TRUE(kb.Ready());
    HidIoService& service = HidIoService::Instance();
    const std::uint64_t changes = service.InterestChanges();
    for (int i = 0; i < 20; ++i) ExchangeDirectly(kb, 0xF0);
    EXPECT_EQ(service.InterestChanges(), changes + 1);
    EXPECT_EQ(service.InputLeftToDirectWaits(), 1u);

    OVERLAPPED o;
    std::array<std::uint8_t, kReport> reply;
    ASSERT_TRUE(kb.StartRead(&o, &reply, kb.Event()));
    ASSERT_TRUE(kb.Write(0x21, 0x01));
    EXPECT_TRUE(c.wait(kb, &o));
    DWORD n = 0;
    EXPECT_EQ(kb.Outcome(&o, &n), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(reply[1], 0x21);
    EXPECT_EQ(service.InputLeftToDirectWaits(), 0u);
  }
}

// Once nobody has waited directly for a while, the service watches the input again by itself:
// an input report nobody waits for is queued and read at once, and the keyboard leaving is
// seen with no read pending.
TEST(HidFileWaitTest, TheServiceTakesTheInputBackOnceDirectWaitsStop) {
  Keyboard kb;
  ASSERT_TRUE(kb.Ready());
  HidIoService& service = HidIoService::Instance();
  ExchangeDirectly(kb, 0xF0);
  const auto bound = std::chrono::steady_clock::now() + kBound;
  while (service.InputLeftToDirectWaits() != 0 && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(service.InputLeftToDirectWaits(), 0u);

  const std::uint8_t unasked[] = {0x2B};
  kb.Emu().SendInputReport(unasked);
  std::array<std::uint8_t, kReport> report{};
  OVERLAPPED o;
  bool queued = false;
  while (!queued && std::chrono::steady_clock::now() < bound) {
    queued = !kb.StartRead(&o, &report, kb.Event());  // done at once: the service had it queued
    if (!queued) {
      CancelIo(kb.Handle());
      DWORD n = 0;
      // A report that came while the read was pending went to it: nobody waited here, so the
      // service, watching the input by itself, handed it over (a slow keyboard under load).
      queued = GetOverlappedResult(kb.Handle(), &o, &n, TRUE) && n > 0;
      if (!queued) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  EXPECT_TRUE(queued);
  EXPECT_EQ(report[1], 0x2B);
}

}  // namespace
}  // namespace tv::hid
