// The program's own update as a person meets it: a download server of their own announces a
// newer version; the version tab of SETTING offers Update; the installer lands in Downloads and
// is not run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "HttpTestServer.h"
#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The settings window is placed at (335, 530), its tabs at (20, 30 + 40 n) in it, its pages at
// (280, 0); the version page's program Update button at (363, 65), 100 x 40.
constexpr int kSettingX = 335, kSettingY = 530;
constexpr Control Tab(int n) { return {kSettingX + 20, kSettingY + 30 + 40 * n, 240, 40}; }
constexpr Control kVersionTab = Tab(3);
constexpr Control kProgramUpdate{kSettingX + 280 + 363, kSettingY + 65, 100, 40};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpdateFlow : public MainWindowFlow {};

TEST_F(UpdateFlow, ANewerProgramIsOfferedAndItsInstallerLandsInDownloadsUnrun) {
  tv::test::HttpTestServer server;
  const std::string installer = "MZ" + std::string(300000, 'i');
  server.Add("/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt", {200, "Q7M\t5E3BA417\t0.0.1\tQ7M.suf\n"});
  server.Add("/FW_SW_Download/Tandrel%20Vrel/TandrelVrelInfo.txt", {200, "[Tandrel Vrel]\nVersion=66312\n"});
  server.Add("/FW_SW_Download/Tandrel%20Vrel/TandrelVrelUpdate.exe", {200, installer});
  const fs::path config = session->Home().parent_path() / "config" / "Tandrel Vrel";
  fs::create_directories(config);
  std::ofstream(config / "registry.ini") << "[HKEY_CURRENT_USER\\Software\\Tandrel Vrel\\Tandrel Vrel\\Server]\n"
                                         << "\"DownloadServer\"=sz:\"" << server.Url("/") << "\"\n";

  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto firstLook = WaitForFirstPage(main->id);
  ASSERT_TRUE(firstLook) << "the read-back opened no page";
  // SETTING looks for updates: the firmware information first, then the program's.
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageSetting, kLowerPanel, firstLook, "page setting"));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return server.RequestCount() >= 2; }, 30s)) << "no update check asked the server";
  session->Note("both information files were fetched");
  ASSERT_TRUE(ClickAndWaitForChange(main->id, kVersionTab, kLowerPanel, "tab version"));
  // The program's Update button comes up on the version tab (once the program's check is
  // through); clicked until the download begins.
  std::this_thread::sleep_for(1s);
  bool shot = false;
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        if (server.RequestCount() >= 3) return true;
        if (!shot) shot = !session->Screenshot(main->id, "version-tab-update-offered").empty();
        session->Click(main->id, kProgramUpdate.CentreX(), kProgramUpdate.CentreY());
        std::this_thread::sleep_for(500ms);
        return server.RequestCount() >= 3;
      },
      30s))
      << "Update did not start the download";
  session->Note("the installer is being downloaded");
  const fs::path saved = session->Home() / "Downloads" / "TandrelVrelUpdate.exe";
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        std::error_code ec;
        return fs::file_size(saved, ec) == installer.size() && !ec;
      },
      60s))
      << "the installer did not arrive";
  EXPECT_EQ(ReadAll(saved), installer);
  struct stat st {};
  ASSERT_EQ(::stat(saved.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "the installer was made executable";
  EXPECT_FALSE(session->Screenshot(main->id, "after-installer-download").empty());
}

}  // namespace
}  // namespace tv::e2e
