#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "platform/win32/user/DisplayMonitors.h"

using namespace tv::desktop;

namespace {

// A primary 1920 x 1080 monitor with a 40-pixel panel, and a 1280 x 1024 one on its left.
class TwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMonitorLayoutForTest({{{-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, false},
                             {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  }
  void TearDown() override { SetMonitorLayoutForTest({}); }

  static std::vector<std::pair<HMONITOR, RECT>> Enumerate(const RECT* clip = nullptr) {
    std::vector<std::pair<HMONITOR, RECT>> out;
    EXPECT_TRUE(EnumDisplayMonitors(
        nullptr, clip,
        [](HMONITOR h, HDC, RECT* r, LPARAM data) -> BOOL {
          reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(data)->emplace_back(h, *r);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&out)));
    return out;
  }
};

TEST_F(TwoMonitors, MetricsAndWorkArea) {
  struct Row {
    int index;
    int value;
  } rows[] = {
      {SM_CXSCREEN, 1920},        {SM_CYSCREEN, 1080},         {SM_XVIRTUALSCREEN, -1280}, {SM_YVIRTUALSCREEN, 0},
      {SM_CXVIRTUALSCREEN, 3200}, {SM_CYVIRTUALSCREEN, 1080},  {SM_CMONITORS, 2},          {SM_CXFULLSCREEN, 1920},
      {SM_CYFULLSCREEN, 1040},    {SM_CXSMICON, 16},           {SM_CXICON, 32},
  };
  for (const auto& r : rows) EXPECT_EQ(GetSystemMetrics(r.index), r.value) << r.index;
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);
  EXPECT_EQ(work.right, 1920);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(TwoMonitors, EnumerationAndInformation) {
  const auto all = Enumerate();
  ASSERT_EQ(all.size(), 2u);
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(all[0].first, &info));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);  // the primary comes first
  EXPECT_EQ(info.rcWork.bottom, 1040);
  EXPECT_EQ(std::u16string(info.szDevice), u"\\\\.\\DISPLAY1");
  MONITORINFO second{};
  second.cbSize = sizeof second;
  ASSERT_TRUE(GetMonitorInfoW(all[1].first, &second));
  EXPECT_EQ(second.rcMonitor.left, -1280);
  EXPECT_EQ(second.dwFlags, 0u);

  // A clip rectangle limits the monitors and their rectangles.
  const RECT clip{-100, 100, 100, 200};
  const auto clipped = Enumerate(&clip);
  ASSERT_EQ(clipped.size(), 2u);
  EXPECT_EQ(clipped[1].second.left, -100);
  EXPECT_EQ(clipped[1].second.right, 0);

  MONITORINFO bad{};
  bad.cbSize = 12;
  EXPECT_FALSE(GetMonitorInfoW(all[0].first, &bad));
  second.cbSize = sizeof second;
  EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(9), &second));  // gone
}

TEST_F(TwoMonitors, MonitorFromPointAndRect) {
  const auto all = Enumerate();
  EXPECT_EQ(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONULL), all[0].first);
  EXPECT_EQ(MonitorFromPoint({-10, 10}, MONITOR_DEFAULTTONULL), all[1].first);
  EXPECT_EQ(MonitorFromPoint({-10, 1050}, MONITOR_DEFAULTTONULL), nullptr);  // below the small monitor
  EXPECT_EQ(MonitorFromPoint({-10, 1050}, MONITOR_DEFAULTTOPRIMARY), all[0].first);
  EXPECT_EQ(MonitorFromPoint({-5000, 500}, MONITOR_DEFAULTTONEAREST), all[1].first);
  const RECT mostlyLeft{-300, 0, 100, 100};
  EXPECT_EQ(MonitorFromRect(&mostlyLeft, MONITOR_DEFAULTTONULL), all[1].first);
}

TEST(DisplayMonitors, ManyMonitorsAreAllEnumerated) {
  std::vector<MonitorLayout> layout;
  for (LONG k = 0; k < 40; ++k) layout.push_back({{k * 800, 0, k * 800 + 800, 600}, {k * 800, 0, k * 800 + 800, 600}, k == 0});
  SetMonitorLayoutForTest(layout);
  int count = 0;
  EnumDisplayMonitors(
      nullptr, nullptr, [](HMONITOR, HDC, RECT*, LPARAM n) -> BOOL { return ++*reinterpret_cast<int*>(n) < 1000; },
      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 40);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 40);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 32000);
  SetMonitorLayoutForTest({});
}

TEST(DisplayMonitors, RealScreensComeFromQt) {
  int argc = 1;
  char name[] = "screens";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), static_cast<int>(QGuiApplication::screens().size()));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), primary->geometry().width());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), primary->geometry().height());
}

}  // namespace
