// The keyboard's cable as a person pulls and plugs it while the main window is open: the window
// says "Device Not Connected!", shows the polling page with every page button disabled, and
// takes the keyboard up again when it comes back.
#include <gtest/gtest.h>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

class ConnectionFlow : public MainWindowFlow {
 protected:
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
};

TEST_F(ConnectionFlow, UnplugShowsNotConnectedAndDisablesThePagesReplugConnectsAgain) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForReopen());
  const auto connectedModel = Hash(main->id, kModelLine);
  ASSERT_TRUE(connectedModel);
  EXPECT_FALSE(session->Screenshot(main->id, "connected").empty());

  // The read-back opens the polling page and enables the page buttons; another page is shown
  // before the keyboard leaves (clicked until the read-back has let it come up).
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageSetting, kLowerPanel, Hash(main->id, kLowerPanel), "page setting"))
      << "the setting page did not come up";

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
