// The listener's hidapi calls against the software keyboard on a private bus folder: which
// collection hid_open takes, what hid_read hands out, and the end of the device.
#include "platform/hid/HidApi.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emulator/Emulator.h"
#include "platform/hid/HidBus.h"
#include "platform/hid/HidFile.h"
#include "platform/hid/InterfacePath.h"
#include "platform/win32/kernel/Handles.h"
#include "platform_hid/FakeHidDevice.h"
#include "platform_hid/KeyboardOnBus.h"

namespace tv::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

class HidApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    emu_ = testing::StartKeyboard(bus_.Bus(), &error);
    ASSERT_TRUE(emu_) << error;
  }

  // One command through the command collection, answered to every open handle of it.
  void Command(Bytes packet) {
    std::u16string path;
    for (const HidCollection& c : HidBus::Instance().Enumerate())
      if (c.vendorId == 0x5E3B && c.usage == 0) path = WidenPath(c.path);
    ASSERT_FALSE(path.empty());
    HANDLE h = testing::OpenHidInterface(path, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    packet.resize(64, 0);
    packet.insert(packet.begin(), 0);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, packet.data(), 65, &n, nullptr));
    Bytes reply(65);
    EXPECT_TRUE(ReadFile(h, reply.data(), 65, &n, nullptr));
    CloseHandle(h);
  }

  static Bytes Read(hid_device* d) {
    Bytes report(68, 0xEE);
    const int n = hid_read(d, report.data(), report.size());
    report.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return report;
  }

  testing::TempBus bus_;
  std::unique_ptr<emu::Emulator> emu_;
};

TEST_F(HidApiTest, OpensTheCommandCollectionAndReadsReportsWithoutTheZeroId) {
  ASSERT_EQ(hid_init(), 0);
  hid_device* d = hid_open(0x5E3B, 0xA417, nullptr);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(hid_set_nonblocking(d, 1), 0);
  Bytes none(68);
  EXPECT_EQ(hid_read(d, none.data(), none.size()), 0);
  ASSERT_EQ(hid_set_nonblocking(d, 0), 0);

  // Replies to commands reach the listener's handle too; once the reply is read, the handle
  // is known to the keyboard, so the reports it sends on its own reach it as well.
  Command({0xF0});
  Bytes first = Read(d);
  ASSERT_EQ(first.size(), 64u);
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0xF0, 1, 0, 5}));
  emu_->ChangePollingRateOnDevice(2);
  emu_->RequestRefresh();
  const Bytes rate = Read(d);
  ASSERT_EQ(rate.size(), 64u);
  EXPECT_EQ(rate[0], 0x25);
  EXPECT_EQ(rate[1], 0x02);
  EXPECT_EQ(Read(d).at(0), 0x2A);

  // The keyboard leaves: a waiting read ends with -1.
  emu_->Unplug();
  EXPECT_EQ(hid_read(d, none.data(), none.size()), -1);
  hid_close(d);
  EXPECT_EQ(hid_exit(), 0);
}

// By path: exactly the collection named, whatever else the device has. The command collection
// gets the keyboard's reports; its boot-keyboard collection (interface 0) gets none of them.
// hid_read_timeout waits for a report at most as long as it is told.
TEST_F(HidApiTest, OpensOneCollectionByItsPathAndReadsWithATimeOut) {
  std::string commandPath, bootKeyboardPath;
  for (const HidCollection& c : HidBus::Instance().Enumerate()) {
    if (c.vendorId != 0x5E3B || c.productId != 0xA417) continue;
    if (c.usage == 0 && c.usagePage == 0xFF00) commandPath = c.path;
    if (c.interfaceNumber == 0) bootKeyboardPath = c.path;
  }
  ASSERT_FALSE(commandPath.empty());
  ASSERT_FALSE(bootKeyboardPath.empty());
  // Paths compare without regard to case, as Windows paths do.
  std::string upper = commandPath;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  hid_device* command = hid_open_path(upper.c_str());
  hid_device* bootKeyboard = hid_open_path(bootKeyboardPath.c_str());
  ASSERT_NE(command, nullptr);
  ASSERT_NE(bootKeyboard, nullptr);

  Bytes report(68);
  EXPECT_EQ(hid_read_timeout(command, report.data(), report.size(), 20), 0) << "nothing came within the time";
  Command({0xF0});  // makes the keyboard know the handle
  ASSERT_GT(hid_read_timeout(command, report.data(), report.size(), -1), 0);
  emu_->SendInputReport(Bytes{0x25, 0x08});
  ASSERT_EQ(hid_read_timeout(command, report.data(), report.size(), 5000), 64);
  EXPECT_EQ(report[0], 0x25);
  EXPECT_EQ(report[1], 0x08);
  EXPECT_EQ(hid_read_timeout(bootKeyboard, report.data(), report.size(), 20), 0);

  // A read that waits without a bound ends with 0 when another thread cancels the reads; so
  // does every later one.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hid_cancel_reads(command);
  });
  EXPECT_EQ(hid_read_timeout(command, report.data(), report.size(), -1), 0);
  canceller.join();
  EXPECT_EQ(hid_read_timeout(command, report.data(), report.size(), -1), 0);

  emu_->Unplug();
  EXPECT_EQ(hid_read_timeout(bootKeyboard, report.data(), report.size(), 5000), -1);
  hid_close(command);
  hid_close(bootKeyboard);
  SetLastError(0);
  EXPECT_EQ(hid_open_path(commandPath.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(HidApiTest, AbsentDeviceOrASerialNumberOpensNothing) {
  SetLastError(0);
  EXPECT_EQ(hid_open(0x5E3B, 0x1234, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(hid_open(0x5E3B, 0xA417, L"0001"), nullptr);
}

}  // namespace
}  // namespace tv::hid
