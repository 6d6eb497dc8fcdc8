// The single commands the main window's handlers call: each one's bytes on the wire, its
// pauses, and what it gives when the keyboard does not answer. The software keyboard is behind
// the link, so every packet here is also one the keyboard takes.
#include "device/KeyboardCommands.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "device/KeyColorTransfer.h"
#include "protocol/LittleEndian.h"
#include "support/KeyboardLinkOnTestKeyboard.h"

namespace {

using tv::testing::KeyboardLinkOnTestKeyboard;
using Bytes = std::vector<BYTE>;

// A 64-byte packet: the given head, zeros after it.
Bytes Packet(Bytes head) {
  head.resize(COMMAND_PACKET_SIZE, 0);
  return head;
}

struct CommandCase {
  std::string name;
  std::function<BOOL(IKeyboardLink&)> send;
  std::vector<Bytes> packets;  // heads
  std::vector<DWORD> pauses;
};

std::array<BYTE, KEY_MASK_LENGTH> CountingMask() {
  std::array<BYTE, KEY_MASK_LENGTH> mask{};
  std::iota(mask.begin(), mask.end(), BYTE{1});
  return mask;
}

const std::vector<CommandCase>& Cases() {
  static const std::vector<CommandCase> cases = {
      {"LedModeTouchOff", [](IKeyboardLink& l) { return SetLedMode(l, LEDMODE_KEY_TOUCH, KEY_TOUCH_OFF); },
       {{0x1A, 0x05, 0x06}}, {}},
      {"LedModeSideOff", [](IKeyboardLink& l) { return SetLedMode(l, LEDMODE_SIDE_LIGHT, SIDE_LIGHT_OFF); },
       {{0x1A, 0x06, 0x0B}}, {}},
      {"LedModeOn", [](IKeyboardLink& l) { return SetLedMode(l, LEDMODE_ON_OFF, 1); }, {{0x1A, 0x01, 0x01}}, {}},
      {"Breath", [](IKeyboardLink& l) { return SetBreath(l, 1); }, {{0x29, 0x01}}, {}},
      {"Brightness", [](IKeyboardLink& l) { return SetBrightness(l, 32); }, {{0x16, 0x20}}, {}},
      {"SideSpeed", [](IKeyboardLink& l) { return SetSpeed(l, SPEED_SIDE_LIGHT, 2); }, {{0x18, 0x01, 0x05}}, {}},
      {"KeySpeedFastest", [](IKeyboardLink& l) { return SetSpeed(l, SPEED_KEY_LIGHT, 7); }, {{0x18, 0x00, 0x00}}, {}},
      {"KeySpeedSlowest", [](IKeyboardLink& l) { return SetSpeed(l, SPEED_KEY_LIGHT, 0); }, {{0x18, 0x00, 0x07}}, {}},
      {"SideBrightness", [](IKeyboardLink& l) { return SetSideBrightness(l, 0x0040, 0x0100); },
       {{0x20, 0x40, 0x00, 0x00, 0x01}}, {}},
      {"KeyMask",
       [](IKeyboardLink& l) {
         const auto mask = CountingMask();
         return SetKeyMask(l, std::span<const BYTE, KEY_MASK_LENGTH>(mask));
       },
       {{0x1C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}}, {}},
      {"Fill", [](IKeyboardLink& l) { return FillKeyColor(l, 0x1234); }, {{0x10, 0x34, 0x12}}, {500}},
      {"Commit", [](IKeyboardLink& l) { return CommitLed(l); }, {{0x13}}, {500}},
      {"PollingRate", [](IKeyboardLink& l) { return SetPollingRate(l, 4); }, {{0x23, 0x04}}, {}},
      {"Layout", [](IKeyboardLink& l) { return SetLayout(l, 2); }, {{0x22, 0x02}}, {}},
      {"Knob", [](IKeyboardLink& l) { return SetKnob(l, 3); }, {{0x27, 0x03}}, {}},
      {"EraseTwoMacroBlocks", [](IKeyboardLink& l) { return EraseDataFlashBlocks(l, DATAFLASH_MACRO_BLOCK, 2); },
       {{0xF1, 0x03, 0, 0, 0x00, 0x02, 0, 0, 0x00, 0x00, 0x06, 0x00},
        {0xF1, 0x03, 0, 0, 0x00, 0x02, 0, 0, 0x00, 0x02, 0x06, 0x00}},
       {40, 40}},
      {"BlackenNoKey", [](IKeyboardLink& l) { return BlackenKeys(l, {}); }, {{0x10}, {0x13}}, {500, 500}},
  };
  return cases;
}

class KeyboardCommandBytes : public ::testing::TestWithParam<CommandCase> {};

TEST_P(KeyboardCommandBytes, SendsExactlyItsPacketsAndPauses) {
  const CommandCase& c = GetParam();
  KeyboardLinkOnTestKeyboard link;
  EXPECT_TRUE(c.send(link));
  std::vector<Bytes> expected;
  for (const Bytes& head : c.packets) expected.push_back(Packet(head));
  EXPECT_EQ(link.keyboard.Packets(), expected);
  EXPECT_EQ(link.pauses, c.pauses);
}

TEST_P(KeyboardCommandBytes, ASendWithoutReplyIsFalseAndTheRestStillGoesOut) {
  const CommandCase& c = GetParam();
  KeyboardLinkOnTestKeyboard link;
  link.keyboard.FailSends({1});
  EXPECT_FALSE(c.send(link));
  EXPECT_EQ(link.keyboard.Packets().size(), c.packets.size());
  EXPECT_EQ(link.pauses, c.pauses);
}

INSTANTIATE_TEST_SUITE_P(Commands, KeyboardCommandBytes, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(KeyboardCommands, TheKeyboardTakesTheOptionsAndTheLightValues) {
  KeyboardLinkOnTestKeyboard link;
  SetPollingRate(link, 2);
  SetLayout(link, 1);
  SetKnob(link, 4);
  SetBreath(link, 1);
  SetBrightness(link, 12);
  SetSpeed(link, SPEED_SIDE_LIGHT, 3);
  SetLedMode(link, LEDMODE_KEY_TOUCH, 2);
  SetLedMode(link, LEDMODE_SIDE_LIGHT, SIDE_LIGHT_OFF);
  const auto& s = link.keyboard.State().settings;
  EXPECT_EQ(s.pollingRate, 2);
  EXPECT_EQ(s.layout, 1);
  EXPECT_EQ(s.knobFunction, 4);
  EXPECT_EQ(s.breath, 1);
  EXPECT_EQ(s.brightness, 12);
  EXPECT_EQ(s.speed[1], 4);
  EXPECT_EQ(s.touchMode, 2);
  EXPECT_EQ(s.sideMode, 11);
}

TEST(KeyboardCommands, BlackenKeysSendsTheKeysInBatchesOfFifteenBetweenFillAndCommit) {
  KeyboardLinkOnTestKeyboard link;
  std::vector<unsigned int> keys(17);
  std::iota(keys.begin(), keys.end(), 0u);
  EXPECT_TRUE(BlackenKeys(link, keys));

  const auto& packets = link.keyboard.Packets();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0], Packet({0x10, 0x00, 0x00}));
  EXPECT_EQ(packets[1][0], 0x11);
  EXPECT_EQ(packets[1][1], 15);
  EXPECT_EQ(packets[2][0], 0x11);
  EXPECT_EQ(packets[2][1], 2);
  EXPECT_EQ(packets[3], Packet({0x13}));
  // Each entry is the key's LED position and black.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Bytes& p = packets[i < 15 ? 1 : 2];
    const std::size_t at = 2 + (i % 15) * LED_KEY_ENTRY_SIZE;
    EXPECT_EQ(LoadLedKeyEntry(p.data() + at), MakeLedKeyEntry(static_cast<int>(keys[i]), 0)) << "key " << keys[i];
    EXPECT_EQ(LoadLe16(p.data() + at + LED_KEY_ENTRY_COLOR), 0) << "key " << keys[i];
  }
  EXPECT_EQ(link.pauses, (std::vector<DWORD>{500, 500}));
  EXPECT_EQ(link.keyboard.State().settings.colorCommits, 1u);
}

TEST(KeyboardCommands, BlackenKeysGoesOnPastABatchWithoutReply) {
  KeyboardLinkOnTestKeyboard link;
  std::vector<unsigned int> keys(20);
  std::iota(keys.begin(), keys.end(), 0u);
  link.keyboard.FailSends({2});
  EXPECT_FALSE(BlackenKeys(link, keys));
  ASSERT_EQ(link.keyboard.Packets().size(), 4u);
  EXPECT_EQ(link.keyboard.Packets()[3][0], 0x13);
}

TEST(KeyboardCommands, EraseGoesOnPastABlockWithoutReplyAndPausesAfterEach) {
  KeyboardLinkOnTestKeyboard link;
  link.keyboard.FailSends({1});
  EXPECT_FALSE(EraseDataFlashBlocks(link, DATAFLASH_MACRO_BLOCK, 3));
  EXPECT_EQ(link.keyboard.Count(0xF1), 3u);
  EXPECT_EQ(link.pauses, (std::vector<DWORD>{40, 40, 40}));

  link.keyboard.ClearLog();
  link.pauses.clear();
  EXPECT_TRUE(EraseDataFlashBlocks(link, DATAFLASH_MACRO_BLOCK, 0));
  EXPECT_TRUE(link.keyboard.Packets().empty());
  EXPECT_TRUE(link.pauses.empty());
}

TEST(KeyboardCommands, EraseEmptiesTheBlocksOfTheDataFlash) {
  KeyboardLinkOnTestKeyboard link;
  const Bytes filled(DATAFLASH_ERASE_BLOCK * 2, 0x00);
  link.keyboard.PokeDataFlash(DATAFLASH_MACRO_BLOCK, filled);
  EXPECT_TRUE(EraseDataFlashBlocks(link, DATAFLASH_MACRO_BLOCK, 1));
  EXPECT_EQ(link.keyboard.DataFlash(DATAFLASH_MACRO_BLOCK, DATAFLASH_ERASE_BLOCK), Bytes(DATAFLASH_ERASE_BLOCK, 0xFF));
  EXPECT_EQ(link.keyboard.DataFlash(DATAFLASH_MACRO_BLOCK + DATAFLASH_ERASE_BLOCK, DATAFLASH_ERASE_BLOCK),
            Bytes(DATAFLASH_ERASE_BLOCK, 0x00));
}

TEST(KeyboardCommands, FirmwareVersionIsPackedFromTheReplyOrNothingWithoutOne) {
  KeyboardLinkOnTestKeyboard link;
  link.keyboard.State().version = {2, 1, 7};
  EXPECT_EQ(QueryFirmwareVersion(link), std::optional<DWORD>(0x020107));
  EXPECT_EQ(link.keyboard.Packets().back(), Packet({0xF0}));

  link.keyboard.FailSends({2});
  EXPECT_EQ(QueryFirmwareVersion(link), std::nullopt);
}

TEST(KeyboardCommands, ThePollingRateIsReadOrKeptWithoutAnAnswer) {
  KeyboardLinkOnTestKeyboard link;
  link.keyboard.State().settings.pollingRate = 4;
  BYTE byCode = 1;
  EXPECT_TRUE(QueryPollingRate(link, byCode));
  EXPECT_EQ(byCode, 4);
  EXPECT_EQ(link.keyboard.Packets().back(), Packet({0x23, 0x00}));

  link.keyboard.FailSends({2});
  byCode = 1;
  EXPECT_FALSE(QueryPollingRate(link, byCode));
  EXPECT_EQ(byCode, 1);
}

TEST(KeyboardCommands, ALinkWithoutAVersionQueryGivesNoVersion) {
  // A link that only sends and reads flash (the transfers' links) has no answer to F0.
  struct SendOnlyLink : IKeyboardLink {
    BOOL SendCommand(const BYTE*) override { return TRUE; }
    BOOL ReadFlash(BYTE*, BYTE*) override { return FALSE; }
    void Pause(DWORD) override {}
  } link;
  EXPECT_EQ(QueryFirmwareVersion(link), std::nullopt);
}

}  // namespace
