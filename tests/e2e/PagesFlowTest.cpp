// The main window's pages as a person meets them: a click through the five page buttons and the
// settings window's six tabs, and the keyboard leaving while another page is shown.
#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "e2e/ShellSession.h"

namespace tv::e2e {
namespace {

// Window pixels of the controls (templates 488 and 102, both windows 1,500 x 960; the settings
// window is placed at (335, 530) and its tabs at (20, 30 + 40 n) in it).
struct Control {
  int x, y, width, height;
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};
constexpr Control kLauncherStart{655, 624, 191, 94};
constexpr Control kPagePolling{30, 381, 284, 47};   // 1081
constexpr Control kPageAssign{30, 428, 284, 46};    // 1004
constexpr Control kPageColor{30, 474, 284, 46};     // 1005
constexpr Control kPageMacro{30, 520, 284, 46};     // 1003
constexpr Control kPageSetting{30, 566, 284, 46};   // 1080
constexpr Control kLowerPanel{335, 530, 1140, 350};  // where the pages show
constexpr int kSettingX = 335, kSettingY = 530;
constexpr Control Tab(int n) { return {kSettingX + 20, kSettingY + 30 + 40 * n, 240, 40}; }
constexpr Control kModelLine{50, 52, 208, 22};

class PagesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "e2e needs " << missing << " (scripts/setup installs them)";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    session = std::make_unique<ShellSession>(std::string(info->test_suite_name()) + "." + info->name());
    ASSERT_EQ(session->SetupError(), "");
  }
  void TearDown() override {
    if (session && HasFailure()) {
      std::cerr << "artifacts and logs: " << session->Artifacts() << "\n"
                << "program log:\n" << session->ProgramLog() << "\n";
    }
    session.reset();
  }

  // The keyboard, the program, its launcher and Start: the main window, painted.
  std::optional<TopWindow> OpenMainWindow() {
    EXPECT_TRUE(session->StartKeyboard()) << "the software keyboard did not start";
    session->StartProgram();
    auto launcher = session->WaitForProgramWindow();
    if (!launcher && !session->App().Running() && session->ProgramIsPlaceholder()) {
      placeholder = true;
      return std::nullopt;
    }
    if (!launcher) return std::nullopt;
    EXPECT_TRUE(session->Click(launcher->id, kLauncherStart.CentreX(), kLauncherStart.CentreY()));
    EXPECT_TRUE(session->WaitForUnmapped(launcher->id));
    return session->WaitForProgramWindow(launcher->id);
  }

  // With the keyboard attached the window opens on the polling page once it has read the
  // keyboard's settings back; until then the page buttons are disabled. The lower panel's look
  // then, or nothing when no page came up.
  std::optional<uint64_t> WaitForFirstPage(unsigned long window) {
    const auto empty = Hash(window, kLowerPanel);
    std::optional<uint64_t> look;
    const bool shown = XScreen::WaitUntil(
        [&] {
          look = Hash(window, kLowerPanel);
          return look && look != empty;
        },
        90s);
    session->Note(shown ? "the first page is up" : "no page came up");
    return shown ? look : std::nullopt;
  }

  std::optional<uint64_t> Hash(unsigned long window, const Control& area) {
    const auto summary = session->Screen().Summarize(window, area.x, area.y, area.width, area.height);
    if (!summary) return std::nullopt;
    return summary->hash;
  }
  // Clicks the control and waits until the area shows something else; the area's new hash.
  std::optional<uint64_t> ClickAndWaitForChange(unsigned long window, const Control& control, const Control& area,
                                                const std::string& what) {
    const auto before = Hash(window, area);
    session->Note("click " + what);
    if (!session->Click(window, control.CentreX(), control.CentreY())) return std::nullopt;
    std::optional<uint64_t> after;
    const bool changed = XScreen::WaitUntil(
        [&] {
          after = Hash(window, area);
          return after && after != before;
        },
        10s);
    EXPECT_TRUE(changed) << what << " changed nothing on the screen";
    return changed ? after : std::nullopt;
  }

  std::unique_ptr<ShellSession> session;
  bool placeholder = false;
};

TEST_F(PagesFlow, ClickThroughTheFivePagesAndTheSixSettingTabs) {
  auto main = OpenMainWindow();
  if (placeholder) GTEST_SKIP() << "tandrel-vrel is still the stand-in";
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "the read-back opened no page";
  const Control whole{0, 0, main->width, main->height};
  const std::pair<Control, const char*> pages[] = {{kPageAssign, "assignment"}, {kPageColor, "color"},
                                                   {kPageMacro, "macro"},       {kPagePolling, "polling"},
                                                   {kPageSetting, "setting"}};
  std::set<uint64_t> pageLooks;
  for (const auto& [button, name] : pages) {
    const auto look = ClickAndWaitForChange(main->id, button, whole, std::string("page ") + name);
    ASSERT_TRUE(look);
    pageLooks.insert(*look);
    EXPECT_FALSE(session->Screenshot(main->id, std::string("page-") + name).empty());
  }
  EXPECT_EQ(pageLooks.size(), 5u) << "two pages look the same";

  // The settings window opened on its first tab; the others, then the first again.
  const char* tabs[] = {"program", "language", "homepage", "version", "manual", "feedback"};
  // (The first tab is counted as it looks once clicked: under the pointer it is drawn hot.)
  std::set<uint64_t> tabLooks;
  for (int n : {1, 2, 3, 4, 5, 0}) {
    const auto look = ClickAndWaitForChange(main->id, Tab(n), kLowerPanel, std::string("tab ") + tabs[n]);
    ASSERT_TRUE(look);
    tabLooks.insert(*look);
    EXPECT_FALSE(session->Screenshot(main->id, std::string("tab-") + tabs[n]).empty());
  }
  EXPECT_EQ(tabLooks.size(), 6u) << "two settings tabs look the same";
}

TEST_F(PagesFlow, UnpluggingTheKeyboardShowsThePollingPageWithEveryPageButtonDisabled) {
  auto main = OpenMainWindow();
  if (placeholder) GTEST_SKIP() << "tandrel-vrel is still the stand-in";
  ASSERT_TRUE(main);
  // The window opens on the polling page; then another page.
  const auto pollingLook = WaitForFirstPage(main->id);
  ASSERT_TRUE(pollingLook) << "the read-back opened no page";
  // (Clicked until it comes up: the page buttons are enabled as the read-back ends.)
  std::optional<uint64_t> settingLook;
  session->Note("click page setting until it comes up");
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        session->Click(main->id, kPageSetting.CentreX(), kPageSetting.CentreY());
        return XScreen::WaitUntil(
            [&] {
              settingLook = Hash(main->id, kLowerPanel);
              return settingLook && settingLook != pollingLook;
            },
            1s);
      },
      30s));
  XScreen::WaitUntil([] { return false; }, 500ms);  // drawn to its end
  settingLook = Hash(main->id, kLowerPanel);
  const auto connectedModel = Hash(main->id, kModelLine);

  const auto unplugged = session->Keyboard().Send("unplug");
  ASSERT_TRUE(unplugged && unplugged->ok);
  session->Note("unplugged");
  ASSERT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kModelLine) != connectedModel; }, 15s))
      << "the window still shows the keyboard as connected";
  // The polling page comes up by itself (its rate buttons now disabled, so it need not look
  // as it did with the keyboard there).
  std::optional<uint64_t> unpluggedLook;
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        unpluggedLook = Hash(main->id, kLowerPanel);
        return unpluggedLook && unpluggedLook != settingLook;
      },
      15s))
      << "the polling page did not come up after the keyboard left";
  EXPECT_FALSE(session->Screenshot(main->id, "unplugged").empty());

  // Every page button is disabled: clicks on them leave the polling page where it is.
  for (const Control& button : {kPageAssign, kPageColor, kPageMacro, kPageSetting}) {
    ASSERT_TRUE(session->Click(main->id, button.CentreX(), button.CentreY()));
  }
  EXPECT_FALSE(XScreen::WaitUntil([&] { return Hash(main->id, kLowerPanel) != unpluggedLook; }, 3s))
      << "a page button reacted without a keyboard";
  EXPECT_FALSE(session->Screenshot(main->id, "unplugged-after-clicks").empty());
}

}  // namespace
}  // namespace tv::e2e
