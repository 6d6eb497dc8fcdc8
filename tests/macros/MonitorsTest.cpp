// The monitor list and the screen source.
#include <gtest/gtest.h>

#include <vector>

#include "macros/Monitors.h"
#include "platform/win32/user/DisplayMonitors.h"

namespace {

// A desktop of fixed monitors. Handles are 1-based indices; a monitor listed in vanished
// is enumerated but its rectangle cannot be read any more.
class FakeScreen : public IScreenSource {
 public:
  std::vector<RECT> monitors;
  std::vector<int> vanished;
  SIZE virtualSize{0, 0};
  mutable int enumerations = 0;

  static HMONITOR Handle(int i) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(i + 1)); }

  void EnumMonitors(const std::function<BOOL(HMONITOR)>& fn) const override {
    ++enumerations;
    for (std::size_t i = 0; i < monitors.size(); ++i)
      if (!fn(Handle(static_cast<int>(i)))) return;
  }
  BOOL GetMonitorRect(HMONITOR h, RECT* prc) const override {
    const auto i = reinterpret_cast<std::uintptr_t>(h) - 1;
    if (i >= monitors.size()) return FALSE;
    for (int v : vanished)
      if (static_cast<std::uintptr_t>(v) == i) return FALSE;
    *prc = monitors[i];
    return TRUE;
  }
  SIZE GetVirtualScreenSize() const override { return virtualSize; }
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Monitors, CollectsEveryMonitorInOrder) {
  FakeScreen screen;
  screen.monitors = {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};
  CMonitors list;
  EXPECT_EQ(list.Collect(screen), 2);
  ASSERT_EQ(list.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CMonitor* m = list.GetMonitor(i);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetHandle(), FakeScreen::Handle(i));
    RECT rc{};
    m->GetMonitorRect(&rc);
    EXPECT_TRUE(SameRect(rc, screen.monitors[i])) << i;
  }
  EXPECT_EQ(list.GetMonitor(2), nullptr);
  EXPECT_EQ(list.GetMonitor(-1), nullptr);
}

TEST(Monitors, ListGrowsWithTheMonitorsFound) {
  // Many more monitors than a fixed array sized beforehand would hold.
  FakeScreen screen;
  for (LONG i = 0; i < 40; ++i) screen.monitors.push_back({i * 100, 0, i * 100 + 100, 100});
  CMonitors list;
  EXPECT_EQ(list.Collect(screen), 40);
  RECT rc{};
  list.GetMonitor(39)->GetMonitorRect(&rc);
  EXPECT_EQ(rc.left, 3900);
  // Collecting again replaces the list; it does not append.
  screen.monitors.resize(3);
  EXPECT_EQ(list.Collect(screen), 3);
}

TEST(Monitors, VanishedMonitorsAndEmptyDesktop) {
  FakeScreen screen;
  screen.monitors = {{0, 0, 800, 600}, {800, 0, 1600, 600}, {1600, 0, 2400, 600}};
  screen.vanished = {1};
  CMonitors list;
  ASSERT_EQ(list.Collect(screen), 2);
  RECT rc{};
  list.GetMonitor(1)->GetMonitorRect(&rc);
  EXPECT_EQ(rc.left, 1600);

  FakeScreen none;
  EXPECT_EQ(list.Collect(none), 0);
  EXPECT_EQ(list.GetMonitor(0), nullptr);
}

TEST(Monitors, InstalledSourceIsUsedUntilRemoved) {
  // Without an installed source the desktop's monitors are used.
  SetScreenSource(nullptr);
  tv::desktop::SetMonitorLayoutForTest({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                                        {{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, false}});
  CMonitors list;
  ASSERT_EQ(list.Collect(), 2);
  RECT rc{};
  list.GetMonitor(1)->GetMonitorRect(&rc);
  EXPECT_EQ(rc.left, -1280);
  EXPECT_EQ(GetScreenSource().GetVirtualScreenSize().cx, 3200);
  tv::desktop::SetMonitorLayoutForTest({});

  FakeScreen screen;
  screen.monitors = {{0, 0, 1024, 768}};
  screen.virtualSize = {1024, 768};
  SetScreenSource(&screen);
  EXPECT_EQ(list.Collect(), 1);
  EXPECT_EQ(GetScreenSource().GetVirtualScreenSize().cy, 768);
  EXPECT_EQ(screen.enumerations, 1);
  SetScreenSource(nullptr);
  EXPECT_NE(&GetScreenSource(), static_cast<IScreenSource*>(&screen));
}

}  // namespace
