#include "platform/win32/kernel/Sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Threads.h"
#include "platform/win32/kernel/Waitable.h"

namespace tv::platform {
namespace {

// One lock for the state of every waitable object, so that a wait for several objects sees all
// of them at one instant. Each wait has a condition of its own, entered with every object it
// waits on: a change wakes only the threads that wait on the object that changed (the HID
// exchanges alone set an event twice per request, and the program has many workers).
struct WaitState {
  std::mutex mutex;
};

WaitState& State() {
  static WaitState* state = new WaitState;  // never destroyed: exit-time code may still wait
  return *state;
}

// The names of named objects, in one name space.
struct NameTable {
  std::mutex mutex;
  std::map<std::u16string, std::weak_ptr<Waitable>> byName;
  std::map<const Waitable*, std::u16string> names;
};

NameTable& Names() {
  static NameTable* table = new NameTable;
  return *table;
}

class SemaphoreObject : public Waitable {
 public:
  SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

  BOOL Release(LONG releaseCount, LONG* previous) {
    if (releaseCount <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    auto lock = LockState();
    if (releaseCount > m_maximum - m_count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previous) *previous = m_count;
    m_count += releaseCount;
    WakeWaiters();
    return TRUE;
  }

  bool IsSignalled(DWORD) const override { return m_count > 0; }
  bool Acquire(DWORD) override {
    --m_count;
    return false;
  }

 private:
  LONG m_count;
  const LONG m_maximum;
};

bool IsNamed(LPCWSTR name) { return name && *name; }

}  // namespace

// ---- Waitable ------------------------------------------------------------------------------

std::unique_lock<std::mutex> Waitable::LockState() { return std::unique_lock(State().mutex); }

void Waitable::WakeWaiters() {
  m_changed.notify_all();
  for (std::condition_variable* cv : m_waiters) cv->notify_all();
  if (m_wakeFds.empty()) return;
  const DWORD self = GetCurrentThreadId();
  for (const WakeFd& w : m_wakeFds) {
    // A thread that receives its own reply sees the change when it looks next.
    if (w.threadId == self) continue;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(w.fd, &one, sizeof one);
  }
}

void Waitable::RemoveWakeFd(int wakeFd) {
  std::erase_if(m_wakeFds, [wakeFd](const WakeFd& w) { return w.fd == wakeFd; });
}

void Waitable::RemoveWaiter(std::condition_variable* cv) {
  auto it = std::find(m_waiters.begin(), m_waiters.end(), cv);
  if (it != m_waiters.end()) m_waiters.erase(it);
}

void Waitable::OnClose() {
  NameTable& t = Names();
  std::lock_guard lock(t.mutex);
  auto it = t.names.find(this);
  if (it == t.names.end()) return;
  auto entry = t.byName.find(it->second);
  if (entry != t.byName.end()) t.byName.erase(entry);
  t.names.erase(it);
}

// ---- EventObject ---------------------------------------------------------------------------

void EventObject::Set() {
  auto lock = LockState();
  m_set = true;
  WakeWaiters();
}

void EventObject::Reset() {
  auto lock = LockState();
  m_set = false;
}

bool EventObject::IsSet() const {
  auto lock = LockState();
  return m_set;
}

bool EventObject::IsSignalled(DWORD) const { return m_set; }

bool EventObject::Acquire(DWORD) {
  if (!m_manualReset) m_set = false;
  return false;
}

// ---- MutexObject ---------------------------------------------------------------------------

// The mutexes the calling thread owns, so that the thread's end can abandon them.
class OwnedMutexes {
 public:
  static OwnedMutexes& OfThisThread() {
    thread_local OwnedMutexes owned;
    return owned;
  }

  // With the state lock held.
  void Add(const std::shared_ptr<MutexObject>& mutex) { m_mutexes.push_back(mutex); }
  void Remove(const MutexObject* mutex) {
    std::erase_if(m_mutexes, [mutex](const std::weak_ptr<MutexObject>& w) {
      auto p = w.lock();
      return !p || p.get() == mutex;
    });
  }

  ~OwnedMutexes() { AbandonAll(); }

  void AbandonAll() {
    std::vector<std::shared_ptr<MutexObject>> held;
    for (auto& w : m_mutexes)
      if (auto p = w.lock()) held.push_back(std::move(p));
    if (held.empty()) return;
    auto lock = std::unique_lock(State().mutex);
    for (auto& p : held) p->Abandon(m_threadId);
    m_mutexes.clear();
  }

 private:
  const DWORD m_threadId = GetCurrentThreadId();
  std::vector<std::weak_ptr<MutexObject>> m_mutexes;
};

void MutexObject::TakeForCurrentThread() {
  auto lock = LockState();
  Acquire(GetCurrentThreadId());
}

BOOL MutexObject::Release() {
  auto lock = LockState();
  if (m_owner != GetCurrentThreadId() || m_recursion == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m_recursion == 0) {
    m_owner = 0;
    OwnedMutexes::OfThisThread().Remove(this);
    WakeWaiters();
  }
  return TRUE;
}

bool MutexObject::IsSignalled(DWORD threadId) const { return m_owner == 0 || m_owner == threadId; }

bool MutexObject::Acquire(DWORD threadId) {
  const bool abandoned = m_abandoned;
  m_abandoned = false;
  if (m_recursion++ == 0) {
    m_owner = threadId;
    OwnedMutexes::OfThisThread().Add(shared_from_this());
  }
  return abandoned;
}

void MutexObject::Abandon(DWORD threadId) {
  if (m_owner != threadId) return;
  m_owner = 0;
  m_recursion = 0;
  m_abandoned = true;
  WakeWaiters();
}

void AbandonOwnedMutexes() { OwnedMutexes::OfThisThread().AbandonAll(); }

bool BindDirectWait(HANDLE event, std::shared_ptr<DirectWaitSource> source) {
  auto object = LookupHandleAs<EventObject>(event);
  if (!object) return false;
  auto lock = Waitable::LockState();
  object->BindSource(std::move(source));
  return true;
}

// ---- Direct waits --------------------------------------------------------------------------

namespace {

// The calling thread's eventfd, through which the changes other threads make wake its direct
// waits; -1 when the system gave none.
int ThisThreadWakeFd() {
  struct WakeFd {
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~WakeFd() {
      if (fd >= 0) close(fd);
    }
  };
  thread_local WakeFd wake;
  return wake.fd;
}

// With the state lock held: takes the event when it is signalled.
bool TakeIfSignalled(EventObject& event, DWORD self) {
  if (!event.IsSignalled(self)) return false;
  event.Acquire(self);
  return true;
}

// Polls the source's descriptor and the thread's wake descriptor until the event is signalled or
// the deadline (on the real clock) passes. WAIT_OBJECT_0 or WAIT_TIMEOUT; nothing when the source
// has nothing more to receive before either (the caller then waits as usual).
std::optional<DWORD> PollSource(EventObject& event, DirectWaitSource& source, int fd, int wakeFd,
                                std::uint64_t deadline) {
  const DWORD self = GetCurrentThreadId();
  IClock& clock = GetClock();
  for (;;) {
    {
      auto lock = Waitable::LockState();
      if (TakeIfSignalled(event, self)) return WAIT_OBJECT_0;
    }
    int timeout = -1;
    if (deadline != CLOCK_NEVER) {
      const std::uint64_t now = clock.NowMs();
      if (now >= deadline) return WAIT_TIMEOUT;
      timeout = static_cast<int>(std::min<std::uint64_t>(deadline - now, INT32_MAX));
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) return std::nullopt;
    if (fds[1].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof count);
    }
    // POLLNVAL: the descriptor was closed under the wait (whoever closed it ended the read).
    const bool ended = (fds[0].revents & POLLNVAL) != 0 ||
                       ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !source.ReceiveDirect());
    if (ended) {
      auto lock = Waitable::LockState();
      if (TakeIfSignalled(event, self)) return WAIT_OBJECT_0;
      return std::nullopt;
    }
  }
}

// The wait for one event alone when a direct wait source is bound to it and the real clock is in
// force: the waiting thread receives the reply itself. Nothing when it cannot (no source, nothing
// to receive, no wake descriptor); the caller then waits as usual for what is left of ms.
std::optional<DWORD> WaitReceivingDirectly(EventObject& event, DWORD ms, DWORD* left) {
  if (ms == 0 || !RealClockInForce()) return std::nullopt;
  const int wakeFd = ThisThreadWakeFd();
  if (wakeFd < 0) return std::nullopt;
  IClock& clock = GetClock();
  const std::uint64_t deadline = ms == INFINITE ? CLOCK_NEVER : clock.NowMs() + ms;
  std::shared_ptr<DirectWaitSource> source;
  {
    auto lock = Waitable::LockState();
    if (TakeIfSignalled(event, GetCurrentThreadId())) return WAIT_OBJECT_0;
    source = event.Source();
  }
  if (!source) return std::nullopt;
  const int fd = source->BeginDirectWait();
  if (fd < 0) return std::nullopt;
  {
    auto lock = Waitable::LockState();
    event.AddWakeFd(wakeFd, GetCurrentThreadId());
  }
  const std::optional<DWORD> result = PollSource(event, *source, fd, wakeFd, deadline);
  {
    auto lock = Waitable::LockState();
    event.RemoveWakeFd(wakeFd);
  }
  source->EndDirectWait();
  if (!result && deadline != CLOCK_NEVER) {
    const std::uint64_t now = clock.NowMs();
    *left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
  }
  return result;
}

// The sources bound to the events of a wait that receives from none of them are told so, outside
// the state lock (they take their own locks, which come before it).
void TellSourcesOfAWaitOtherwise(std::span<Waitable* const> objects) {
  std::vector<std::shared_ptr<DirectWaitSource>> sources;
  {
    auto lock = Waitable::LockState();
    for (Waitable* w : objects)
      if (auto* event = dynamic_cast<EventObject*>(w))
        if (event->Source()) sources.push_back(event->Source());
  }
  for (const std::shared_ptr<DirectWaitSource>& source : sources) source->WaitedOtherwise();
}

}  // namespace

// ---- Waits and names -----------------------------------------------------------------------

DWORD WaitForWaitables(std::span<Waitable* const> objects, bool waitAll, DWORD ms) {
  if (objects.size() == 1) {
    if (auto* event = dynamic_cast<EventObject*>(objects[0]))
      if (const std::optional<DWORD> direct = WaitReceivingDirectly(*event, ms, &ms)) return *direct;
  }
  TellSourcesOfAWaitOtherwise(objects);
  const DWORD self = GetCurrentThreadId();
  IClock& clock = GetClock();
  const std::uint64_t deadline = ms == INFINITE ? CLOCK_NEVER : clock.NowMs() + ms;
  DWORD result = WAIT_TIMEOUT;
  auto takeIfReady = [&]() -> bool {
    if (waitAll) {
      for (Waitable* w : objects)
        if (!w->IsSignalled(self)) return false;
      result = WAIT_OBJECT_0;
      bool firstAbandoned = true;
      for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->Acquire(self) && firstAbandoned) {
          result = WAIT_ABANDONED + static_cast<DWORD>(i);
          firstAbandoned = false;
        }
      }
      return true;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignalled(self)) {
        const DWORD index = static_cast<DWORD>(i);
        result = objects[i]->Acquire(self) ? WAIT_ABANDONED + index : WAIT_OBJECT_0 + index;
        return true;
      }
    }
    return false;
  };
  std::unique_lock lock(State().mutex);
  if (takeIfReady()) return result;
  if (ms == 0) return WAIT_TIMEOUT;
  std::condition_variable mine;
  for (Waitable* w : objects) w->AddWaiter(&mine);
  const bool taken = clock.WaitUntil(lock, mine, deadline, takeIfReady);
  for (Waitable* w : objects) w->RemoveWaiter(&mine);
  return taken ? result : WAIT_TIMEOUT;
}

HANDLE CreateNamedObject(const std::u16string& name, bool (*isSameKind)(const Waitable&),
                         const std::function<std::shared_ptr<Waitable>()>& create) {
  NameTable& t = Names();
  std::unique_lock lock(t.mutex);
  auto it = t.byName.find(name);
  if (it != t.byName.end()) {
    if (auto existing = it->second.lock()) {
      lock.unlock();
      if (!isSameKind(*existing)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE h = RegisterHandle(existing);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
    std::erase_if(t.names, [&name](const auto& entry) { return entry.second == name; });
    t.byName.erase(it);
  }
  std::shared_ptr<Waitable> object = create();
  t.byName.emplace(name, object);
  t.names.emplace(object.get(), name);
  HANDLE h = RegisterHandle(std::move(object));
  SetLastError(ERROR_SUCCESS);
  return h;
}

}  // namespace tv::platform

using namespace tv::platform;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  auto create = [&] { return std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE); };
  if (IsNamed(lpName)) return CreateNamed<EventObject>(lpName, create);
  HANDLE h = RegisterHandle(create());
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL SetEvent(HANDLE hEvent) {
  auto event = LookupHandleAs<EventObject>(hEvent);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto event = LookupHandleAs<EventObject>(hEvent);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  event->Reset();
  return TRUE;
}

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto create = [&] { return std::make_shared<SemaphoreObject>(lInitialCount, lMaximumCount); };
  if (IsNamed(lpName)) return CreateNamed<SemaphoreObject>(lpName, create);
  HANDLE h = RegisterHandle(create());
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto semaphore = LookupHandleAs<SemaphoreObject>(hSemaphore);
  if (!semaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return semaphore->Release(lReleaseCount, lpPreviousCount);
}

namespace tv::platform {
namespace {
// Set before main (a registration at start), read afterwards.
NamedMutexMaker g_namedMutexMaker = nullptr;
}  // namespace

void SetNamedMutexMaker(NamedMutexMaker maker) { g_namedMutexMaker = maker; }

HANDLE CreateNamedMutex(const std::u16string& name, BOOL bInitialOwner) {
  if (g_namedMutexMaker) return g_namedMutexMaker(name, bInitialOwner);
  return CreateNamed<MutexObject>(name, [&]() -> std::shared_ptr<MutexObject> {
    auto mutex = std::make_shared<MutexObject>();
    if (bInitialOwner) mutex->TakeForCurrentThread();
    return mutex;
  });
}

}  // namespace tv::platform

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  if (IsNamed(lpName)) return CreateNamedMutex(lpName, bInitialOwner);
  auto mutex = std::make_shared<MutexObject>();
  if (bInitialOwner) mutex->TakeForCurrentThread();
  HANDLE h = RegisterHandle(std::move(mutex));
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto mutex = LookupHandleAs<MutexObject>(hMutex);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return mutex->Release();
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> held;  // keeps the objects alive during the wait
  std::vector<Waitable*> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    auto object = LookupHandleAs<Waitable>(lpHandles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (std::find(objects.begin(), objects.end(), object.get()) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    objects.push_back(object.get());
    held.push_back(std::move(object));
  }
  return WaitForWaitables(objects, bWaitAll != FALSE, dwMilliseconds);
}
