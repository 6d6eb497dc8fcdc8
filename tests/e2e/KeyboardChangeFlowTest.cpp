// The keyboard changing under the program: another keyboard arrives (the program asks, naming
// the profile, whether the profile goes to the keyboard or the keyboard's settings into the
// profile; until the answer ".Default.WKD" stays byte for byte as it was, and each answer does
// what it says); "Reset Software Setting" right after a first start; the cable pulled in the
// middle of the first read-back and of a profile write, and plugged in again through the
// software keyboard's control socket outside its device folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "e2e/MainWindowFlow.h"
#include "emulator/Protocol.h"
#include "emulator/StateFile.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The program's message box (400 x 210): its two buttons, window pixels.
constexpr int kBoxWidth = 400, kBoxYesX = 155, kBoxNoX = 245, kBoxButtonY = 167;
// More colours than a plain stretch of the box's background shows.
constexpr int kPlainColours = 4;
constexpr int kBoxOkX = 200;
constexpr int kBoxButtonFoot = 210 - kBoxButtonY;  // from the buttons' middle to the box's foot
constexpr size_t kOfsRemapCount = 462 + 11, kOfsMacroArea = 4254;
constexpr Control kResetSoftware{73, 800, 198, 50};  // "Reset Software Setting" (1009)

// Commands that change what the keyboard holds (not queries nor reads), as the log prints them:
// "[<first byte> ...".
bool ChangesTheKeyboard(const std::string& log) {
  for (const char* code : {"[10 ", "[11 ", "[13 ", "[16 ", "[18 ", "[1A ", "[1C ", "[20 ", "[22 ", "[27 ", "[29 ",
                           "[F1 ", "[F2 ", "[07 ", "[07 -", "[13 -", "[23 08", "[23 04", "[23 02", "[23 01"})
    if (log.find(code) != std::string::npos) return true;
  return false;
}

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
  // A box with one button (a word to the user) over the main window, once it is up. The box
  // grows with its text; its button stays 43 pixels above its foot.
  std::optional<TopWindow> WaitForNotice(unsigned long main, std::chrono::milliseconds timeout) {
    std::optional<TopWindow> told;
    XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels()) {
            if (!top.viewable || top.id == main || top.width != kBoxWidth) continue;
            const auto button = session->Screen().Summarize(top.id, kBoxOkX - 40, top.height - kBoxButtonFoot - 17, 80, 35);
            if (button && button->sampledColours > kPlainColours) told = top;
          }
          return told.has_value();
        },
        timeout);
    session->Note(told ? "a word to the user is up" : "no word to the user");
    return told;
  }
  bool CloseNotice(const TopWindow& box) {
    return session->Click(box.id, kBoxOkX, box.height - kBoxButtonFoot) && session->WaitForUnmapped(box.id, 10s);
  }
  // The software keyboard with a control socket outside its device folder, which stays while
  // the keyboard is unplugged.
  bool StartKeyboardWithOutsideControl(std::vector<std::string> args = {}) {
    m_outsidePath = session->Home().parent_path() / "kbd-control.sock";  // short: a socket path has a limit
    args.insert(args.end(), {"--control", m_outsidePath.string()});
    if (!session->StartKeyboard(args)) return false;
    m_outside = std::make_unique<EmulatorControl>(m_outsidePath.string());
    return true;
  }
  bool Outside(const std::string& command) {
    session->Note("outside control: " + command);
    const auto answer = m_outside->Send(command);
    if (!answer || !answer->ok) session->Note("  not done: " + (answer ? answer->text : std::string("no answer")));
    return answer && answer->ok;
  }
  // The keyboard's log: the commands it was sent since the last "log clear".
  std::string KeyboardLog() {
    const auto log = session->Keyboard().Send("log", 10s);
    return log && log->ok ? log->text : std::string("<no log>");
  }
  std::string KeyboardState() {
    const auto state = session->Keyboard().Send("state");
    return state && state->ok ? state->text : std::string();
  }
  bool KeyboardHolds(const std::string& line, std::chrono::milliseconds timeout = 60s) {
    const bool holds = XScreen::WaitUntil([&] { return KeyboardState().find(line) != std::string::npos; }, timeout);
    session->Note(holds ? "the keyboard holds " + line : "the keyboard does not hold " + line);
    return holds;
  }
  // The fault rule pulled the cable (not a re-enumeration, after which it comes back by itself).
  bool Unplugged() {
    const auto state = m_outside->Send("state");
    if (!state || !state->ok || state->text.find("present: no") == std::string::npos) return false;
    const auto log = m_outside->Send("log", 10s);
    return log && log->ok && log->text.find("cable pulled") != std::string::npos;
  }
  fs::path m_outsidePath;
  std::unique_ptr<EmulatorControl> m_outside;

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

// Reset right after a first start (the keyboard's table is valid): the question comes first;
// nothing is sent or saved before Yes, No sends and saves nothing, Yes resets the keyboard.
TEST_F(KeyboardChange, ResetRightAfterAFirstStartAsksAndNoChangesNothing) {
  const fs::path stateFile = session->Artifacts() / "keyboard.state";
  std::string error;
  ASSERT_TRUE(emu::SaveStateFile(SetUpKeyboard(), stateFile.string(), &error)) << error;
  ASSERT_TRUE(session->StartKeyboard({"--state", stateFile.string()}));
  const fs::path defaultProfile = session->Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));
  const std::vector<uint8_t> original = ReadFile(defaultProfile);

  for (int answer : {kBoxNoX, kBoxYesX}) {
    ASSERT_TRUE(session->Keyboard().Send("log clear"));
    session->Note("click Reset Software Setting");
    ASSERT_TRUE(session->Click(main->id, kResetSoftware.CentreX(), kResetSoftware.CentreY()));
    auto box = WaitForQuestion(main->id);
    ASSERT_TRUE(box) << "Reset ran without asking";
    if (answer == kBoxNoX) {
      EXPECT_FALSE(session->Screenshot(box->id, "reset-question").empty());
    }
    std::string log = KeyboardLog();
    EXPECT_FALSE(ChangesTheKeyboard(log)) << "sent before the answer:\n" << log;
    EXPECT_EQ(ReadFile(defaultProfile), original) << "saved before the answer";
    ASSERT_TRUE(Answer(*box, answer));
    if (answer == kBoxNoX) {
      XScreen::WaitUntil([] { return false; }, 2s);
      log = KeyboardLog();
      EXPECT_FALSE(ChangesTheKeyboard(log)) << "No sent:\n" << log;
      EXPECT_EQ(ReadFile(defaultProfile), original) << "No saved";
    } else {
      EXPECT_TRUE(KeyboardHolds("remap-table: tagged, 0 entries"));
      EXPECT_TRUE(XScreen::WaitUntil([&] { return ReadFile(defaultProfile) != original; }, 30s)) << "Yes saved nothing";
      EXPECT_TRUE(KeyboardHolds("polling-rate: 8"));
      // The closing word: what the keys show now and how to light them.
      const auto done = WaitForNotice(main->id, 60s);
      ASSERT_TRUE(done) << "the reset ended without a word";
      session->Screen().WaitForSettledPicture(done->id, 10s, 300ms);
      EXPECT_FALSE(session->Screenshot(done->id, "reset-done").empty());
      ASSERT_TRUE(CloseNotice(*done));
      EXPECT_TRUE(WaitForFirstPage(main->id));
      EXPECT_FALSE(session->Screenshot(main->id, "after-reset").empty());
      const std::vector<uint8_t> reset = ReadFile(defaultProfile);
      ASSERT_EQ(reset.size(), kProfileRecordSize);
      EXPECT_EQ(reset[kOfsRemapCount], 0);
    }
  }
}

// The cable pulled in the middle of the first read-back: the program runs on, shows the
// keyboard as gone and makes no profile of half a read; plugged in again, the read-back runs
// whole and ".Default" holds the keyboard's settings.
TEST_F(KeyboardChange, UnpluggedInTheMiddleOfTheFirstReadBackItFinishesAfterTheReplug) {
  const fs::path stateFile = session->Artifacts() / "keyboard.state";
  std::string error;
  ASSERT_TRUE(emu::SaveStateFile(SetUpKeyboard(), stateFile.string(), &error)) << error;
  ASSERT_TRUE(StartKeyboardWithOutsideControl({"--state", stateFile.string()}));
  // The 31st packet (the version query, then the table's read) pulls the cable.
  ASSERT_TRUE(Outside("fault unplug after=30"));
  const fs::path defaultProfile = session->Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(XScreen::WaitUntil([&] { return Unplugged(); }, 60s)) << "the cable was not pulled";
  session->Note("the cable was pulled during the read-back");
  XScreen::WaitUntil([] { return false; }, 5s);
  EXPECT_TRUE(session->App().Running()) << "the program ended";
  EXPECT_FALSE(fs::exists(defaultProfile)) << "a profile was made of half a read-back";
  EXPECT_FALSE(session->Screenshot(main->id, "unplugged-during-read-back").empty());

  ASSERT_TRUE(Outside("replug"));
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "no read-back after the replug";
  EXPECT_FALSE(session->Screenshot(main->id, "after-replug").empty());
  const std::vector<uint8_t> record = ReadFile(defaultProfile);
  ASSERT_EQ(record.size(), kProfileRecordSize);
  EXPECT_EQ(record[kOfsRemapCount], 1) << "the keyboard's table";
  EXPECT_EQ(record[0], 2) << "the keyboard's polling rate";
}

// The cable pulled in the middle of a profile write (Write, for a keyboard that differs): the
// program runs on and tells the user; plugged in again, the write is done, and the profile's
// file is never changed.
TEST_F(KeyboardChange, UnpluggedInTheMiddleOfAProfileWriteItWritesAgainAfterTheReplug) {
  const fs::path defaultProfile = session->Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";
  // A first start with a keyboard in factory state.
  ASSERT_TRUE(session->StartKeyboard());
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));
  const std::vector<uint8_t> original = ReadFile(defaultProfile);
  ASSERT_EQ(original.size(), kProfileRecordSize);

  // The set-up keyboard takes its place: Write, and the 21st packet of the write pulls the cable.
  session->StopKeyboard();
  const fs::path stateFile = session->Artifacts() / "keyboard.state";
  std::string error;
  ASSERT_TRUE(emu::SaveStateFile(SetUpKeyboard(), stateFile.string(), &error)) << error;
  ASSERT_TRUE(StartKeyboardWithOutsideControl({"--state", stateFile.string()}));
  auto box = WaitForQuestion(main->id);
  ASSERT_TRUE(box);
  ASSERT_TRUE(Outside("fault unplug after=20"));
  ASSERT_TRUE(Answer(*box, kBoxYesX));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return Unplugged(); }, 60s)) << "the cable was not pulled";
  session->Note("the cable was pulled during the write");

  // The user is told (a box with a button), and the program runs on.
  const auto told = WaitForNotice(main->id, 30s);
  EXPECT_TRUE(told) << "the user was not told";
  if (told) {
    EXPECT_FALSE(session->Screenshot(told->id, "write-failed").empty());
    CloseNotice(*told);
  }
  EXPECT_TRUE(session->App().Running()) << "the program ended";
  EXPECT_EQ(ReadFile(defaultProfile), original) << "the profile's file changed";

  ASSERT_TRUE(Outside("replug"));
  EXPECT_TRUE(KeyboardHolds("remap-table: tagged, 0 entries", 90s)) << "the write was not done after the replug";
  EXPECT_TRUE(KeyboardHolds("polling-rate: 8", 60s));
  EXPECT_TRUE(WaitForFirstPage(main->id));
  EXPECT_FALSE(session->Screenshot(main->id, "written-after-replug").empty());
  EXPECT_EQ(ReadFile(defaultProfile), original) << "the profile's file changed";
}

}  // namespace
}  // namespace tv::e2e
