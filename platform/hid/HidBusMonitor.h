// Follows devices arriving on and leaving the HID bus: hidraw nodes through a udev monitor,
// virtual devices through inotify on the bus folder (a device arrives when its device.json
// is renamed into place and leaves when it or its folder is removed). Each change becomes
// one call per collection: removals of what the device had, then arrivals of what it has,
// in the device's collection order. Calls come from the monitor's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/HidCollection.h"

struct udev;
struct udev_monitor;

namespace tv::hid {

class VirtualHidProvider;
class HidrawProvider;

class HidBusMonitor {
 public:
  using Emit = std::function<void(bool arrival, const HidCollection& collection)>;

  HidBusMonitor(VirtualHidProvider& virtualBus, HidrawProvider& hidraw, Emit emit);
  ~HidBusMonitor();
  HidBusMonitor(const HidBusMonitor&) = delete;
  HidBusMonitor& operator=(const HidBusMonitor&) = delete;

  // Takes the devices present now as known (no calls for them) and starts the thread. The
  // bus folder is created when it does not exist. False when nothing can be watched.
  bool Start();
  // Stops and joins the thread.
  void Stop();
  bool Running() const { return thread_.joinable(); }
  bool OnMonitorThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Known {
    std::uint64_t identity = 0;
    std::vector<HidCollection> collections;
  };

  void Run();
  void WatchBus();
  void WatchDevice(const std::string& folder);
  void CheckDevice(const std::string& folder);
  void RescanVirtual();
  void HandleInotify();
  void HandleUdev();
  void Replace(const std::string& key, std::uint64_t identity, std::vector<HidCollection> now);

  VirtualHidProvider& virtual_;
  HidrawProvider& hidraw_;
  Emit emit_;
  std::thread thread_;
  int inotify_ = -1;
  int wake_ = -1;
  udev* udev_ = nullptr;
  udev_monitor* udevMonitor_ = nullptr;
  std::string bus_;
  int busWatch_ = -1;
  std::map<int, std::string> deviceWatches_;  // watch descriptor -> device folder
  std::map<std::string, Known> known_;        // device key -> what it has
  std::uint64_t nextHidrawIdentity_ = 1;
};

}  // namespace tv::hid
