// The main window's pages as a person meets them: a click through the five page buttons and the
// settings window's six tabs, and the keyboard leaving while another page is shown (what then
// does nothing looks greyed).
#include <gtest/gtest.h>

#include <set>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The settings window is placed at (335, 530) and its tabs at (20, 30 + 40 n) in it.
constexpr int kSettingX = 335, kSettingY = 530;
constexpr Control Tab(int n) { return {kSettingX + 20, kSettingY + 30 + 40 * n, 240, 40}; }

// The polling page's four rate rows.
constexpr Control kRateRows{355, 560, 240, 224};

class PagesFlow : public MainWindowFlow {};

TEST_F(PagesFlow, ClickThroughTheFivePagesAndTheSixSettingTabs) {
  auto main = OpenMainWindow();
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
  ASSERT_TRUE(main);
  // The window opens on the polling page; then another page.
  const auto pollingLook = WaitForFirstPage(main->id);
  ASSERT_TRUE(pollingLook) << "the read-back opened no page";
  const auto rowsThere = Hash(main->id, kRateRows), assignButtonThere = Hash(main->id, kPageAssign);
  // (Clicked until it comes up: the page buttons are enabled as the read-back ends.)
  const auto settingLook = ClickUntilChanged(main->id, kPageSetting, kLowerPanel, pollingLook, "page setting");
  ASSERT_TRUE(settingLook) << "the setting page did not come up";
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
  // What does nothing now looks it: the rate rows and the other page buttons are greyed.
  EXPECT_NE(Hash(main->id, kRateRows), rowsThere) << "the rate rows look as with the keyboard";
  EXPECT_NE(Hash(main->id, kPageAssign), assignButtonThere) << "KEY ASSIGNMENT looks as with the keyboard";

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
