// The HID bus: every HID collection the program can reach, from two interchangeable
// providers (hidraw for real devices, the virtual bus for emulated ones), and the
// arrivals and removals of collections. The Win32-shaped calls (SetupDi..., CreateFileW,
// RegisterDeviceNotificationW) and the listener's hid_* calls sit on top of it.
#pragma once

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

  // Every present collection: real devices first, then virtual ones.
  std::vector<HidCollection> Enumerate();

  // The present collection with this interface path (compared without regard to case).
  std::optional<HidCollection> Find(std::string_view path);

  // Arrivals and removals, one call per collection, on the bus monitor's thread. The
  // monitor runs while there is at least one subscriber; devices already present when it
  // starts are not announced. After Unsubscribe returns no call reaches the listener, except
  // when Unsubscribe is called from a listener itself (then the current call finishes).
  using Listener = std::function<void(bool arrival, const HidCollection& collection)>;
  int Subscribe(Listener listener);
  void Unsubscribe(int id);

  // Stops the monitor (at exit).
  void Shutdown();

 private:
  HidBus();
  void Dispatch(bool arrival, const HidCollection& c);

  HidrawProvider hidraw_;
  VirtualHidProvider virtual_;
  // Never two of these at once, so listeners may subscribe and unsubscribe.
  std::mutex monitorMu_;    // monitor_
  std::mutex listenersMu_;  // listeners_
  std::mutex dispatchMu_;   // held while listeners run
  std::map<int, Listener> listeners_;
  int nextId_ = 1;
  std::unique_ptr<HidBusMonitor> monitor_;
};

}  // namespace tv::hid
