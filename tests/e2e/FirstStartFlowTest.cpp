// The first start on a fresh account: no profile folder yet, a keyboard that has been set up
// before (not as it leaves the factory). The program reads the keyboard back into ".Default",
// the profile it makes in <Documents>/Tandrel Vrel, and sends nothing that changes the keyboard.
//
// The keyboard's state is prepared as a state file of the software keyboard (emulator/StateFile.h)
// and loaded with --state; at the end the keyboard is stopped, which saves that file again, and
// what it then holds is compared with what it was given.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "e2e/MainWindowFlow.h"
#include "emulator/Protocol.h"
#include "emulator/StateFile.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// Window pixels of the controls (templates 488 and 102).
constexpr size_t kOfsPollingRate = 0, kOfsKnob = 1, kOfsBreath = 2, kOfsKeyColors = 4, kKeyCount = 106;
constexpr size_t kOfsSideBrightness = 428, kOfsValueB = 430, kOfsBrightness = 432, kOfsKeySpeed = 433,
                 kOfsSideSpeed = 434, kOfsLedOn = 435, kOfsKeyTouch = 436, kOfsEffectKind = 437,
                 kOfsEffectMode = 438, kOfsSpm = 440, kOfsSideLight = 441;
constexpr size_t kOfsRemapTable = 462, kOfsMacroArea = 4254;
constexpr int kSpeedMax = 7;  // the record keeps 7 - the value on the wire

// The keyboard's colour of LED position (row, column): every position its own colour, so that
// a key read from the wrong place or not at all shows in the record. Red = 2 row, green =
// 2 column, blue 21 (five bits each; bits 0..4 red, 5..9 green, 11..15 blue).
constexpr uint8_t kBlue5 = 21;
constexpr uint16_t PositionColor(size_t row, size_t column) {
  return static_cast<uint16_t>((row * 2) | ((column * 2) << 5) | (kBlue5 << 11));
}
// The same colour as the record keeps it (0x00BBGGRR, each five-bit channel shifted up by 3).
constexpr uint32_t AsColorRef(uint16_t c) {
  const uint32_t r = (c & 0x1F) << 3, g = ((c >> 5) & 0x1F) << 3, b = ((c >> 11) & 0x1F) << 3;
  return r | (g << 8) | (b << 16);
}

// A keyboard set up by someone before: every setting the read-back takes away from its factory
// value, colours of its own on every key (static, no preset), one remapped key.
emu::DeviceState SetUpKeyboard() {
  emu::DeviceState state;
  auto& s = state.settings;
  s.pollingRate = 2;
  s.knobFunction = 3;
  s.breath = 1;
  s.touchMode = 2;
  s.sideMode = 4;
  s.spmState = 1;
  s.brightness = 20;
  s.speed = {3, 5};
  s.sideBrightness = 40;
  s.sideValueB = 200;
  s.effectKind = emu::effect::kStatic;
  s.staticMode = 2 | emu::effect::kPresetOffBit;
  s.effectMode = s.staticMode;
  for (size_t row = 0; row < emu::kLedPositions; ++row)
    for (size_t column = 0; column < emu::kLedPositions; ++column)
      s.committedColors[row][column] = PositionColor(row, column);
  s.stagedColors = s.committedColors;
  // The remap table: tag, one entry (key 1, at source byte 0 bit 1, sends the left mouse
  // button), everything else zero.
  std::vector<uint8_t> table(emu::kRemapTableSize, 0);
  const std::string tag = "REPROGRAM02";
  std::copy(tag.begin(), tag.end(), table.begin());
  table[11] = 1;            // count, LE16
  table[13 + 0] = 0x02;     // entry 0: source bitmap
  table[13 + 16 + 0] = 0x04;  // target bitmap: left mouse button
  state.dataFlash.Poke(emu::kRemapTableAddress - emu::kDataFlashBase, table);
  return state;
}

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first bytes of every command the keyboard's log holds, as the log prints them.
struct LoggedCommand {
  std::string line;
  uint8_t code = 0;
  uint8_t second = 0;
};
std::vector<LoggedCommand> CommandsIn(const std::string& log) {
  std::vector<LoggedCommand> commands;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" command: ") == std::string::npos) continue;
    const size_t open = line.rfind('[');
    LoggedCommand command{line};
    if (open != std::string::npos) {
      unsigned code = 0, second = 0;
      const int n = std::sscanf(line.c_str() + open + 1, "%x %x", &code, &second);
      command.code = static_cast<uint8_t>(code);
      command.second = n == 2 ? static_cast<uint8_t>(second) : 0;
    }
    commands.push_back(command);
  }
  return commands;
}

// Commands that only ask: key colours, brightness, speed, LED state, key mask, side values,
// layout, polling rate (23 00), knob, breath, version, flash read.
bool OnlyAsks(const LoggedCommand& c) {
  static const std::set<uint8_t> queries = {0x12, 0x15, 0x17, 0x19, 0x1B, 0x1F, 0x21, 0x26, 0x28, 0xF0, 0xF3};
  if (c.code == emu::cmd::kPollingRate) return c.second == 0;
  return queries.count(c.code) != 0;
}

class FirstStart : public MainWindowFlow {};

TEST_F(FirstStart, ReadsTheKeyboardBackIntoTheDefaultProfileAndWritesNothing) {
  // The keyboard as it was set up, from its state file.
  const emu::DeviceState given = SetUpKeyboard();
  const fs::path stateFile = session->Artifacts() / "keyboard.state";
  std::string error;
  ASSERT_TRUE(emu::SaveStateFile(given, stateFile.string(), &error)) << error;
  ASSERT_TRUE(session->StartKeyboard({"--state", stateFile.string()})) << "the software keyboard did not start";
  const auto before = session->Keyboard().Send("state");
  ASSERT_TRUE(before && before->ok);
  ASSERT_NE(before->text.find("polling-rate: 2"), std::string::npos) << "the state file was not loaded:\n"
                                                                     << before->text;

  // A fresh account: no profile folder.
  const fs::path profileFolder = session->Home() / "Documents" / "Tandrel Vrel";
  const fs::path defaultProfile = profileFolder / ".Default.WKD";
  ASSERT_FALSE(fs::exists(profileFolder));

  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);

  // The read-back ends in ".Default" (written whole: a temporary file renamed over it) and then
  // brings up the first page, the polling page.
  const auto firstPage = WaitForFirstPage(main->id);
  ASSERT_TRUE(firstPage) << defaultProfile << " was not written, or the wait box stays open";
  EXPECT_FALSE(session->Screenshot(main->id, "after-read-back").empty());

  // The COLOR page shows the lighting read back (clicked until it comes up: the page buttons
  // are enabled as the read-back ends).
  EXPECT_TRUE(ClickUntilChanged(main->id, kPageColor, kLowerPanel, firstPage, "page color"))
      << "the color page did not come up";
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "color-page").empty());
  // Back on the polling page: it is the page the read-back brought up.
  session->Note("click page polling");
  ASSERT_TRUE(session->Click(main->id, kPagePolling.CentreX(), kPagePolling.CentreY()));
  EXPECT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kLowerPanel) == firstPage; }, 15s))
      << "the page shown after the read-back was not the polling page";
  EXPECT_FALSE(session->Screenshot(main->id, "polling-page").empty());

  // The profile folder holds ".Default" only, and ".Default" holds the keyboard's settings.
  std::vector<std::string> profiles;
  for (const auto& entry : fs::directory_iterator(profileFolder))
    if (entry.path().extension() == ".WKD") profiles.push_back(entry.path().filename().string());
  EXPECT_EQ(profiles, std::vector<std::string>{".Default.WKD"});
  const std::vector<uint8_t> record = ReadFile(defaultProfile);
  ASSERT_EQ(record.size(), kProfileRecordSize);
  const auto& s = given.settings;
  struct Field {
    const char* name;
    unsigned inRecord, onKeyboard;
  };
  const Field fields[] = {
      {"polling rate", record[kOfsPollingRate], s.pollingRate},
      {"knob function", record[kOfsKnob], s.knobFunction},
      {"breath", record[kOfsBreath], s.breath},
      {"side-light brightness", Le16(record, kOfsSideBrightness), s.sideBrightness},
      {"second side-light value", Le16(record, kOfsValueB), s.sideValueB},
      {"brightness", record[kOfsBrightness], s.brightness},
      {"key-light speed", record[kOfsKeySpeed], static_cast<unsigned>(kSpeedMax - s.speed[0])},
      {"side-light speed", record[kOfsSideSpeed], static_cast<unsigned>(kSpeedMax - s.speed[1])},
      {"LED on", record[kOfsLedOn], s.ledOn},
      {"key touch", record[kOfsKeyTouch], s.touchMode},
      {"effect kind", record[kOfsEffectKind], s.effectKind},
      {"effect mode", record[kOfsEffectMode], s.effectMode},
      {"SPM state", record[kOfsSpm], s.spmState},
      {"side light", record[kOfsSideLight], s.sideMode},
  };
  for (const Field& f : fields) EXPECT_EQ(f.inRecord, f.onKeyboard) << f.name;

  // Every key's colour is one of the keyboard's position colours, and no two keys share one
  // but the ISO extra key (104), whose LED is that of "\\" (50).
  std::set<uint32_t> keyboardColors, recordColors;
  for (size_t row = 0; row < emu::kLedPositions; ++row)
    for (size_t column = 0; column < emu::kLedPositions; ++column)
      keyboardColors.insert(AsColorRef(s.committedColors[row][column]));
  for (size_t k = 0; k < kKeyCount; ++k) {
    const uint32_t color = Le32(record, kOfsKeyColors + 4 * k);
    EXPECT_TRUE(keyboardColors.count(color)) << "key " << k << " has colour " << std::hex << color;
    recordColors.insert(color);
  }
  EXPECT_EQ(Le32(record, kOfsKeyColors + 4 * 104), Le32(record, kOfsKeyColors + 4 * 50));
  EXPECT_EQ(recordColors.size(), kKeyCount - 1) << "keys share a colour: colours were read from the wrong places";

  // The remap table is the keyboard's, byte for byte; the macro area starts as the keyboard's
  // macro block (erased: no commit word).
  const auto table = given.dataFlash.Read(emu::kRemapTableAddress - emu::kDataFlashBase, emu::kRemapTableSize);
  EXPECT_TRUE(std::equal(table.begin(), table.end(), record.begin() + kOfsRemapTable)) << "remap table";
  const auto macroHead = given.dataFlash.Read(emu::kMacroBlockAddress - emu::kDataFlashBase, 8);
  EXPECT_TRUE(std::equal(macroHead.begin(), macroHead.end(), record.begin() + kOfsMacroArea)) << "macro area";

  // Nothing was sent that changes the keyboard: its log holds queries and flash reads only.
  const auto log = session->Keyboard().Send("log", 10s);
  ASSERT_TRUE(log && log->ok);
  {
    std::ofstream(session->Artifacts() / "keyboard-commands.log") << log->text;
  }
  const auto commands = CommandsIn(log->text);
  EXPECT_FALSE(commands.empty()) << "the keyboard was never asked anything";
  for (const LoggedCommand& c : commands) EXPECT_TRUE(OnlyAsks(c)) << c.line;
  EXPECT_EQ(log->text.find("protocol-error"), std::string::npos) << log->text;

  // Stopped, the keyboard saves its state file: settings, colours and every flash area are as
  // it was given them.
  session->StopKeyboard();
  emu::DeviceState after;
  ASSERT_TRUE(emu::LoadStateFile(after, stateFile.string(), &error)) << error;
  const auto& a = after.settings;
  EXPECT_EQ(a.pollingRate, s.pollingRate);
  EXPECT_EQ(a.layout, s.layout);
  EXPECT_EQ(a.knobFunction, s.knobFunction);
  EXPECT_EQ(a.breath, s.breath);
  EXPECT_EQ(a.ledOn, s.ledOn);
  EXPECT_EQ(a.touchMode, s.touchMode);
  EXPECT_EQ(a.effectKind, s.effectKind);
  EXPECT_EQ(a.effectMode, s.effectMode);
  EXPECT_EQ(a.staticMode, s.staticMode);
  EXPECT_EQ(a.sideMode, s.sideMode);
  EXPECT_EQ(a.resetStep, s.resetStep);
  EXPECT_EQ(a.brightness, s.brightness);
  EXPECT_EQ(a.speed, s.speed);
  EXPECT_EQ(a.sideBrightness, s.sideBrightness);
  EXPECT_EQ(a.sideValueB, s.sideValueB);
  EXPECT_EQ(a.keyMask, s.keyMask);
  EXPECT_TRUE(a.committedColors == s.committedColors) << "key colours";
  EXPECT_TRUE(after.dataFlash.Bytes() == given.dataFlash.Bytes()) << "data flash";
  EXPECT_TRUE(after.application.Bytes() == given.application.Bytes()) << "application area";
  EXPECT_TRUE(after.bootLoader.Bytes() == given.bootLoader.Bytes()) << "boot-loader area";
  EXPECT_EQ(after.version, given.version);
}

}  // namespace
}  // namespace tv::e2e
