#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/desktop/NotifyIcon.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/win32/gdi/WinGdi.h"

using namespace tv::desktop;

namespace {

constexpr UINT WM_TRAYICON = 0x099B;
const HWND launcher = reinterpret_cast<HWND>(0x2000);

class TrayIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTrayIcons();
    SetTrayMessagePoster([this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
      std::lock_guard lock(m_mutex);
      posted.emplace_back(hwnd, msg, wp, lp);
    });
    data.cbSize = sizeof data;
    data.hWnd = launcher;
    data.uID = 4567;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = icon;
    Copy(data.szTip, u"Tandrel Vrel");
  }
  void TearDown() override {
    ResetTrayIcons();
    SetTrayMessagePoster(nullptr);
  }
  template <size_t N>
  static void Copy(WCHAR (&field)[N], std::u16string_view text) {
    size_t n = 0;
    for (; n < text.size() && n < N; ++n) field[n] = text[n];
    if (n < N) field[n] = 0;
  }

  HICON icon = tv::gdi::CreateSharedIcon({QImage(16, 16, QImage::Format_ARGB32)});
  NOTIFYICONDATAW data{};
  std::mutex m_mutex;
  std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> posted;
};

TEST_F(TrayIcon, AddModifyDeleteAreRecordedWithoutATray) {
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));  // one icon per (window, id)
  auto s = GetTrayIconState(launcher, 4567);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->tip, u"Tandrel Vrel");
  EXPECT_EQ(s->icon, icon);
  EXPECT_EQ(s->callbackMessage, WM_TRAYICON);
  EXPECT_EQ(s->balloonCount, 0);

  // A balloon: only NIF_INFO is set, the rest of the icon stays.
  data.uFlags = NIF_INFO;
  Copy(data.szInfoTitle, u"Firmware");
  Copy(data.szInfo, u"A new firmware is available.");
  data.uTimeout = 3000;
  data.dwInfoFlags = NIIF_INFO;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  s = GetTrayIconState(launcher, 4567);
  EXPECT_EQ(s->tip, u"Tandrel Vrel");
  EXPECT_EQ(s->balloonTitle, u"Firmware");
  EXPECT_EQ(s->balloonText, u"A new firmware is available.");
  EXPECT_EQ(s->balloonTimeoutMs, 3000u);
  EXPECT_EQ(s->balloonCount, 1);

  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_FALSE(GetTrayIconState(launcher, 4567));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_EQ(TrayIconCount(), 0);
}

TEST_F(TrayIcon, BalloonTextsStopAtTheirFieldsEvenWithoutATerminator) {
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  data.uFlags = NIF_INFO;
  for (auto& c : data.szInfoTitle) c = u'T';
  for (auto& c : data.szInfo) c = u'x';
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  const auto s = GetTrayIconState(launcher, 4567);
  EXPECT_EQ(s->balloonTitle, std::u16string(63, u'T'));
  EXPECT_EQ(s->balloonText, std::u16string(255, u'x'));
  // An empty text shows no new balloon.
  data.szInfo[0] = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  EXPECT_EQ(GetTrayIconState(launcher, 4567)->balloonCount, 1);
}

TEST_F(TrayIcon, ClicksReachTheOwnerAsWindowsReportsThem) {
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  SimulateTrayClick(launcher, 4567, TrayClick::Left);
  SimulateTrayClick(launcher, 4567, TrayClick::Double);
  SimulateTrayClick(launcher, 4567, TrayClick::Right);
  SimulateTrayClick(launcher, 4567, TrayClick::Balloon);
  SimulateTrayClick(launcher, 9999, TrayClick::Left);  // no such icon
  const std::vector<LPARAM> expected = {0x0201, 0x0202, 0x0203, 0x0202, 0x0204, 0x0205, NIN_BALLOONUSERCLICK};
  ASSERT_EQ(posted.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(std::get<0>(posted[k]), launcher);
    EXPECT_EQ(std::get<1>(posted[k]), WM_TRAYICON);
    EXPECT_EQ(std::get<2>(posted[k]), 4567u);
    EXPECT_EQ(std::get<3>(posted[k]), expected[k]) << k;
  }
}

TEST_F(TrayIcon, OffscreenThereIsNoTrayButTheCallsSucceed) {
  int argc = 1;
  char name[] = "tray";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  EXPECT_FALSE(IsTrayAvailable());
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  data.uFlags = NIF_INFO;
  Copy(data.szInfo, u"text");
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  QCoreApplication::processEvents();
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  QCoreApplication::processEvents();
}

}  // namespace
