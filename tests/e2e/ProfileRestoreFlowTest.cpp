// A profile switch restores the profile whole, as a person sees it: the keyboard holds the
// profile's macros (none for a profile without any), its own key colours, and leaving a profile
// nobody touched asks nothing. Each row starts the software keyboard (with one macro committed
// when the row says so) and the program, does what a person does, and then checks the
// keyboard's state (its control socket's dump and flash) and the profile files against what was
// done last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "e2e/KeyboardAndFiles.h"
#include "e2e/MainWindowFlow.h"
#include "emulator/Protocol.h"
#include "emulator/StateFile.h"
#include "protocol/LedColor16.h"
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

// The COLOR page's key picture sits at (394, 100) of the window; W, A, S, D on it, where the
// keyboard keeps their colours, and their device key indices (record bytes 4 + 4 * index).
constexpr int kPictureX = 394, kPictureY = 100;
struct Key {
  const char* name;
  int centreX, centreY;
  int ledRow, ledColumn;
  int index;
};
constexpr Key kWasd[] = {{"W", 205, 171, 2, 4, 39}, {"A", 178, 207, 3, 3, 59}, {"S", 214, 207, 3, 4, 60},
                         {"D", 249, 207, 3, 5, 61}};
// Pure red of the spectrum, and the brightness slider.
constexpr int kSpectrumRedX = 1222, kSpectrumRedY = 630;
constexpr Control kBrightness{355, 648, 190, 40};
constexpr COLORREF kRed = RGB(0xFF, 0, 0);

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SettingsImage RecordOf(const Bytes& bytes) {
  SettingsImage rec{};
  if (bytes.size() == sizeof rec) std::memcpy(&rec, bytes.data(), sizeof rec);
  return rec;
}

Bytes FactoryBytes() {
  SettingsImage factory;
  BuildDefaultSettings(factory);
  const auto* p = reinterpret_cast<const uint8_t*>(&factory);
  return Bytes(p, p + sizeof factory);
}

// A keyboard set up before with one macro ("Hello": A down, A up) committed in its block.
emu::DeviceState KeyboardWithAMacro() {
  emu::DeviceState state;
  PutHelloMacro(state);
  return state;
}

class ProfileRestoreFlow;

// One row: what the keyboard holds at start, and what a person does and finds.
struct Row {
  const char* name;
  bool keyboardMacro;
  void (ProfileRestoreFlow::*run)(unsigned long main);
};

class ProfileRestoreFlow : public MainWindowFlow, public ::testing::WithParamInterface<Row> {
 protected:
  fs::path Folder() const { return session->Home() / "Documents" / "Tandrel Vrel"; }
  fs::path ProfileFile(const std::string& name) const { return Folder() / (name + ".WKD"); }

  std::string KeyboardState() {
    const auto reply = session->Keyboard().Send("state");
    return reply && reply->ok ? reply->text : std::string();
  }
  // The keyboard's macro block, byte for byte (empty when it cannot be read).
  Bytes MacroBlock() {
    const auto reply = session->Keyboard().Send("flash 3 0x60000 0x10000", 20s);
    Bytes bytes;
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
  static std::vector<DeviceMacro> MacrosIn(const Bytes& block) {
    std::vector<DeviceMacro> macros;
    if (block.size() == MACRO_BLOCK_SIZE) ParseMacroArea(block.data(), MACRO_BLOCK_SIZE, macros);
    return macros;
  }
  std::string Registry() {
    std::ifstream in(session->Home().parent_path() / "config" / "Tandrel Vrel" / "registry.ini");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool IsCurrent(const std::string& name, const std::string& other) {
    const std::string registry = Registry();
    return registry.find(name) != std::string::npos && registry.find(other) == std::string::npos;
  }
  // Every window of the program but the main one has closed (a wait box, a question).
  bool WaitForOnlyMain(unsigned long main) {
    return XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels())
            if (top.viewable && top.id != main) return false;
          return true;
        },
        30s);
  }

  // "+" and Enter: "Profile0" is made and, once the keyboard holds it, current.
  void AddProfile(unsigned long main) {
    session->Note("click Add");
    ASSERT_TRUE(session->Click(main, kProfileAdd.CentreX(), kProfileAdd.CentreY()));
    const auto dialog = NewTopLevel(main, "the name dialog");
    ASSERT_TRUE(dialog) << "the name dialog did not open";
    session->Screen().WaitForSettledPicture(dialog->id, 5s, 300ms);
    session->Focus(dialog->id);
    ASSERT_TRUE(session->Keys("Return"));
    ASSERT_TRUE(XScreen::WaitUntil([&] { return IsCurrent("Profile0", ".Default"); }, 60s))
        << "Profile0 was not made current:\n" << Registry();
    ASSERT_TRUE(WaitForOnlyMain(main)) << "a box stayed after the switch to Profile0";
    EXPECT_TRUE(session->Screen().WaitForSettledPicture(main, 20s, 500ms));
  }
  // A click on ".Default" (row 0): it becomes current once the keyboard holds it. A question
  // holds the switch: then ".Default" never becomes current and the box is the evidence.
  void SwitchToDefault(unsigned long main) {
    session->Note("click .Default");
    ASSERT_TRUE(session->Click(main, ProfileRow(0).CentreX(), ProfileRow(0).CentreY()));
    const bool current = XScreen::WaitUntil([&] { return IsCurrent(".Default", "Profile0"); }, 60s);
    if (!current) {
      if (const auto box = NewTopLevel(main, "a box")) session->Screenshot(box->id, "box-on-switch-back");
    }
    ASSERT_TRUE(current) << ".Default was not made current again (a question?):\n" << Registry();
    ASSERT_TRUE(WaitForOnlyMain(main)) << "a box stayed after the switch to .Default";
    EXPECT_TRUE(session->Screen().WaitForSettledPicture(main, 20s, 500ms));
  }
  // Opens the COLOR page (the read-back may still be enabling its button).
  void OpenColorPage(unsigned long main) {
    const auto before = Hash(main, kLowerPanel);
    ASSERT_TRUE(ClickUntilChanged(main, kPageColor, kLowerPanel, before, "page color")) << "no COLOR page";
    // The page reads the key colours back a second after it opens.
    XScreen::WaitUntil([] { return false; }, 1500ms);
  }
  bool KeyboardShowsWasd(const std::string& colour) {
    const std::string state = KeyboardState();
    for (const Key& key : kWasd)
      if (KeyColour(state, key.ledRow, key.ledColumn) != colour) return false;
    return true;
  }
  // The file holds the colour as the keyboard stores it (its 16 bits): a colour read back from
  // the keyboard keeps only those.
  static bool HoldsWasd(const SettingsImage& rec, COLORREF colour) {
    for (const Key& key : kWasd)
      if (LedColor16FromColorRef(rec.clrKeys[key.index]) != LedColor16FromColorRef(colour)) return false;
    return true;
  }

 public:
  // Rows.

  // The keyboard holds ".Default"'s macro; the new profile holds none, and once it is current
  // the keyboard holds none either. Neither file changes.
  void SwitchToAProfileWithoutMacros(unsigned long main) {
    const Bytes defaultBefore = ReadFile(ProfileFile(".Default"));
    ASSERT_EQ(MacrosIn(MacroBlock()).size(), 1u);
    AddProfile(main);
    if (HasFatalFailure()) return;
    const std::string state = KeyboardState();
    EXPECT_NE(state.find("macro-block: no commit word"), std::string::npos) << state;
    EXPECT_TRUE(MacrosIn(MacroBlock()).empty()) << "the keyboard kept .Default's macro";
    EXPECT_TRUE(ReadFile(ProfileFile("Profile0")) == FactoryBytes()) << "Profile0 is not the factory record";
    EXPECT_TRUE(ReadFile(ProfileFile(".Default")) == defaultBefore) << ".Default changed";
    EXPECT_EQ(StateValue(state, "brightness"), std::to_string(SETTINGS_DEFAULT_LED_BRIGHTNESS));
  }

  // W, A, S, D red on ".Default"; a switch to a new profile and back: the keyboard shows them
  // red again, and a later change on the COLOR page keeps them in ".Default"'s file.
  void ColoursSurviveASwitchAwayAndBack(unsigned long main) {
    OpenColorPage(main);
    if (HasFatalFailure()) return;
    for (const Key& key : kWasd) {
      session->Note(std::string("key ") + key.name);
      ASSERT_TRUE(session->Click(main, kPictureX + key.centreX, kPictureY + key.centreY));
    }
    ASSERT_TRUE(session->Click(main, kSpectrumRedX, kSpectrumRedY));
    ASSERT_TRUE(XScreen::WaitUntil([&] { return KeyboardShowsWasd("001F"); }, 15s)) << KeyboardState();
    ASSERT_TRUE(XScreen::WaitUntil([&] { return HoldsWasd(RecordOf(ReadFile(ProfileFile(".Default"))), kRed); }, 15s))
        << ".Default does not hold red";
    // The picks' uploads are over before the next click.
    ASSERT_TRUE(WaitForOnlyMain(main));
    XScreen::WaitUntil([] { return false; }, 1500ms);

    AddProfile(main);
    if (HasFatalFailure()) return;
    SwitchToDefault(main);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(KeyboardShowsWasd("001F")) << "the keyboard does not show .Default's colours:\n" << KeyboardState();
    EXPECT_TRUE(HoldsWasd(RecordOf(ReadFile(ProfileFile(".Default"))), kRed)) << ".Default lost its colours";

    // One move of the brightness slider saves ".Default": its colours stay.
    OpenColorPage(main);
    if (HasFatalFailure()) return;
    const int y = kBrightness.CentreY();
    ASSERT_TRUE(session->Drag(main, {{kBrightness.x + 150, y}, {kBrightness.x + 120, y}, {kBrightness.x + 90, y},
                                     {kBrightness.x + 60, y}}));
    std::string brightness;
    ASSERT_TRUE(XScreen::WaitUntil(
        [&] {
          brightness = StateValue(KeyboardState(), "brightness");
          return !brightness.empty() && brightness != "32";
        },
        15s))
        << "the brightness stayed " << brightness;
    ASSERT_TRUE(XScreen::WaitUntil(
        [&] { return std::to_string(RecordOf(ReadFile(ProfileFile(".Default"))).byLedBrightness) == brightness; }, 15s))
        << "the brightness was not saved";
    const SettingsImage saved = RecordOf(ReadFile(ProfileFile(".Default")));
    EXPECT_TRUE(HoldsWasd(saved, kRed)) << ".Default lost its colours: W " << std::hex << saved.clrKeys[39]
                                        << ", effect " << int(saved.byEffectKind) << " " << int(saved.byEffectMode)
                                        << "\n" << KeyboardState();
    EXPECT_TRUE(KeyboardShowsWasd("001F")) << KeyboardState();
    if (HasFailure()) {
      const auto log = session->Keyboard().Send("log", 20s);
      if (log && log->ok) std::ofstream(session->Artifacts() / "keyboard-log.txt") << log->text;
    }
  }

  // A profile just made and never touched is left without a question, also after the keyboard
  // had itself read back meanwhile (its "2A"): what it reports otherwise than the new file holds
  // it (the erased macro block's bytes, the preset's colours) is no change of the user's. The
  // new profile keeps the factory settings, ".Default" stays as it was.
  void LeavingANewUntouchedProfileAsksNothing(unsigned long main) {
    const Bytes defaultBefore = ReadFile(ProfileFile(".Default"));
    AddProfile(main);
    if (HasFatalFailure()) return;
    const auto cleared = session->Keyboard().Send("log clear");
    ASSERT_TRUE(cleared && cleared->ok);
    session->Note("the keyboard asks for a read-back");
    const auto injected = session->Keyboard().Send("inject 2A");
    ASSERT_TRUE(injected && injected->ok);
    // The read-back ends with the key colours: 106 keys in 8 requests.
    ASSERT_TRUE(XScreen::WaitUntil(
        [&] {
          const auto log = session->Keyboard().Send("log", 20s);
          std::size_t n = 0;
          for (std::size_t at = log && log->ok ? log->text.find("12 read") : std::string::npos; at != std::string::npos;
               at = log->text.find("12 read", at + 1))
            ++n;
          return n >= 8;
        },
        30s))
        << "no read-back followed the keyboard's request";
    ASSERT_TRUE(WaitForOnlyMain(main)) << "a box came up after the read-back";
    // The read-back restyles the window last; the click comes once it has settled.
    EXPECT_TRUE(session->Screen().WaitForSettledPicture(main, 20s, 500ms));
    SwitchToDefault(main);
    if (HasFatalFailure()) return;
    const Bytes added = ReadFile(ProfileFile("Profile0"));
    const Bytes factory = FactoryBytes();
    ASSERT_EQ(added.size(), factory.size());
    // Bytes 0..3 and from 428 on (the colours aside) as made, but for a macro area that holds no
    // macro either way.
    EXPECT_TRUE(std::equal(added.begin(), added.begin() + SETTINGS_OFS_KEY_COLORS, factory.begin()));
    EXPECT_TRUE(std::equal(added.begin() + SETTINGS_OFS_SIDE_LED_BRIGHTNESS, added.begin() + SETTINGS_OFS_MACRO_AREA,
                           factory.begin() + SETTINGS_OFS_SIDE_LED_BRIGHTNESS))
        << "Profile0's settings changed";
    EXPECT_TRUE(MacrosIn(Bytes(added.begin() + SETTINGS_OFS_MACRO_AREA, added.end())).empty());
    EXPECT_TRUE(ReadFile(ProfileFile(".Default")) == defaultBefore) << ".Default changed";
  }
};

TEST_P(ProfileRestoreFlow, EndsAsTheUserLeftIt) {
  const Row& row = GetParam();
  if (row.keyboardMacro) {
    const fs::path stateFile = session->Artifacts() / "keyboard.state";
    std::string error;
    ASSERT_TRUE(emu::SaveStateFile(KeyboardWithAMacro(), stateFile.string(), &error)) << error;
    ASSERT_TRUE(session->StartKeyboard({"--state", stateFile.string()}));
  } else {
    ASSERT_TRUE(session->StartKeyboard());
  }
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));
  (this->*row.run)(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "end").empty());
}

const Row kRows[] = {
    {"SwitchToAProfileWithoutMacros", true, &ProfileRestoreFlow::SwitchToAProfileWithoutMacros},
    {"ColoursSurviveASwitchAwayAndBack", false, &ProfileRestoreFlow::ColoursSurviveASwitchAwayAndBack},
    {"LeavingANewUntouchedProfileAsksNothing", false, &ProfileRestoreFlow::LeavingANewUntouchedProfileAsksNothing},
};

INSTANTIATE_TEST_SUITE_P(Rows, ProfileRestoreFlow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::e2e
