// The application object's free functions (autorun value, cache purge, language), the tray
// service and the shell's rows of the process-wide objects.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PrivateUserFolders.h"
#include "UiTestSupport.h"
#include "app/BraksoWareApp.h"
#include "device/InfoFileDownload.h"
#include "app/ShellGlobals.h"
#include "ui/TrayIcon.h"
#include "mainwindow/MainWindowGlobals.h"
#include "platform/win32/user/WinUser.h"
#include "ui/NewMenuHook.h"

namespace {

namespace fs = std::filesystem;

std::u16string ReadAutorun(BOOL* pbFound) {
  WCHAR buffer[kPathChars];
  std::fill(std::begin(buffer), std::end(buffer), u'?');
  *pbFound = IsAutorunEnabled(buffer);
  return std::u16string(buffer, std::char_traits<char16_t>::length(buffer));
}

TEST(AutorunValue, ReadsBackWhatWasWrittenAndCountsAnOverlongValueAsAbsent) {
  tv::test::PrivateUserFolders folders;
  BOOL found = TRUE;
  EXPECT_EQ(ReadAutorun(&found), u"");
  EXPECT_FALSE(found);

  const std::u16string value = u"\"/opt/tandrel vrel/tandrel-vrel\" /hide";
  ASSERT_TRUE(WriteAutorunValue(value.c_str()));
  EXPECT_TRUE(fs::exists(folders.AutostartFile()));
  EXPECT_EQ(ReadAutorun(&found), value);
  EXPECT_TRUE(found);

  // A value that does not fit the caller's 260 characters is no autorun value.
  const std::u16string overlong(300, u'x');
  ASSERT_TRUE(WriteAutorunValue(overlong.c_str()));
  EXPECT_EQ(ReadAutorun(&found), u"");
  EXPECT_FALSE(found);
}

TEST(AutorunValue, AWriteThatCannotBeStoredReportsFailure) {
  tv::test::PrivateUserFolders folders;
  // A file where the autostart folder should be: nothing can be written below it.
  std::ofstream(fs::path(folders.Config()) / "autostart") << "in the way";
  EXPECT_FALSE(WriteAutorunValue(u"\"/usr/bin/tandrel-vrel\" /hide"));
  BOOL found = TRUE;
  ReadAutorun(&found);
  EXPECT_FALSE(found);
}

TEST(UrlCachePurge, LeavesTheUsersCachesAlone) {
  tv::test::PrivateUserFolders folders;
  const fs::path cached = fs::path(folders.Home()) / ".cache" / "browser" / "page.html";
  fs::create_directories(cached.parent_path());
  std::ofstream(cached) << "<html></html>";
  PurgeUrlCache();
  EXPECT_TRUE(fs::exists(cached));
}

TEST(UiLanguage, IsEnglish) { EXPECT_EQ(GetUiLanguageId(), 0x409); }

// The tray service: calls from any thread, changes on the UI thread only.
class TrayService : public ::testing::Test {
 protected:
  void SetUp() override {
    tv::desktop::ResetTrayIcons();
    g_TrayIconData = NOTIFYICONDATAW{};
    g_TrayIconData.cbSize = sizeof g_TrayIconData;
    g_TrayIconData.hWnd = kOwner;
    g_TrayIconData.uID = TRAY_ICON_ID;
    g_TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    g_TrayIconData.uCallbackMessage = WM_TRAYICON;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &g_TrayIconData));
  }
  void TearDown() override {
    tv::test::PumpPending();
    Shell_NotifyIconW(NIM_DELETE, &g_TrayIconData);
    g_TrayIconData = NOTIFYICONDATAW{};
  }
  static inline const HWND kOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7777));
};

TEST_F(TrayService, BalloonsFromWorkersAreShownByTheUiThread) {
  std::atomic<int> changedElsewhere{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&changedElsewhere, i] {
      ModifyTrayIcon([&changedElsewhere](NOTIFYICONDATAW&) {
        if (!tv::platform::IsUiThread()) ++changedElsewhere;
      });
      CString title;
      title.Format(u"Update %d", i);
      ShowTrayBalloon(title, u"A new firmware version is available.");
    });
  }
  for (auto& w : workers) w.join();
  // Nothing has changed yet: the changes wait for the UI thread.
  EXPECT_EQ(g_TrayIconData.szInfo[0], 0);
  ASSERT_TRUE(tv::test::PumpUntil([] {
    auto state = tv::desktop::GetTrayIconState(kOwner, TRAY_ICON_ID);
    return state && state->balloonCount == 4;
  }));
  EXPECT_EQ(changedElsewhere.load(), 0);
  const auto state = tv::desktop::GetTrayIconState(kOwner, TRAY_ICON_ID);
  EXPECT_EQ(state->balloonText, u"A new firmware version is available.");
  EXPECT_EQ(state->balloonTimeoutMs, TRAY_BALLOON_DEFAULT_MS);
  // A later change of something else shows no balloon again.
  SetTrayIcon(nullptr);
  tv::test::PumpPending();
  EXPECT_EQ(tv::desktop::GetTrayIconState(kOwner, TRAY_ICON_ID)->balloonCount, 4);
}

TEST_F(TrayService, TheIconSwapShowsNoBalloonAgainAndNothingReachesAnIconThatIsGone) {
  ShowTrayBalloon(u"Tandrel Vrel", u"New software");
  const HICON hNew = reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x4242));
  SetTrayIcon(hNew);
  tv::test::PumpPending();
  auto state = tv::desktop::GetTrayIconState(kOwner, TRAY_ICON_ID);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->icon, hNew);
  EXPECT_EQ(state->balloonCount, 1);

  // The launcher has removed its icon: a late change from a worker is dropped.
  Shell_NotifyIconW(NIM_DELETE, &g_TrayIconData);
  g_TrayIconData.hWnd = nullptr;
  ShowTrayBalloon(u"Tandrel Vrel", u"Too late");
  tv::test::PumpPending();
  EXPECT_FALSE(tv::desktop::GetTrayIconState(kOwner, TRAY_ICON_ID));
  EXPECT_EQ(std::u16string(g_TrayIconData.szInfo), u"New software");
}

TEST(ShellGlobals, TheShellsRowsAreBuiltInOrderAndReleasedAtExit) {
  tv::test::PrivateUserFolders folders;
  const bool hadApp = theApp.has_value();
  theApp.reset();
  {
    CGlobalObjectSlots rows;
    FillShellGlobalSlots(rows);
    for (GlobalRow row : {GlobalRow::MenuHook, GlobalRow::GdiplusStartup, GlobalRow::App, GlobalRow::MainWindowTexts,
                          GlobalRow::KeyLists, GlobalRow::AssignTextKeyNames})
      EXPECT_TRUE(rows.Get(row).fnBuild && rows.Get(row).fnExit) << static_cast<int>(row);
    CGlobalObjects globals(rows);
    EXPECT_TRUE(theApp.has_value());
    EXPECT_EQ(AfxGetApp(), &*theApp);
    EXPECT_EQ(theApp->m_gdiplusToken, 0u);
    EXPECT_TRUE(g_NewMenuHook.has_value());
    EXPECT_TRUE(g_vecSelectedKeys.empty());
    EXPECT_TRUE(g_AssignTextKeyNames[109].IsEmpty());
    // What the program puts there while it runs is gone after the exit sequence.
    g_vecSelectedKeys.push_back(5);
    g_strKeyTestText = u"A B";
    g_AssignTextKeyNames[0] = u"Esc";
    EXPECT_TRUE(globals.Shutdown());
    EXPECT_FALSE(theApp.has_value());
    EXPECT_FALSE(g_NewMenuHook.has_value());
    EXPECT_TRUE(g_vecSelectedKeys.empty());
    EXPECT_TRUE(g_strKeyTestText.IsEmpty());
    EXPECT_TRUE(g_AssignTextKeyNames[0].IsEmpty());
  }
  if (hadApp) theApp.emplace();
}

}  // namespace
