// The command object and its transport against the software keyboard on a private virtual bus.
// Every test runs on the virtual clock: replies never race a real-time limit, and the 2,000 ms
// limits pass at once where nothing answers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "device/ReadBack.h"
#include "protocol/FlashRequest.h"
#include "device/HidCmd.h"
#include "device/HidIO.h"
#include "device/KeyboardCommands.h"
#include "emulator/Emulator.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Handles.h"
#include "platform_hid/FakeHidDevice.h"

namespace {

using namespace std::chrono_literals;
using tv::emu::DeviceState;
using tv::emu::Emulator;
using tv::platform::ScopedVirtualClock;

constexpr auto kBound = 20s;  // only so that a broken build fails instead of hanging
constexpr BYTE kUntouched = 0x5A;
const WORD kKeyboard[2] = {KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID};
const WORD kBootLoader[2] = {BOOTLOADER_VENDOR_ID, BOOTLOADER_PRODUCT_ID};

std::vector<BYTE> Packet(std::vector<BYTE> head) {
  head.resize(COMMAND_PACKET_SIZE, 0);
  return head;
}

// A private bus folder, named by TANDREL_VREL_HID_DIR, and the keyboard on it when asked.
class DeviceLink : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-device-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(Bus());
    setenv("TANDREL_VREL_HID_DIR", Bus().c_str(), 1);
    m_device.m_usVID = KEYBOARD_VENDOR_ID;
    m_device.m_usPID = KEYBOARD_PRODUCT_ID;
    std::memset(g_abyKeyColorReply, kUntouched, sizeof g_abyKeyColorReply);
  }
  void TearDown() override {
    m_keyboard.reset();
    unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }

  std::string Bus() const { return m_root + "/hid"; }

  Emulator& StartKeyboard(bool bootLoader = false) {
    tv::emu::Options options;
    options.busDir = Bus();
    options.startInBootLoader = bootLoader;
    m_keyboard = std::make_unique<Emulator>(options);
    std::string error;
    EXPECT_TRUE(m_keyboard->Start(&error)) << error;
    return *m_keyboard;
  }

  // The last command the keyboard handled: its request and the reply it sent (empty: none).
  tv::emu::LogEntry LastCommand() const {
    const std::vector<tv::emu::LogEntry> log = m_keyboard->Log();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if (it->kind == tv::emu::LogKind::Command) return *it;
    }
    return {};
  }

  std::string m_root;
  std::unique_ptr<Emulator> m_keyboard;
  CDeviceUpdate m_device;
};

// ---- Reading operations ----------------------------------------------------------------------

enum class Op { Query, QuerySub, QueryValue, GetFwVersion, ReadFlash, ReadKeyColors, QueryLedState };

struct ReadCase {
  const char* name;
  Op op;
  std::vector<BYTE> given;  // the packet as the caller builds it
  std::vector<BYTE> sent;   // the packet on the wire
  std::size_t offset;       // where in the reply the data starts
  std::size_t n;            // how many bytes are taken
  std::function<void(DeviceState&)> setUp;
  std::vector<BYTE> expected;
};

std::vector<BYTE> Pattern(std::size_t n, BYTE first) {
  std::vector<BYTE> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(first + i * 7);
  return bytes;
}

// 12 0F: fifteen keys at (i, 15 - i), whose committed colours show (the static preset is off).
std::vector<BYTE> KeyColorRequest() {
  std::vector<BYTE> packet{VCMD_READ_KEY_COLORS, 15};
  for (BYTE i = 0; i < 15; ++i) packet.insert(packet.end(), {i, static_cast<BYTE>(15 - i), 0, 0});
  return packet;
}
void ShowKeyColors(DeviceState& s) {
  s.settings.effectKind = 3;
  s.settings.staticMode = 0x80;
  for (int i = 0; i < 15; ++i) s.settings.committedColors[i][15 - i] = static_cast<uint16_t>(0x0421 * i + 0x001F);
}
std::vector<BYTE> KeyColorReply() {
  std::vector<BYTE> entries;
  for (int i = 0; i < 15; ++i) {
    const uint16_t c = static_cast<uint16_t>(0x0421 * i + 0x001F);
    entries.insert(entries.end(), {static_cast<BYTE>(i), static_cast<BYTE>(15 - i),
                                   static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(c >> 8)});
  }
  return entries;
}

std::vector<ReadCase> ReadCases() {
  const std::vector<BYTE> mask = Pattern(17, 0x01);
  const std::vector<BYTE> flash = Pattern(56, 0x30);
  return {
      {"brightness 15 01", Op::Query, {0x15, 0x01}, {0x15, 0x01}, 1, 1,
       [](DeviceState& s) { s.settings.brightness = 17; }, {17}},
      {"key speed 17 00 01", Op::QuerySub, {0x17, 0x00, 0x01}, {0x17, 0x00, 0x01}, 1, 1,
       [](DeviceState& s) { s.settings.speed = {3, 5}; }, {3}},
      {"side speed 17 01 01", Op::QuerySub, {0x17, 0x01, 0x01}, {0x17, 0x01, 0x01}, 1, 1,
       [](DeviceState& s) { s.settings.speed = {3, 5}; }, {5}},
      {"LED state 19 07", Op::QueryLedState, {0x19, 0x07}, {0x19, 0x07}, 1, 7,
       [](DeviceState& s) {
         s.settings.ledOn = 1;
         s.settings.touchMode = 2;
         s.settings.sideMode = 4;
       },
       {}},  // the seven bytes as the keyboard reports them
      {"key mask 1B 11", Op::Query, {0x1B, 0x11}, {0x1B, 0x11}, 1, 17,
       [mask](DeviceState& s) { std::copy(mask.begin(), mask.end(), s.settings.keyMask.begin()); }, mask},
      {"side values 1F 04", Op::Query, {0x1F, 0x04}, {0x1F, 0x04}, 1, 4,
       [](DeviceState& s) {
         s.settings.sideBrightness = 0x0040;
         s.settings.sideValueB = 0x0100;
       },
       {0x40, 0x00, 0x00, 0x01}},
      {"layout 21 01", Op::Query, {0x21, 0x01}, {0x21, 0x01}, 1, 1,
       [](DeviceState& s) { s.settings.layout = 1; }, {1}},
      {"polling rate 23 01 goes as 23 00", Op::QueryValue, {0x23, 0x01}, {0x23, 0x00}, 1, 1,
       [](DeviceState& s) { s.settings.pollingRate = 4; }, {4}},
      {"knob 26 01 goes as 26 00", Op::QueryValue, {0x26, 0x01}, {0x26, 0x00}, 1, 1,
       [](DeviceState& s) { s.settings.knobFunction = 3; }, {3}},
      {"breath 28 01 goes as 28 00", Op::QueryValue, {0x28, 0x01}, {0x28, 0x00}, 1, 1,
       [](DeviceState& s) { s.settings.breath = 1; }, {1}},
      {"version F0", Op::GetFwVersion, {0xF0}, {0xF0}, 1, 3,
       [](DeviceState& s) { s.version = {1, 2, 3}; }, {1, 2, 3}},
      {"remap table F3 38 03 00 00 00 07", Op::ReadFlash, {0xF3, 0x38, 0x03, 0x00, 0x00, 0x00, 0x07},
       {0xF3, 0x38, 0x03, 0x00, 0x00, 0x00, 0x07}, 2, 56,
       [flash](DeviceState& s) { s.dataFlash.Poke(DATAFLASH_REMAP_TABLE - tv::emu::kDataFlashBase, flash); },
       flash},
      {"key colours 12 0F", Op::ReadKeyColors, KeyColorRequest(), KeyColorRequest(), 2, 60, ShowKeyColors,
       KeyColorReply()},
  };
}

// Runs the operation; out receives what it handed out (or kUntouched where it did not).
BOOL RunOperation(CDeviceUpdate& device, Op op, std::vector<BYTE>& packet, std::vector<BYTE>& out) {
  out.assign(out.size(), kUntouched);
  switch (op) {
    case Op::Query: return device.Query(packet.data(), out.data());
    case Op::QuerySub: return device.QuerySub(packet.data(), out.data());
    case Op::QueryValue: return device.QueryValue(packet.data(), out.data());
    case Op::GetFwVersion: return device.GetFwVersion(packet.data(), out.data());
    case Op::ReadFlash: return device.ReadFlash(packet.data(), out.data());
    case Op::ReadKeyColors: {
      const BOOL ok = device.ReadKeyColors(packet.data());
      std::copy(g_abyKeyColorReply, g_abyKeyColorReply + out.size(), out.begin());
      return ok;
    }
    case Op::QueryLedState: {
      const std::optional<LedState> state = ReadLedState(device);
      if (!state) return FALSE;
      const BYTE fields[] = {state->bLedOn,       state->nTouchEffectMode, state->nEffectKind, state->nEffectMode,
                             state->bySideLedMode2, state->bSpmOff,         state->nSideLedMode};
      std::copy(std::begin(fields), std::end(fields), out.begin());
      return TRUE;
    }
  }
  return FALSE;
}

TEST_F(DeviceLink, EveryQuerySendsItsBytesAndTakesItsDataFromTheRightPlaceOfTheReply) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& keyboard = StartKeyboard();
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    keyboard.Modify(c.setUp);
    std::vector<BYTE> packet = Packet(c.given);
    std::vector<BYTE> out(c.n);
    ASSERT_TRUE(RunOperation(m_device, c.op, packet, out));

    const tv::emu::LogEntry entry = LastCommand();
    EXPECT_EQ(entry.request, Packet(c.sent));
    ASSERT_GE(entry.reply.size(), c.offset + c.n);
    EXPECT_EQ(out, std::vector<BYTE>(entry.reply.begin() + static_cast<long>(c.offset),
                                     entry.reply.begin() + static_cast<long>(c.offset + c.n)));
    if (!c.expected.empty()) {
      EXPECT_EQ(out, c.expected);
    }
    if (c.op == Op::QueryValue) {
      EXPECT_EQ(packet, Packet(c.sent));  // the caller's packet too
    }
  }
  // The LED state's first byte is the on flag.
  const std::optional<LedState> state = ReadLedState(m_device);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->bLedOn, 1);
  // Beyond the 60 colour bytes the table keeps what it held.
  EXPECT_EQ(g_abyKeyColorReply[60], kUntouched);
}

TEST_F(DeviceLink, WrongEchoShortReplyAndNoReplyLeaveEveryOutputAsItWas) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& keyboard = StartKeyboard();
  for (const ReadCase& c : ReadCases()) {
    keyboard.Modify(c.setUp);
    char command[8];
    std::snprintf(command, sizeof command, "%02X", c.sent[0]);
    const std::string faults[] = {
        std::string("echo cmd=") + command,
        // One byte less than the data asked for.
        "short=" + std::to_string(c.offset + c.n - 1) + " cmd=" + command,
        std::string("noreply cmd=") + command,
    };
    for (const std::string& fault : faults) {
      SCOPED_TRACE(std::string(c.name) + ", " + fault);
      ASSERT_TRUE(keyboard.AddFault(fault));
      const bool noReply = fault.starts_with("noreply");
      clock->SetAutoAdvance(noReply);
      const ULONGLONG before = GetTickCount64();
      std::vector<BYTE> packet = Packet(c.given);
      std::vector<BYTE> out(c.n);
      EXPECT_FALSE(RunOperation(m_device, c.op, packet, out));
      EXPECT_EQ(out, std::vector<BYTE>(c.n, kUntouched));
      EXPECT_EQ(LastCommand().request, Packet(c.sent));
      if (noReply) {
        EXPECT_GE(GetTickCount64() - before, HID_TRANSFER_TIMEOUT_MS);
      } else {
        EXPECT_EQ(GetTickCount64(), before);
      }
      keyboard.ClearFaults();
    }
  }
  // The channel still works after the faults.
  clock->SetAutoAdvance(false);
  BYTE version[3] = {};
  std::vector<BYTE> packet = Packet({VCMD_GET_FW_VERSION});
  EXPECT_TRUE(m_device.GetFwVersion(packet.data(), version));
}

TEST_F(DeviceLink, LengthsAReplyCannotHoldAreRefusedBeforeAnythingIsSent) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& keyboard = StartKeyboard();
  struct Case {
    const char* name;
    Op op;
    std::vector<BYTE> packet;
  };
  const Case cases[] = {
      {"16 colour entries", Op::ReadKeyColors, {0x12, 16}},
      {"no colour entry", Op::ReadKeyColors, {0x12, 0}},
      {"57 flash bytes", Op::ReadFlash, {0xF3, 57, 0x03, 0, 0, 0, 0x07}},
      {"no flash byte", Op::ReadFlash, {0xF3, 0, 0x03, 0, 0, 0, 0x07}},
      {"64 query bytes", Op::Query, {0x1B, 64}},
      {"64 query bytes by byte 2", Op::QuerySub, {0x17, 0x00, 64}},
      {"64 value bytes", Op::QueryValue, {0x23, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> packet = Packet(c.packet);
    std::vector<BYTE> out(64);
    EXPECT_FALSE(RunOperation(m_device, c.op, packet, out));
    EXPECT_EQ(out, std::vector<BYTE>(64, kUntouched));
  }
  BYTE out[56];
  std::vector<BYTE> alt = Packet({0xF3, 57, 0x03, 0, 0, 0, 0x07});
  EXPECT_FALSE(m_device.ReadFlashAlt(alt.data(), out));
  EXPECT_EQ(keyboard.CommandCount(), 0u);
}

// ---- SendCommand --------------------------------------------------------------------------------

TEST_F(DeviceLink, SendCommandCountsAnyReplyAndSendsThePacketUnchanged) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& keyboard = StartKeyboard();
  struct Case {
    const char* fault;  // nullptr: none
    BOOL result;
  };
  const Case cases[] = {{nullptr, TRUE}, {"echo", TRUE}, {"short=1", TRUE}, {"short=0", TRUE}, {"noreply", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "none");
    if (c.fault) {
      ASSERT_TRUE(keyboard.AddFault(c.fault));
    }
    clock->SetAutoAdvance(c.result == FALSE);
    const CommandPacket packet = MakeCommand(VCMD_LED_MODE, LEDMODE_WAVE, 3);
    EXPECT_EQ(m_device.SendCommand(packet.data()), c.result);
    EXPECT_EQ(LastCommand().request, Packet({0x1A, 0x02, 0x03}));
    keyboard.ClearFaults();
  }
  EXPECT_EQ(keyboard.Settings().effectKind, 2);
  EXPECT_EQ(keyboard.Settings().effectMode, 3);
}

TEST_F(DeviceLink, CommandsToAnAbsentKeyboardFailAtOnce) {
  ScopedVirtualClock clock(1'000'000, true);
  const ULONGLONG before = GetTickCount64();
  const CommandPacket packet = MakeCommand(VCMD_SET_BRIGHTNESS, 0x20);
  EXPECT_FALSE(m_device.SendCommand(packet.data()));
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> p = Packet(c.given);
    std::vector<BYTE> out(c.n);
    EXPECT_FALSE(RunOperation(m_device, c.op, p, out));
    EXPECT_EQ(out, std::vector<BYTE>(c.n, kUntouched));
  }
  EXPECT_EQ(GetTickCount64(), before);
}

// ---- One exchange at a time per device ---------------------------------------------------------

TEST_F(DeviceLink, TwoThreadsNeverTakeEachOthersReplies) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& keyboard = StartKeyboard();
  keyboard.Modify([](DeviceState& s) {
    s.settings.brightness = 17;
    s.settings.layout = 2;
  });
  constexpr int kRounds = 40;
  std::atomic<int> wrong{0};
  auto worker = [&](BYTE command, BYTE expected) {
    CDeviceUpdate device;
    device.m_usVID = KEYBOARD_VENDOR_ID;
    device.m_usPID = KEYBOARD_PRODUCT_ID;
    for (int i = 0; i < kRounds; ++i) {
      CommandPacket packet = MakeCommand(command, QUERY_LENGTH_ONE_BYTE);
      BYTE value = 0;
      if (!device.Query(packet.data(), &value) || value != expected) ++wrong;
      // A command on a temporary channel in between, as the UI sends them.
      const CommandPacket set = MakeCommand(VCMD_SET_BRIGHTNESS, 17);
      if (!device.SendCommand(set.data())) ++wrong;
    }
  };
  std::thread a(worker, VCMD_GET_BRIGHTNESS, 17);
  std::thread b(worker, VCMD_GET_LAYOUT, 2);
  a.join();
  b.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(keyboard.CommandCount(), 4u * kRounds);
  for (const tv::emu::Packet& p : keyboard.Commands()) {
    EXPECT_TRUE(p[0] == 0x15 || p[0] == 0x21 || p[0] == 0x16);
    EXPECT_EQ(p[1], p[0] == 0x16 ? 17 : 1);
  }
}

// ---- Presence and the collection search -------------------------------------------------------

TEST_F(DeviceLink, IsDevicePresentAnswersForTheIdsOnly) {
  using tv::hid::testing::FakeCollection;
  using tv::hid::testing::FakeHidDevice;
  const std::vector<FakeCollection> vendor = {{0, 1, 0xFF00, 0, 65, 65, "c.sock"}};

  EXPECT_FALSE(IsDevicePresent(kKeyboard));
  EXPECT_FALSE(IsDevicePresent(kBootLoader));
  {
    // Only unrelated devices: another vendor, and this vendor's other product.
    FakeHidDevice mouse(Bus() + "/mouse", 0x046D, 0xC52B, vendor);
    FakeHidDevice other(Bus() + "/other", KEYBOARD_VENDOR_ID, 0xA418, vendor);
    mouse.Plug();
    other.Plug();
    EXPECT_FALSE(IsDevicePresent(kKeyboard));
    EXPECT_FALSE(IsDevicePresent(kBootLoader));
    EXPECT_EQ(mouse.OutputReports() + other.OutputReports(), 0);
  }
  Emulator& keyboard = StartKeyboard();
  EXPECT_TRUE(IsDevicePresent(kKeyboard));
  EXPECT_FALSE(IsDevicePresent(kBootLoader));
  EXPECT_EQ(keyboard.CommandCount(), 0u);
  keyboard.Stop();
  EXPECT_FALSE(IsDevicePresent(kKeyboard));

  Emulator& loader = StartKeyboard(true);
  EXPECT_TRUE(IsDevicePresent(kBootLoader));
  EXPECT_FALSE(IsDevicePresent(kKeyboard));
  EXPECT_EQ(loader.CommandCount(), 0u);
}

TEST_F(DeviceLink, ADeviceWithoutACommandCollectionIsPresentButCommandsFailAtOnce) {
  using tv::hid::testing::FakeHidDevice;
  ScopedVirtualClock clock(1'000'000, true);
  FakeHidDevice keyboard(Bus() + "/k", KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID,
                         {{0, 1, 0x01, 0x06, 9, 2, "a.sock"}, {1, 1, 0xFF00, 0x01, 65, 65, "b.sock"}});
  keyboard.Plug();
  EXPECT_TRUE(IsDevicePresent(kKeyboard));
  CHidIO io;
  EXPECT_TRUE(io.OpenDevice(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
  EXPECT_EQ(io.m_hRead, INVALID_HANDLE_VALUE);
  EXPECT_EQ(io.m_hWrite, INVALID_HANDLE_VALUE);

  const ULONGLONG before = GetTickCount64();
  const CommandPacket packet = MakeCommand(VCMD_COMMIT_LED);
  EXPECT_FALSE(m_device.SendCommand(packet.data()));
  EXPECT_EQ(GetTickCount64(), before);  // no 2,000 ms wait on a write that cannot start
  EXPECT_EQ(keyboard.OutputReports(), 0);
}

TEST_F(DeviceLink, OpenDeviceClosesWhatItHadOpenAndCloseTwiceClosesNothing) {
  StartKeyboard();
  CHidIO io;
  ASSERT_TRUE(io.OpenDevice(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
  const HANDLE read = io.m_hRead;
  const HANDLE write = io.m_hWrite;
  ASSERT_NE(read, INVALID_HANDLE_VALUE);
  ASSERT_NE(write, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(io.OpenDevice(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
  EXPECT_EQ(tv::platform::LookupHandle(read), nullptr);
  EXPECT_EQ(tv::platform::LookupHandle(write), nullptr);
  const HANDLE second = io.m_hRead;
  io.Close();
  EXPECT_EQ(io.m_hRead, INVALID_HANDLE_VALUE);
  EXPECT_EQ(tv::platform::LookupHandle(second), nullptr);
  io.Close();
  // Opening for ids that are not there closes the old handles too.
  ASSERT_TRUE(io.OpenDevice(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID));
  const HANDLE third = io.m_hWrite;
  EXPECT_FALSE(io.OpenDevice(KEYBOARD_VENDOR_ID, 0x1234));
  EXPECT_EQ(tv::platform::LookupHandle(third), nullptr);
}

TEST_F(DeviceLink, ReadFlashAltAsksTheAlternativeBootLoader) {
  ScopedVirtualClock clock(1'000'000, false);
  // A boot loader under the first alternative vendor id.
  Emulator& loader = StartKeyboard(true);
  loader.Modify([](DeviceState& s) { s.vendorId = ALT_BOOTLOADER_VENDOR_ID1; });
  loader.Unplug();
  loader.Replug();
  ASSERT_TRUE(loader.WaitPresent(true, kBound));
  const WORD alt[2] = {ALT_BOOTLOADER_VENDOR_ID1, BOOTLOADER_PRODUCT_ID};
  ASSERT_TRUE(IsDevicePresent(alt));

  const auto packet = MakeFlashRead(FLASHSPACE_DATAFLASH, DATAFLASH_BOOT_ID, 4);
  std::vector<BYTE> p(packet->begin(), packet->end());
  BYTE out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  ASSERT_TRUE(m_device.ReadFlashAlt(p.data(), out));
  const tv::emu::LogEntry entry = LastCommand();
  EXPECT_EQ(entry.request, p);
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), std::vector<BYTE>(entry.reply.begin() + 2, entry.reply.begin() + 6));
  // The identity word: product id, vendor id, little-endian.
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), (std::vector<BYTE>{0x17, 0xA4, 0x3B, 0x5E}));

  ASSERT_TRUE(loader.AddFault("echo cmd=F3"));
  std::memset(out, kUntouched, sizeof out);
  EXPECT_FALSE(m_device.ReadFlashAlt(p.data(), out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), std::vector<BYTE>(4, kUntouched));
  ASSERT_TRUE(loader.AddFault("short=5 cmd=F3"));
  EXPECT_FALSE(m_device.ReadFlashAlt(p.data(), out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), std::vector<BYTE>(4, kUntouched));
  clock->SetAutoAdvance(true);
  ASSERT_TRUE(loader.AddFault("noreply cmd=F3"));
  EXPECT_FALSE(m_device.ReadFlashAlt(p.data(), out));
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), std::vector<BYTE>(4, kUntouched));
  // The keyboard's own ids are not asked.
  EXPECT_FALSE(IsDevicePresent(kKeyboard));
}

TEST_F(DeviceLink, TheBootLoaderGivesItsIdentityAndRestartsIntoTheApplication) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& loader = StartKeyboard(true);
  ASSERT_TRUE(loader.WaitPresent(true, kBound));

  const std::optional<BootIdentity> identity = ReadBootIdentity(m_device);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->wVendorId, KEYBOARD_VENDOR_ID);
  EXPECT_EQ(identity->wProductId, KEYBOARD_PRODUCT_ID);
  EXPECT_EQ(LastCommand().request, Packet({0xF3, 0x04, 0x03, 0x00, 0xFC, 0xFF, 0x07, 0x00}));

  // Without an answer echoing the read there is no identity.
  ASSERT_TRUE(loader.AddFault("echo cmd=F3"));
  EXPECT_FALSE(ReadBootIdentity(m_device).has_value());

  // A keyboard whose application is whole starts it.
  loader.Modify([](DeviceState& s) { s.applicationValid = true; });
  EXPECT_TRUE(RestartIntoApplication(m_device));
  ASSERT_TRUE(loader.WaitArrivals(2, kBound));
  EXPECT_EQ(loader.CurrentMode(), tv::emu::Mode::Application);
  EXPECT_EQ(LastCommand().request, Packet({0xF4, 0x01}));
}

}  // namespace
