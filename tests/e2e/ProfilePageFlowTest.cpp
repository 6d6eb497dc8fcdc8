// The profile list as a person uses it: Add a profile (the name dialog proposes "Profile0"),
// then switch back to the profile the keyboard was read into. The keyboard starts from a state
// file of the software keyboard: settings of its own and one macro in its memory.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "e2e/KeyboardAndFiles.h"
#include "e2e/MainWindowFlow.h"
#include "emulator/Protocol.h"
#include "emulator/StateFile.h"
#include "protocol/MacroFlashImage.h"
#include "protocol/SettingsImage.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// Window pixels (template 102): the list's rows are 28 pixels high from its top at 120.
constexpr Control kProfileAdd{274, 90, 30, 20};
constexpr Control kProfileList{40, 120, 263, 135};
constexpr int kRowHeight = 28;
Control ProfileRow(int nRow) { return {kProfileList.x, kProfileList.y + nRow * kRowHeight, 120, kRowHeight}; }

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value after "name: " in the keyboard's state, or -1.
long StateValue(const std::string& state, const std::string& name) {
  std::istringstream lines(state);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + ": ", 0) == 0) return std::strtol(line.c_str() + name.size() + 2, nullptr, 10);
  }
  return -1;
}

// A keyboard set up before: brightness and knob away from their factory values, and one macro
// ("Hello": A down, A up) committed in its macro block.
emu::DeviceState SetUpKeyboard() {
  emu::DeviceState state;
  state.settings.brightness = 20;
  state.settings.knobFunction = 3;
  PutHelloMacro(state);
  return state;
}

class ProfileListFlow : public MainWindowFlow {
 protected:
  std::string KeyboardState() {
    const auto reply = session->Keyboard().Send("state");
    return reply && reply->ok ? reply->text : std::string();
  }
  // The keyboard's macro block, byte for byte (empty when it cannot be read).
  std::vector<uint8_t> MacroBlock() {
    const auto reply = session->Keyboard().Send("flash 3 0x60000 0x10000", 20s);
    std::vector<uint8_t> bytes;
    if (!reply || !reply->ok) return bytes;
    std::istringstream lines(reply->text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line.substr(0, line.find('|')));
      std::string address, word;
      words >> address;
      while (words >> word) bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return bytes;
  }
  // The macros the block holds.
  static std::vector<DeviceMacro> MacrosIn(const std::vector<uint8_t>& block) {
    std::vector<DeviceMacro> macros;
    if (block.size() == MACRO_BLOCK_SIZE) ParseMacroArea(block.data(), MACRO_BLOCK_SIZE, macros);
    return macros;
  }
  // Waits until the keyboard shows this brightness and knob function.
  bool WaitForKeyboard(long brightness, long knob) {
    return XScreen::WaitUntil(
        [&] {
          const std::string state = KeyboardState();
          return StateValue(state, "brightness") == brightness && StateValue(state, "knob-function") == knob;
        },
        60s);
  }
  // A window of the program other than the main window (a dialog, a menu), painted.
  std::optional<TopWindow> WaitForOtherWindow(unsigned long main, const std::string& what) {
    auto found = NewTopLevel(main, what);
    if (found) session->Screen().WaitForSettledPicture(found->id, 5s, 300ms);
    return found;
  }
  bool WaitForOnlyMain(unsigned long main) {
    return XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels())
            if (top.viewable && top.id != main) return false;
          return true;
        },
        15s);
  }
  std::string Registry() {
    std::ifstream in(session->Home().parent_path() / "config" / "Tandrel Vrel" / "registry.ini");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(ProfileListFlow, AddedProfileIsTheDefaultRecordAndSwitchingBackAppliesTheOther) {
  const emu::DeviceState given = SetUpKeyboard();
  const fs::path stateFile = session->Artifacts() / "keyboard.state";
  std::string error;
  ASSERT_TRUE(emu::SaveStateFile(given, stateFile.string(), &error)) << error;
  ASSERT_TRUE(session->StartKeyboard({"--state", stateFile.string()}));
  ASSERT_NE(KeyboardState().find("macro-block: committed, 1 macros"), std::string::npos) << KeyboardState();

  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));
  const fs::path folder = session->Home() / "Documents" / "Tandrel Vrel";
  const std::vector<uint8_t> defaultBefore = ReadFile(folder / ".Default.WKD");
  const std::vector<uint8_t> macrosBefore = MacroBlock();
  ASSERT_EQ(MacrosIn(macrosBefore).size(), 1u);
  EXPECT_FALSE(session->Screenshot(main->id, "profile-list").empty());

  // Add: the name dialog proposes "Profile0"; Enter takes it.
  session->Note("click Add");
  ASSERT_TRUE(session->Click(main->id, kProfileAdd.CentreX(), kProfileAdd.CentreY()));
  const auto dialog = WaitForOtherWindow(main->id, "the name dialog");
  ASSERT_TRUE(dialog) << "the name dialog did not open";
  EXPECT_FALSE(session->Screenshot(dialog->id, "name-dialog").empty());
  session->Focus(dialog->id);
  ASSERT_TRUE(session->Keys("Return"));
  const fs::path added = folder / "Profile0.WKD";
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        std::error_code ec;
        return fs::file_size(added, ec) == kProfileRecordSize && !ec;
      },
      15s))
      << "Profile0.WKD was not made";

  // Its file is the factory record, and it is applied: the keyboard takes its settings and,
  // as the factory record holds no macros, holds none.
  SettingsImage factory;
  BuildDefaultSettings(factory);
  const auto* pFactory = reinterpret_cast<const uint8_t*>(&factory);
  const std::vector<uint8_t> factoryBytes(pFactory, pFactory + sizeof(factory));
  EXPECT_TRUE(ReadFile(added) == factoryBytes) << "Profile0 is not the factory record";
  EXPECT_TRUE(WaitForKeyboard(SETTINGS_DEFAULT_LED_BRIGHTNESS, SETTINGS_DEFAULT_KNOB_FUNCTION))
      << KeyboardState();
  EXPECT_TRUE(XScreen::WaitUntil([&] { return Registry().find("Profile0") != std::string::npos; }, 30s))
      << "Profile0 was not made the current profile:\n" << Registry();
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "profile0-current").empty());
  EXPECT_TRUE(MacrosIn(MacroBlock()).empty()) << "the keyboard kept the macros of .Default";
  EXPECT_NE(KeyboardState().find("macro-block: no commit word"), std::string::npos) << KeyboardState();

  // The right-click menu of Profile0 (row 1); Escape closes it.
  session->Note("right click Profile0");
  ASSERT_TRUE(session->Click(main->id, ProfileRow(1).CentreX(), ProfileRow(1).CentreY(), 3));
  const auto menu = WaitForOtherWindow(main->id, "the menu");
  ASSERT_TRUE(menu) << "no menu";
  EXPECT_FALSE(session->Screenshot(menu->id, "profile-menu").empty());
  ASSERT_TRUE(session->Keys("Escape"));
  EXPECT_TRUE(WaitForOnlyMain(main->id)) << "the menu stays open";

  // A click on ".Default" (row 0) applies it: the keyboard is as it was set up again.
  session->Note("click .Default");
  ASSERT_TRUE(session->Click(main->id, ProfileRow(0).CentreX(), ProfileRow(0).CentreY()));
  EXPECT_TRUE(WaitForKeyboard(given.settings.brightness, given.settings.knobFunction)) << KeyboardState();
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const std::string registry = Registry();
        return registry.find(".Default") != std::string::npos && registry.find("Profile0") == std::string::npos;
      },
      30s))
      << ".Default was not made current again:\n" << Registry();
  EXPECT_TRUE(WaitForOnlyMain(main->id)) << "a question or a message came up";
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "default-current-again").empty());

  // Neither file changed. The keyboard holds ".Default"'s macros: the one it had (".Default"
  // holds a committed macro block, so the switch writes it again).
  EXPECT_TRUE(ReadFile(folder / ".Default.WKD") == defaultBefore) << ".Default changed";
  EXPECT_TRUE(ReadFile(added) == factoryBytes) << "Profile0 changed";
  EXPECT_TRUE(MacrosIn(MacroBlock()) == MacrosIn(macrosBefore)) << "the keyboard's macros changed";
}

}  // namespace
}  // namespace tv::e2e

namespace tv::e2e {
namespace {

// A switch shows its wait box before it asks the keyboard anything: the keyboard's log holds
// nothing of the switch when the box comes up (before, the box came only once the profile
// writer started, after the polling-rate query and the pauses that follow it). The box goes
// when the profile is in the keyboard. The keyboard's log of the switch is kept, with its
// times, in the artifacts (switch-log.txt).
TEST_F(ProfileListFlow, TheWaitBoxComesUpBeforeTheSwitchReachesTheKeyboard) {
  ASSERT_TRUE(session->StartKeyboard());
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));

  // A second profile: Add makes "Profile0" and applies it (its log is kept too: add-log.txt).
  const auto clearedForAdd = session->Keyboard().Send("log clear");
  ASSERT_TRUE(clearedForAdd && clearedForAdd->ok);
  ASSERT_TRUE(session->Click(main->id, kProfileAdd.CentreX(), kProfileAdd.CentreY()));
  const auto dialog = WaitForOtherWindow(main->id, "the name dialog");
  ASSERT_TRUE(dialog) << "the name dialog did not open";
  session->Focus(dialog->id);
  ASSERT_TRUE(session->Keys("Return"));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return Registry().find("Profile0") != std::string::npos; }, 60s))
      << "Profile0 was not made the current profile";
  ASSERT_TRUE(WaitForOnlyMain(main->id));
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  const auto addLog = session->Keyboard().Send("log");
  if (addLog && addLog->ok) std::ofstream(session->Artifacts() / "add-log.txt") << addLog->text;

  // The switch back to ".Default".
  const auto cleared = session->Keyboard().Send("log clear");
  ASSERT_TRUE(cleared && cleared->ok);
  const auto clicked = std::chrono::steady_clock::now();
  ASSERT_TRUE(session->Click(main->id, ProfileRow(0).CentreX(), ProfileRow(0).CentreY()));
  const auto box = NewTopLevel(main->id, "the wait box");
  ASSERT_TRUE(box) << "no wait box came up";
  const auto seen = std::chrono::steady_clock::now();
  const auto logAtBox = session->Keyboard().Send("log");
  ASSERT_TRUE(logAtBox && logAtBox->ok);
  EXPECT_EQ(logAtBox->text.find("polling rate"), std::string::npos)
      << "the keyboard was asked before the wait box showed:\n" << logAtBox->text;
  session->Screen().WaitForSettledPicture(box->id, 5s, 200ms);
  EXPECT_FALSE(session->Screenshot(box->id, "switch-wait-box").empty());

  EXPECT_TRUE(session->WaitForUnmapped(box->id, 60s)) << "the wait box stayed";
  const auto ended = std::chrono::steady_clock::now();
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const std::string registry = Registry();
        return registry.find(".Default") != std::string::npos && registry.find("Profile0") == std::string::npos;
      },
      30s))
      << ".Default was not made current";
  const auto ms = [&](auto t) { return std::chrono::duration_cast<std::chrono::milliseconds>(t - clicked).count(); };
  session->Note("wait box seen " + std::to_string(ms(seen)) + " ms after the click (the click's own 0.1 s pause "
                "included), gone after " + std::to_string(ms(ended)) + " ms");
  const auto log = session->Keyboard().Send("log");
  ASSERT_TRUE(log && log->ok);
  std::ofstream(session->Artifacts() / "switch-log.txt") << log->text;
  EXPECT_NE(log->text.find("polling rate"), std::string::npos) << "the switch did not reach the keyboard";
}

}  // namespace
}  // namespace tv::e2e
