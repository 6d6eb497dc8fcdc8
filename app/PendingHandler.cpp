#include "app/PendingHandler.h"

#include <atomic>

namespace {

std::atomic<long> s_nCalls{0};
// Function names from std::source_location have static storage, so a pointer is enough.
std::atomic<const char*> s_pszLast{""};

}  // namespace

namespace tv::app {

void CountPendingCall(const char* pszFunction) {
  s_pszLast.store(pszFunction ? pszFunction : "");
  s_nCalls.fetch_add(1);
}

}  // namespace tv::app

long GetPendingHandlerCalls() { return s_nCalls.load(); }

const char* GetLastPendingHandler() { return s_pszLast.load(); }

void ResetPendingHandlerCalls() {
  s_nCalls.store(0);
  s_pszLast.store("");
}
