#include "platform/win32/kernel/Threads.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win32/kernel/Waitable.h"
#include "platform/win32/kernel/WorkerThreads.h"

namespace tv::platform {
namespace {

std::atomic<DWORD> g_nextThreadId{0};

DWORD NewThreadId() {
  // Multiples of 4 as on Windows; 0 is never handed out.
  DWORD id = g_nextThreadId.fetch_add(4) + 4;
  while (id == 0) id = g_nextThreadId.fetch_add(4) + 4;
  return id;
}

thread_local DWORD t_threadId = 0;

class ThreadObject;
thread_local ThreadObject* t_current = nullptr;

// The thread objects that still exist, by id (OpenThread).
struct ThreadTable {
  std::mutex mutex;
  std::map<DWORD, std::weak_ptr<ThreadObject>> byId;
};

ThreadTable& Table() {
  static ThreadTable* table = new ThreadTable;  // never destroyed
  return *table;
}

class ThreadObject final : public Waitable, public CJoinableWorker {
 public:
  ThreadObject(std::function<DWORD()> body, std::function<void()> discard, bool suspended)
      : m_id(NewThreadId()), m_body(std::move(body)), m_discard(std::move(discard)),
        m_gate(suspended ? Gate::Suspended : Gate::Resumed) {}

  ~ThreadObject() override { LeaveTable(); }

  // An ended thread can no longer be opened.
  void LeaveTable() {
    ThreadTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.byId.find(m_id);
    if (it != t.byId.end() && (it->second.expired() || it->second.lock().get() == this)) t.byId.erase(it);
  }

  DWORD Id() const { return m_id; }
  void SetWorkerId(DWORD id) { m_workerId = id; }

  // The thread's whole life, on the thread.
  void Run() {
    t_threadId = m_id;
    t_current = this;
    Gate gate;
    {
      std::unique_lock lock(m_gateMutex);
      m_gateChanged.wait(lock, [this] { return m_gate != Gate::Suspended; });
      gate = m_gate;
    }
    DWORD exitCode = ERROR_OPERATION_ABORTED;
    if (gate == Gate::Resumed) {
      exitCode = m_body();
    } else if (m_discard) {
      m_discard();
    }
    // What the body captured is released here, on its own thread, before the thread counts as
    // ended.
    m_body = nullptr;
    m_discard = nullptr;
    {
      std::lock_guard lock(m_handlerMutex);
      m_stopHandler = nullptr;
    }
    AbandonOwnedMutexes();
    UnregisterWorker(m_workerId);
    LeaveTable();
    MarkEnded(exitCode);
    t_current = nullptr;
  }

  // The thread could not be made: it counts as ended at once.
  void MarkEnded(DWORD exitCode) {
    auto lock = LockState();
    m_exitCode = exitCode;
    m_ended = true;
    WakeWaiters();
  }

  DWORD Resume() {
    std::lock_guard lock(m_gateMutex);
    if (m_gate != Gate::Suspended) return 0;
    m_gate = Gate::Resumed;
    m_gateChanged.notify_all();
    return 1;
  }

  // A thread never resumed ends without running its body.
  void CancelIfSuspended() {
    std::lock_guard lock(m_gateMutex);
    if (m_gate != Gate::Suspended) return;
    m_gate = Gate::Cancelled;
    m_gateChanged.notify_all();
  }

  DWORD ExitCode() const {
    auto lock = LockState();
    return m_ended ? m_exitCode : STILL_ACTIVE;
  }

  void SetStopHandler(std::function<void()> handler) {
    bool runNow = false;
    {
      std::lock_guard lock(m_handlerMutex);
      m_stopHandler = handler;
      runNow = m_stopRequested;
    }
    if (runNow && handler) handler();
  }

  bool StopRequested() {
    std::lock_guard lock(m_handlerMutex);
    return m_stopRequested;
  }

  // CJoinableWorker
  void RequestStop() override {
    std::function<void()> handler;
    {
      std::lock_guard lock(m_handlerMutex);
      m_stopRequested = true;
      handler = m_stopHandler;
    }
    CancelIfSuspended();
    if (handler) handler();
  }

  BOOL Join(DWORD dwTimeoutMs) override {
    // Real time: the join waits for the thread's real work, whatever clock the program runs on.
    auto lock = LockState();
    return StateChanged().wait_for(lock, std::chrono::milliseconds(dwTimeoutMs), [this] { return m_ended; });
  }

  // Waitable
  bool IsSignalled(DWORD) const override { return m_ended; }

  void OnClose() override {
    Waitable::OnClose();
    CancelIfSuspended();  // nobody can resume it any more
  }

  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

 private:
  enum class Gate { Suspended, Resumed, Cancelled };

  const DWORD m_id;
  DWORD m_workerId = 0;
  std::function<DWORD()> m_body;
  std::function<void()> m_discard;

  std::mutex m_gateMutex;
  std::condition_variable m_gateChanged;
  Gate m_gate;

  std::mutex m_handlerMutex;
  bool m_stopRequested = false;
  std::function<void()> m_stopHandler;

  // Under the state lock.
  bool m_ended = false;
  DWORD m_exitCode = STILL_ACTIVE;
};

void* ThreadMain(void* arg) {
  std::shared_ptr<ThreadObject> self;
  {
    auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(arg);
    self = std::move(*holder);
    delete holder;
  }
  self->Run();
  return nullptr;
}

size_t StackSizeFor(SIZE_T requested, const pthread_attr_t& attr) {
  size_t standard = 0;
  pthread_attr_getstacksize(&attr, &standard);
  if (requested <= standard) return standard;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (requested + page - 1) / page * page;
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE h) {
  auto thread = LookupHandleAs<ThreadObject>(h);
  if (!thread) SetLastError(ERROR_INVALID_HANDLE);
  return thread;
}

}  // namespace

HANDLE StartThread(std::function<DWORD()> body, std::function<void()> discard, SIZE_T stackSize,
                   DWORD creationFlags, DWORD* threadId) {
  auto thread = std::make_shared<ThreadObject>(std::move(body), std::move(discard),
                                               (creationFlags & CREATE_SUSPENDED) != 0);
  const DWORD workerId = RegisterWorker(thread);
  if (workerId == 0) {
    SetLastError(ERROR_SHUTDOWN_IN_PROGRESS);
    return nullptr;
  }
  thread->SetWorkerId(workerId);
  {
    ThreadTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.byId[thread->Id()] = thread;
  }

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, StackSizeFor(stackSize, attr));
  auto* holder = new std::shared_ptr<ThreadObject>(thread);
  pthread_t native;
  const int rc = pthread_create(&native, &attr, ThreadMain, holder);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete holder;
    UnregisterWorker(workerId);
    thread->LeaveTable();
    thread->MarkEnded(ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = thread->Id();
  HANDLE h = RegisterHandle(thread);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL RequestThreadStop(HANDLE hThread) {
  auto thread = ThreadOf(hThread);
  if (!thread) return FALSE;
  thread->RequestStop();
  return TRUE;
}

BOOL JoinThread(HANDLE hThread, DWORD dwTimeoutMs) {
  auto thread = ThreadOf(hThread);
  if (!thread) return FALSE;
  return thread->Join(dwTimeoutMs);
}

bool IsThreadStopRequested() { return t_current && t_current->StopRequested(); }

void SetThreadStopHandler(std::function<void()> handler) {
  if (t_current) t_current->SetStopHandler(std::move(handler));
}

}  // namespace tv::platform

using namespace tv::platform;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return StartThread([lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); }, nullptr, dwStackSize,
                     dwCreationFlags, lpThreadId);
}

DWORD ResumeThread(HANDLE hThread) {
  auto thread = ThreadOf(hThread);
  return thread ? thread->Resume() : static_cast<DWORD>(-1);
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = ThreadOf(hThread);
  if (!thread) return FALSE;
  if (lpExitCode) *lpExitCode = thread->ExitCode();
  return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  auto thread = ThreadOf(hThread);
  if (!thread) return FALSE;
  const bool valid = (nPriority >= THREAD_PRIORITY_LOWEST && nPriority <= THREAD_PRIORITY_HIGHEST) ||
                     nPriority == THREAD_PRIORITY_IDLE || nPriority == THREAD_PRIORITY_TIME_CRITICAL;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  thread->priority = nPriority;
  return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
  auto thread = ThreadOf(hThread);
  return thread ? thread->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

HANDLE OpenThread(DWORD, BOOL, DWORD dwThreadId) {
  std::shared_ptr<ThreadObject> thread;
  {
    ThreadTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.byId.find(dwThreadId);
    if (it != t.byId.end()) thread = it->second.lock();
  }
  if (!thread) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return RegisterHandle(std::move(thread));
}

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}
