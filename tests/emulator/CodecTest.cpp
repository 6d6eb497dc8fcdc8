// Pure helpers of the emulator: NOR flash, bus framing, fault rules, control lines, state file.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "emulator/ControlCommands.h"
#include "emulator/FaultRules.h"
#include "emulator/Frame.h"
#include "emulator/NorFlash.h"
#include "emulator/StateFile.h"

namespace tv::emu {
namespace {

TEST(NorFlashTest, WriteClearsBitsOnlyAndCountsViolations) {
  NorFlash flash(16);
  EXPECT_TRUE(flash.Contains(0, 16));
  EXPECT_FALSE(flash.Contains(1, 16));
  EXPECT_FALSE(flash.Contains(0, 0));
  EXPECT_FALSE(flash.Contains(0xFFFFFFFFull, 2));
  const uint8_t first[] = {0x0F, 0xF0, 0xFF};
  EXPECT_EQ(flash.Write(4, first).violations, 0u);
  const uint8_t second[] = {0xFF, 0x3C, 0x00};  // 0xFF programs nothing; 0x3C over 0xF0 does
  const NorWriteResult r = flash.Write(4, second);
  EXPECT_EQ(r.violations, 1u);
  EXPECT_EQ(r.firstViolation, 5u);
  EXPECT_EQ(flash.Bytes()[4], 0x0F);
  EXPECT_EQ(flash.Bytes()[5], 0x30);
  EXPECT_EQ(flash.Bytes()[6], 0x00);
  flash.Erase(5, 1);
  EXPECT_EQ(flash.Bytes()[5], 0xFF);
  EXPECT_EQ(flash.Bytes()[4], 0x0F);
}

TEST(FrameTest, DecodesSplitFramesAndSkipsOversizedOnes) {
  const std::vector<uint8_t> payload = {0, 0xF0, 1, 2};
  std::vector<uint8_t> stream = EncodeFrame(FrameKind::OutputReport, payload);
  ASSERT_EQ(stream.size(), 7u);
  EXPECT_EQ(stream[0], 1);
  EXPECT_EQ(stream[1], 4);
  EXPECT_EQ(stream[2], 0);
  // An oversized frame (300 bytes) between two good ones, and an empty one.
  std::vector<uint8_t> big = EncodeFrame(FrameKind::OutputReport, std::vector<uint8_t>(300, 7));
  std::vector<uint8_t> empty = EncodeFrame(FrameKind::InputReport, {});
  std::vector<uint8_t> all = stream;
  all.insert(all.end(), big.begin(), big.end());
  all.insert(all.end(), empty.begin(), empty.end());
  all.insert(all.end(), stream.begin(), stream.end());

  for (size_t step : {size_t{1}, size_t{2}, size_t{5}, all.size()}) {
    SCOPED_TRACE(step);
    FrameReader reader(65);
    std::vector<FrameEvent> events;
    for (size_t i = 0; i < all.size(); i += step) {
      reader.Feed(std::span(all).subspan(i, std::min(step, all.size() - i)), events);
    }
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].payload, payload);
    EXPECT_TRUE(events[1].oversized);
    EXPECT_EQ(events[1].length, 300);
    EXPECT_TRUE(events[1].payload.empty());
    EXPECT_EQ(events[2].kind, 2);
    EXPECT_TRUE(events[2].payload.empty());
    EXPECT_EQ(events[3].payload, payload);
  }
}

TEST(FaultRulesTest, ParsesRulesAndRejectsBadOnes) {
  struct Row {
    const char* text;
    bool ok;
    FaultKind kind;
    uint32_t value;
    int command;  // -1 none
    uint32_t after, times;
  };
  const Row rows[] = {
      {"noreply", true, FaultKind::NoReply, 0, -1, 0, 1},
      {"echo cmd=F0", true, FaultKind::WrongEcho, 0, 0xF0, 0, 1},
      {"short", true, FaultKind::ShortReply, kDefaultShortReply, -1, 0, 1},
      {"short=0 times=0", true, FaultKind::ShortReply, 0, -1, 0, 0},
      {"delay=250 cmd=0x23 after=2 times=3", true, FaultKind::Delay, 250, 0x23, 2, 3},
      {"unplug after=3", true, FaultKind::Unplug, 0, -1, 3, 1},
      {"", false, {}, 0, -1, 0, 0},
      {"delay", false, {}, 0, -1, 0, 0},
      {"delay=60001", false, {}, 0, -1, 0, 0},
      {"short=64", false, {}, 0, -1, 0, 0},
      {"noreply=1", false, {}, 0, -1, 0, 0},
      {"noreply cmd=1FF", false, {}, 0, -1, 0, 0},
      {"noreply after=-1", false, {}, 0, -1, 0, 0},
      {"noreply bogus=1", false, {}, 0, -1, 0, 0},
      {"noreply cmd", false, {}, 0, -1, 0, 0},
      {"explode", false, {}, 0, -1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string error;
    const auto rule = ParseFaultRule(row.text, &error);
    ASSERT_EQ(rule.has_value(), row.ok) << error;
    if (!row.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(rule->kind, row.kind);
    EXPECT_EQ(rule->value, row.value);
    EXPECT_EQ(rule->command.has_value(), row.command >= 0);
    if (row.command >= 0) {
      EXPECT_EQ(*rule->command, row.command);
    }
    EXPECT_EQ(rule->after, row.after);
    EXPECT_EQ(rule->times, row.times);
  }
}

TEST(FaultRulesTest, MatchCountsAfterAndTimes) {
  std::vector<FaultRule> rules = {*ParseFaultRule("noreply cmd=F2 after=2 times=2", nullptr),
                                  *ParseFaultRule("echo times=0", nullptr)};
  // F0 passes the first rule's filter; the second (unlimited) rule acts on it.
  EXPECT_EQ(MatchFault(rules, 0xF0)->kind, FaultKind::WrongEcho);
  // Two F2 packets pass the first rule (after=2); the unlimited echo rule acts instead.
  EXPECT_EQ(MatchFault(rules, 0xF2)->kind, FaultKind::WrongEcho);
  EXPECT_EQ(MatchFault(rules, 0xF2)->kind, FaultKind::WrongEcho);
  EXPECT_EQ(MatchFault(rules, 0xF2)->kind, FaultKind::NoReply);
  EXPECT_EQ(MatchFault(rules, 0xF2)->kind, FaultKind::NoReply);
  ASSERT_EQ(rules.size(), 1u) << "the first rule acted twice and is gone";
  EXPECT_EQ(MatchFault(rules, 0xF2)->kind, FaultKind::WrongEcho);
  rules.clear();
  EXPECT_FALSE(MatchFault(rules, 0xF2).has_value());
}

TEST(ControlCommandsTest, ParsesEveryVerbAndRejectsBadLines) {
  struct Row {
    std::vector<std::string> words;
    bool ok;
    ControlVerb verb;
  };
  const Row rows[] = {
      {{"help"}, true, ControlVerb::Help},
      {{"state"}, true, ControlVerb::State},
      {{"flash", "3", "0x70000", "64"}, true, ControlVerb::Flash},
      {{"flash", "1", "1048576", "0x20000"}, true, ControlVerb::Flash},
      {{"inject", "25", "08"}, true, ControlVerb::Inject},
      {{"inject", "F00102", "03"}, true, ControlVerb::Inject},
      {{"unplug"}, true, ControlVerb::Unplug},
      {{"unplug", "250"}, true, ControlVerb::Unplug},
      {{"replug"}, true, ControlVerb::Replug},
      {{"bootloader"}, true, ControlVerb::BootLoader},
      {{"fault", "delay=10", "cmd=F0"}, true, ControlVerb::FaultAdd},
      {{"fault", "clear"}, true, ControlVerb::FaultClear},
      {{"fault"}, true, ControlVerb::FaultList},
      {{"log"}, true, ControlVerb::Log},
      {{"log", "clear"}, true, ControlVerb::LogClear},
      {{}, false, {}},
      {{"state", "now"}, false, {}},
      {{"flash", "4", "0", "1"}, false, {}},
      {{"flash", "3", "0x70000", "0"}, false, {}},
      {{"flash", "3", "0x70000", "0x20001"}, false, {}},
      {{"flash", "3", "zz", "1"}, false, {}},
      {{"inject"}, false, {}},
      {{"inject", "2"}, false, {}},
      {{"inject", "GG"}, false, {}},
      {{"inject", std::string(130, 'A')}, false, {}},
      {{"unplug", "600001"}, false, {}},
      {{"fault", "boom"}, false, {}},
      {{"reboot"}, false, {}},
  };
  for (const Row& row : rows) {
    std::string joined;
    for (const auto& w : row.words) joined += w + " ";
    SCOPED_TRACE(joined);
    ControlRequest request;
    std::string error;
    ASSERT_EQ(ParseControl(row.words, request, &error), row.ok) << error;
    if (row.ok) {
      EXPECT_EQ(request.verb, row.verb);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  ControlRequest request;
  ASSERT_TRUE(ParseControl({"inject", "F0", "0102", "03"}, request, nullptr));
  EXPECT_EQ(request.bytes, (std::vector<uint8_t>{0xF0, 1, 2, 3}));
  ASSERT_TRUE(ParseControl({"unplug", "250"}, request, nullptr));
  EXPECT_EQ(request.duration, std::chrono::milliseconds(250));
}

TEST(ControlCommandsTest, HexDumpAndLogLines) {
  const uint8_t bytes[] = {'R', 'E', 'P', 0x00, 0xFF};
  EXPECT_EQ(HexDump(0x70000, bytes),
            "00070000  52 45 50 00 FF                                   |REP..|\n");
  LogEntry entry;
  entry.sequence = 3;
  entry.timeMs = 1.25;
  entry.kind = LogKind::Command;
  entry.text = "23 polling rate 8";
  entry.request = {0x23, 0x08, 0, 0};
  entry.reply = {};
  EXPECT_EQ(FormatLogEntry(entry), "#3 +1.2 ms command: 23 polling rate 8 [23 08 -> no reply]");
  entry.reply = {0x23, 0x01, 0};
  EXPECT_EQ(FormatLogEntry(entry), "#3 +1.2 ms command: 23 polling rate 8 [23 08 -> 23 01]");
}

class StateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/tv-emu-state-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
  }
  void TearDown() override {
    unlink((m_dir + "/state").c_str());
    rmdir(m_dir.c_str());
  }
  std::string m_dir;
};

TEST_F(StateFileTest, RoundTripsFlashAndSettingsAndRejectsOtherFiles) {
  DeviceState original;
  original.settings.pollingRate = 2;
  original.settings.committedColors[4][5] = 0xBEEF;
  original.version = {3, 4, 5};
  original.mode = Mode::BootLoader;
  original.applicationValid = false;
  const uint8_t table[] = {'R', 'E', 'P', 'R', 'O'};
  original.dataFlash.Poke(kRemapTableAddress - kDataFlashBase, table);
  const std::string path = m_dir + "/state";
  std::string error;
  ASSERT_TRUE(SaveStateFile(original, path, &error)) << error;

  DeviceState loaded;
  ASSERT_TRUE(LoadStateFile(loaded, path, &error)) << error;
  EXPECT_EQ(loaded.settings.pollingRate, 2);
  EXPECT_EQ(loaded.settings.committedColors[4][5], 0xBEEF);
  EXPECT_EQ(loaded.settings.stagedColors[4][5], 0xBEEF);
  EXPECT_EQ(loaded.version, (FirmwareVersion{3, 4, 5}));
  EXPECT_EQ(loaded.mode, Mode::BootLoader);
  EXPECT_FALSE(loaded.applicationValid);
  EXPECT_EQ(loaded.dataFlash.Bytes(), original.dataFlash.Bytes());
  EXPECT_EQ(loaded.bootLoader.Bytes(), original.bootLoader.Bytes());

  // A truncated file and a foreign file leave the state as it was.
  for (const std::string& content : {std::string("TVEMU-STATE 1\n\x01"), std::string("hello")}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    DeviceState untouched;
    untouched.settings.layout = 2;
    EXPECT_FALSE(LoadStateFile(untouched, path, &error));
    EXPECT_EQ(untouched.settings.layout, 2);
    EXPECT_EQ(untouched.mode, Mode::Application);
  }
}

}  // namespace
}  // namespace tv::emu
