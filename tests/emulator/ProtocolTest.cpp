// The keyboard's protocol handler as a pure function: (state, 64-byte command) -> (reply, new
// state, log notes, what happens next). One table row per behaviour.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "emulator/Protocol.h"

namespace tv::emu {
namespace {

Packet Make(std::initializer_list<uint8_t> bytes) {
  Packet p{};
  size_t i = 0;
  for (uint8_t b : bytes) p[i++] = b;
  return p;
}

// F1/F2/F3 request: command, byte1, byte2, LE32 at 4, LE32 or data at 8.
Packet Flash(uint8_t command, uint8_t b1, uint8_t b2, uint32_t word4, uint32_t word8 = 0) {
  Packet p{};
  p[0] = command;
  p[1] = b1;
  p[2] = b2;
  WriteLe32(&p[4], word4);
  WriteLe32(&p[8], word8);
  return p;
}

Packet Write(uint8_t space, uint32_t address, std::vector<uint8_t> data) {
  Packet p = Flash(cmd::kFlashWrite, static_cast<uint8_t>(data.size()), space, address);
  std::copy(data.begin(), data.end(), p.begin() + 8);
  return p;
}

struct Case {
  const char* name;
  std::function<void(DeviceState&)> setup;  // may be empty
  Packet packet;
  std::vector<uint8_t> replyPrefix;         // expected first reply bytes
  bool refused;
  std::function<void(const DeviceState&, const Outcome&)> check;  // may be empty
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceState state;
    if (c.setup) c.setup(state);
    const Outcome out = HandlePacket(state, c.packet);
    EXPECT_EQ(out.reply[0], c.packet[0]) << "echo";
    ASSERT_LE(c.replyPrefix.size(), kPacketSize);
    EXPECT_EQ(std::vector<uint8_t>(out.reply.begin(), out.reply.begin() + c.replyPrefix.size()),
              c.replyPrefix);
    EXPECT_EQ(out.refused, c.refused) << out.text;
    bool loggedError = false;
    for (const LogNote& note : out.notes) loggedError |= note.kind == LogKind::ProtocolError;
    EXPECT_EQ(loggedError, c.refused) << "a refusal is logged as a protocol error";
    EXPECT_FALSE(out.text.empty());
    if (c.check) c.check(state, out);
  }
}

void InBootLoader(DeviceState& st) { st.mode = Mode::BootLoader; }

TEST(ProtocolTest, SettingsCommandsSetAndReport) {
  RunCases({
      {"07 closes a flash write series", {}, Make({0x07}), {0x07, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.flashWriteSeriesClosed, 1u);
       }},
      {"15 reports the brightness", [](DeviceState& s) { s.settings.brightness = 17; },
       Make({0x15, 0x01}), {0x15, 17, 0}, false, {}},
      {"16 sets the brightness", {}, Make({0x16, 0x10}), {0x16, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.brightness, 16); }},
      {"16 over 32 is refused", {}, Make({0x16, 33}), {0x16, 0}, true,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.brightness, 32); }},
      {"17 reports the speed selected by byte 1",
       [](DeviceState& s) { s.settings.speed = {3, 6}; }, Make({0x17, 0x01, 0x01}), {0x17, 6},
       false, {}},
      {"17 with a selector over 1 is refused", {}, Make({0x17, 0x02, 0x01}), {0x17, 0}, true, {}},
      {"18 sets a speed", {}, Make({0x18, 0x00, 0x05}), {0x18, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.speed[0], 5); }},
      {"18 over 7 is refused", {}, Make({0x18, 0x01, 0x08}), {0x18, 0}, true, {}},
      {"19 reports the seven LED state bytes", {}, Make({0x19, 0x07}),
       {0x19, 1, 6, 3, 0x00, 0, 0, 11, 0}, false, {}},
      {"1B reports the 17-byte key mask",
       [](DeviceState& s) {
         for (size_t i = 0; i < kKeyMaskSize; ++i) s.settings.keyMask[i] = uint8_t(i + 1);
       },
       Make({0x1B, 0x11}),
       {0x1B, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0}, false, {}},
      {"1C stores the key mask",
       {}, Make({0x1C, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x55}), {0x1C, 1},
       false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.keyMask[0], 0xFF);
         EXPECT_EQ(s.settings.keyMask[16], 0x80) << "byte 18 of the packet is not part of it";
       }},
      {"1F reports the two side values LE", {}, Make({0x1F, 0x04}), {0x1F, 64, 0, 0, 0}, false,
       {}},
      {"20 sets both side values", {}, Make({0x20, 0x10, 0x00, 0x00, 0x01}), {0x20, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.sideBrightness, 16);
         EXPECT_EQ(s.settings.sideValueB, 256);
       }},
      {"20 with A over 64 is refused", {}, Make({0x20, 65, 0, 0, 0}), {0x20, 0}, true, {}},
      {"20 with B over 256 is refused", {}, Make({0x20, 1, 0, 0x01, 0x01}), {0x20, 0}, true, {}},
      {"21 reports the layout", [](DeviceState& s) { s.settings.layout = 2; },
       Make({0x21, 0x01}), {0x21, 2}, false, {}},
      {"22 sets the layout", {}, Make({0x22, 0x01}), {0x22, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.layout, 1); }},
      {"22 over 2 is refused", {}, Make({0x22, 0x03}), {0x22, 0}, true, {}},
      {"23 00 reports the polling rate", {}, Make({0x23, 0x00}), {0x23, 8}, false,
       [](const DeviceState&, const Outcome& o) { EXPECT_EQ(o.after, After::Nothing); }},
      {"23 04 sets the rate and re-enumerates", {}, Make({0x23, 0x04}), {0x23, 1}, false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.settings.pollingRate, 4);
         EXPECT_EQ(o.after, After::Reenumerate);
         EXPECT_EQ(s.mode, Mode::Application);
       }},
      {"23 08 re-enumerates even at the same rate", {}, Make({0x23, 0x08}), {0x23, 1}, false,
       [](const DeviceState&, const Outcome& o) { EXPECT_EQ(o.after, After::Reenumerate); }},
      {"23 03 is refused without re-enumerating", {}, Make({0x23, 0x03}), {0x23, 0}, true,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.settings.pollingRate, 8);
         EXPECT_EQ(o.after, After::Nothing);
       }},
      {"26 reports the knob function", [](DeviceState& s) { s.settings.knobFunction = 3; },
       Make({0x26, 0x00}), {0x26, 3}, false, {}},
      {"27 sets the knob function", {}, Make({0x27, 0x04}), {0x27, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.knobFunction, 4); }},
      {"27 over 4 is refused", {}, Make({0x27, 0x05}), {0x27, 0}, true, {}},
      {"28 reports the breath flag", [](DeviceState& s) { s.settings.breath = 1; },
       Make({0x28, 0x00}), {0x28, 1}, false, {}},
      {"29 sets the breath flag", {}, Make({0x29, 0x01}), {0x29, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.breath, 1); }},
      {"29 over 1 is refused", {}, Make({0x29, 0x02}), {0x29, 0}, true, {}},
      {"F0 reports the version", [](DeviceState& s) { s.version = {1, 2, 3}; }, Make({0xF0}),
       {0xF0, 1, 2, 3, 0}, false, {}},
      {"an unknown command is answered with status 0", {}, Make({0x99, 0x01, 0x02}), {0x99, 0, 0},
       true, {}},
  });
}

TEST(ProtocolTest, LedModeSubCommands) {
  RunCases({
      {"1A 01 00 turns the LEDs off", {}, Make({0x1A, 0x01, 0x00}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.ledOn, 0); }},
      {"1A 01 02 is refused", {}, Make({0x1A, 0x01, 0x02}), {0x1A, 0}, true, {}},
      {"1A 02 05 selects wave 5", {}, Make({0x1A, 0x02, 0x05}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.effectKind, effect::kWave);
         EXPECT_EQ(s.settings.effectMode, 5);
       }},
      {"1A 02 00 and 0B are refused", {}, Make({0x1A, 0x02, 0x0B}), {0x1A, 0}, true, {}},
      {"1A 03 returns to the static mode kept",
       [](DeviceState& s) {
         s.settings.effectKind = effect::kWave;
         s.settings.effectMode = 4;
         s.settings.staticMode = 0x82;
       },
       Make({0x1A, 0x03, 0x00}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.effectKind, effect::kStatic);
         EXPECT_EQ(s.settings.effectMode, 0x82);
       }},
      {"1A 04 selects the key mask with mode 0", {}, Make({0x1A, 0x04, 0x07}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.effectKind, effect::kKeyMask);
         EXPECT_EQ(s.settings.effectMode, 0);
       }},
      {"1A 05 sets the key-touch effect", {}, Make({0x1A, 0x05, 0x03}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.touchMode, 3); }},
      {"1A 05 07 is refused", {}, Make({0x1A, 0x05, 0x07}), {0x1A, 0}, true, {}},
      {"1A 06 sets the side light", {}, Make({0x1A, 0x06, 0x08}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.sideMode, 8); }},
      {"1A 06 0C is refused", {}, Make({0x1A, 0x06, 0x0C}), {0x1A, 0}, true, {}},
      {"1A 07 selects a preset", [](DeviceState& s) { s.settings.staticMode = 0x81; },
       Make({0x1A, 0x07, 0x06}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.effectKind, effect::kStatic);
         EXPECT_EQ(s.settings.effectMode, 6);
         EXPECT_EQ(s.settings.staticMode, 6);
       }},
      {"1A 07 07 is refused", {}, Make({0x1A, 0x07, 0x07}), {0x1A, 0}, true, {}},
      {"1A 08 keeps its value", {}, Make({0x1A, 0x08, 0x01}), {0x1A, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.resetStep, 1); }},
      {"an unknown sub-command is refused", {}, Make({0x1A, 0x09, 0x00}), {0x1A, 0}, true, {}},
  });
}

TEST(ProtocolTest, KeyColoursAreStagedThenCommitted) {
  RunCases({
      {"10 fills the staged colours only", {}, Make({0x10, 0x1F, 0x00}), {0x10, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.stagedColors[7][15], 0x001F);
         EXPECT_EQ(s.settings.committedColors[7][15], 0);
       }},
      {"11 stages the colours of its entries", {},
       Make({0x11, 2, 0, 1, 0xE0, 0x03, 15, 7, 0x00, 0xF8}), {0x11, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.stagedColors[0][1], 0x03E0);
         EXPECT_EQ(s.settings.stagedColors[15][7], 0xF800);
         EXPECT_EQ(s.settings.committedColors[0][1], 0);
       }},
      {"11 with count 0 is refused", {}, Make({0x11, 0}), {0x11, 0}, true, {}},
      {"11 with count 16 is refused", {}, Make({0x11, 16}), {0x11, 0}, true, {}},
      {"11 with a position outside 0..15 changes nothing", {},
       Make({0x11, 2, 0, 1, 0xE0, 0x03, 16, 0, 0xFF, 0xFF}), {0x11, 0}, true,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.settings.stagedColors[0][1], 0); }},
      {"13 commits and turns the preset off",
       [](DeviceState& s) {
         s.settings.stagedColors[2][3] = 0x1234;
         s.settings.staticMode = 2;
         s.settings.effectMode = 2;
       },
       Make({0x13}), {0x13, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.settings.committedColors[2][3], 0x1234);
         EXPECT_EQ(s.settings.staticMode, 0x82);
         EXPECT_EQ(s.settings.effectMode, 0x82);
         EXPECT_EQ(s.settings.colorCommits, 1u);
       }},
      {"12 reads committed colours with the request's positions",
       [](DeviceState& s) {
         s.settings.staticMode = 0x80;
         s.settings.committedColors[3][4] = 0xFBFF;
         s.settings.stagedColors[3][4] = 0x001F;
       },
       Make({0x12, 2, 3, 4, 0, 0, 5, 6, 0, 0}), {0x12, 2, 3, 4, 0xFF, 0xFB, 5, 6, 0, 0, 0}, false,
       {}},
      {"12 shows the preset's colour while a preset is active",
       [](DeviceState& s) { s.settings.committedColors[0][0] = 0x1234; },
       Make({0x12, 1, 0, 0, 0, 0}), {0x12, 1, 0, 0, 0x1F, 0x00}, false, {}},
      {"12 with count 16 is refused", {}, Make({0x12, 16}), {0x12, 0}, true, {}},
  });
}

TEST(ProtocolTest, DataFlashHasNorSemantics) {
  const uint32_t remap = kRemapTableAddress;
  RunCases({
      {"erased data flash reads 0xFF", {}, Flash(cmd::kFlashRead, 4, 3, remap),
       {0xF3, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0}, false, {}},
      {"a write over erased bytes stores them and echoes them", {},
       Write(3, remap, {'R', 'E', 'P'}), {0xF2, 1, 'R', 'E', 'P', 0}, false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.dataFlash.Read(kRemapTableAddress - kDataFlashBase, 3)[2], 'P');
         EXPECT_TRUE(o.notes.empty());
       }},
      {"a write over programmed bytes is a NOR violation storing the AND",
       [](DeviceState& s) {
         const uint8_t old[] = {0x0F, 0xFF};
         s.dataFlash.Poke(kRemapTableAddress - kDataFlashBase, old);
       },
       Write(3, remap, {0xF1, 0x3C}), {0xF2, 1, 0x01, 0x3C}, false,
       [](const DeviceState&, const Outcome& o) {
         ASSERT_EQ(o.notes.size(), 1u);
         EXPECT_EQ(o.notes[0].kind, LogKind::NorViolation);
         EXPECT_NE(o.notes[0].text.find("1 of 2"), std::string::npos) << o.notes[0].text;
       }},
      {"erase sets the range to 0xFF",
       [](DeviceState& s) {
         const uint8_t zeros[8] = {};
         s.dataFlash.Poke(kMacroBlockAddress - kDataFlashBase, zeros);
       },
       Flash(cmd::kFlashErase, 3, 0, 4, kMacroBlockAddress + 2), {0xF1, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         const auto b = s.dataFlash.Read(kMacroBlockAddress - kDataFlashBase, 8);
         EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()),
                   (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
       }},
      {"the identity word sits at 0x7FFFC", {}, Flash(cmd::kFlashRead, 4, 3, kIdentityAddress),
       {0xF3, 1, 0x17, 0xA4, 0x3B, 0x5E}, false, {}},
      {"a 56-byte read is allowed", {}, Flash(cmd::kFlashRead, 56, 3, 0x7FFC8), {0xF3, 1}, false,
       {}},
      {"a read of 57 bytes is refused", {}, Flash(cmd::kFlashRead, 57, 3, remap), {0xF3, 0},
       true, {}},
      {"a write of 57 bytes is refused", {}, Flash(cmd::kFlashWrite, 57, 3, remap), {0xF2, 0},
       true, {}},
      {"a read of length 0 is refused", {}, Flash(cmd::kFlashRead, 0, 3, remap), {0xF3, 0}, true,
       {}},
      {"a read past the end of the data flash is refused", {},
       Flash(cmd::kFlashRead, 8, 3, 0x7FFFC), {0xF3, 0}, true, {}},
      {"an address below the data flash is refused", {}, Flash(cmd::kFlashRead, 4, 3, 0x7FFC),
       {0xF3, 0}, true, {}},
      {"an erase that wraps around 32 bits is refused", {},
       Flash(cmd::kFlashErase, 3, 0, 0xFFFFFFF0u, 0x70000), {0xF1, 0}, true, {}},
      {"an unknown space is refused", {}, Flash(cmd::kFlashRead, 4, 4, 0), {0xF3, 0}, true, {}},
      {"the application cannot touch its own area", {}, Flash(cmd::kFlashRead, 4, 2, 0),
       {0xF3, 0}, true, {}},
  });
}

TEST(ProtocolTest, BootLoaderAreaThroughTheApplication) {
  RunCases({
      {"erase takes the plain offset", {}, Flash(cmd::kFlashErase, 1, 0, 0x1000, 0), {0xF1, 1},
       false,
       [](const DeviceState& s, const Outcome&) {
         for (uint8_t b : s.bootLoader.Bytes()) ASSERT_EQ(b, kErasedByte);
       }},
      {"write and read use 0x100000 + offset",
       [](DeviceState& s) { s.bootLoader.EraseAll(); },
       Write(1, kBootLoaderWindow + 0xFFE, {0xAA, 0x55}), {0xF2, 1, 0xAA, 0x55}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.bootLoader.Bytes()[0xFFF], 0x55); }},
      {"a write past the 4 KiB area is refused", {},
       Write(1, kBootLoaderWindow + 0xFFF, {0xAA, 0x55}), {0xF2, 0}, true, {}},
  });
}

TEST(ProtocolTest, RestartsAndBootLoaderProgramming) {
  RunCases({
      {"F4 01 from the application enters the boot loader", {}, Make({0xF4, 0x01}), {0xF4, 1},
       false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.mode, Mode::BootLoader);
         EXPECT_EQ(o.after, After::Reenumerate);
         EXPECT_EQ(s.CurrentProductId(), kBootLoaderProductId);
       }},
      {"F4 02 is refused", {}, Make({0xF4, 0x02}), {0xF4, 0}, true,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.mode, Mode::Application);
         EXPECT_EQ(o.after, After::Nothing);
       }},
      {"the boot loader reads the identity", InBootLoader,
       Flash(cmd::kFlashRead, 4, 3, kIdentityAddress), {0xF3, 1, 0x17, 0xA4, 0x3B, 0x5E}, false,
       {}},
      {"the boot loader refuses vendor commands", InBootLoader, Make({0x19, 0x07}), {0x19, 0},
       true, {}},
      {"the boot loader refuses data-flash writes", InBootLoader, Write(3, 0x70000, {1}),
       {0xF2, 0}, true, {}},
      {"the application erase makes the device busy and the application invalid", InBootLoader,
       Flash(cmd::kFlashErase, 2, 0, kApplicationSize, 0), {0xF1, 1}, false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_TRUE(o.busy);
         EXPECT_FALSE(s.applicationValid);
         EXPECT_EQ(s.application.Bytes()[0x5FFFF], kErasedByte);
       }},
      {"a chunk over erased flash is echoed with a non-zero status",
       [](DeviceState& s) {
         InBootLoader(s);
         s.application.EraseAll();
         s.applicationValid = false;
       },
       Write(2, 0, {1, 2, 3}), {0xF2, 1, 1, 2, 3, 0}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.programmedEnd, 3u); }},
      {"a chunk over programmed flash echoes what is stored, not what was sent",
       [](DeviceState& s) { InBootLoader(s); }, Write(2, 0, {0xFF, 0x00}),
       {0xF2, 1, 0x01, 0x00}, false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_TRUE(s.programmingFault);
         EXPECT_EQ(o.notes.at(0).kind, LogKind::NorViolation);
       }},
      {"F4 01 after complete programming starts the new version",
       [](DeviceState& s) {
         InBootLoader(s);
         s.applicationValid = false;
         s.programmedEnd = 57;
         s.version = {1, 0, 255};
       },
       Make({0xF4, 0x01}), {0xF4, 1}, false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.mode, Mode::Application);
         EXPECT_TRUE(s.applicationValid);
         EXPECT_EQ(s.version, (FirmwareVersion{1, 1, 0}));
         EXPECT_EQ(o.after, After::Reenumerate);
       }},
      {"F4 01 takes the configured update version",
       [](DeviceState& s) {
         InBootLoader(s);
         s.applicationValid = false;
         s.programmedEnd = 56;
         s.updateVersion = FirmwareVersion{2, 0, 1};
       },
       Make({0xF4, 0x01}), {0xF4, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.version, (FirmwareVersion{2, 0, 1}));
       }},
      {"F4 01 with an erased application stays in the boot loader",
       [](DeviceState& s) {
         InBootLoader(s);
         s.applicationValid = false;
       },
       Make({0xF4, 0x01}), {0xF4, 1}, false,
       [](const DeviceState& s, const Outcome& o) {
         EXPECT_EQ(s.mode, Mode::BootLoader);
         EXPECT_EQ(o.after, After::Reenumerate);
         EXPECT_EQ(s.version, (FirmwareVersion{1, 0, 5}));
       }},
      {"F4 01 after faulty programming stays in the boot loader",
       [](DeviceState& s) {
         InBootLoader(s);
         s.applicationValid = false;
         s.programmedEnd = 56;
         s.programmingFault = true;
       },
       Make({0xF4, 0x01}), {0xF4, 1}, false,
       [](const DeviceState& s, const Outcome&) { EXPECT_EQ(s.mode, Mode::BootLoader); }},
      {"F4 01 without an erase returns to the same application", InBootLoader,
       Make({0xF4, 0x01}), {0xF4, 1}, false,
       [](const DeviceState& s, const Outcome&) {
         EXPECT_EQ(s.mode, Mode::Application);
         EXPECT_EQ(s.version, (FirmwareVersion{1, 0, 5}));
       }},
  });
}

TEST(ProtocolTest, ChunkProgrammingFromZeroCountsContiguousBytes) {
  DeviceState st;
  st.mode = Mode::BootLoader;
  HandlePacket(st, Flash(cmd::kFlashErase, 2, 0, kApplicationSize, 0));
  std::vector<uint8_t> chunk(56, 0x11);
  EXPECT_FALSE(HandlePacket(st, Write(2, 0, chunk)).refused);
  EXPECT_FALSE(HandlePacket(st, Write(2, 56, {0x22})).refused);
  EXPECT_EQ(st.programmedEnd, 57u);
  EXPECT_FALSE(st.programmingFault);
  // A gap is a fault: the image would not be what the host sent.
  HandlePacket(st, Write(2, 100, {0x33}));
  EXPECT_TRUE(st.programmingFault);
}

// Untrusted bytes: any packet in either mode gets an echoed reply and leaves a usable state.
TEST(ProtocolTest, RandomPacketsNeverBreakTheHandler) {
  std::mt19937 random(1234);
  for (Mode mode : {Mode::Application, Mode::BootLoader}) {
    DeviceState st;
    st.mode = mode;
    for (int i = 0; i < 20000; ++i) {
      Packet p;
      for (uint8_t& b : p) b = static_cast<uint8_t>(random());
      // Favour the commands that have arguments worth checking.
      static constexpr uint8_t kInteresting[] = {0x11, 0x12, 0x1A, 0x20, 0x23, 0xF1, 0xF2, 0xF3};
      if (i % 2 == 0) p[0] = kInteresting[random() % std::size(kInteresting)];
      if (p[0] == cmd::kControl) p[1] = 0x02;  // keep the mode for the whole run
      const Outcome out = HandlePacket(st, p);
      ASSERT_EQ(out.reply[0], p[0]);
      ASSERT_EQ(st.mode, mode);
    }
    EXPECT_EQ(HandlePacket(st, Make({0xF3, 4, 3, 0, 0xFC, 0xFF, 0x07, 0})).reply[0], 0xF3);
  }
}

TEST(ProtocolTest, VersionHelpers) {
  EXPECT_EQ(FirmwareVersion::Parse("1.2.3"), (FirmwareVersion{1, 2, 3}));
  EXPECT_FALSE(FirmwareVersion::Parse("1.2"));
  EXPECT_FALSE(FirmwareVersion::Parse("1.2.256"));
  EXPECT_FALSE(FirmwareVersion::Parse("1.2.3x"));
  EXPECT_EQ((FirmwareVersion{1, 255, 255}).Next(), (FirmwareVersion{2, 0, 0}));
  EXPECT_EQ((FirmwareVersion{255, 255, 255}).Next(), (FirmwareVersion{255, 255, 255}));
  EXPECT_EQ((FirmwareVersion{1, 0, 5}).ToString(), "1.0.5");
}

}  // namespace
}  // namespace tv::emu
