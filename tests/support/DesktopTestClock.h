// Replaces the desktop services' clock for one test: time moves only through Advance.
#pragma once

#include <atomic>

#include "platform/desktop/DesktopClock.h"

namespace tv::test {

class DesktopTestClock {
 public:
  DesktopTestClock() { tv::desktop::SetNowSourceForTest([this] { return m_now.load(); }); }
  ~DesktopTestClock() { tv::desktop::SetNowSourceForTest(nullptr); }
  void Advance(unsigned long long ms) { m_now += ms; }

 private:
  std::atomic<unsigned long long> m_now{1000000};
};

}  // namespace tv::test
