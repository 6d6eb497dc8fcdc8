// Enumeration and arrival/removal on the virtual side of the HID bus.
#include "platform/hid/HidBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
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

}  // namespace
}  // namespace tv::hid
