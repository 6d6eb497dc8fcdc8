// The keyboard transaction's rules on their own: one holder per device, recursive for it, the
// UI thread never waiting with its event loop stopped (nor keeping out a worker that a loop it
// runs meanwhile waits for), and a call that the holder runs on the UI thread working inside
// the holder's series. (Its use by every
// exchange is in DeviceLinkTest.cpp, against the software keyboard.)
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "device/DeviceUpdate.h"
#include "device/KeyboardTransaction.h"
#include "platform/win32/user/WinUser.h"

namespace {

using tv::test::PumpUntil;

// A worker that takes the keyboard's transaction and holds it until told to let go.
class Holder {
 public:
  Holder() {
    m_thread = std::thread([this] {
      CKeyboardTransaction transaction;
      {
        std::unique_lock lock(m_lock);
        m_bHolding = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bRelease; });
      }
    });
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_bHolding; });
  }
  ~Holder() {
    Release();
    m_thread.join();
  }
  void Release() {
    std::scoped_lock lock(m_lock);
    m_bRelease = true;
    m_changed.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_bHolding = false;
  bool m_bRelease = false;
  std::thread m_thread;
};

TEST(KeyboardTransaction, OneHolderPerDeviceRecursiveForItAndOtherDevicesFree) {
  EXPECT_FALSE(IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
  {
    CKeyboardTransaction outer;
    CKeyboardTransaction inner;  // a helper of the series takes it again
    EXPECT_TRUE(IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
    bool bElsewhere = false, bBootFree = false;
    std::thread([&] {
      bElsewhere = IsKeyboardTransactionHeldElsewhere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
      // The boot loader is another device: its series does not wait for the keyboard's.
      CKeyboardTransaction boot(BOOTLOADER_VENDOR_ID, BOOTLOADER_PRODUCT_ID);
      bBootFree = true;
    }).join();
    EXPECT_TRUE(bElsewhere);
    EXPECT_TRUE(bBootFree);
  }
  EXPECT_FALSE(IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));

  // Threads that each run series of steps: no step of one falls between the steps of another.
  constexpr int kThreads = 6, kSeries = 200, kSteps = 5;
  std::mutex logLock;
  std::vector<int> log;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSeries; ++i) {
        CKeyboardTransaction transaction;
        for (int s = 0; s < kSteps; ++s) {
          std::scoped_lock lock(logLock);
          log.push_back(t);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(kThreads * kSeries * kSteps));
  for (std::size_t i = 0; i < log.size(); i += kSteps) {
    for (int s = 1; s < kSteps; ++s) ASSERT_EQ(log[i + s], log[i]) << "series at " << i;
  }
}

TEST(KeyboardTransaction, TheUiThreadWaitsWithItsLoopRunningAndAModalWorkerGetsThrough) {
  std::optional<Holder> holder(std::in_place);
  std::mutex orderLock;
  std::vector<const char*> order;
  const auto note = [&](const char* who) {
    std::scoped_lock lock(orderLock);
    order.push_back(who);
  };
  // While the UI thread waits, posted calls keep running. One of them lets the holder go and
  // then waits (as a wait box's loop does) for a worker that needs the transaction: the worker
  // gets it, although the UI thread asked first.
  tv::platform::PostToUiThread([&] {
    note("posted");
    std::atomic<bool> bWorkerDone{false};
    std::thread worker([&] {
      CKeyboardTransaction transaction;
      note("worker");
      bWorkerDone = true;
    });
    holder->Release();
    EXPECT_TRUE(PumpUntil([&] { return bWorkerDone.load(); }));
    worker.join();
  });
  {
    CKeyboardTransaction onUi;
    note("ui");
  }
  holder.reset();
  const std::vector<const char*> expected = {"posted", "worker", "ui"};
  EXPECT_EQ(order, expected);
}

TEST(KeyboardTransaction, ACallTheHolderRunsOnTheUiThreadWorksInsideItsSeries) {
  std::atomic<bool> bDone{false};
  std::thread writer([&] {
    CKeyboardTransaction series;
    bool bInside = false;
    // The UI thread takes the transaction for the holder (a window step of a profile write
    // that reads key colours back); it neither waits for the holder nor lets another in.
    tv::platform::RunOnUiThread([&] {
      CKeyboardTransaction step;
      bInside = IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
    });
    EXPECT_TRUE(bInside);
    EXPECT_TRUE(IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
    bDone = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return bDone.load(); }));
  writer.join();
  EXPECT_FALSE(IsKeyboardTransactionHeldElsewhere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
}

}  // namespace
