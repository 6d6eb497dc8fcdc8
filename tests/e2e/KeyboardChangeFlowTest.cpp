// Another keyboard while the program runs: the keyboard the current profile was read from
// leaves for good and one in factory state arrives. The program asks, naming the profile,
// whether the profile goes to the keyboard or the keyboard's settings into the profile; until
// the answer ".Default.WKD" stays byte for byte as it was, and each answer does what it says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "e2e/MainWindowFlow.h"
#include "emulator/Protocol.h"
#include "emulator/StateFile.h"
#include "macros/DeviceMacro.h"
#include "macros/MacroFlashImage.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The program's message box (400 x 210): its two buttons, window pixels.
constexpr int kBoxWidth = 400, kBoxYesX = 155, kBoxNoX = 245, kBoxButtonY = 167;
// More colours than a plain stretch of the box's background shows.
constexpr int kPlainColours = 4;
constexpr size_t kOfsRemapCount = 462 + 11, kOfsMacroArea = 4254;

// A keyboard set up before: one remapped key, two macros, its own colour on every key.
emu::DeviceState SetUpKeyboard() {
  emu::DeviceState state;
  auto& s = state.settings;
  s.pollingRate = 2;
  s.effectKind = emu::effect::kStatic;
  s.staticMode = emu::effect::kPresetOffBit;
  s.effectMode = s.staticMode;
  for (auto& row : s.committedColors) row.fill(0x07E0);  // green
  s.stagedColors = s.committedColors;
  std::vector<uint8_t> table(emu::kRemapTableSize, 0);
  const std::string tag = "REPROGRAM02";
  std::copy(tag.begin(), tag.end(), table.begin());
  table[11] = 1;
  table[13 + 0] = 0x02;
  table[13 + 16 + 0] = 0x04;
  state.dataFlash.Poke(emu::kRemapTableAddress - emu::kDataFlashBase, table);
  std::vector<DeviceMacro> macros(2);
  for (size_t m = 0; m < macros.size(); ++m) {
    macros[m].szName[0] = static_cast<char>('A' + m);
    for (int i = 0; i < 3; ++i) {
      DeviceMacroEvent e;
      e.wCode = static_cast<WORD>(0x1004 + i);
      e.dwDelay = 20;
      macros[m].vecEvents.push_back(e);
    }
    macros[m].wEventCount = 3;
  }
  std::vector<BYTE> image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  DWORD dwSize = 0;
  EXPECT_TRUE(BuildMacroImage(macros, image.data(), dwSize));
  CopyMacroImageToArea(image.data(), area.data());
  state.dataFlash.Poke(emu::kMacroBlockAddress - emu::kDataFlashBase, std::vector<uint8_t>(area.begin(), area.end()));
  return state;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeyboardChange : public MainWindowFlow {
 protected:
  // The question's box, once it stands over the main window.
  std::optional<TopWindow> WaitForQuestion(unsigned long main) {
    std::optional<TopWindow> box;
    XScreen::WaitUntil(
        [&] {
          box.reset();
          // A box with buttons (the wait boxes of the read-back and the write have none).
          for (const auto& top : session->Screen().TopLevels()) {
            if (!top.viewable || top.id == main || top.width != kBoxWidth) continue;
            const auto buttons = session->Screen().Summarize(top.id, kBoxYesX - 40, kBoxButtonY - 17, 170, 35);
            if (buttons && buttons->sampledColours > kPlainColours) box = top;
          }
          return box.has_value();
        },
        60s);
    session->Note(box ? "the question is up" : "no question");
    if (!box) {
      const auto log = session->Keyboard().Send("log", 10s);
      if (log) std::ofstream(session->Artifacts() / "keyboard-commands.log") << log->text;
      session->Screenshot(main, "no-question");
    }
    return box;
  }
  bool Answer(const TopWindow& box, int x) {
    session->Note(x == kBoxYesX ? "answer Write" : "answer Keep");
    return session->Click(box.id, x, kBoxButtonY) && session->WaitForUnmapped(box.id, 10s);
  }
};

TEST_F(KeyboardChange, AFactoryKeyboardRaisesTheQuestionAndEachAnswerDoesWhatItSays) {
  const fs::path stateFile = session->Artifacts() / "keyboard.state";
  std::string error;
  ASSERT_TRUE(emu::SaveStateFile(SetUpKeyboard(), stateFile.string(), &error)) << error;
  ASSERT_TRUE(session->StartKeyboard({"--state", stateFile.string()}));
  const fs::path defaultProfile = session->Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";

  // A first start: ".Default" takes the keyboard's settings.
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));
  const std::vector<uint8_t> original = ReadFile(defaultProfile);
  ASSERT_EQ(original.size(), kProfileRecordSize);
  ASSERT_EQ(original[kOfsRemapCount], 1);

  // The keyboard leaves for good; one in factory state arrives.
  session->StopKeyboard();
  session->Note("the keyboard left");
  ASSERT_TRUE(session->StartKeyboard());
  session->Note("a factory keyboard arrived");
  auto box = WaitForQuestion(main->id);
  ASSERT_TRUE(box) << "no question about the other keyboard";
  EXPECT_FALSE(session->Screenshot(box->id, "question").empty());
  EXPECT_FALSE(session->Screenshot(main->id, "window-with-question").empty());
  EXPECT_EQ(ReadFile(defaultProfile), original) << ".Default.WKD changed before the answer";

  // Keep: the file takes what the factory keyboard holds.
  ASSERT_TRUE(Answer(*box, kBoxNoX));
  EXPECT_TRUE(XScreen::WaitUntil([&] { return ReadFile(defaultProfile) != original; }, 15s));
  const std::vector<uint8_t> kept = ReadFile(defaultProfile);
  ASSERT_EQ(kept.size(), kProfileRecordSize);
  EXPECT_EQ(kept[kOfsRemapCount], 0) << "the factory keyboard's empty table";
  EXPECT_EQ(kept[kOfsMacroArea], 0xFF) << "the factory keyboard's erased macro block";

  // The set-up keyboard comes back: asked again; Write sends the profile, the file stays.
  session->StopKeyboard();
  ASSERT_TRUE(session->StartKeyboard({"--state", stateFile.string()}));
  session->Note("the set-up keyboard is back");
  box = WaitForQuestion(main->id);
  ASSERT_TRUE(box) << "no question when the set-up keyboard came back";
  EXPECT_EQ(ReadFile(defaultProfile), kept);
  ASSERT_TRUE(Answer(*box, kBoxYesX));
  const bool written = XScreen::WaitUntil(
      [&] {
        const auto state = session->Keyboard().Send("state");
        return state && state->ok && state->text.find("remap-table: tagged, 0 entries") != std::string::npos;
      },
      60s);
  EXPECT_TRUE(written) << "the profile's empty table did not reach the keyboard";
  // Once the writes (and the reconnect of the polling rate) are over, the file is unchanged.
  EXPECT_TRUE(WaitForFirstPage(main->id));
  EXPECT_FALSE(session->Screenshot(main->id, "after-write").empty());
  EXPECT_EQ(ReadFile(defaultProfile), kept) << "Write changed the profile's file";
  const auto state = session->Keyboard().Send("state");
  ASSERT_TRUE(state && state->ok);
  EXPECT_NE(state->text.find("polling-rate: 8"), std::string::npos) << state->text;
}

}  // namespace
}  // namespace tv::e2e
