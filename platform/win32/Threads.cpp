#include "platform/win32/Threads.h"

#include <atomic>

namespace {

std::atomic<DWORD> g_nextThreadId{0};

DWORD NewThreadId() {
  // Multiples of 4 as on Windows; 0 is never handed out.
  DWORD id = g_nextThreadId.fetch_add(4) + 4;
  while (id == 0) id = g_nextThreadId.fetch_add(4) + 4;
  return id;
}

thread_local DWORD t_threadId = 0;

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();
  return t_threadId;
}
