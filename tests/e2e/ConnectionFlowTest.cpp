// The keyboard's cable as a person pulls and plugs it while the main window is open: the window
// says "Device Not Connected!", shows the polling page with every page button disabled, and
// takes the keyboard up again when it comes back.
#include <gtest/gtest.h>

#include <iostream>

#include "e2e/ShellSession.h"

namespace tv::e2e {
namespace {

// Window pixels of the controls (templates 488 and 102).
struct Control {
  int x, y, width, height;
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};
constexpr Control kLauncherStart{655, 624, 191, 94};
constexpr Control kPageAssign{30, 428, 284, 46};    // 1004
constexpr Control kPageColor{30, 474, 284, 46};     // 1005
constexpr Control kPageMacro{30, 520, 284, 46};     // 1003
constexpr Control kPageSetting{30, 566, 284, 46};   // 1080
constexpr Control kLowerPanel{335, 530, 1140, 350};  // where the pages show
constexpr Control kModelLine{50, 52, 208, 22};       // model name, or "Device Not Connected!"

class ConnectionFlow : public ::testing::Test {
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

  // The program asked the keyboard for its firmware version: the keyboard was reopened.
  bool WaitForReopen() {
    const bool reopened = XScreen::WaitUntil(
        [&] {
          const auto log = session->Keyboard().Send("log");
          return log && log->ok && log->text.find("F0") != std::string::npos;
        },
        20s);
    session->Note(reopened ? "the keyboard was reopened" : "no reopen");
    return reopened;
  }

  std::optional<uint64_t> Hash(unsigned long window, const Control& area) {
    const auto summary = session->Screen().Summarize(window, area.x, area.y, area.width, area.height);
    if (!summary) return std::nullopt;
    return summary->hash;
  }

  std::unique_ptr<ShellSession> session;
  bool placeholder = false;
};

TEST_F(ConnectionFlow, UnplugShowsNotConnectedAndDisablesThePagesReplugConnectsAgain) {
  auto main = OpenMainWindow();
  if (placeholder) GTEST_SKIP() << "tandrel-vrel is still the stand-in";
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForReopen());
  const auto connectedModel = Hash(main->id, kModelLine);
  ASSERT_TRUE(connectedModel);
  EXPECT_FALSE(session->Screenshot(main->id, "connected").empty());

  // The read-back opens the polling page and enables the page buttons; another page is shown
  // before the keyboard leaves (clicked until the read-back has let it come up).
  const auto panelAtReopen = Hash(main->id, kLowerPanel);
  session->Note("click page setting until it comes up");
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        session->Click(main->id, kPageSetting.CentreX(), kPageSetting.CentreY());
        return XScreen::WaitUntil([&] { return Hash(main->id, kLowerPanel) != panelAtReopen; }, 1s);
      },
      30s))
      << "the setting page did not come up";
  // The last look: the page has finished drawing.
  XScreen::WaitUntil([] { return false; }, 500ms);

  // Out: the model line says so, the polling page comes up by itself.
  const auto panelBefore = Hash(main->id, kLowerPanel);
  const auto unplugged = session->Keyboard().Send("unplug");
  ASSERT_TRUE(unplugged && unplugged->ok);
  session->Note("unplugged");
  ASSERT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kModelLine) != connectedModel; }, 15s))
      << "the window still shows the keyboard as connected";
  std::optional<uint64_t> pollingLook;
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        pollingLook = Hash(main->id, kLowerPanel);
        return pollingLook && pollingLook != panelBefore;
      },
      15s))
      << "the polling page did not come up after the keyboard left";
  EXPECT_FALSE(session->Screenshot(main->id, "unplugged").empty());

  // Every page button is disabled: clicks leave the page where it is.
  for (const Control& button : {kPageAssign, kPageColor, kPageMacro, kPageSetting})
    ASSERT_TRUE(session->Click(main->id, button.CentreX(), button.CentreY()));
  EXPECT_FALSE(XScreen::WaitUntil([&] { return Hash(main->id, kLowerPanel) != pollingLook; }, 3s))
      << "a page button reacted without a keyboard";
  const auto notConnectedModel = Hash(main->id, kModelLine);

  // Back in: connected again, and reopened (about 3 s after the keyboard arrived).
  ASSERT_TRUE(session->Keyboard().Send("log clear"));
  const auto replugged = session->Keyboard().Send("replug");
  ASSERT_TRUE(replugged && replugged->ok);
  session->Note("replugged");
  EXPECT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kModelLine) == connectedModel; }, 20s))
      << "the window does not show the keyboard as connected again";
  EXPECT_NE(Hash(main->id, kModelLine), notConnectedModel);
  EXPECT_TRUE(WaitForReopen());
  // The reopen's wait box stands over the window while the keyboard is read back.
  XScreen::WaitUntil([] { return false; }, 300ms);
  EXPECT_FALSE(session->Screenshot(main->id, "replug-reading-back").empty());
  // Then the window as the read-back leaves it: the model line stays the connected one.
  XScreen::WaitUntil([] { return false; }, 3s);
  EXPECT_EQ(Hash(main->id, kModelLine), connectedModel);
  EXPECT_FALSE(session->Screenshot(main->id, "replugged").empty());
}

}  // namespace
}  // namespace tv::e2e
