#include "platform/win32/user/Hooks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win32/kernel/Threads.h"

namespace {

struct Hook {
  HHOOK handle;
  HOOKPROC proc;
  DWORD threadId;
};

std::mutex g_hooksMutex;
std::vector<Hook> g_hooks;  // newest first
std::atomic<int> g_hookCount{0};
std::uintptr_t g_nextHook = 0x70000;

// The first hook of the calling thread after position `after` (the chain start for nullptr).
HOOKPROC NextOfThread(HHOOK after, HHOOK* found) {
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard lock(g_hooksMutex);
  auto it = g_hooks.begin();
  if (after) {
    it = std::find_if(g_hooks.begin(), g_hooks.end(), [&](const Hook& h) { return h.handle == after; });
    if (it == g_hooks.end()) return nullptr;
    ++it;
  }
  for (; it != g_hooks.end(); ++it)
    if (it->threadId == thread) {
      *found = it->handle;
      return it->proc;
    }
  return nullptr;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  if (idHook != WH_CALLWNDPROC || !lpfn || dwThreadId == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard lock(g_hooksMutex);
  auto handle = reinterpret_cast<HHOOK>(g_nextHook);
  g_nextHook += 4;
  g_hooks.insert(g_hooks.begin(), Hook{handle, lpfn, dwThreadId});
  ++g_hookCount;
  return handle;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  if (!hhk) return 0;
  HHOOK next = nullptr;
  HOOKPROC proc = NextOfThread(hhk, &next);
  return proc ? proc(nCode, wParam, lParam) : 0;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  std::lock_guard lock(g_hooksMutex);
  auto it = std::find_if(g_hooks.begin(), g_hooks.end(), [&](const Hook& h) { return h.handle == hhk; });
  if (!hhk || it == g_hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  g_hooks.erase(it);
  --g_hookCount;
  return TRUE;
}

namespace tv::win {

void CallWndProcHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool sentByThisThread) {
  if (g_hookCount.load(std::memory_order_relaxed) == 0) return;
  HHOOK first = nullptr;
  HOOKPROC proc = NextOfThread(nullptr, &first);
  if (!proc) return;
  CWPSTRUCT cwp{lParam, wParam, message, hwnd};
  proc(HC_ACTION, sentByThisThread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
}

}  // namespace tv::win
