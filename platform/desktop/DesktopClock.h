// The time source of the desktop services (download stall detection).
#pragma once

#include <functional>

namespace tv::desktop {

// Milliseconds on the project's monotonic clock.
unsigned long long NowMs();

// Tests replace the source; nullptr restores the real clock.
void SetNowSourceForTest(std::function<unsigned long long()> source);

}  // namespace tv::desktop
