// The HID bus: every HID collection the program can reach, from two interchangeable
// providers (hidraw for real devices, the virtual bus for emulated ones), and the
// arrivals and removals of collections. The Win32-shaped calls (SetupDi..., CreateFileW,
// RegisterDeviceNotificationW) and the listener's hid_* calls sit on top of it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/HidBusMonitor.h"
#include "platform/hid/HidCollection.h"
#include "platform/hid/HidrawProvider.h"
#include "platform/hid/VirtualHidProvider.h"

namespace tv::hid {

class HidBus {
 public:
  static HidBus& Instance();

  // Every present collection: real devices first, then virtual ones. The list is kept and
  // handed out again until the bus monitor sees a device arrive or leave (the monitor starts
  // with the first call); a side the monitor cannot watch is enumerated at every call.
  std::vector<HidCollection> Enumerate();

  // The present collection with this interface path (compared without regard to case), from
  // the kept list; a path it does not hold is looked for once more on a fresh enumeration.
  std::optional<HidCollection> Find(std::string_view path);

  // The provider that serves a collection.
  HidProvider& ProviderOf(const HidCollection& c);
  // Both providers, real first (for counters and tests).
  HidProvider& Hidraw() { return hidraw_; }
  HidProvider& Virtual() { return virtual_; }

  // Replaces where the monitor learns of hidraw nodes (tests: a fake udev event source).
  // Restarts the monitor.
  void UseHidrawEvents(std::shared_ptr<HidrawEventSource> source);

  // Arrivals and removals, one call per collection, on the bus monitor's thread. The
  // monitor runs while there is at least one subscriber; devices already present when it
  // starts are not announced, nor anything about a bus folder no longer in use when the
  // listener subscribes. After Unsubscribe returns no call reaches the listener, except
  // when Unsubscribe is called from a listener itself (then the current call finishes), or
  // when waitForCall is false: a call in progress is then not waited for (a caller that the
  // listener itself waits on, such as the thread a listener sends a message to, must not
  // wait for it).
  using Listener = std::function<void(bool arrival, const HidCollection& collection)>;
  int Subscribe(Listener listener);
  void Unsubscribe(int id, bool waitForCall = true);

  // Stops the monitor (at exit).
  void Shutdown();

 private:
  HidBus();
  void Dispatch(bool arrival, const HidCollection& c);
  // Under monitorMu_: a monitor watching another bus folder than the current one is stopped.
  void RetireStaleMonitorLocked();
  // Under monitorMu_: a monitor watching the current bus folder, started when there is none.
  void EnsureMonitorLocked();
  // Something arrived or left (or is about to be seen to): the kept lists are stale.
  void Invalidate() { generation_.fetch_add(1, std::memory_order_acq_rel); }
  // The collections of the kept lists, refreshed where stale. fresh: enumerate again anyway.
  std::vector<HidCollection> Collections(bool fresh);

  HidrawProvider hidraw_;
  VirtualHidProvider virtual_;
  // Never two of these at once, so listeners may subscribe and unsubscribe.
  std::mutex monitorMu_;    // monitor_
  std::mutex listenersMu_;  // listeners_
  std::mutex dispatchMu_;   // held while listeners run
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
  std::unique_ptr<HidBusMonitor> monitor_;
  std::shared_ptr<HidrawEventSource> hidrawEvents_;  // for every monitor; null: udev
  bool keepMonitor_ = false;                          // the kept lists rely on it
  bool shutDown_ = false;                             // at exit: no monitor again

  struct Kept {
    bool valid = false;
    std::uint64_t generation = 0;
    std::string bus;  // the virtual bus folder the list was made for
    std::vector<HidCollection> hidraw;
    std::vector<HidCollection> virtualOnes;
  };
  std::atomic<std::uint64_t> generation_{1};
  std::mutex keptMu_;  // kept_
  Kept kept_;
};

}  // namespace tv::hid
