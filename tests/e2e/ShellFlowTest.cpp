// The application shell as a person meets it: start with the software keyboard attached, the
// launcher, Start, the main window, Back, the About box, a second start, and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "e2e/ShellSession.h"
#include "e2e/XTrayHost.h"

namespace tv::e2e {
namespace {

// Window pixels of the controls (templates 488 and 102; both windows are 1,500 x 960).
struct Control {
  int x, y, width, height;
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};
constexpr int kSkinWidth = 1500;
constexpr int kSkinHeight = 960;
constexpr Control kLauncherStart{655, 624, 191, 94};                // 1105
constexpr Control kLauncherClose{kSkinWidth - 30, 10, 20, 20};      // 2
constexpr Control kMainBack{10, 10, 20, 20};                        // 1132
constexpr char kAboutTitle[] = "About Tandrel Vrel";
// The About box's OK (1) sits in its bottom-right corner, 24 pixels in, 100 x 32.
constexpr int kAboutOkMargin = 24, kAboutOkWidth = 100, kAboutOkHeight = 32;
// The model line: the model name when a keyboard is connected, else "Device Not Connected!".
constexpr Control kModelLine{50, 52, 208, 22};

class ShellFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "e2e needs " << missing << " (scripts/setup installs them)";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    session = std::make_unique<ShellSession>(name);
    ASSERT_EQ(session->SetupError(), "");
  }
  void TearDown() override {
    if (session && HasFailure()) {
      std::cerr << "artifacts and logs: " << session->Artifacts() << "\n"
                << "program log:\n" << session->ProgramLog() << "\n";
    }
    session.reset();
  }

  // Starts the program as scripts/run does (keyboard first) and waits for the launcher.
  // Skips the case when the program is still the stand-in that prints a line and ends.
  std::optional<TopWindow> StartToLauncher(const std::vector<std::string>& args = {}) {
    EXPECT_TRUE(session->StartKeyboard()) << "the software keyboard did not start";
    session->StartProgram(args);
    auto launcher = session->WaitForProgramWindow();
    if (!launcher && !session->App().Running() && session->ProgramIsPlaceholder()) {
      placeholder = true;
      return std::nullopt;
    }
    EXPECT_TRUE(launcher) << "no launcher window appeared";
    return launcher;
  }

  // Waits for the program's icon in the tray and for its picture: a click that comes before the
  // program has shown the icon in its new place is not the program's to see.
  std::optional<TrayIconPlace> DockedIcon(XTrayHost& tray) {
    if (!XScreen::WaitUntil([&] { return !tray.Icons().empty(); }, 10s)) {
      ADD_FAILURE() << "the program's icon did not dock";
      return std::nullopt;
    }
    const TrayIconPlace icon = tray.Icons().front();
    if (!session->Screen().WaitForSettledPicture(icon.window, 10s)) {
      ADD_FAILURE() << "the docked icon never showed its picture";
      return std::nullopt;
    }
    return icon;
  }

  // Clicks Start and waits for the main window in place of the launcher.
  std::optional<TopWindow> OpenMainWindow(const TopWindow& launcher) {
    EXPECT_TRUE(session->Click(launcher.id, kLauncherStart.CentreX(), kLauncherStart.CentreY()));
    EXPECT_TRUE(session->WaitForUnmapped(launcher.id)) << "the launcher stayed on the screen after Start";
    auto main = session->WaitForProgramWindow(launcher.id);
    EXPECT_TRUE(main) << "no main window appeared after Start";
    return main;
  }

  std::unique_ptr<ShellSession> session;
  bool placeholder = false;
};

#define SKIP_IF_PLACEHOLDER() \
  if (placeholder) GTEST_SKIP() << "tandrel-vrel is still the stand-in that prints a line and ends"

TEST_F(ShellFlow, StartOpensMainWindowAndBackReturnsToLauncherWhereTheWindowWas) {
  auto launcher = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher);
  // The launcher has its skin's size and sits in the middle of the screen.
  EXPECT_EQ(launcher->width, kSkinWidth);
  EXPECT_EQ(launcher->height, kSkinHeight);
  EXPECT_EQ(launcher->x, (XvfbDisplay::kWidth - kSkinWidth) / 2);
  EXPECT_EQ(launcher->y, (XvfbDisplay::kHeight - kSkinHeight) / 2);
  EXPECT_FALSE(session->Screenshot(launcher->id, "launcher").empty());

  auto main = OpenMainWindow(*launcher);
  ASSERT_TRUE(main);
  EXPECT_EQ(main->width, kSkinWidth);
  EXPECT_EQ(main->height, kSkinHeight);
  EXPECT_EQ(session->ProgramWindows().size(), 1u) << "the launcher and the main window are both shown";
  EXPECT_FALSE(session->Screenshot(main->id, "main-window-connected").empty());
  const auto connectedLine = session->Screen().Summarize(main->id, kModelLine.x, kModelLine.y, kModelLine.width,
                                                         kModelLine.height);
  ASSERT_TRUE(connectedLine);
  EXPECT_GT(connectedLine->sampledColours, 1) << "the model line shows nothing";

  // The person moves the main window; Back brings the launcher up where it now is.
  constexpr int kMovedX = 120, kMovedY = 40;
  ASSERT_EQ(RunCommand({"xdotool", "windowmove", "--sync", std::to_string(main->id), std::to_string(kMovedX),
                        std::to_string(kMovedY)},
                       session->ProgramEnvironment())
                .status,
            0);
  ASSERT_TRUE(session->Click(main->id, kMainBack.CentreX(), kMainBack.CentreY()));
  EXPECT_TRUE(session->WaitForUnmapped(main->id)) << "the main window stayed after Back";
  auto back = session->WaitForProgramWindow(main->id);
  ASSERT_TRUE(back) << "the launcher did not come back";
  EXPECT_EQ(back->id, launcher->id) << "Back shows the launcher, not a new window";
  EXPECT_EQ(back->x, kMovedX);
  EXPECT_EQ(back->y, kMovedY);
  EXPECT_FALSE(session->Screenshot(back->id, "launcher-after-back").empty());

  // The keyboard leaves; Start builds a new main window, which finds no keyboard.
  const auto unplugged = session->Keyboard().Send("unplug");
  ASSERT_TRUE(unplugged && unplugged->ok);
  auto second = OpenMainWindow(*back);
  ASSERT_TRUE(second);
  EXPECT_NE(second->id, main->id) << "Start after Back builds a new main window";
  EXPECT_FALSE(session->Screenshot(second->id, "main-window-not-connected").empty());
  const auto notConnectedLine = session->Screen().Summarize(second->id, kModelLine.x, kModelLine.y,
                                                            kModelLine.width, kModelLine.height);
  ASSERT_TRUE(notConnectedLine);
  EXPECT_NE(notConnectedLine->hash, connectedLine->hash)
      << "the model line reads the same with and without the keyboard";
}

// A settings file of random bytes (a disk fault, a file from elsewhere): the program starts
// with its defaults, keeps the file as it was under a new name, and says so once, in a box of
// its own over the launcher; after OK it goes on as at any start.
TEST_F(ShellFlow, ASettingsFileOfRandomBytesIsKeptAsideAndTheUserIsTold) {
  namespace fs = std::filesystem;
  const fs::path folder = session->Home().parent_path() / "config" / "Tandrel Vrel";
  fs::create_directories(folder);
  std::string garbage(4096, '\0');
  std::mt19937 random(20261213);
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  std::ofstream(folder / "registry.ini", std::ios::binary) << garbage;

  auto launcher = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher) << "the program did not start over a damaged settings file";

  // The kept file holds exactly the bytes that were there; a fresh file took its place.
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("registry.ini.corrupt-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream in(kept[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), garbage);
  EXPECT_TRUE(fs::is_regular_file(folder / "registry.ini"));

  // The notice: a box of the program's own beside the launcher, grown to hold the kept file's
  // name (its text is checked where the box is tested on its own).
  const auto notice = [&]() -> std::optional<TopWindow> {
    for (const auto& top : session->Screen().TopLevels())
      if (top.viewable && top.id != launcher->id && top.width == 400) return top;
    return std::nullopt;
  };
  std::optional<TopWindow> box;
  ASSERT_TRUE(XScreen::WaitUntil([&] { return (box = notice()).has_value(); }, 20s))
      << "no notice about the damaged settings file";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(box->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(box->id, "settings-file-kept-aside").empty());
  EXPECT_GT(box->height, 210) << "the notice's box did not grow to hold the kept file's name";

  // OK (centred, 60 pixels above the box's bottom edge) closes it; Start opens the main window.
  ASSERT_TRUE(session->Click(box->id, box->width / 2, box->height - 60 + 17));
  EXPECT_TRUE(session->WaitForUnmapped(box->id)) << "OK did not close the notice";
  auto main = OpenMainWindow(*launcher);
  ASSERT_TRUE(main);
  EXPECT_FALSE(session->Screenshot(main->id, "main-window-after-notice").empty());
  EXPECT_TRUE(session->App().Running());
}

// With a tray on the desktop, a click on the program's icon opens the tray menu where the
// pointer is, beside the icon (a tray menu far away at the screen's corner is not found).
TEST_F(ShellFlow, TheTrayMenuOpensBesideItsIcon) {
  XTrayHost tray(session->DisplayName());
  ASSERT_TRUE(tray.Running()) << "the test's tray could not take the tray selection";
  auto launcher = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher);
  const std::optional<TrayIconPlace> docked = DockedIcon(tray);
  ASSERT_TRUE(docked);
  const TrayIconPlace icon = *docked;
  session->Note("icon at " + std::to_string(icon.x) + ", " + std::to_string(icon.y));

  std::vector<unsigned long> before;
  for (const TopWindow& w : session->Screen().TopLevels())
    if (w.viewable) before.push_back(w.id);
  ASSERT_TRUE(session->Click(icon.window, icon.width / 2, icon.height / 2));
  std::optional<TopWindow> menu;
  XScreen::WaitUntil([&] {
    for (const TopWindow& w : session->Screen().TopLevels())
      if (w.viewable && std::find(before.begin(), before.end(), w.id) == before.end()) menu = w;
    return menu.has_value();
  }, 10s);
  ASSERT_TRUE(menu) << "no tray menu appeared";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(menu->id, 5s));
  session->Screenshot(menu->id, "tray-menu");
  session->Note("menu at " + std::to_string(menu->x) + ", " + std::to_string(menu->y) + ", " +
                std::to_string(menu->width) + " x " + std::to_string(menu->height));
  // The menu touches the point clicked (it opens there, turned to fit on the screen) ...
  constexpr int kSlack = 4;
  const int cx = icon.CentreX(), cy = icon.CentreY();
  EXPECT_GE(cx, menu->x - kSlack);
  EXPECT_LE(cx, menu->x + menu->width + kSlack);
  EXPECT_GE(cy, menu->y - kSlack);
  EXPECT_LE(cy, menu->y + menu->height + kSlack);
  // ... and lies wholly on the screen.
  EXPECT_GE(menu->x, 0);
  EXPECT_GE(menu->y, 0);
  EXPECT_LE(menu->x + menu->width, XvfbDisplay::kWidth);
  EXPECT_LE(menu->y + menu->height, XvfbDisplay::kHeight);
  session->Keys("Escape");
  EXPECT_TRUE(session->WaitForUnmapped(menu->id)) << "Esc left the tray menu open";
}

// A person's click on the tray icon in the screen's bottom-right corner: the menu opens on the
// press, while the button is still down, and the release lands where the menu may be. The
// release picks nothing: the program runs on and the menu stays open; a pick after it works.
TEST_F(ShellFlow, APressAndReleaseOnTheTrayIconLeavesTheMenuOpen) {
  XTrayHost tray(session->DisplayName());
  ASSERT_TRUE(tray.Running()) << "the test's tray could not take the tray selection";
  auto launcher = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher);
  const std::optional<TrayIconPlace> docked = DockedIcon(tray);
  ASSERT_TRUE(docked);
  const TrayIconPlace icon = *docked;
  std::vector<unsigned long> before;
  for (const TopWindow& w : session->Screen().TopLevels())
    if (w.viewable) before.push_back(w.id);
  // Pressed near the icon's bottom-right corner, as close to the screen's corner as it goes.
  ASSERT_TRUE(session->Press(icon.window, icon.width - 2, icon.height - 2));
  std::optional<TopWindow> menu;
  XScreen::WaitUntil([&] {
    for (const TopWindow& w : session->Screen().TopLevels())
      if (w.viewable && std::find(before.begin(), before.end(), w.id) == before.end()) menu = w;
    return menu.has_value();
  }, 10s);
  ASSERT_TRUE(session->Release());
  ASSERT_TRUE(menu) << "no tray menu appeared";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(menu->id, 5s));
  session->Screenshot(menu->id, "tray-menu-after-release");
  // A key after the release reaches the menu only once the release has been handled: the
  // highlight moves, so the menu is still open and the program still runs.
  const auto look = session->Screen().Summarize(menu->id);
  ASSERT_TRUE(look);
  ASSERT_TRUE(session->Keys("Down"));
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto now = session->Screen().Summarize(menu->id);
        return now && now->hash != look->hash;
      },
      10s))
      << "the menu did not answer after the release";
  EXPECT_TRUE(session->Screen().Find(menu->id).value_or(TopWindow{}).viewable) << "the release closed the menu";
  EXPECT_TRUE(session->App().Running()) << "the release ended the program";
  // The last item, "Exit...", picked with a click of its own, ends the program.
  ASSERT_TRUE(session->Click(menu->id, menu->width / 2, menu->height - 12));
  const auto status = session->App().WaitForExit(20s);
  ASSERT_TRUE(status) << "the pick after the release did nothing";
  EXPECT_EQ(*status, 0);
}

// Autorun starts the program with "/hide"; with no tray to hide into (none runs on this
// display) the launcher shows as at any start, so the program never becomes unreachable.
TEST_F(ShellFlow, HideWithoutATrayStillShowsTheLauncher) {
  auto launcher = StartToLauncher({"/hide"});
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher);
  EXPECT_EQ(launcher->width, kSkinWidth);
  EXPECT_FALSE(session->Screenshot(launcher->id, "launcher-hide-without-tray").empty());
}

TEST_F(ShellFlow, LauncherCloseButtonEndsTheProgram) {
  auto launcher = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(session->Click(launcher->id, kLauncherClose.CentreX(), kLauncherClose.CentreY()));
  const auto status = session->App().WaitForExit(10s);
  ASSERT_TRUE(status) << "the program is still running after its close button";
  EXPECT_EQ(*status, 0);
}

// The About box opens from the main window's window menu (Alt+Space, its last item) and
// closes with OK, leaving the main window as it was.
TEST_F(ShellFlow, AboutBoxOpensFromTheMainWindowsMenu) {
  auto launcher = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(launcher);
  auto main = OpenMainWindow(*launcher);
  ASSERT_TRUE(main);
  ASSERT_TRUE(session->Focus(main->id));
  ASSERT_TRUE(session->Keys("alt+space"));
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto top = session->Screen().TopMost();
        return top && top->id != main->id;
      },
      5s))
      << "no window menu opened";
  const auto menu = session->Screen().TopMost();
  EXPECT_EQ(menu->x, main->x);
  EXPECT_EQ(menu->y, main->y) << "the window menu opens at the window's top-left corner";
  EXPECT_FALSE(session->Screenshot(menu->id, "window-menu").empty());
  ASSERT_TRUE(session->Keys("Up Return"));
  auto about = session->WaitForWindow(kAboutTitle);
  ASSERT_TRUE(about) << "no About box";
  EXPECT_GT(session->Screen().StackIndex(about->id), session->Screen().StackIndex(main->id));
  EXPECT_FALSE(session->Screenshot(about->id, "about-box").empty());
  const Control ok{about->width - kAboutOkMargin - kAboutOkWidth, about->height - kAboutOkMargin - kAboutOkHeight,
                   kAboutOkWidth, kAboutOkHeight};
  ASSERT_TRUE(session->Click(about->id, ok.CentreX(), ok.CentreY()));
  EXPECT_TRUE(session->WaitForUnmapped(about->id)) << "OK did not close the About box";
  const auto windows = session->ProgramWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].id, main->id);
}

// A second start finds the running copy, asks it to show itself and ends; the running copy
// comes forward with the window it shows (launcher or main window), and no second one appears.
class SecondStart : public ShellFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondStart, PostsShowToTheRunningCopyAndEnds) {
  const bool mainWindowOpen = GetParam();
  auto shown = StartToLauncher();
  SKIP_IF_PLACEHOLDER();
  ASSERT_TRUE(shown);
  if (mainWindowOpen) {
    shown = OpenMainWindow(*shown);
    ASSERT_TRUE(shown);
  }
  // Something else covers the program's window.
  const unsigned long cover = session->Screen().CoverScreen();
  ASSERT_NE(cover, 0u);
  ASSERT_GT(session->Screen().StackIndex(cover), session->Screen().StackIndex(shown->id));

  ChildProcess& second = session->StartProgram();
  const auto status = second.WaitForExit(20s);
  ASSERT_TRUE(status) << "the second copy did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(session->App(0).Running()) << "the running copy ended";
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] { return session->Screen().StackIndex(shown->id) > session->Screen().StackIndex(cover); }, 5s))
      << "the running copy's window did not come forward";
  const auto windows = session->ProgramWindows();
  ASSERT_EQ(windows.size(), 1u) << "a second program window appeared";
  EXPECT_EQ(windows[0].id, shown->id);
  EXPECT_FALSE(session->Screenshot(shown->id, mainWindowOpen ? "main-window-after-second-start"
                                                             : "launcher-after-second-start")
                   .empty());
}

INSTANTIATE_TEST_SUITE_P(Shown, SecondStart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MainWindow" : "Launcher"; });

}  // namespace
}  // namespace tv::e2e
