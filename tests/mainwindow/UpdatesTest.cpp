// The update checks and downloads of the main window against a local web server: the software
// and firmware checks with their balloons and tray icon, the installer download and the
// firmware download that feeds the firmware update.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CloseMessageBoxAsUser.h"
#include "HttpTestServer.h"
#include "MainWindowDeviceFixture.h"
#include "UiToolkitSupport.h"
#include "mainwindow/DownloadUpdater.h"
#include "device/ServerSettings.h"
#include "ui/TrayIcon.h"
#include "mainwindow/Update.h"
#include "device/UpdateInfo.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/win32/files/Paths.h"

namespace fs = std::filesystem;

namespace tv::test {
namespace {

const std::string kSwInfoRoute = "/FW_SW_Download/Tandrel%20Vrel/TandrelVrelInfo.txt";
const std::string kFwInfoRoute = "/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt";
const std::string kInstallerRoute = "/FW_SW_Download/Tandrel%20Vrel/TandrelVrelUpdate.exe";
const std::string kFirmwareRoute = "/FW_SW_Download/Brakso/BraksoQ7M/Q7M_142.suf";
const HWND kTrayOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7777));

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs fn every few milliseconds of real time, also inside modal loops, until it returns true.
class Watcher {
 public:
  explicit Watcher(std::function<bool()> fn) : m_fn(std::move(fn)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (m_fn()) m_timer.stop();
    });
    m_timer.start();
  }

 private:
  std::function<bool()> m_fn;
  QTimer m_timer;
};

class Updates : public MainWindowDevice {
 protected:
  void SetUp() override {
    MainWindowDevice::SetUp();
    AppProfileWriteString(kServerSection, kDownloadServerEntry, CString::FromUtf8(server.Url("/")));
    // The launcher's tray icon, as the launcher adds it.
    tv::desktop::ResetTrayIcons();
    g_TrayIconData = NOTIFYICONDATAW{};
    g_TrayIconData.cbSize = sizeof g_TrayIconData;
    g_TrayIconData.hWnd = kTrayOwner;
    g_TrayIconData.uID = TRAY_ICON_ID;
    g_TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    g_TrayIconData.uCallbackMessage = WM_TRAYICON;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &g_TrayIconData));
    Open();
    // The start-up's own software check is not part of these tests.
    ::KillTimer(m_main->m_hWnd, IDT_SW_INFO_CHECK);
    ::KillTimer(m_main->m_hWnd, IDT_DEVICE_OPEN);
  }
  void TearDown() override {
    PumpPending();
    Shell_NotifyIconW(NIM_DELETE, &g_TrayIconData);
    g_TrayIconData = NOTIFYICONDATAW{};
    ::unsetenv("TANDREL_VREL_OPENER");
    MainWindowDevice::TearDown();
  }

  // Runs one check to its end (download, then the check on the UI thread).
  void RunCheck(void (CBraksoWareDlg::*pfnCheck)(), std::atomic<CWinThread*>& pThread) {
    (m_main.get()->*pfnCheck)();
    ASSERT_TRUE(PumpUntil([&] { return pThread.load() == nullptr; }, 60000));  // the first download loads libcurl
    PumpPending();
  }
  std::optional<tv::desktop::TrayIconState> Tray() { return tv::desktop::GetTrayIconState(kTrayOwner, TRAY_ICON_ID); }
  int Balloons() {
    auto state = Tray();
    return state ? state->balloonCount : -1;
  }
  // Files the checks left in the runtime folder.
  int InfoFilesLeft() {
    int n = 0;
    for (auto& e : fs::directory_iterator(m_folders->Root() / "runtime"))
      if (e.path().filename().string().rfind("tandrel-vrel-", 0) == 0 &&
          e.path().filename().string().find("info-") != std::string::npos)
        ++n;
    return n;
  }
  bool SwCheckTimerSet() { return ::KillTimer(m_main->m_hWnd, IDT_SW_INFO_CHECK) != FALSE; }
  fs::path Downloads() { return fs::path(m_main->m_strDownloadsDir.ToUtf8()); }

  HttpTestServer server;
};

// ---- checks ------------------------------------------------------------------------------------

TEST_F(Updates, SoftwareCheckAnnouncesOnlyANewerProgram) {
  const HICON hNew = m_main->m_hIconNew;
  ASSERT_NE(hNew, nullptr);
  ASSERT_NE(hNew, m_main->m_hIcon);
  struct Case {
    const char* name;
    int status;
    std::string body;
    int bNewSw;
    DWORD dwLatest;
    int balloons;  // shown by this case
  } cases[] = {
      {"same version", 200, "[Tandrel Vrel]\r\nVersion=66311\r\n", 0, 0x10307, 0},
      {"one newer", 200, "[Tandrel Vrel]\r\nVersion=66312\r\n", 1, 0x10308, 1},
      {"missing file keeps the flags", 404, "", 1, 0x10308, 0},
      {"negative version keeps the flags", 200, "x\nVersion=-1\n", 1, 0x10308, 0},
      {"same again", 200, "x\nv=66311\n", 0, 0x10307, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Add(kSwInfoRoute, {c.status, c.body});
    const int before = Balloons();
    RunCheck(&CBraksoWareDlg::OnSwinfo, g_pSwInfoThread);
    EXPECT_EQ(m_main->m_bNewSw, c.bNewSw);
    EXPECT_EQ(m_main->m_dwSwLatest, c.dwLatest);
    EXPECT_EQ(Balloons() - before, c.balloons);
    if (c.balloons) {
      EXPECT_EQ(Tray()->balloonTitle, u"Tandrel Vrel NEW SOFTWARE");
      EXPECT_EQ(Tray()->balloonText, u"New version is available");
      EXPECT_EQ(Tray()->balloonTimeoutMs, 3000u);
      EXPECT_EQ(Tray()->balloonFlags, static_cast<DWORD>(NIIF_USER | NIIF_NOSOUND));
      EXPECT_EQ(Tray()->icon, hNew);
    }
    EXPECT_EQ(InfoFilesLeft(), 0);
  }
}

TEST_F(Updates, FirmwareCheckTakesTheFileOnlyFromTheKeyboardsLine) {
  const CString strDefaultUrl = m_main->m_strFwFileUrl;
  const std::string lines =
      "Other\t5E3B1234\t9.9.9\tother.suf\r\n"
      "Q7M evil\t5E3BA417\t9.9.9\t../../.profile\r\n"
      "Q7M\t5E3BA417\t1.4.2\tQ7M_142.suf\r\n";
  struct Case {
    const char* name;
    int status;
    std::string body;
    DWORD dwKeyboard;
    int bLdrom;
    int bNewFw;
    DWORD dwLatest;
    int balloons;
    bool bFileChosen;
    bool bSwCheckNext;
  } cases[] = {
      {"keyboard's version unknown: nothing announced", 200, lines, 0, 0, 0, 0, 0, true, true},
      {"no line for this keyboard", 200, "Other\t5E3B1234\t9.9.9\tother.suf\n", 0x10400, 0, 0, 0, 0, true, true},
      {"missing file: no software check", 404, "", 0x10400, 0, 0, 0, 0, true, false},
      {"newer firmware", 200, lines, 0x10400, 0, 1, 0x10402, 1, true, true},
      {"same firmware", 200, lines, 0x10402, 0, 0, 0, 0, true, true},
      {"boot loader: any version", 200, lines, 0x10500, 1, 1, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Add(kFwInfoRoute, {c.status, c.body});
    m_main->m_dwFwVersion = c.dwKeyboard;
    m_main->m_bLdromMode = c.bLdrom;
    const int before = Balloons();
    RunCheck(&CBraksoWareDlg::OnFwinfo, g_pFwInfoThread);
    EXPECT_EQ(m_main->m_bNewFw, c.bNewFw);
    EXPECT_EQ(m_main->m_dwFwLatest, c.dwLatest);
    EXPECT_EQ(Balloons() - before, c.balloons);
    if (c.balloons) {
      EXPECT_EQ(Tray()->balloonTitle, u"NEW FIRMWARE");
      EXPECT_EQ(Tray()->icon, m_main->m_hIconNew);
    }
    if (std::string(c.name) == "same firmware") {
      EXPECT_EQ(Tray()->icon, m_main->m_hIcon) << "an up-to-date keyboard puts the program's icon back";
      EXPECT_EQ(Tray()->tip, u"Tandrel Vrel");
    }
    EXPECT_EQ(m_main->m_bFwFileChosen != 0, c.bFileChosen);
    if (c.bFileChosen) {
      EXPECT_EQ(m_main->m_strFwFileUrl, CString::FromUtf8(server.Url(kFirmwareRoute)));
      EXPECT_EQ(m_main->m_strFwFilePath, tv::PathJoin(m_main->m_strProfileDir, u"Q7M_142.suf"));
    } else {
      EXPECT_EQ(m_main->m_strFwFileUrl, strDefaultUrl);
    }
    EXPECT_EQ(SwCheckTimerSet(), c.bSwCheckNext);
    EXPECT_EQ(InfoFilesLeft(), 0);
  }
  // The list box holds the last file's lines.
  EXPECT_EQ(m_main->m_lstUpdateInfo.GetCount(), 3);
}

// The information file is limited while it arrives: an answer larger than 64 KiB, announced or
// not, or one that never ends, is abandoned at the limit, leaves nothing on disk and comes to no
// check; one of exactly 64 KiB is read (on the worker) and checked.
TEST_F(Updates, AnInformationFileIsLimitedWhileItArrives) {
  constexpr unsigned long long kLimit = 64 * 1024;
  constexpr unsigned long long kHuge = 300ull * 1024 * 1024;
  struct Case {
    const char* name;
    HttpTestServer::Route route;
    bool checked;
  } cases[] = {
      {"exactly the limit", HttpTestServer::Route::Generated(kLimit, true), true},
      {"one byte more, announced", HttpTestServer::Route::Generated(kLimit + 1, true), false},
      {"300 MiB, announced", HttpTestServer::Route::Generated(kHuge, true), false},
      {"300 MiB, not announced", HttpTestServer::Route::Generated(kHuge, false), false},
      {"endless", HttpTestServer::Route::Generated(HttpTestServer::Route::kEndless, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (void (CBraksoWareDlg::*pfnCheck)() : {&CBraksoWareDlg::OnFwinfo, &CBraksoWareDlg::OnSwinfo}) {
      const bool bFirmware = pfnCheck == &CBraksoWareDlg::OnFwinfo;
      server.Add(bFirmware ? kFwInfoRoute : kSwInfoRoute, c.route);
      m_main->m_lstUpdateInfo.ResetContent();
      const unsigned long long sentBefore = server.GeneratedBytesSent();
      RunCheck(pfnCheck, bFirmware ? g_pFwInfoThread : g_pSwInfoThread);
      // The lines reached the list only from a whole file.
      EXPECT_EQ(m_main->m_lstUpdateInfo.GetCount() > 0, c.checked);
      if (bFirmware) {
        EXPECT_EQ(SwCheckTimerSet(), c.checked);
      }
      // Far less than a huge answer was taken in.
      EXPECT_LT(server.GeneratedBytesSent() - sentBefore, 64ull * 1024 * 1024);
      EXPECT_EQ(InfoFilesLeft(), 0);
      for (auto& e : fs::directory_iterator(m_folders->Root() / "runtime"))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
    }
  }
}

// The chain as the timers run it: 100 starts 101, the firmware check, whose end starts 102, the
// software check. Each timer is handed to the window's own dispatcher when it fires.
TEST_F(Updates, TheTimerChainChecksFirmwareThenTheProgram) {
  server.Add(kFwInfoRoute, {200, "Q7M\t5E3BA417\t1.4.2\tQ7M_142.suf\n"});
  server.Add(kSwInfoRoute, {200, "[Tandrel Vrel]\nVersion=66312\n"});
  m_main->m_dwFwVersion = 0x10400;
  std::vector<std::u16string> titles;
  auto dispatch = [&](UINT_PTR nId) {
    m_main->timers.clear();
    ASSERT_TRUE(PumpUntil([&] { return m_main->Fired(nId); })) << nId;
    m_main->CBraksoWareDlg::OnTimer(nId);
  };
  m_main->CBraksoWareDlg::OnTimer(IDT_UPDATE_CHECK_DELAY);
  dispatch(IDT_FW_INFO_CHECK);
  ASSERT_TRUE(PumpUntil([&] { return m_main->m_bNewFw == 1; }));
  PumpPending();
  titles.push_back(Tray()->balloonTitle);
  dispatch(IDT_SW_INFO_CHECK);
  ASSERT_TRUE(PumpUntil([&] { return m_main->m_bNewSw == 1; }));
  PumpPending();
  titles.push_back(Tray()->balloonTitle);
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"NEW FIRMWARE", u"Tandrel Vrel NEW SOFTWARE"}));
  EXPECT_EQ(Balloons(), 2);
  EXPECT_EQ(Tray()->icon, m_main->m_hIconNew);
  EXPECT_EQ(Tray()->tip, u"Tandrel Vrel");
}

// ---- installer download --------------------------------------------------------------------------

TEST_F(Updates, InstallerIsSavedBesideTheUsersFileAndOnlyItsFolderIsOpened) {
  const std::string body = "MZ" + std::string(100000, 'i');
  server.Add(kInstallerRoute, {200, body});
  fs::create_directories(Downloads());
  std::ofstream(Downloads() / "TandrelVrelUpdate.exe") << "the user's own";
  const fs::path calls = fs::path(m_root) / "opened";
  const fs::path opener = fs::path(m_root) / "opener";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << calls.string() << ".tmp\" && mv \"" << calls.string()
                        << ".tmp\" \"" << calls.string() << "\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  ::setenv("TANDREL_VREL_OPENER", opener.c_str(), 1);

  m_main->OnSwupdate();

  EXPECT_EQ(ReadAll(Downloads() / "TandrelVrelUpdate.exe"), "the user's own");
  const fs::path saved = Downloads() / "TandrelVrelUpdate (2).exe";
  EXPECT_EQ(ReadAll(saved), body);
  EXPECT_EQ(m_main->m_strSwFilePath, CString::FromUtf8(saved.string()));
  struct stat st {};
  ASSERT_EQ(::stat(saved.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "a downloaded program is never made executable";
  EXPECT_EQ(std::distance(fs::directory_iterator(Downloads()), fs::directory_iterator()), 2);
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(calls); }));
  EXPECT_EQ(ReadAll(calls), Downloads().string() + "\n");
}

// A failed download ends the dialog without a file and tells the user about the network.
TEST_F(Updates, FailedInstallerDownloadLeavesNothingAndSaysSo) {
  MessageBoxWatcher boxes;
  server.Add(kInstallerRoute, {404, "gone"});
  m_main->OnSwupdate();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], CString(u"Update can't be done because of network problem.  Please check your internet "
                                    u"connection."));
  EXPECT_TRUE(!fs::exists(Downloads()) || fs::is_empty(Downloads()));
}

// The file arrives but its folder cannot take it: the user is told where, not about the network.
TEST_F(Updates, AnInstallerThatCannotBeSavedSaysWhere) {
  MessageBoxWatcher boxes;
  server.Add(kInstallerRoute, {200, "MZ installer"});
  fs::remove_all(Downloads());
  std::ofstream(Downloads()) << "a file where the folder should be";
  m_main->OnSwupdate();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].Find(u"could not be saved in"), -1) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].Find(m_main->m_strDownloadsDir), -1) << boxes.texts[0];
  EXPECT_EQ(ReadAll(Downloads()), "a file where the folder should be");
}

// The server stops sending: on the program's clock the dialog counts on, shows the share
// received, and gives up after 60 silent seconds. Enter does not end it. Time moves only
// when the watcher moves it.
TEST_F(Updates, StalledInstallerDownloadIsAbandonedAfterSixtySeconds) {
  MessageBoxWatcher boxes;
  server.Add(kInstallerRoute, {200, std::string(1000, 'z'), 400});
  tv::platform::ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  std::uint64_t advanced = 0;
  bool shot = false, enterTried = false;
  Watcher watcher([&] {
    CDownloadUpdater* pDlg = g_pDownloadUpdater;
    if (!pDlg || !pDlg->GetSafeHwnd() || server.RequestCount() == 0) return false;
    if (!enterTried) {
      Key(pDlg->m_hWnd, Qt::Key_Return);
      enterTried = true;
    }
    // The counter starts with the download, which the dialog starts from a posted command: the
    // clock moves only from then on, so the counter reads the time the test gave it.
    if (advanced == 0 && !pDlg->m_bDownloading) return false;
    if (advanced < 15'300) {
      clock->Advance(100);
      advanced += 100;
    } else if (!shot && pDlg->m_nPercent == 40) {
      // The counter follows the clock on the dialog's own timer: once it has caught up, it
      // shows the time the clock stands at.
      if (pDlg->m_ctlElapsed.m_strText != CString(u"00:00:15.300")) return false;
      EXPECT_FALSE(SaveScreenshot(pDlg->m_hWnd, "download-dialog-stalled").empty());
      shot = true;
    } else if (shot) {
      clock->Advance(1000);
      advanced += 1000;
    }
    return false;
  });
  m_main->OnSwupdate();
  EXPECT_TRUE(shot);
  EXPECT_GE(advanced, 60'000u);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(!fs::exists(Downloads()) || fs::is_empty(Downloads()));
}

// Esc stops the download: the dialog ends after its worker, without a message and without a file.
TEST_F(Updates, EscCancelsTheDownload) {
  MessageBoxWatcher boxes;
  server.Add(kInstallerRoute, {200, std::string(1000, 'z'), 100});
  Watcher watcher([&] {
    CDownloadUpdater* pDlg = g_pDownloadUpdater;
    if (!pDlg || !pDlg->GetSafeHwnd() || server.RequestCount() == 0 || pDlg->m_nPercent < 10) return false;
    // Shown once the dialog's own timer has put the share on the bar.
    if (pDlg->m_ctlProgress.SendMessage(PBM_GETPOS) < 10) return false;
    SaveScreenshot(pDlg->m_hWnd, "download-dialog-running");
    Key(pDlg->m_hWnd, Qt::Key_Escape);
    return true;
  });
  m_main->OnSwupdate();
  EXPECT_EQ(g_pDownloadUpdaterThread.load(), nullptr);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_TRUE(!fs::exists(Downloads()) || fs::is_empty(Downloads()));
}

// ---- firmware download ---------------------------------------------------------------------------

// The firmware check names the file; the download saves it in the profile folder and hands it
// to the firmware update.
// Runs the firmware update that the command starts: notes the file the update dialog got,
// closes the dialog at its dead end (the files here are no firmware) and the wait box of the
// keyboard's reopening after it.
struct UpdateSeen {
  bool opened = false;
  CString strUrl, strPath;
};
UpdateSeen RunUpdateFrom(CBraksoWareDlg& main, UINT nCommand) {
  UpdateSeen seen;
  Watcher watcher([&] {
    CUpdate* pDlg = main.m_pUpdateDlg;
    if (!pDlg && main.m_pReopenWaitBox && g_pCustomMessageBox == main.m_pReopenWaitBox) {
      tv::test::CloseMessageBoxAsUser();
      return false;
    }
    if (!pDlg || !pDlg->GetSafeHwnd()) return false;
    if (!seen.opened) {
      seen.opened = true;
      seen.strUrl = pDlg->m_strFwUrl;
      seen.strPath = pDlg->m_strFwPath;
    }
    if (pDlg->IsAtDeadEnd() && !pDlg->IsWorking()) pDlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
    return false;
  });
  main.SendMessage(WM_COMMAND, nCommand, 0);
  return seen;
}

TEST_F(Updates, FirmwareDownloadFeedsTheFirmwareUpdate) {
  const std::string suf = "TRAMBOLIX_DELVIR" + std::string(0x400, '\x5A');
  server.Add(kFwInfoRoute, {200, "Q7M\t5E3BA417\t1.4.2\tQ7M_142.suf\n"});
  server.Add(kFirmwareRoute, {200, suf});
  m_main->m_dwFwVersion = 0x10400;
  RunCheck(&CBraksoWareDlg::OnFwinfo, g_pFwInfoThread);
  ASSERT_EQ(m_main->m_bNewFw, 1);

  const int requestsBefore = server.RequestCount();
  const UpdateSeen seen = RunUpdateFrom(*m_main, ID_TRAY_FWDOWNLOAD);
  const fs::path saved = fs::path(ProfileDir()) / "Q7M_142.suf";
  EXPECT_EQ(ReadAll(saved), suf);
  EXPECT_EQ(m_main->m_strFwFilePath, CString::FromUtf8(saved.string()));
  // The update takes the downloaded file as it is: one download, not two.
  ASSERT_TRUE(seen.opened) << "the firmware update did not start";
  EXPECT_EQ(seen.strPath, CString::FromUtf8(saved.string()));
  EXPECT_TRUE(seen.strUrl.IsEmpty());
  EXPECT_EQ(server.RequestCount(), requestsBefore + 1);
  EXPECT_EQ(m_main->m_bFwFileDownloaded, FALSE);
}

TEST_F(Updates, FailedFirmwareDownloadDoesNotStartTheUpdate) {
  MessageBoxWatcher boxes;
  server.Add(kFwInfoRoute, {200, "Q7M\t5E3BA417\t1.4.2\tQ7M_142.suf\n"});
  m_main->m_dwFwVersion = 0x10400;
  RunCheck(&CBraksoWareDlg::OnFwinfo, g_pFwInfoThread);
  EXPECT_FALSE(RunUpdateFrom(*m_main, ID_TRAY_FWDOWNLOAD).opened) << "the update started without its file";
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(m_main->m_bLdromMode, 0);
  EXPECT_FALSE(fs::exists(fs::path(ProfileDir()) / "Q7M_142.suf"));
}

// Esc during the firmware download: no file, no update, no message.
TEST_F(Updates, CancelledFirmwareDownloadDoesNotStartTheUpdate) {
  MessageBoxWatcher boxes;
  server.Add(kFwInfoRoute, {200, "Q7M\t5E3BA417\t1.4.2\tQ7M_142.suf\n"});
  server.Add(kFirmwareRoute, {200, std::string(2000, 'f'), 1300});
  m_main->m_dwFwVersion = 0x10400;
  RunCheck(&CBraksoWareDlg::OnFwinfo, g_pFwInfoThread);
  Watcher watcher([&] {
    CDownloadUpdater* pDlg = g_pDownloadUpdater;
    if (!pDlg || !pDlg->GetSafeHwnd() || pDlg->m_ctlProgress.SendMessage(PBM_GETPOS) < 65) return false;
    SaveScreenshot(pDlg->m_hWnd, "download-dialog-firmware");
    Key(pDlg->m_hWnd, Qt::Key_Escape);
    return true;
  });
  EXPECT_FALSE(RunUpdateFrom(*m_main, ID_TRAY_FWDOWNLOAD).opened) << "the update started without its file";
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(fs::exists(fs::path(ProfileDir()) / "Q7M_142.suf"));
  for (auto& e : fs::directory_iterator(ProfileDir()))
    EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

// Without a download server of one's own the checks ask nobody.
TEST_F(Updates, WithoutADownloadServerNothingIsLookedUp) {
  AppProfileWriteString(kServerSection, kDownloadServerEntry, u"");
  server.Add(kSwInfoRoute, {200, "x\nv=70000\n"});
  RunCheck(&CBraksoWareDlg::OnSwinfo, g_pSwInfoThread);
  RunCheck(&CBraksoWareDlg::OnFwinfo, g_pFwInfoThread);
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(m_main->m_bNewSw, 0);
  EXPECT_EQ(InfoFilesLeft(), 0);
}

// Without a file named by a check (no check yet, or no newer firmware), nothing is downloaded:
// the update itself is started and chooses its file.
TEST_F(Updates, WithoutAChosenFileTheUpdateStartsWithoutADownload) {
  // Nothing announced: the update asks for a file (declined here) and nothing is fetched.
  bool bAsked = false;
  tv::desktop::SetFileDialogHook([&](const tv::desktop::FileDialogRequest&) {
    bAsked = true;
    return tv::desktop::FileDialogAnswer{};
  });
  RunUpdateFrom(*m_main, ID_TRAY_FWDOWNLOAD);
  tv::desktop::SetFileDialogHook(nullptr);
  EXPECT_TRUE(bAsked);
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_EQ(m_main->m_bLdromMode, 0);
}

}  // namespace
}  // namespace tv::test
