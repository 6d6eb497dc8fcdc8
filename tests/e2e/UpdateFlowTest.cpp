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
using tv::test::HttpTestServer;

// The settings window is placed at (335, 530), its tabs at (20, 30 + 40 n) in it, its pages at
// (280, 0); the version page's program Update button at (363, 65), 100 x 40.
constexpr int kSettingX = 335, kSettingY = 530;
constexpr Control Tab(int n) { return {kSettingX + 20, kSettingY + 30 + 40 * n, 240, 40}; }
constexpr Control kVersionTab = Tab(3);
constexpr Control kProgramUpdate{kSettingX + 280 + 363, kSettingY + 65, 100, 40};
// The download dialog's progress bar, in the dialog.
constexpr Control kBar{24, 85, 348, 26};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpdateFlow : public MainWindowFlow {
 protected:
  // The server's information files announce a newer program (and an older firmware), and the
  // program is told to use the server.
  void ServeUpdate(const HttpTestServer::Route& installer) {
    server.Add("/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt", {200, "Q7M\t5E3BA417\t0.0.1\tQ7M.suf\n"});
    server.Add("/FW_SW_Download/Tandrel%20Vrel/TandrelVrelInfo.txt", {200, "[Tandrel Vrel]\nVersion=66312\n"});
    server.Add("/FW_SW_Download/Tandrel%20Vrel/TandrelVrelUpdate.exe", installer);
    const fs::path config = session->Home().parent_path() / "config" / "Tandrel Vrel";
    fs::create_directories(config);
    std::ofstream(config / "registry.ini") << "[HKEY_CURRENT_USER\\Software\\Tandrel Vrel\\Tandrel Vrel\\Server]\n"
                                           << "\"DownloadServer\"=sz:\"" << server.Url("/") << "\"\n";
  }

  // The main window open on the version tab, with the program's Update clicked once it is
  // offered: the download has begun.
  std::optional<TopWindow> StartProgramUpdate() {
    auto main = OpenMainWindow();
    if (!main) return std::nullopt;
    const auto firstLook = WaitForFirstPage(main->id);
    EXPECT_TRUE(firstLook) << "the read-back opened no page";
    // SETTING looks for updates: the firmware information first, then the program's.
    EXPECT_TRUE(ClickUntilChanged(main->id, kPageSetting, kLowerPanel, firstLook, "page setting"));
    if (!XScreen::WaitUntil([&] { return server.RequestCount() >= 2; }, 30s)) {
      ADD_FAILURE() << "no update check asked the server";
      return std::nullopt;
    }
    session->Note("both information files were fetched");
    EXPECT_TRUE(ClickAndWaitForChange(main->id, kVersionTab, kLowerPanel, "tab version"));
    // The program's Update button comes up on the version tab (once the program's check is
    // through); clicked until the download begins.
    std::this_thread::sleep_for(1s);
    bool shot = false;
    if (!XScreen::WaitUntil(
            [&] {
              if (server.RequestCount() >= 3) return true;
              if (!shot) shot = !session->Screenshot(main->id, "version-tab-update-offered").empty();
              session->Click(main->id, kProgramUpdate.CentreX(), kProgramUpdate.CentreY());
              std::this_thread::sleep_for(500ms);
              return server.RequestCount() >= 3;
            },
            30s)) {
      ADD_FAILURE() << "Update did not start the download";
      return std::nullopt;
    }
    session->Note("the installer is being downloaded");
    return main;
  }

  HttpTestServer server;
};

TEST_F(UpdateFlow, ANewerProgramIsOfferedAndItsInstallerLandsInDownloadsUnrun) {
  const std::string installer = "MZ" + std::string(300000, 'i');
  ServeUpdate({200, installer});
  auto main = StartProgramUpdate();
  ASSERT_TRUE(main);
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

// The server stops halfway: the download dialog shows the time and the share received; Esc
// stops it, and nothing is left in Downloads.
TEST_F(UpdateFlow, AStalledDownloadShowsItsProgressAndEscStopsIt) {
  ServeUpdate({200, std::string(200000, 'z'), 90000});
  auto main = StartProgramUpdate();
  ASSERT_TRUE(main);
  // (Its picture never settles: the counter runs.)
  std::optional<TopWindow> dialog;
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto windows = session->Screen().Visible("DOWNLOADING THE NEW VERSION");
        if (!windows.empty()) dialog = windows.back();
        return dialog.has_value();
      },
      20s))
      << "no download dialog";
  // The share received so far (90,000 of 200,000 bytes, 45 %) fills the bar up to somewhere
  // between a third and two thirds of its width; the time counter runs on, so the picture keeps
  // changing while nothing arrives.
  const auto barAt = [&](int x) { return session->Screen().Summarize(dialog->id, kBar.x + x, kBar.y + 4, 40, kBar.height - 8); };
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto start = barAt(4), third = barAt(kBar.width / 3 - 40), twoThirds = barAt(2 * kBar.width / 3),
                   end = barAt(kBar.width - 44);
        return start && third && twoThirds && end && start->sampledColours == 1 && end->sampledColours == 1 &&
               start->hash == third->hash && twoThirds->hash == end->hash && start->hash != end->hash;
      },
      20s))
      << "the bar does not show the share received";
  const auto first = session->Screen().Summarize(dialog->id);
  ASSERT_TRUE(first);
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto now = session->Screen().Summarize(dialog->id);
        return now && now->hash != first->hash;
      },
      20s))
      << "the dialog's counter does not run";
  EXPECT_FALSE(session->Screenshot(dialog->id, "download-dialog").empty());
  ASSERT_TRUE(session->Focus(dialog->id));
  ASSERT_TRUE(session->Keys("Escape"));
  EXPECT_TRUE(session->WaitForUnmapped(dialog->id, 20s)) << "Esc did not end the download";
  EXPECT_FALSE(session->Screenshot(main->id, "after-escape").empty());
  EXPECT_TRUE(fs::is_empty(session->Home() / "Downloads"));
}

// A download server whose information file is huge or never ends: the program takes in no more
// than an information file may hold, leaves nothing behind, and the window answers clicks while
// the check runs.
TEST_F(UpdateFlow, AHugeOrEndlessInformationFileKeepsTheWindowAnswering) {
  const fs::path config = session->Home().parent_path() / "config" / "Tandrel Vrel";
  fs::create_directories(config);
  std::ofstream(config / "registry.ini") << "[HKEY_CURRENT_USER\\Software\\Tandrel Vrel\\Tandrel Vrel\\Server]\n"
                                         << "\"DownloadServer\"=sz:\"" << server.Url("/") << "\"\n";
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  auto look = WaitForFirstPage(main->id);
  ASSERT_TRUE(look) << "the read-back opened no page";
  const std::string kFwInfo = "/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt";
  struct Case {
    const char* name;
    HttpTestServer::Route route;
  } cases[] = {
      {"endless", HttpTestServer::Route::Generated(HttpTestServer::Route::kEndless, false)},
      {"300 MiB", HttpTestServer::Route::Generated(300ull * 1024 * 1024, false)},
  };
  int requests = 0;
  for (const Case& c : cases) {
    session->Note(std::string("the server answers ") + c.name);
    server.Add(kFwInfo, c.route);
    // SETTING looks for a newer firmware (its information file first).
    look = ClickUntilChanged(main->id, kPageSetting, kLowerPanel, look, "page setting");
    ASSERT_TRUE(look);
    ASSERT_TRUE(XScreen::WaitUntil([&] { return server.RequestCount() > requests; }, 30s)) << c.name << ": no check";
    requests = server.RequestCount();
    // A click on another page while the answer arrives takes effect. How soon is noted, not
    // checked: a time limit would fail on a busy machine.
    const auto before = Hash(main->id, kLowerPanel);
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(session->Click(main->id, kPageColor.CentreX(), kPageColor.CentreY()));
    EXPECT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kLowerPanel) != before; }, 20s))
        << c.name << ": the page did not switch";
    session->Note(std::string(c.name) + ": the page switched after " +
                  std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - clicked).count()) + " ms");
    EXPECT_FALSE(session->Screenshot(main->id, std::string("info-") + c.name).empty());
    look = Hash(main->id, kLowerPanel);
    // The answer was cut short, and nothing of it stays in the runtime folder.
    const auto infoFilesLeft = [&] {
      int n = 0;
      for (const auto& e : fs::directory_iterator(session->Home().parent_path() / "runtime"))
        if (e.path().filename().string().find("info") != std::string::npos) ++n;
      return n;
    };
    EXPECT_TRUE(XScreen::WaitUntil([&] { return infoFilesLeft() == 0; }, 10s)) << c.name << ": a file stayed";
    EXPECT_LT(server.GeneratedBytesSent(), 64ull * 1024 * 1024 * static_cast<unsigned long long>(&c - cases + 1))
        << c.name;
  }
  EXPECT_TRUE(session->App().Running());
}

}  // namespace
}  // namespace tv::e2e
