// The objects a thread can wait for (events, semaphores, mutexes, threads, and whatever else
// the platform makes waitable) share one design: their state lives under one process-wide lock
// (so a wait for several objects sees all of them at one instant), a change of an object's
// state wakes the threads waiting on that object and no others, and a wait is a condition on
// that state evaluated under the lock, with its time-out on the program's clock. WaitForSingleObject and
// WaitForMultipleObjects (Sync.h) are built on it; platform code that keeps an object alive
// beyond its handle (an I/O thread completing an overlapped request) signals it directly.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/kernel/Handles.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

class Waitable : public KernelObject {
 public:
  // With the state lock held: whether a wait by the thread threadId would be satisfied now.
  virtual bool IsSignalled(DWORD threadId) const = 0;
  // With the state lock held, right after IsSignalled(threadId) returned true: the wait takes
  // the object (an auto-reset event resets, a semaphore loses one unit, a mutex gains its
  // owner). Returns true when the object is a mutex whose previous owner ended without releasing
  // it (the wait then reports WAIT_ABANDONED).
  virtual bool Acquire(DWORD threadId) {
    (void)threadId;
    return false;
  }

  // Frees the object's name (CreateNamedObject). Overrides call it.
  void OnClose() override;

  // With the state lock held: a wait on this object (among others, perhaps) is notified
  // through cv from now on, until it removes itself.
  void AddWaiter(std::condition_variable* cv) { m_waiters.push_back(cv); }
  void RemoveWaiter(std::condition_variable* cv);
  // With the state lock held: a wait that sleeps in poll(2) rather than on a condition is woken
  // through the eventfd wakeFd from now on, except by changes its own thread makes.
  void AddWakeFd(int wakeFd, DWORD threadId) { m_wakeFds.push_back({wakeFd, threadId}); }
  void RemoveWakeFd(int wakeFd);

  // Locks the state of every waitable object.
  static std::unique_lock<std::mutex> LockState();

 protected:
  // With the state lock held, after a change that may satisfy a wait: wakes the threads
  // waiting on this object.
  void WakeWaiters();
  // The condition every change of this object's state notifies (for waits that are not on
  // the clock).
  std::condition_variable& StateChanged() { return m_changed; }

 private:
  struct WakeFd {
    int fd;
    DWORD threadId;
  };
  std::condition_variable m_changed;
  std::vector<std::condition_variable*> m_waiters;  // under the state lock
  std::vector<WakeFd> m_wakeFds;                     // under the state lock
};

// What a thread waiting for an event can do itself to bring about the event's signal: take the
// reply to a pending read from the read's descriptor, so that the reply reaches the waiting
// thread without passing through the I/O layer's thread first. The I/O layer binds one to an
// event while a read that sets it is pending (BindDirectWait); a wait for that event alone,
// on the real clock, then polls the descriptor and receives on its own thread. Whatever sets
// the event on another thread (a cancel, a close, the I/O thread) still ends the wait.
class DirectWaitSource {
 public:
  virtual ~DirectWaitSource() = default;
  // No kernel lock held: the descriptor to poll for the reply, or -1 when there is nothing to
  // receive directly (the read has ended, the device left). Unless -1, EndDirectWait follows.
  virtual int BeginDirectWait() = 0;
  // After poll found the descriptor readable or hung up: takes what it holds, which completes
  // the read when the reply is there. False once there is nothing more to receive directly.
  virtual bool ReceiveDirect() = 0;
  virtual void EndDirectWait() = 0;
  // No kernel lock held: a wait for the event that does not receive itself begins (several
  // objects, no time to wait, the program's clock). The source makes sure the reply reaches the
  // event without a direct wait.
  virtual void WaitedOtherwise() = 0;
};

// A manual-reset or auto-reset event.
class EventObject : public Waitable {
 public:
  EventObject(bool manualReset, bool initialState) : m_manualReset(manualReset), m_set(initialState) {}

  // Sets the event: every waiter of a manual-reset event is released; an auto-reset event
  // releases one waiter (or stays set until one comes) and then resets.
  void Set();
  void Reset();
  bool IsSet() const;

  bool IsSignalled(DWORD threadId) const override;
  bool Acquire(DWORD threadId) override;

  // With the state lock held: the source a waiting thread may receive from (nullptr: none).
  void BindSource(std::shared_ptr<DirectWaitSource> source) { m_source = std::move(source); }
  const std::shared_ptr<DirectWaitSource>& Source() const { return m_source; }

 private:
  const bool m_manualReset;
  bool m_set;
  std::shared_ptr<DirectWaitSource> m_source;  // under the state lock
};

// Binds source to the event `event` until the next binding (nullptr unbinds). False for a
// handle that is not an event.
bool BindDirectWait(HANDLE event, std::shared_ptr<DirectWaitSource> source);

// A mutex, recursive for its owner thread. When the owner thread ends while it holds the mutex,
// the next wait that takes it reports WAIT_ABANDONED.
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
 public:
  MutexObject() = default;

  // Takes the mutex for the calling thread without waiting (for a creator that asks for initial
  // ownership). Must be called on an object owned by a shared_ptr.
  void TakeForCurrentThread();
  // FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
  BOOL Release();

  bool IsSignalled(DWORD threadId) const override;
  bool Acquire(DWORD threadId) override;

 private:
  friend class OwnedMutexes;
  void Abandon(DWORD threadId);

  DWORD m_owner = 0;
  DWORD m_recursion = 0;
  bool m_abandoned = false;
};

// Abandons the mutexes the calling thread still owns; a thread's end does this before its
// handle signals.
void AbandonOwnedMutexes();

// Waits until one (waitAll false) or all (waitAll true) of the objects are signalled, at most
// ms milliseconds of the program's clock (INFINITE: no limit). Returns WAIT_OBJECT_0 + the index
// of the object taken (the lowest signalled one; 0 when waiting for all), WAIT_ABANDONED + index
// for an abandoned mutex, or WAIT_TIMEOUT. For all: the objects are taken together, at one
// instant when all are signalled. The objects must be distinct and not null.
DWORD WaitForWaitables(std::span<Waitable* const> objects, bool waitAll, DWORD ms);

// The process's table of named events, semaphores and mutexes (one name space for all three).
// When name is in use by a T, returns a new handle to that object with last error
// ERROR_ALREADY_EXISTS; when it is in use by another kind, nullptr with ERROR_INVALID_HANDLE;
// otherwise enters create() under the name and returns its handle with ERROR_SUCCESS. The name
// is free again once the last handle to its object is closed.
HANDLE CreateNamedObject(const std::u16string& name, bool (*isSameKind)(const Waitable&),
                         const std::function<std::shared_ptr<Waitable>()>& create);
template <class T>
HANDLE CreateNamed(const std::u16string& name, const std::function<std::shared_ptr<T>()>& create) {
  return CreateNamedObject(
      name, [](const Waitable& w) { return dynamic_cast<const T*>(&w) != nullptr; },
      [&create]() -> std::shared_ptr<Waitable> { return create(); });
}

// CreateMutexW's named case (bInitialOwner as there). The desktop services register the maker
// of system-wide named mutexes at start (platform/desktop/NamedMutex.cpp); without one the name
// is kept within the process.
using NamedMutexMaker = HANDLE (*)(const std::u16string& name, BOOL bInitialOwner);
void SetNamedMutexMaker(NamedMutexMaker maker);
HANDLE CreateNamedMutex(const std::u16string& name, BOOL bInitialOwner);

}  // namespace tv::platform
