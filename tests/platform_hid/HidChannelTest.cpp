// The transport under the HID handles, against a fake device on a private bus folder.
#include "platform/hid/HidChannel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "platform/hid/HidBus.h"
#include "platform_hid/FakeHidDevice.h"

namespace tv::hid {
namespace {

using testing::FakeCollection;
using testing::FakeHidDevice;
using testing::TempBus;
using Bytes = std::vector<std::uint8_t>;

// Generous bound for things that happen on other threads; never a measure of speed.
constexpr auto kBound = std::chrono::seconds(20);

// The outcome of one pending request.
struct Outcome {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  DWORD error = 0;
  DWORD bytes = 0;
  Completion Callback() {
    return [this](DWORD e, DWORD n) {
      std::lock_guard lock(mu);
      done = true;
      error = e;
      bytes = n;
      cv.notify_all();
    };
  }
  bool Wait() {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, kBound, [&] { return done; });
  }
};

Bytes Command(std::uint8_t code) {
  Bytes r(65, 0);
  r[1] = code;
  return r;
}

class HidChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = std::make_unique<FakeHidDevice>(
        bus_.DeviceFolder("kbd"), 0x5E3B, 0xA417,
        std::vector<FakeCollection>{{1, 1, 0x0C, 1, 3, 0, "mi01-col01.sock"},
                                    {3, 1, 0xFF00, 0, 65, 65, "mi03.sock"}});
    // Echo: the reply carries the command byte back in its first data byte.
    device_->SetHandler([](int, const Bytes& out) {
      Bytes reply(65, 0);
      reply[1] = out[1];
      reply[2] = 0x5A;
      return reply;
    });
    device_->Plug();
    auto all = HidBus::Instance().Enumerate();
    for (const HidCollection& c : all)
      if (c.vendorId == 0x5E3B && c.usage == 0) vendor_ = c;
    ASSERT_EQ(vendor_.endpoint, bus_.DeviceFolder("kbd") + "/mi03.sock");
  }

  std::shared_ptr<HidChannel> Open(bool read = true, bool write = true) {
    DWORD error = 0;
    auto ch = HidChannel::Open(vendor_, read, write, &error);
    EXPECT_TRUE(ch) << error;
    return ch;
  }

  // Waits until the device has seen `n` connections to its vendor collection.
  void AwaitConnections(int n) {
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (device_->Connections(1) != n && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(device_->Connections(1), n);
  }

  TempBus bus_;
  std::unique_ptr<FakeHidDevice> device_;
  HidCollection vendor_;
};

TEST_F(HidChannelTest, CommandAndEchoedReply) {
  auto ch = Open();
  DWORD written = 0;
  const Bytes cmd = Command(0xF0);
  ASSERT_EQ(ch->Write(cmd, nullptr, &written), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(written, 65u);
  Bytes reply(65, 0xEE);
  Outcome o;
  DWORD now = 0;
  const DWORD r = ch->Read(reply.data(), 65, o.Callback(), &now);
  if (r == ERROR_IO_PENDING) {
    ASSERT_TRUE(o.Wait());
    EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_SUCCESS));
    now = o.bytes;
  } else {
    ASSERT_EQ(r, static_cast<DWORD>(ERROR_SUCCESS));
  }
  EXPECT_EQ(now, 65u);
  EXPECT_EQ(reply[0], 0);  // report id first
  EXPECT_EQ(reply[1], 0xF0);
  EXPECT_EQ(reply[2], 0x5A);
}

TEST_F(HidChannelTest, RequestsThatCannotStartFailAtOnce) {
  auto readOnly = Open(true, false);
  DWORD n = 0;
  EXPECT_EQ(readOnly->Write(Command(1), nullptr, &n), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  auto writeOnly = Open(false, true);
  std::uint8_t buf[65];
  EXPECT_EQ(writeOnly->Read(buf, 65, nullptr, &n), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // One write is exactly one output report.
  EXPECT_EQ(writeOnly->Write(Bytes(64, 0), nullptr, &n), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  writeOnly->Close();
  EXPECT_EQ(writeOnly->Write(Command(1), nullptr, &n), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(device_->OutputReports(), 0);

  DWORD error = 0;
  HidCollection gone = vendor_;
  gone.endpoint = bus_.DeviceFolder("kbd") + "/absent.sock";
  EXPECT_FALSE(HidChannel::Open(gone, true, true, &error));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(HidChannelTest, CancelledReadLeavesItsBufferAloneAndTheReportWaits) {
  auto ch = Open();
  AwaitConnections(1);
  auto buffer = std::make_unique<std::uint8_t[]>(65);
  Outcome cancelled;
  DWORD n = 0;
  ASSERT_EQ(ch->Read(buffer.get(), 65, cancelled.Callback(), &n), static_cast<DWORD>(ERROR_IO_PENDING));
  ch->Cancel();
  ASSERT_TRUE(cancelled.done);
  EXPECT_EQ(cancelled.error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  buffer.reset();  // the caller frees it; a late report must not land there (ASan watches)

  device_->Send(1, Bytes{0x25, 0x08});
  Bytes next(65);
  Outcome o;
  DWORD r = ch->Read(next.data(), 65, o.Callback(), &n);
  if (r == ERROR_IO_PENDING) {
    ASSERT_TRUE(o.Wait());
    n = o.bytes;
  }
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(next[0], 0x25);
  EXPECT_EQ(next[1], 0x08);
}

TEST_F(HidChannelTest, PulledDeviceFailsThePendingReadAndWhatFollows) {
  auto ch = Open();
  AwaitConnections(1);
  Bytes buf(65);
  Outcome o;
  DWORD n = 0;
  ASSERT_EQ(ch->Read(buf.data(), 65, o.Callback(), &n), static_cast<DWORD>(ERROR_IO_PENDING));
  device_->Unplug();
  ASSERT_TRUE(o.Wait());
  EXPECT_EQ(o.error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(ch->Read(buf.data(), 65, nullptr, &n), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(ch->Write(Command(1), nullptr, &n), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(ch->TakeReport(buf.data(), 65, true), -1);
}

// Reports the keyboard sent before it left are still read after the unplug, in order; only
// then do reads fail.
TEST_F(HidChannelTest, ReportsThatCameBeforeAnUnplugAreStillReadAfterIt) {
  auto ch = Open();
  AwaitConnections(1);
  device_->Send(1, Bytes{0x25, 0x01});
  device_->Send(1, Bytes{0x25, 0x02});
  device_->Unplug();
  const auto end = std::chrono::steady_clock::now() + kBound;
  while (!ch->Disconnected() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ch->Disconnected());

  Bytes buf(65);
  DWORD n = 0;
  ASSERT_EQ(ch->Read(buf.data(), 65, nullptr, &n), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(buf[1], 0x01);
  ASSERT_EQ(ch->TakeReport(buf.data(), 65, false), 2);
  EXPECT_EQ(buf[1], 0x02);
  EXPECT_EQ(ch->Read(buf.data(), 65, nullptr, &n), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(ch->TakeReport(buf.data(), 65, true), -1);
}

TEST_F(HidChannelTest, EveryHandleGetsEachReportAndKeepsTheNewest) {
  auto a = Open(true, false);
  auto b = Open(true, false);
  AwaitConnections(2);
  const int total = static_cast<int>(HidChannel::kQueuedReports) + 8;
  for (int i = 0; i < total; ++i) device_->Send(1, Bytes{0x2A, static_cast<std::uint8_t>(i)});
  // The last report marks the end of the burst on each handle.
  for (auto* ch : {a.get(), b.get()}) {
    std::vector<int> seen;
    std::uint8_t buf[68];
    while (seen.empty() || seen.back() != total - 1) {
      const int n = ch->TakeReport(buf, sizeof buf, true);
      ASSERT_EQ(n, 2);
      seen.push_back(buf[1]);
    }
    // In order; at least the newest kQueuedReports survive however late the reader comes.
    EXPECT_GE(seen.size(), HidChannel::kQueuedReports);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  }
}

TEST(HidChannelPaths, SocketBeyondTheAddressLengthIsReached) {
  TempBus bus;
  const std::string deep = bus.DeviceFolder(std::string(120, 'd'));
  // Binding needs a short address: serve through a short link to the same folder.
  const std::string link = bus.Bus() + "/../l";
  std::filesystem::create_directories(deep);
  std::filesystem::create_directory_symlink(deep, link);
  FakeHidDevice shortName(link, 1, 2, {{0, 1, 0xFF00, 0, 65, 65, "s.sock"}});
  shortName.Plug();
  HidCollection c;
  c.provider = Provider::kVirtual;
  c.outputReportLength = 65;
  c.endpoint = deep + "/s.sock";
  ASSERT_GE(c.endpoint.size(), 108u);
  DWORD error = 0;
  auto ch = HidChannel::Open(c, true, true, &error);
  ASSERT_TRUE(ch) << error;
  DWORD n = 0;
  EXPECT_EQ(ch->Write(Command(3), nullptr, &n), static_cast<DWORD>(ERROR_SUCCESS));
}

// A node the user may not open is reported as such, not as an absent device. Run as an
// unprivileged user (a child process drops root first), since root opens anything.
TEST(HidChannelPaths, NodeWithoutPermissionIsAccessDeniedAndAbsentNodeIsNotFound) {
  TempBus bus;
  const std::string node = bus.Bus() + "/hidraw9";
  { std::ofstream(node) << ""; }
  chmod(bus.Bus().c_str(), 0755);
  chmod(std::filesystem::path(bus.Bus()).parent_path().c_str(), 0755);
  chmod(node.c_str(), 0600);
  HidCollection c;
  c.provider = Provider::kHidraw;
  c.inputReportLength = c.outputReportLength = 65;
  c.endpoint = node;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    DWORD denied = 0, absent = 0;
    const bool opened = HidChannel::Open(c, true, true, &denied) != nullptr;
    c.endpoint = node + "-gone";
    const bool openedGone = HidChannel::Open(c, true, true, &absent) != nullptr;
    _exit(!opened && denied == ERROR_ACCESS_DENIED && !openedGone &&
                  absent == ERROR_FILE_NOT_FOUND
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tv::hid
