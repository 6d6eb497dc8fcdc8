// Enumeration and arrival/removal on the virtual side of the HID bus.
#include "platform/hid/HidBus.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>

#include "platform_hid/FakeHidDevice.h"

namespace tv::hid {
namespace {

using testing::FakeCollection;
using testing::FakeHidDevice;
using testing::TempBus;

constexpr auto kBound = std::chrono::seconds(20);

const std::vector<FakeCollection> kTwo = {{1, 1, 0x0C, 1, 3, 0, "a.sock"},
                                          {1, 2, 0xFF00, 0, 65, 65, "b.sock"}};

std::vector<HidCollection> OfDevice(std::uint16_t pid) {
  std::vector<HidCollection> out;
  for (HidCollection& c : HidBus::Instance().Enumerate())
    if (c.vendorId == 0x5E3B && c.productId == pid) out.push_back(std::move(c));
  return out;
}

// Collects the bus's notifications about our test devices.
class Recorder {
 public:
  Recorder() {
    id_ = HidBus::Instance().Subscribe([this](bool arrival, const HidCollection& c) {
      if (c.vendorId != 0x5E3B) return;
      std::lock_guard lock(mu_);
      events_.push_back((arrival ? "+" : "-") + c.path);
      cv_.notify_all();
    });
  }
  ~Recorder() { HidBus::Instance().Unsubscribe(id_); }
  std::vector<std::string> WaitFor(std::size_t n) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, kBound, [&] { return events_.size() >= n; });
    std::vector<std::string> out(events_.begin(), events_.begin() + std::min(n, events_.size()));
    events_.erase(events_.begin(), events_.begin() + static_cast<long>(out.size()));
    return out;
  }
  std::size_t Pending() {
    std::lock_guard lock(mu_);
    return events_.size();
  }

 private:
  int id_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
};

TEST(HidBus, EnumeratesPresentDevicesInCollectionOrderAndFindsThemByPath) {
  TempBus bus;
  FakeHidDevice device(bus.DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  EXPECT_TRUE(OfDevice(0xA417).empty());
  device.Plug();
  auto c = OfDevice(0xA417);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].usage, 1);
  EXPECT_EQ(c[1].usage, 0);
  EXPECT_NE(c[1].path.find("mi_01&col02"), std::string::npos);
  std::string upper = c[1].path;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto found = HidBus::Instance().Find(upper);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->endpoint, c[1].endpoint);

  // A folder without a valid description is no device.
  std::filesystem::create_directories(bus.DeviceFolder("broken"));
  std::ofstream(bus.DeviceFolder("broken") + "/device.json") << "{\"vendor_id\":";
  EXPECT_EQ(OfDevice(0xA417).size(), 2u);

  device.Unplug();
  EXPECT_TRUE(OfDevice(0xA417).empty());
  EXPECT_FALSE(HidBus::Instance().Find(c[1].path));
}

TEST(HidBus, AnnouncesArrivalsAndRemovalsPerCollection) {
  TempBus bus;
  FakeHidDevice early(bus.DeviceFolder("early"), 0x5E3B, 0x0001, kTwo);
  early.Plug();
  Recorder recorder;  // the device already present is not announced
  FakeHidDevice device(bus.DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  device.Plug();
  const auto paths = OfDevice(0xA417);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(recorder.WaitFor(2),
            (std::vector<std::string>{"+" + paths[0].path, "+" + paths[1].path}));

  // A new description (a replug without removing the folder): removals, then arrivals.
  device.WriteDeviceFile();
  EXPECT_EQ(recorder.WaitFor(4),
            (std::vector<std::string>{"-" + paths[0].path, "-" + paths[1].path,
                                      "+" + paths[0].path, "+" + paths[1].path}));

  // Pulled and plugged straight back: both are seen, in order.
  device.Unplug();
  device.Plug();
  EXPECT_EQ(recorder.WaitFor(4),
            (std::vector<std::string>{"-" + paths[0].path, "-" + paths[1].path,
                                      "+" + paths[0].path, "+" + paths[1].path}));
  device.Unplug();
  EXPECT_EQ(recorder.WaitFor(2),
            (std::vector<std::string>{"-" + paths[0].path, "-" + paths[1].path}));
  early.Unplug();
  recorder.WaitFor(2);
  EXPECT_EQ(recorder.Pending(), 0u);
}

// A udev event source without udev: events are handed in by the test, and an eventfd says
// when one waits, as the udev monitor's socket does.
class FakeHidrawEvents : public HidrawEventSource {
 public:
  FakeHidrawEvents() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~FakeHidrawEvents() override { close(fd_); }
  int Fd() const override { return fd_; }
  std::optional<HidrawEvent> Next() override {
    std::lock_guard lock(mu_);
    if (events_.empty()) return std::nullopt;
    HidrawEvent e = std::move(events_.front());
    events_.pop_front();
    // Taking the last message leaves nothing to read, as with udev's socket.
    if (events_.empty()) {
      std::uint64_t drained;
      [[maybe_unused]] ssize_t n = read(fd_, &drained, sizeof drained);
    }
    return e;
  }
  void Push(HidrawEvent e) {
    std::lock_guard lock(mu_);
    events_.push_back(std::move(e));
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);
  }

 private:
  const int fd_;
  std::mutex mu_;
  std::deque<HidrawEvent> events_;
};

// A hidraw node that exists nowhere but in the fake event.
HidCollection FakeNode() {
  HidCollection c;
  c.provider = Provider::kHidraw;
  c.vendorId = 0x5E3B;
  c.productId = 0x0777;
  c.usagePage = 0xFF00;
  c.path = "\\\\?\\hid#vid_5e3b&pid_0777&mi_00#h&00000001&0&0000#fake";
  c.deviceKey = "/sys/fake/hidraw99";
  c.endpoint = "/dev/hidraw99-fake";
  return c;
}

TEST(HidBus, TheVirtualListIsKeptUntilTheFolderWatchSeesAChange) {
  TempBus bus;
  HidBus& hid = HidBus::Instance();
  HidProvider& virtualSide = hid.Virtual();
  Recorder recorder;
  FakeHidDevice device(bus.DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  hid.Enumerate();
  const std::uint64_t scans = virtualSide.Scans();
  // Nothing changed: the kept list is handed out again.
  EXPECT_TRUE(OfDevice(0xA417).empty());
  EXPECT_EQ(virtualSide.Scans(), scans);
  // Arrival: seen by the very next call, however far the monitor has got.
  device.Plug();
  const auto c = OfDevice(0xA417);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_GT(virtualSide.Scans(), scans);
  // Once the monitor has taken it all in, the list is kept again, and a known path is found in
  // it.
  ASSERT_EQ(recorder.WaitFor(2).size(), 2u);
  hid.Enumerate();
  const std::uint64_t settled = virtualSide.Scans();
  ASSERT_TRUE(hid.Find(c[1].path));
  EXPECT_EQ(OfDevice(0xA417).size(), 2u);
  EXPECT_EQ(virtualSide.Scans(), settled);
  // Removal: seen by the very next call too.
  device.Unplug();
  EXPECT_TRUE(OfDevice(0xA417).empty());
  EXPECT_FALSE(hid.Find(c[1].path));
  EXPECT_GT(virtualSide.Scans(), settled);
}

TEST(HidBus, TheHidrawListIsKeptUntilTheUdevMonitorSeesAChange) {
  TempBus bus;
  HidBus& hid = HidBus::Instance();
  auto events = std::make_shared<FakeHidrawEvents>();
  hid.UseHidrawEvents(events);
  Recorder recorder;
  HidProvider& hidraw = hid.Hidraw();
  hid.Enumerate();
  const std::uint64_t scans = hidraw.Scans();
  const std::uint64_t reads = hidraw.FileReads();
  hid.Enumerate();
  hid.Enumerate();
  EXPECT_EQ(hidraw.Scans(), scans);
  EXPECT_EQ(hidraw.FileReads(), reads);

  // A node arrives: the next enumeration is a fresh one, even before the monitor has taken
  // the event; then it is announced, and the list is kept again.
  const HidCollection node = FakeNode();
  events->Push(HidrawEvent{true, node.deviceKey, {node}});
  hid.Enumerate();
  EXPECT_GE(hidraw.Scans(), scans + 1);
  EXPECT_EQ(recorder.WaitFor(1), std::vector<std::string>{"+" + node.path});
  hid.Enumerate();
  const std::uint64_t afterArrival = hidraw.Scans();
  hid.Enumerate();
  EXPECT_EQ(hidraw.Scans(), afterArrival);
  // It leaves: the same.
  events->Push(HidrawEvent{false, node.deviceKey, {}});
  hid.Enumerate();
  EXPECT_GE(hidraw.Scans(), afterArrival + 1);
  EXPECT_EQ(recorder.WaitFor(1), std::vector<std::string>{"-" + node.path});
  hid.UseHidrawEvents(nullptr);
}

}  // namespace
}  // namespace tv::hid
