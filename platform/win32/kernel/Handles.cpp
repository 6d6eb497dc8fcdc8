#include "platform/win32/kernel/Handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace tv::platform {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::uintptr_t next = 0x1000;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  // How many handles each object has: OnClose runs when the last one is closed.
  std::unordered_map<const KernelObject*, int> handleCounts;
};

HandleTable& Table() {
  // Never destroyed: handles may still be closed from exit-time destructors.
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  // Multiples of 4, like Windows handles; far from nullptr and INVALID_HANDLE_VALUE.
  t.next += 4;
  ++t.handleCounts[object.get()];
  t.objects.emplace(t.next, std::move(object));
  return reinterpret_cast<HANDLE>(t.next);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

}  // namespace tv::platform

BOOL CloseHandle(HANDLE hObject) {
  using namespace tv::platform;
  std::shared_ptr<KernelObject> object;
  {
    HandleTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(hObject));
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    t.objects.erase(it);
    auto count = t.handleCounts.find(object.get());
    if (--count->second > 0) return TRUE;
    t.handleCounts.erase(count);
  }
  object->OnClose();
  return TRUE;
}
