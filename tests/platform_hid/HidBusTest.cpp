// Enumeration and arrival/removal on the virtual side of the HID bus.
#include "platform/hid/HidBus.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

#include "platform/hid/HidrawProvider.h"
#include "platform/hid/VirtualHidProvider.h"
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

// Plugs the two-collection keyboard and expects the recorder to hear both arrivals, in
// collection order; its collections.
std::vector<HidCollection> PlugAndExpectArrivals(FakeHidDevice& device, Recorder& recorder) {
  device.Plug();
  const auto paths = OfDevice(0xA417);
  EXPECT_EQ(paths.size(), 2u);
  if (paths.size() == 2) {
    EXPECT_EQ(recorder.WaitFor(2),
              (std::vector<std::string>{"+" + paths[0].path, "+" + paths[1].path}));
  }
  return paths;
}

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
  const auto paths = PlugAndExpectArrivals(device, recorder);
  ASSERT_EQ(paths.size(), 2u);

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
    std::optional<HidrawEvent> e;
    std::function<void()> onTake;
    {
      std::lock_guard lock(mu_);
      if (events_.empty()) return std::nullopt;
      e = std::move(events_.front());
      events_.pop_front();
      // Taking the last message leaves nothing to read, as with udev's socket.
      if (events_.empty()) {
        std::uint64_t drained;
        [[maybe_unused]] ssize_t n = read(fd_, &drained, sizeof drained);
      }
      onTake = onTake_;
    }
    if (onTake) onTake();
    return e;
  }
  // Runs on the monitor's thread each time an event has left the source, before the monitor
  // has it.
  void OnTake(std::function<void()> f) {
    std::lock_guard lock(mu_);
    onTake_ = std::move(f);
  }
  void Push(HidrawEvent e) { PushAll({std::move(e)}); }
  // Several events at once: the monitor finds them all waiting.
  void PushAll(std::vector<HidrawEvent> es) {
    std::lock_guard lock(mu_);
    for (HidrawEvent& e : es) events_.push_back(std::move(e));
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fd_, &one, sizeof one);
  }

 private:
  const int fd_;
  std::mutex mu_;
  std::deque<HidrawEvent> events_;
  std::function<void()> onTake_;
};

// A hidraw node that exists nowhere but in the fake event.
HidCollection FakeNode(int n = 99) {
  HidCollection c;
  c.provider = Provider::kHidraw;
  c.vendorId = 0x5E3B;
  c.productId = 0x0777;
  c.usagePage = 0xFF00;
  c.path = "\\\\?\\hid#vid_5e3b&pid_0777&mi_00#h&000000" + std::to_string(n) + "&0&0000#fake";
  c.deviceKey = "/sys/fake/hidraw" + std::to_string(n);
  c.endpoint = "/dev/hidraw" + std::to_string(n) + "-fake";
  return c;
}

// Enumerates until a call hands out the kept list again. The monitor may still be taking
// what a change left in its queue after announcing it (a rename whose result it had already
// read, say); each take may be a change, so until then every call enumerates afresh.
bool Settles(HidProvider& side) {
  const auto until = std::chrono::steady_clock::now() + kBound;
  do {
    const std::uint64_t before = side.Scans();
    HidBus::Instance().Enumerate();
    if (side.Scans() == before) return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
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
  ASSERT_TRUE(Settles(virtualSide));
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

// An enumeration made while the monitor is taking changes must not hand out a list kept from
// before them, even when the list was made after the monitor last reported a change: with a
// second event still waiting when the first is taken, the enumeration made then keeps a list
// that the second makes stale.
TEST(HidBus, AnEnumerationWhileTheMonitorTakesChangesIsAFreshOne) {
  TempBus bus;
  HidBus& hid = HidBus::Instance();
  HidProvider& hidraw = hid.Hidraw();
  Recorder recorder;
  auto events = std::make_shared<FakeHidrawEvents>();
  std::vector<bool> fresh;  // per take, on the monitor's thread
  events->OnTake([&] {
    const std::uint64_t before = hidraw.Scans();
    hid.Enumerate();
    fresh.push_back(hidraw.Scans() > before);
  });
  const HidCollection first = FakeNode(97), second = FakeNode(98);
  // Waiting before the monitor starts, so that it finds both.
  events->PushAll({{true, first.deviceKey, {first}}, {true, second.deviceKey, {second}}});
  hid.UseHidrawEvents(events);
  EXPECT_EQ(recorder.WaitFor(2), (std::vector<std::string>{"+" + first.path, "+" + second.path}));
  events->PushAll({{false, first.deviceKey, {}}, {false, second.deviceKey, {}}});
  EXPECT_EQ(recorder.WaitFor(2), (std::vector<std::string>{"-" + first.path, "-" + second.path}));
  hid.UseHidrawEvents(nullptr);  // stops the monitor that ran the enumerations
  EXPECT_EQ(fresh, std::vector<bool>(4, true));
}

// The monitor's side of that: a change it has taken counts as pending until the kept lists have
// been made stale, so while `changed` runs the monitor still says a change is pending. (Were the
// take over first, an enumeration in between would find nothing pending and the old list kept.)
TEST(HidBusMonitor, ATakenChangeCountsAsPendingUntilTheKeptListsAreStale) {
  TempBus bus;
  VirtualHidProvider virtualSide;
  HidrawProvider hidraw;
  auto events = std::make_shared<FakeHidrawEvents>();
  std::mutex mu;
  std::condition_variable cv;
  std::vector<bool> pendingWhileChanged;
  std::size_t announced = 0;
  HidBusMonitor* self = nullptr;
  HidBusMonitor monitor(
      virtualSide, hidraw,
      [&](bool, const HidCollection&) {
        std::lock_guard lock(mu);
        ++announced;
        cv.notify_all();
      },
      [&] {
        const bool pending = self->ChangesPending();
        std::lock_guard lock(mu);
        pendingWhileChanged.push_back(pending);
      },
      events);
  self = &monitor;
  ASSERT_TRUE(monitor.Start());
  // A hidraw node arrives, then a virtual device (two collections).
  const HidCollection node = FakeNode(96);
  events->Push(HidrawEvent{true, node.deviceKey, {node}});
  FakeHidDevice device(bus.DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  device.Plug();
  {
    std::unique_lock lock(mu);
    ASSERT_TRUE(cv.wait_for(lock, kBound, [&] { return announced >= 3; }));
  }
  monitor.Stop();
  ASSERT_FALSE(pendingWhileChanged.empty());
  EXPECT_EQ(pendingWhileChanged, std::vector<bool>(pendingWhileChanged.size(), true));
}

// The same on the folder watch, as it happens: every enumeration right after a device's folder
// appears or goes sees it, while the monitor is still busy announcing what came before.
TEST(HidBus, AnEnumerationRightAfterAPlugOrUnplugSeesIt) {
  TempBus bus;
  Recorder recorder;  // keeps the monitor announcing while the devices come and go
  FakeHidDevice device(bus.DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  FakeHidDevice other(bus.DeviceFolder("o"), 0x5E3B, 0x0002, kTwo);
  for (int round = 0; round < 25; ++round) {
    device.Plug();
    ASSERT_EQ(OfDevice(0xA417).size(), 2u) << "round " << round;
    other.Plug();
    device.Unplug();
    ASSERT_TRUE(OfDevice(0xA417).empty()) << "round " << round;
    other.Unplug();
  }
}

// A listener that subscribes after the bus folder changed hears nothing of the folder used
// before, even when the monitor of that folder is still announcing a change made there.
TEST(HidBus, AListenerHearsNothingOfTheBusFolderUsedBeforeItSubscribed) {
  auto before = std::make_unique<TempBus>();
  HidBus& hid = HidBus::Instance();
  // Holds the monitor of the old folder inside its first announcement for a while.
  std::mutex mu;
  std::condition_variable cv;
  bool held = false;
  struct Subscription {
    int id;
    ~Subscription() { HidBus::Instance().Unsubscribe(id); }
  } holder{hid.Subscribe([&](bool, const HidCollection& c) {
    std::unique_lock lock(mu);
    if (c.vendorId != 0x5E3B || held) return;
    held = true;
    cv.notify_all();
    cv.wait_for(lock, std::chrono::milliseconds(500), [] { return false; });
  })};
  FakeHidDevice left(before->DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  left.Plug();
  {
    std::unique_lock lock(mu);
    ASSERT_TRUE(cv.wait_for(lock, kBound, [&] { return held; }));
  }
  TempBus bus;
  Recorder recorder;
  FakeHidDevice device(bus.DeviceFolder("k"), 0x5E3B, 0xA417, kTwo);
  const auto paths = PlugAndExpectArrivals(device, recorder);
  ASSERT_EQ(paths.size(), 2u);
}

}  // namespace
}  // namespace tv::hid
