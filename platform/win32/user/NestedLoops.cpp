// The count of nested event loops on the UI thread, and work that waits for them to return.
// Only the UI thread runs loops and touches the count; the waiting list is kept in order.
#include <utility>
#include <vector>

#include "platform/win32/user/WinUser.h"

namespace tv::platform {
namespace {

struct Waiter {
  int nDepth;
  std::function<void()> fn;
};

int g_nDepth = 0;
std::vector<Waiter>& Waiters() {
  static std::vector<Waiter> waiters;
  return waiters;
}

}  // namespace

int NestedLoopDepth() { return g_nDepth; }

void CallWhenLoopDepthAtMost(int nDepth, std::function<void()> fn) {
  if (!fn) return;
  if (g_nDepth <= nDepth) {
    PostToUiThread(std::move(fn));
    return;
  }
  Waiters().push_back({nDepth, std::move(fn)});
}

NestedLoopScope::NestedLoopScope() { ++g_nDepth; }

NestedLoopScope::~NestedLoopScope() {
  --g_nDepth;
  // What waited for this depth runs after the loop's caller has got control back: it is
  // queued, not called from inside the unwinding loop.
  auto& waiters = Waiters();
  for (auto it = waiters.begin(); it != waiters.end();) {
    if (g_nDepth <= it->nDepth) {
      PostToUiThread(std::move(it->fn));
      it = waiters.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tv::platform
