#include "platform/hid/HidBus.h"

#include "platform/hid/InterfacePath.h"

namespace tv::hid {

namespace {
struct BusShutdown {
  ~BusShutdown() { HidBus::Instance().Shutdown(); }
};

// The instance part of our paths names the provider ("#h&" or "#v&").
bool NamesProvider(std::string_view path, char tag) {
  const std::size_t hash = path.find('#', path.find('#') + 1);
  return hash != std::string_view::npos && hash + 2 < path.size() &&
         (path[hash + 1] | 0x20) == tag && path[hash + 2] == '&';
}
}  // namespace

HidBus& HidBus::Instance() {
  // Never freed: handles closed by other statics' destructors may still reach it.
  static HidBus* bus = new HidBus();
  static BusShutdown shutdown;
  return *bus;
}

HidBus::HidBus() = default;

std::vector<HidCollection> HidBus::Enumerate() {
  std::vector<HidCollection> all = hidraw_.Scan();
  std::vector<HidCollection> virtualOnes = virtual_.Scan();
  all.insert(all.end(), virtualOnes.begin(), virtualOnes.end());
  return all;
}

std::optional<HidCollection> HidBus::Find(std::string_view path) {
  std::vector<HidCollection> candidates;
  if (NamesProvider(path, 'v'))
    candidates = virtual_.Scan();
  else if (NamesProvider(path, 'h'))
    candidates = hidraw_.Scan();
  for (HidCollection& c : candidates)
    if (SameInterfacePath(c.path, path)) return std::move(c);
  return std::nullopt;
}

int HidBus::Subscribe(Listener listener) {
  int id;
  {
    std::lock_guard lock(listenersMu_);
    id = nextId_++;
    listeners_[id] = std::move(listener);
  }
  std::lock_guard lock(monitorMu_);
  if (!monitor_) {
    monitor_ = std::make_unique<HidBusMonitor>(
        virtual_, hidraw_, [this](bool arrival, const HidCollection& c) { Dispatch(arrival, c); });
    if (!monitor_->Start()) monitor_.reset();
  }
  return id;
}

void HidBus::Unsubscribe(int id) {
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
    if (none) stopping = std::move(monitor_);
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
  }
  if (stopping) stopping->Stop();
}

}  // namespace tv::hid
