#include "platform/win32/kernel/WorkerThreads.h"

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct WorkerRegistry {
  std::mutex mutex;
  std::map<DWORD, std::shared_ptr<CJoinableWorker>> workers;
  DWORD dwNextId = 1;
  bool bClosed = false;
};

WorkerRegistry& Registry() {
  static WorkerRegistry s_registry;
  return s_registry;
}

}  // namespace

DWORD RegisterWorker(std::shared_ptr<CJoinableWorker> pWorker) {
  if (!pWorker) return 0;
  WorkerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  if (registry.bClosed) return 0;
  DWORD dwId = registry.dwNextId++;
  if (dwId == 0) dwId = registry.dwNextId++;  // after wrap-around; 0 means "not registered"
  registry.workers.emplace(dwId, std::move(pWorker));
  return dwId;
}

void UnregisterWorker(DWORD dwId) {
  std::shared_ptr<CJoinableWorker> pWorker;  // released outside the lock
  WorkerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.workers.find(dwId);
  if (it == registry.workers.end()) return;
  pWorker = std::move(it->second);
  registry.workers.erase(it);
}

int GetRegisteredWorkerCount() {
  WorkerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return static_cast<int>(registry.workers.size());
}

BOOL StopAndJoinWorkers(DWORD dwBoundMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dwBoundMs);

  // A snapshot keeps every worker alive while it is stopped and joined outside the lock, so a
  // worker that unregisters itself meanwhile is still safe to join.
  std::vector<std::pair<DWORD, std::shared_ptr<CJoinableWorker>>> snapshot;
  WorkerRegistry& registry = Registry();
  {
    std::lock_guard lock(registry.mutex);
    registry.bClosed = true;
    snapshot.assign(registry.workers.begin(), registry.workers.end());
  }

  // Ask all of them first, so that they wind down in parallel.
  for (auto& entry : snapshot) entry.second->RequestStop();

  BOOL bAllEnded = TRUE;
  for (auto& [dwId, pWorker] : snapshot) {
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const DWORD dwRemaining = remaining.count() > 0 ? static_cast<DWORD>(remaining.count()) : 0;
    if (pWorker->Join(dwRemaining)) {
      UnregisterWorker(dwId);
    } else {
      bAllEnded = FALSE;
    }
  }
  return bAllEnded;
}

void ReopenWorkerRegistry() {
  WorkerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.bClosed = false;
}
