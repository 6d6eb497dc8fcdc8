#include "device/KeyboardTransaction.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "device/DeviceUpdate.h"
#include "platform/win32/user/UiThreadCalls.h"
#include "platform/win32/user/WinUser.h"

namespace {

// The UI thread's wait checks again at least this often, should a wake-up be missed.
constexpr int kUiRecheckMs = 20;

struct TransactionState {
  std::mutex lock;
  std::condition_variable freed;
  std::thread::id owner;  // under `lock`
  int nDepth = 0;         // under `lock`
  int nUiWaiting = 0;     // under `lock`: UI-thread waits in progress (nested loops may add more),
                          // each woken when the transaction is let go
  std::vector<std::function<void()>> after;  // under `lock`: told once the series ends
};

DWORD KeyOf(WORD wVendorId, WORD wProductId) {
  return (static_cast<DWORD>(wVendorId) << 16) | wProductId;
}

TransactionState& StateOf(DWORD dwKey) {
  // Never destroyed: workers may still end a series while the process ends.
  static auto* tableLock = new std::mutex;
  static auto* table = new std::map<DWORD, std::unique_ptr<TransactionState>>;
  std::lock_guard<std::mutex> guard(*tableLock);
  std::unique_ptr<TransactionState>& slot = (*table)[dwKey];
  if (!slot) slot = std::make_unique<TransactionState>();
  return *slot;
}

// The thread whose loop serves the windows, when there is such a loop (not in a test program
// without one, where every thread simply blocks).
bool IsLoopThread() {
  return tv::platform::HasUiLoop() && tv::platform::IsUiThread();
}

void TakeOnLoopThread(TransactionState& s) {
  std::unique_lock<std::mutex> guard(s.lock);
  ++s.nUiWaiting;
  while (s.nDepth != 0) {
    guard.unlock();
    tv::platform::PumpWithoutInputUntil(
        [&s] {
          std::lock_guard<std::mutex> g(s.lock);
          return s.nDepth == 0;
        },
        kUiRecheckMs);
    guard.lock();
  }
  --s.nUiWaiting;
  s.owner = std::this_thread::get_id();
  s.nDepth = 1;
}

}  // namespace

CKeyboardTransaction::CKeyboardTransaction(WORD wVendorId, WORD wProductId)
    : m_dwKey(KeyOf(wVendorId, wProductId)) {
  TransactionState& s = StateOf(m_dwKey);
  {
    std::unique_lock<std::mutex> guard(s.lock);
    // Its own series again; or, on the UI thread, a call that the holder made there and waits
    // for (a writer's window step): the holder is blocked meanwhile, so the call works inside
    // the holder's series.
    const bool bOwn = s.owner == std::this_thread::get_id();
    const bool bOnHoldersBehalf = IsLoopThread() && s.owner == tv::platform::ServedCaller();
    if (s.nDepth != 0 && (bOwn || bOnHoldersBehalf)) {
      ++s.nDepth;
      return;
    }
    if (!IsLoopThread()) {
      s.freed.wait(guard, [&s] { return s.nDepth == 0; });
      s.owner = std::this_thread::get_id();
      s.nDepth = 1;
      return;
    }
  }
  TakeOnLoopThread(s);
}

CKeyboardTransaction::CKeyboardTransaction()
    : CKeyboardTransaction(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID) {}

CKeyboardTransaction::~CKeyboardTransaction() {
  TransactionState& s = StateOf(m_dwKey);
  bool bWakeUi = false;
  std::vector<std::function<void()>> after;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (--s.nDepth != 0) return;
    s.owner = std::thread::id();
    bWakeUi = s.nUiWaiting != 0;
    after.swap(s.after);
  }
  s.freed.notify_all();
  // The UI thread sleeps in its event loop: an empty call wakes it to look again.
  if (bWakeUi) tv::platform::PostToUiThread([] {});
  // What the series had to tell: on the UI thread, once it is in no series (again) itself.
  for (std::function<void()>& tell : after) {
    tv::platform::PostToUiThread([tell = std::move(tell)]() mutable { AfterKeyboardSeries(std::move(tell)); });
  }
}

bool IsKeyboardTransactionHeldElsewhere(WORD wVendorId, WORD wProductId) {
  TransactionState& s = StateOf(KeyOf(wVendorId, wProductId));
  std::lock_guard<std::mutex> guard(s.lock);
  return s.nDepth != 0 && s.owner != std::this_thread::get_id();
}

bool IsKeyboardTransactionHeldHere(WORD wVendorId, WORD wProductId) {
  TransactionState& s = StateOf(KeyOf(wVendorId, wProductId));
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.nDepth == 0) return false;
  return s.owner == std::this_thread::get_id() ||
         (IsLoopThread() && s.owner == tv::platform::ServedCaller());
}

void AfterKeyboardSeries(std::function<void()> tell) {
  TransactionState& s = StateOf(KeyOf(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
  {
    std::lock_guard<std::mutex> guard(s.lock);
    const bool bHere = s.nDepth != 0 && (s.owner == std::this_thread::get_id() ||
                                        (IsLoopThread() && s.owner == tv::platform::ServedCaller()));
    if (bHere) {
      s.after.push_back(std::move(tell));
      return;
    }
  }
  tell();
}
