// Follows devices arriving on and leaving the HID bus: hidraw nodes through a udev monitor,
// virtual devices through inotify on the bus folder (a device arrives when its device.json
// is renamed into place and leaves when it or its folder is removed). Each change becomes
// one call per collection: removals of what the device had, then arrivals of what it has,
// in the device's collection order. Calls come from the monitor's own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/HidCollection.h"

struct inotify_event;

namespace tv::hid {

class VirtualHidProvider;
class HidrawProvider;

// One hidraw node added or removed.
struct HidrawEvent {
  bool added = false;
  std::string syspath;                      // the node's device key
  std::vector<HidCollection> collections;  // added: what the node has
};

// Where the monitor learns of hidraw nodes: the udev monitor, or a stand-in in tests.
class HidrawEventSource {
 public:
  virtual ~HidrawEventSource() = default;
  // Readable while an event waits; -1 when nothing can be watched.
  virtual int Fd() const = 0;
  // The next waiting event; nothing when none waits.
  virtual std::optional<HidrawEvent> Next() = 0;
};

// hidraw nodes as udev announces them; Fd() is -1 when udev cannot be watched.
std::shared_ptr<HidrawEventSource> UdevHidrawEvents(HidrawProvider& hidraw);

class HidBusMonitor {
 public:
  using Emit = std::function<void(bool arrival, const HidCollection& collection)>;

  // changed: called (on the monitor's thread) once changes have been taken from the queue and
  // before they are looked at, so that lists kept elsewhere go stale before the change is
  // announced.
  // hidrawEvents: null for udev.
  HidBusMonitor(VirtualHidProvider& virtualBus, HidrawProvider& hidraw, Emit emit,
                std::function<void()> changed = {},
                std::shared_ptr<HidrawEventSource> hidrawEvents = nullptr);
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

  // Which sides are watched now, so that their lists may be kept between changes.
  bool WatchesHidraw() const { return watchingHidraw_.load(std::memory_order_acquire); }
  bool WatchesVirtual() const { return watchingBus_.load(std::memory_order_acquire); }
  // The bus folder being watched.
  const std::string& Bus() const { return bus_; }
  // Whether a change may have come that the kept lists do not yet know of: one waits, or the
  // monitor's thread is taking some and has not yet called `changed` for them (any thread;
  // one poll with no wait).
  bool ChangesPending() const;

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
  // One take from the inotify queue (as much as fits the buffer), each event handled.
  void HandleInotify();
  void HandleInotifyEvent(const inotify_event& e);
  // One hidraw event.
  void HandleUdev();
  void Replace(const std::string& key, std::uint64_t identity, std::vector<HidCollection> now);
  // Around every take from the inotify queue or the hidraw events, each made only when the poll
  // said something waits: from before the take until what it took has been reported through
  // `changed`, ChangesPending() says so. (A change taken after the monitor last reported one
  // would otherwise be seen by neither the poll nor the kept lists.)
  void BeginTaking();
  void EndTaking(bool took);

  VirtualHidProvider& virtual_;
  HidrawProvider& hidraw_;
  void SetBusWatch(int wd);
  void Changed() {
    if (changed_) changed_();
  }

  Emit emit_;
  std::function<void()> changed_;
  std::shared_ptr<HidrawEventSource> hidrawEvents_;
  std::thread thread_;
  int inotify_ = -1;
  int wake_ = -1;
  std::string bus_;
  int busWatch_ = -1;
  std::atomic<bool> watchingBus_{false};
  std::atomic<bool> watchingHidraw_{false};
  std::atomic<bool> taking_{false};
  std::map<int, std::string> deviceWatches_;  // watch descriptor -> device folder
  std::map<std::string, Known> known_;        // device key -> what it has
  std::uint64_t nextHidrawIdentity_ = 1;
};

}  // namespace tv::hid
