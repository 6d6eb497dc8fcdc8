// The UI thread's queue: posted and cross-thread sent messages, marshalled calls, the message
// pump, window procedures and the default window procedure.
#include "platform/internal/win32/user/MessageQueue.h"
#include "platform/win32/user/UiThreadCalls.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/Hooks.h"
#include "platform/win32/user/Registrations.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"

// ThreadSanitizer does not see the toolkit's own locking (the toolkit is not built with it), so
// the hand-off of an event from the thread that posts it to the UI thread that handles it is
// told to it: a release where the event is posted, an acquire where it is handled.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TV_TSAN 1
#endif
#endif
#if !defined(TV_TSAN) && defined(__SANITIZE_THREAD__)
#define TV_TSAN 1
#endif
#ifdef TV_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define TV_HANDOFF_RELEASE(p) __tsan_release(p)
#define TV_HANDOFF_ACQUIRE(p) __tsan_acquire(p)
#else
#define TV_HANDOFF_RELEASE(p) ((void)(p))
#define TV_HANDOFF_ACQUIRE(p) ((void)(p))
#endif

namespace tv::win {
namespace {

// The thread whose waiting call the UI thread runs now (none outside such a call).
thread_local std::thread::id t_servedCaller;

constexpr QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::User + 0x5701);
constexpr QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::User + 0x5702);

struct Completion {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  void Complete() {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return done; });
  }
};

class PostedEvent : public QEvent {
 public:
  explicit PostedEvent(const MSG& m) : QEvent(kPostedEvent), msg(m) {}
  // An event dropped undelivered is freed by the toolkit on its own thread: handed over too.
  ~PostedEvent() override { TV_HANDOFF_ACQUIRE(this); }
  MSG msg;
};

class CallEvent : public QEvent {
 public:
  CallEvent(std::function<void()> f, std::shared_ptr<Completion> c)
      : QEvent(kCallEvent), fn(std::move(f)), completion(std::move(c)) {}
  // An event dropped undelivered (the queue went away) still releases its waiter.
  ~CallEvent() override {
    TV_HANDOFF_ACQUIRE(this);
    if (completion) completion->Complete();
  }
  std::function<void()> fn;
  std::shared_ptr<Completion> completion;
  std::thread::id caller = std::this_thread::get_id();
};

std::mutex g_queueMutex;
QPointer<MessageQueue> g_queue;
QCoreApplication* g_queueApp = nullptr;
std::atomic<MessageQueue::PreTranslateHook> g_preTranslate{nullptr};

thread_local MSG g_currentMessage{};
thread_local int g_sendDepth = 0;

}  // namespace

MessageQueue& MessageQueue::Instance() {
  std::lock_guard lock(g_queueMutex);
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_queue || g_queueApp != app) {
    g_queue = new MessageQueue();
    g_queueApp = app;
    if (app && g_queue->thread() != app->thread()) g_queue->moveToThread(app->thread());
    // The HID bus's device changes and the desktop's raw input and tray messages go through
    // this queue.
    RunQueueStartHandlers();
  }
  return *g_queue;
}

void EnsureDispatcher() { MessageQueue::Instance(); }

void MessageQueue::SetPreTranslateHook(PreTranslateHook hook) { g_preTranslate = hook; }
MessageQueue::PreTranslateHook MessageQueue::GetPreTranslateHook() { return g_preTranslate; }

void MessageQueue::Post(const MSG& msg, bool lowPriority) {
  auto* event = new PostedEvent(msg);
  TV_HANDOFF_RELEASE(event);
  QCoreApplication::postEvent(this, event, lowPriority ? Qt::LowEventPriority : Qt::NormalEventPriority);
}

void MessageQueue::Call(std::function<void()> fn, bool wait) {
  if (!wait) {
    auto* event = new CallEvent(std::move(fn), nullptr);
    TV_HANDOFF_RELEASE(event);
    QCoreApplication::postEvent(this, event, Qt::HighEventPriority);
    return;
  }
  auto completion = std::make_shared<Completion>();
  auto* event = new CallEvent(std::move(fn), completion);
  TV_HANDOFF_RELEASE(event);
  QCoreApplication::postEvent(this, event, Qt::HighEventPriority);
  completion->Wait();
}

void MessageQueue::CallLater(std::function<void()> fn) {
  auto* event = new CallEvent(std::move(fn), nullptr);
  TV_HANDOFF_RELEASE(event);
  QCoreApplication::postEvent(this, event, Qt::LowEventPriority);
}

void MessageQueue::RunQueuedCalls() { QCoreApplication::sendPostedEvents(this, kCallEvent); }

bool MessageQueue::event(QEvent* e) {
  // Before anything of the event is read, its type included (an event the toolkit itself posted
  // was never released: the acquire finds nothing there).
  TV_HANDOFF_ACQUIRE(e);
  if (e->type() == kPostedEvent) {
    MSG msg = static_cast<PostedEvent*>(e)->msg;
    PumpMessage(msg);
    return true;
  }
  if (e->type() == kCallEvent) {
    auto* call = static_cast<CallEvent*>(e);
    ++g_sendDepth;
    // A caller that waits for its call is blocked meanwhile: what the call does, it does on
    // that caller's behalf (ServedCaller).
    const std::thread::id served =
        std::exchange(t_servedCaller, call->completion ? call->caller : std::thread::id());
    if (call->fn) call->fn();
    t_servedCaller = served;
    --g_sendDepth;
    if (call->completion) {
      call->completion->Complete();
      call->completion.reset();
    }
    return true;
  }
  return QObject::event(e);
}

bool PumpMessage(MSG& msg) {
  if (msg.message == WM_QUIT) return false;
  MSG saved = g_currentMessage;
  g_currentMessage = msg;
  auto hook = g_preTranslate.load();
  bool consumed = hook && hook(&msg);
  if (!consumed) DispatchMessageW(&msg);
  g_currentMessage = saved;
  return true;
}

LRESULT CallProc(WindowRecord* rec, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = rec->proc;
  return proc ? proc(rec->handle, message, wParam, lParam) : 0;
}

}  // namespace tv::win

using namespace tv::win;

namespace tv::platform {

bool IsUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

bool HasUiLoop() { return QCoreApplication::instance() != nullptr; }

std::thread::id ServedCaller() { return t_servedCaller; }

void RunOnUiThread(const std::function<void()>& fn) {
  if (IsUiThread()) {
    fn();
    return;
  }
  MessageQueue::Instance().Call(fn, true);
}

void PostToUiThread(std::function<void()> fn) { MessageQueue::Instance().Call(std::move(fn), false); }

}  // namespace tv::platform

// ---------------------------------------------------------------- sending and posting

namespace {
// Set while the UI thread sends a message on behalf of another thread.
thread_local bool t_sendingForOtherThread = false;
}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!tv::platform::IsUiThread()) {
    if (!IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    LRESULT result = 0;
    tv::platform::RunOnUiThread([&] {
      t_sendingForOtherThread = true;
      result = SendMessageW(hwnd, message, wParam, lParam);
    });
    return result;
  }
  WindowRecord* rec = FindWindowRecord(hwnd);
  const bool fromThisThread = !std::exchange(t_sendingForOtherThread, false);
  if (!rec) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  CallWndProcHooks(hwnd, message, wParam, lParam, fromThisThread);
  rec = FindWindowRecord(hwnd);
  if (!rec) return 0;  // a hook destroyed the window
  return CallProc(rec, message, wParam, lParam);
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (tv::platform::IsUiThread()) {
    SendMessageW(hwnd, message, wParam, lParam);
    return TRUE;
  }
  return PostMessageW(hwnd, message, wParam, lParam);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !IsWindow(hwnd)) {
    // A window of another copy of the program (FindWindowW found it there).
    if (RemoteWindows().post) {
      if (auto remote = RemoteWindows().post(hwnd, message, wParam, lParam)) return *remote;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  POINT pt{0, 0};
  MSG msg{hwnd, message, wParam, lParam, GetTickCount(), pt};
  MessageQueue::Instance().Post(msg);
  return TRUE;
}

BOOL PostThreadMessageW(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{nullptr, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
  MessageQueue::Instance().Post(msg);
  return TRUE;
}

namespace {
std::atomic<bool> g_quitPosted{false};
std::atomic<int> g_quitCode{0};
}  // namespace

namespace tv::win {
bool QuitPosted() { return g_quitPosted; }
int QuitCode() { return g_quitCode; }
void ResetQuit() { g_quitPosted = false; }
}  // namespace tv::win

void PostQuitMessage(int exitCode) {
  g_quitCode = exitCode;
  g_quitPosted = true;
  tv::platform::PostToUiThread([exitCode] { QCoreApplication::exit(exitCode); });
}

// Names compare without regard to ASCII case, as on Windows; 0 once 0xC000..0xFFFF is used up.
UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) return 0;
  std::u16string key(name);
  for (char16_t& ch : key) {
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
  }
  static std::mutex mutex;
  static std::map<std::u16string, UINT> ids;
  std::lock_guard lock(mutex);
  if (auto it = ids.find(key); it != ids.end()) return it->second;
  if (ids.size() > 0xFFFFu - 0xC000u) return 0;
  const UINT id = static_cast<UINT>(0xC000 + ids.size());
  ids.emplace(std::move(key), id);
  return id;
}

BOOL GetMessageW(LPMSG msg, HWND, UINT, UINT) {
  if (g_quitPosted) {
    if (msg) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode.load()), 0, 0, {0, 0}};
    return FALSE;
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (msg) *msg = MSG{nullptr, WM_NULL, 0, 0, GetTickCount(), {0, 0}};
  return g_quitPosted ? FALSE : TRUE;
}

// Messages here are dispatched as they arrive; a peek runs what is pending and reports an empty queue.
BOOL PeekMessageW(LPMSG msg, HWND, UINT, UINT, UINT remove) {
  if (tv::platform::IsUiThread() && (remove & PM_REMOVE)) QCoreApplication::processEvents();
  if (msg) *msg = MSG{nullptr, WM_NULL, 0, 0, GetTickCount(), {0, 0}};
  return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

namespace tv::platform {
bool PumpWithoutInputUntil(const std::function<bool()>& done, int maxMs) {
  if (!IsUiThread()) return done();
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer wake;  // bounds the wait for more events
  wake.setSingleShot(true);
  wake.start(maxMs);
  while (!done() && elapsed.elapsed() < maxMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // A wait nested in the delivery of other posted events (a window step that waits for the
    // keyboard while an outer one waits too) can be left asleep by the dispatcher although a
    // worker's call is queued, and that worker may be what the wait waits for: what is queued
    // is delivered here directly.
    if (!done()) QCoreApplication::sendPostedEvents();
  }
  return done();
}
}  // namespace tv::platform

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  WindowRecord* rec = FindWindowRecord(msg->hwnd);
  if (!rec) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  return CallProc(rec, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return g_currentMessage.time; }
DWORD GetMessagePos() {
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(g_currentMessage.pt.x)),
                  static_cast<WORD>(static_cast<SHORT>(g_currentMessage.pt.y)));
}
BOOL InSendMessage() { return g_sendDepth > 0 ? TRUE : FALSE; }

namespace tv::win {
const MSG* CurrentMessage() { return &g_currentMessage; }
void SetCurrentMessage(const MSG& msg) { g_currentMessage = msg; }
}  // namespace tv::win

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}
