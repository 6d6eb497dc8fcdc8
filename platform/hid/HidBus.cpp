#include "platform/hid/HidBus.h"

#include "platform/hid/InterfacePath.h"

namespace tv::hid {

namespace {
struct BusShutdown {
  ~BusShutdown() { HidBus::Instance().Shutdown(); }
};
}  // namespace

HidBus& HidBus::Instance() {
  // Never freed: handles closed by other statics' destructors may still reach it.
  static HidBus* bus = new HidBus();
  static BusShutdown shutdown;
  return *bus;
}

HidBus::HidBus() = default;

void HidBus::RetireStaleMonitorLocked() {
  // A monitor watching another bus folder (the folder is read from the environment) keeps
  // nothing valid for this one, and has nothing to announce about it.
  if (monitor_ && monitor_->Bus() != VirtualHidProvider::BusFolder()) {
    std::unique_ptr<HidBusMonitor> stale = std::move(monitor_);
    stale->Stop();
  }
}

void HidBus::EnsureMonitorLocked() {
  RetireStaleMonitorLocked();
  if (monitor_ || shutDown_) return;
  Invalidate();
  monitor_ = std::make_unique<HidBusMonitor>(
      virtual_, hidraw_, [this](bool arrival, const HidCollection& c) { Dispatch(arrival, c); },
      [this] { Invalidate(); }, hidrawEvents_);
  if (!monitor_->Start()) monitor_.reset();
}

std::vector<HidCollection> HidBus::Collections(bool fresh) {
  bool keepHidraw = false, keepVirtual = false;
  {
    std::lock_guard lock(monitorMu_);
    keepMonitor_ = true;
    EnsureMonitorLocked();
    if (monitor_) {
      if (monitor_->ChangesPending()) Invalidate();
      keepHidraw = monitor_->WatchesHidraw();
      keepVirtual = monitor_->WatchesVirtual();
    }
  }
  const std::string bus = VirtualHidProvider::BusFolder();
  std::lock_guard lock(keptMu_);
  // Read before enumerating: a change while enumerating leaves the new lists stale.
  const std::uint64_t now = generation_.load(std::memory_order_acquire);
  const bool stale = fresh || !kept_.valid || kept_.generation != now || kept_.bus != bus;
  if (stale || !keepHidraw) kept_.hidraw = hidraw_.Enumerate();
  if (stale || !keepVirtual) kept_.virtualOnes = virtual_.Enumerate();
  kept_.valid = true;
  kept_.generation = now;
  kept_.bus = bus;
  std::vector<HidCollection> all = kept_.hidraw;
  all.insert(all.end(), kept_.virtualOnes.begin(), kept_.virtualOnes.end());
  return all;
}

std::vector<HidCollection> HidBus::Enumerate() { return Collections(false); }

std::optional<HidCollection> HidBus::Find(std::string_view path) {
  for (bool fresh : {false, true}) {
    for (HidCollection& c : Collections(fresh))
      if (SameInterfacePath(c.path, path)) return std::move(c);
  }
  return std::nullopt;
}

HidProvider& HidBus::ProviderOf(const HidCollection& c) {
  // The provider that made the collection says so in its field; the bus keeps one of each.
  HidProvider* const providers[] = {&hidraw_, &virtual_};  // by Provider
  return *providers[static_cast<int>(c.provider)];
}

void HidBus::UseHidrawEvents(std::shared_ptr<HidrawEventSource> source) {
  std::unique_ptr<HidBusMonitor> stopping;
  {
    std::lock_guard lock(monitorMu_);
    stopping = std::move(monitor_);
    hidrawEvents_ = std::move(source);
  }
  if (stopping) stopping->Stop();
  Invalidate();
  std::lock_guard lock(monitorMu_);
  bool listening;
  {
    std::lock_guard l(listenersMu_);
    listening = !listeners_.empty();
  }
  if (listening || keepMonitor_) EnsureMonitorLocked();
}

int HidBus::Subscribe(Listener listener) {
  {
    // Stopped before the listener is added: what it was still announcing about the folder
    // it watched happened before the listener came, and on another bus.
    std::lock_guard lock(monitorMu_);
    RetireStaleMonitorLocked();
  }
  int id;
  {
    std::lock_guard lock(listenersMu_);
    id = nextId_++;
    listeners_[id] = std::move(listener);
  }
  std::lock_guard lock(monitorMu_);
  EnsureMonitorLocked();
  return id;
}

void HidBus::Unsubscribe(int id, bool waitForCall) {
  {
    std::lock_guard lock(listenersMu_);
    listeners_.erase(id);
  }
  bool fromListener;
  {
    std::lock_guard lock(monitorMu_);
    fromListener = monitor_ && monitor_->OnMonitorThread();
  }
  if (fromListener) return;
  // A call in progress may wait for this caller: the monitor (whose thread makes the call)
  // then keeps running, idle, until the next subscriber or the shutdown.
  if (!waitForCall) return;
  // Wait out a listener call in progress.
  { std::lock_guard d(dispatchMu_); }
  std::unique_ptr<HidBusMonitor> stopping;
  {
    std::lock_guard lock(monitorMu_);
    bool none;
    {
      std::lock_guard l(listenersMu_);
      none = listeners_.empty();
    }
    // The kept lists rely on the monitor too.
    if (none && !keepMonitor_) stopping = std::move(monitor_);
  }
  if (stopping) stopping->Stop();
}

void HidBus::Dispatch(bool arrival, const HidCollection& c) {
  std::lock_guard d(dispatchMu_);
  std::map<int, Listener> listeners;
  {
    std::lock_guard lock(listenersMu_);
    listeners = listeners_;
  }
  for (const auto& [id, listener] : listeners) {
    bool current;
    {
      // A listener may have unsubscribed another one meanwhile.
      std::lock_guard lock(listenersMu_);
      current = listeners_.count(id) != 0;
    }
    if (current) listener(arrival, c);
  }
}

void HidBus::Shutdown() {
  std::unique_ptr<HidBusMonitor> stopping;
  {
    std::lock_guard lock(monitorMu_);
    stopping = std::move(monitor_);
    keepMonitor_ = false;
    shutDown_ = true;
  }
  if (stopping) stopping->Stop();
}

}  // namespace tv::hid
