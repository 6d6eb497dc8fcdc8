#include "platform/desktop/DesktopClock.h"

#include <chrono>
#include <mutex>

namespace tv::desktop {
namespace {
std::mutex g_mutex;
std::function<unsigned long long()> g_source;
}  // namespace

unsigned long long NowMs() {
  {
    std::lock_guard lock(g_mutex);
    if (g_source) return g_source();
  }
  using namespace std::chrono;
  return static_cast<unsigned long long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetNowSourceForTest(std::function<unsigned long long()> source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

}  // namespace tv::desktop
