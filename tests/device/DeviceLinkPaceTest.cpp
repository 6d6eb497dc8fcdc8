// The device link between exchanges: the handle it keeps open, stale input, the keyboard leaving
// and coming back, the failure reasons the command object keeps, and the traffic trace. Against
// the software keyboard on a private virtual bus.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "protocol/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "protocol/FlashRequest.h"
#include "device/HidCmd.h"
#include "emulator/Emulator.h"
#include "platform/hid/HidTrace.h"
#include "platform/win32/kernel/Clock.h"
#include "platform_hid/FakeHidDevice.h"

namespace {

using namespace std::chrono_literals;
using tv::emu::Emulator;
using tv::platform::ScopedVirtualClock;

constexpr auto kBound = 20s;  // only so that a broken build fails instead of hanging

class DeviceLinkPace : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-pace-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(Bus());
    setenv("TANDREL_VREL_HID_DIR", Bus().c_str(), 1);
    m_device.m_usVID = KEYBOARD_VENDOR_ID;
    m_device.m_usPID = KEYBOARD_PRODUCT_ID;
  }
  void TearDown() override {
    // The link's handle would otherwise outlive this keyboard into the next test.
    m_device.CloseChannel();
    CloseDeviceLink(BOOTLOADER_VENDOR_ID, BOOTLOADER_PRODUCT_ID);
    m_keyboards.clear();
    unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }

  std::string Bus() const { return m_root + "/hid"; }

  Emulator& StartKeyboard(const std::string& name = "keyboard") {
    tv::emu::Options options;
    options.busDir = Bus();
    options.name = name;
    m_keyboards.push_back(std::make_unique<Emulator>(options));
    std::string error;
    EXPECT_TRUE(m_keyboards.back()->Start(&error)) << error;
    return *m_keyboards.back();
  }

  // 15 01: the brightness, or -1 when the query failed.
  int Brightness() {
    CommandPacket packet = MakeCommand(VCMD_GET_BRIGHTNESS, QUERY_LENGTH_ONE_BYTE);
    BYTE value = 0;
    return m_device.Query(packet.data(), &value) ? value : -1;
  }

  std::string m_root;
  std::vector<std::unique_ptr<Emulator>> m_keyboards;
  CDeviceUpdate m_device;
};

// ---- Stale input ---------------------------------------------------------------------------------

TEST_F(DeviceLinkPace, AReportQueuedBeforeARequestIsNeverTakenAsItsReply) {
  Emulator& keyboard = StartKeyboard();
  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.brightness = 17; });
  ASSERT_EQ(Brightness(), 17);  // the link is open now
  struct Case {
    const char* name;
    std::vector<uint8_t> report;
  };
  const Case cases[] = {
      {"polling rate changed 25", {0x25, 0x08}},
      {"refresh request 2A", {0x2A}},
      {"version F0", {0xF0, 0x01, 0x00, 0x05}},
      {"a look-alike of the reply 15", {0x15, 0x63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard.SendInputReport(c.report);
    keyboard.SendInputReport(c.report);
    EXPECT_EQ(Brightness(), 17);
    EXPECT_EQ(m_device.LastFailure(), HIDFAIL_NONE);
  }
}

TEST_F(DeviceLinkPace, AReplyThatCameTooLateIsNotTakenByTheNextRequest) {
  ScopedVirtualClock clock(1'000'000, true);
  Emulator& keyboard = StartKeyboard();
  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.brightness = 9; });
  // The keyboard holds the query unanswered past the 2,000 ms of the program's (virtual) clock,
  // then answers it: the late reply is out before the next request.
  keyboard.Hold();
  EXPECT_EQ(Brightness(), -1);
  EXPECT_EQ(m_device.LastFailure(), HIDFAIL_TIMEOUT);
  ASSERT_TRUE(keyboard.WaitPending(1, kBound));
  keyboard.Release();
  std::vector<tv::emu::LogEntry> answered;
  for (const tv::emu::LogEntry& e : keyboard.Log())
    if (e.kind == tv::emu::LogKind::Command) answered.push_back(e);
  ASSERT_EQ(answered.size(), 1u);
  ASSERT_FALSE(answered[0].reply.empty()) << "the late reply is out";
  clock->SetAutoAdvance(false);
  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.layout = 2; });
  CommandPacket layout = MakeCommand(VCMD_GET_LAYOUT, QUERY_LENGTH_ONE_BYTE);
  BYTE value = 0;
  ASSERT_TRUE(m_device.Query(layout.data(), &value));
  EXPECT_EQ(value, 2);
}

// ---- Leaving and coming back ---------------------------------------------------------------------

TEST_F(DeviceLinkPace, UnplugBetweenExchangesFailsAsDeviceLeftAndTheReplugIsFound) {
  Emulator& keyboard = StartKeyboard();
  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.brightness = 5; });
  ASSERT_EQ(Brightness(), 5);
  keyboard.Unplug();
  EXPECT_EQ(Brightness(), -1);
  EXPECT_EQ(m_device.LastFailure(), HIDFAIL_DEVICE_LEFT);
  // Still gone: the link holds nothing open now, so the device is simply absent.
  EXPECT_EQ(Brightness(), -1);
  EXPECT_EQ(m_device.LastFailure(), HIDFAIL_ABSENT);
  keyboard.Replug();
  ASSERT_TRUE(keyboard.WaitPresent(true, kBound));
  EXPECT_EQ(Brightness(), 5);
}

TEST_F(DeviceLinkPace, UnplugDuringAnExchangeFailsAsDeviceLeftWithoutWaiting) {
  ScopedVirtualClock clock(1'000'000, false);
  Emulator& keyboard = StartKeyboard();
  ASSERT_NE(Brightness(), -1);
  ASSERT_TRUE(keyboard.AddFault("unplug cmd=15"));
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(Brightness(), -1);
  EXPECT_EQ(m_device.LastFailure(), HIDFAIL_DEVICE_LEFT);
  EXPECT_EQ(GetTickCount64(), before);  // the departure ends the wait, not the 2,000 ms
  keyboard.ClearFaults();
  keyboard.Replug();
  ASSERT_TRUE(keyboard.WaitPresent(true, kBound));
  EXPECT_NE(Brightness(), -1);
}

TEST_F(DeviceLinkPace, AKeyboardBackUnderANewPathIsFoundByTheNextExchange) {
  Emulator& first = StartKeyboard("first");
  first.Modify([](tv::emu::DeviceState& s) { s.settings.brightness = 1; });
  ASSERT_EQ(Brightness(), 1);
  first.Stop();
  Emulator& second = StartKeyboard("second");
  second.Modify([](tv::emu::DeviceState& s) { s.settings.brightness = 2; });
  // The kept handle went stale before anything was written: opened once more, on the new path.
  EXPECT_EQ(Brightness(), 2);
  EXPECT_EQ(second.CommandCount(), 1u);
}

TEST_F(DeviceLinkPace, AfterARestartingCommandTheNextExchangeFindsTheDeviceOrSaysItLeft) {
  struct Case {
    const char* name;
    CommandPacket restart;
    WORD productAfter;
  };
  const Case cases[] = {
      {"polling rate 23 08", MakeCommand(VCMD_POLLING_RATE, 0x08), KEYBOARD_PRODUCT_ID},
      {"boot loader F4 01", MakeRestart(), BOOTLOADER_PRODUCT_ID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Emulator& keyboard = StartKeyboard(c.name[0] == 'p' ? "rate" : "loader");
    ASSERT_NE(Brightness(), -1);
    const uint64_t arrivals = keyboard.Arrivals();
    ASSERT_TRUE(m_device.SendCommand(c.restart.data()));
    // Straight away: either still there, or gone with the reason.
    if (Brightness() == -1) {
      EXPECT_EQ(m_device.LastFailure(), HIDFAIL_DEVICE_LEFT);
    }
    ASSERT_TRUE(keyboard.WaitArrivals(arrivals + 1, kBound));
    ASSERT_TRUE(keyboard.WaitPresent(true, kBound));
    CDeviceUpdate after;
    after.m_usVID = KEYBOARD_VENDOR_ID;
    after.m_usPID = c.productAfter;
    CommandPacket version = MakeCommand(VCMD_GET_FW_VERSION);
    BYTE abyVersion[3] = {};
    EXPECT_TRUE(after.GetFwVersion(version.data(), abyVersion));
    after.CloseChannel();
    keyboard.Stop();
  }
}

// ---- Failure reasons -------------------------------------------------------------------------------

TEST_F(DeviceLinkPace, EachFailureKeepsItsReason) {
  ScopedVirtualClock clock(1'000'000, true);
  // No keyboard at all.
  EXPECT_EQ(Brightness(), -1);
  EXPECT_EQ(m_device.LastFailure(), HIDFAIL_ABSENT);
  const CommandPacket set = MakeCommand(VCMD_SET_BRIGHTNESS, 3);
  EXPECT_FALSE(m_device.SendCommand(set.data()));
  EXPECT_EQ(m_device.LastFailure(), HIDFAIL_ABSENT);

  Emulator& keyboard = StartKeyboard();
  struct Case {
    const char* fault;
    HidFailure query;    // what a query keeps
    HidFailure command;  // what SendCommand keeps (it looks at no reply's content)
  };
  const Case cases[] = {
      {"noreply", HIDFAIL_TIMEOUT, HIDFAIL_TIMEOUT},
      {"echo", HIDFAIL_WRONG_ECHO, HIDFAIL_NONE},
      {"short=0", HIDFAIL_SHORT_REPLY, HIDFAIL_NONE},
      {"short=1", HIDFAIL_SHORT_REPLY, HIDFAIL_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Only a missing reply lets the program's clock run to the 2,000 ms; an answer must never
    // race it.
    clock->SetAutoAdvance(c.query == HIDFAIL_TIMEOUT);
    ASSERT_TRUE(keyboard.AddFault(std::string(c.fault) + " cmd=15"));
    EXPECT_EQ(Brightness(), -1);
    EXPECT_EQ(m_device.LastFailure(), c.query);
    ASSERT_TRUE(keyboard.AddFault(std::string(c.fault) + " cmd=16"));
    EXPECT_EQ(m_device.SendCommand(set.data()), c.command == HIDFAIL_NONE);
    EXPECT_EQ(m_device.LastFailure(), c.command);
    keyboard.ClearFaults();
    clock->SetAutoAdvance(false);
    // A success clears the reason.
    EXPECT_NE(Brightness(), -1);
    EXPECT_EQ(m_device.LastFailure(), HIDFAIL_NONE);
  }
}

// The command collection of a device the user may not open (no udev rule): the reason says so.
// Run as an unprivileged user (a child process drops root first), since root opens anything.
TEST_F(DeviceLinkPace, ACollectionTheUserMayNotOpenIsAccessDenied) {
  using tv::hid::testing::FakeHidDevice;
  FakeHidDevice keyboard(Bus() + "/k", KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID,
                         {{0, 1, 0xFF00, 0, 65, 65, "c.sock"}});
  keyboard.Plug();
  for (std::filesystem::path p = Bus() + "/k"; p != "/tmp" && p != "/"; p = p.parent_path())
    chmod(p.c_str(), 0755);
  chmod((Bus() + "/k/device.json").c_str(), 0644);
  chmod((Bus() + "/k/c.sock").c_str(), 0600);
  // Seen from here first, so the child finds the bus as this process left it.
  const WORD ids[2] = {KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID};
  ASSERT_TRUE(IsDevicePresent(ids));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    CDeviceUpdate device;
    device.m_usVID = KEYBOARD_VENDOR_ID;
    device.m_usPID = KEYBOARD_PRODUCT_ID;
    const CommandPacket packet = MakeCommand(VCMD_COMMIT_LED);
    const BOOL sent = device.SendCommand(packet.data());
    _exit(!sent && device.LastFailure() == HIDFAIL_ACCESS_DENIED ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(keyboard.OutputReports(), 0);
}

// ---- Trace --------------------------------------------------------------------------------------------

TEST_F(DeviceLinkPace, TheTraceHoldsEveryReportOfTheCommandChannelAsOneHexLine) {
  Emulator& keyboard = StartKeyboard();
  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.brightness = 0x11; });
  const std::string trace = m_root + "/trace.txt";
  setenv(HID_TRACE_VARIABLE, trace.c_str(), 1);
  const int brightness = Brightness();
  unsetenv(HID_TRACE_VARIABLE);
  Brightness();  // not traced
  ASSERT_EQ(brightness, 0x11);

  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  auto fields = [](const std::string& line) {
    std::vector<std::string> out;
    std::istringstream words(line);
    for (std::string w; words >> w;) out.push_back(w);
    return out;
  };
  const std::vector<std::string> out = fields(lines[0]);
  const std::vector<std::string> in2 = fields(lines[1]);
  ASSERT_EQ(out.size(), 4u);
  ASSERT_EQ(in2.size(), 4u);
  EXPECT_EQ(out[2], "out");
  EXPECT_EQ(in2[2], "in");
  EXPECT_EQ(out[1], in2[1]);  // one handle
  EXPECT_LE(std::stod(out[0]), std::stod(in2[0]));
  EXPECT_EQ(out[3], "001501" + std::string(62 * 2, '0'));
  EXPECT_EQ(in2[3].substr(0, 6), "001511");
  EXPECT_EQ(in2[3].size(), 65u * 2);
}

}  // namespace
