#include "platform/hid/HidBusMonitor.h"

#include <dirent.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/hid/HidrawProvider.h"
#include "platform/hid/VirtualHidProvider.h"

namespace tv::hid {

namespace {

constexpr std::uint32_t kBusEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kDeviceEvents =
    IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;
// While the bus folder is missing, look for it again this often.
constexpr int kBusRetryMs = 500;

void MakeFolders(const std::string& path) {
  for (std::size_t pos = 1; pos != std::string::npos;) {
    pos = path.find('/', pos + 1);
    mkdir(path.substr(0, pos).c_str(), 0700);
  }
}

class UdevEvents : public HidrawEventSource {
 public:
  explicit UdevEvents(HidrawProvider& hidraw) : hidraw_(hidraw), udev_(udev_new()) {
    if (!udev_) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
  ~UdevEvents() override {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
  }

  int Fd() const override { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

  std::optional<HidrawEvent> Next() override {
    if (!monitor_) return std::nullopt;
    while (udev_device* d = udev_monitor_receive_device(monitor_)) {
      const char* action = udev_device_get_action(d);
      const char* syspath = udev_device_get_syspath(d);
      std::optional<HidrawEvent> event;
      if (action && syspath && (std::strcmp(action, "remove") == 0 || std::strcmp(action, "add") == 0)) {
        event = HidrawEvent{std::strcmp(action, "add") == 0, syspath, {}};
        if (event->added) event->collections = hidraw_.Describe(d);
      }
      udev_device_unref(d);
      if (event) return event;
    }
    return std::nullopt;
  }

 private:
  HidrawProvider& hidraw_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
};

}  // namespace

std::shared_ptr<HidrawEventSource> UdevHidrawEvents(HidrawProvider& hidraw) {
  return std::make_shared<UdevEvents>(hidraw);
}

HidBusMonitor::HidBusMonitor(VirtualHidProvider& virtualBus, HidrawProvider& hidraw, Emit emit,
                             std::function<void()> changed,
                             std::shared_ptr<HidrawEventSource> hidrawEvents)
    : virtual_(virtualBus), hidraw_(hidraw), emit_(std::move(emit)), changed_(std::move(changed)),
      hidrawEvents_(std::move(hidrawEvents)) {}

bool HidBusMonitor::ChangesPending() const {
  pollfd fds[2];
  nfds_t count = 0;
  if (inotify_ >= 0) fds[count++] = pollfd{inotify_, POLLIN, 0};
  if (hidrawEvents_ && hidrawEvents_->Fd() >= 0) fds[count++] = pollfd{hidrawEvents_->Fd(), POLLIN, 0};
  if (count == 0) return false;
  int n;
  do {
    n = poll(fds, count, 0);
  } while (n < 0 && errno == EINTR);
  if (n != 0) return true;  // a failed poll counts as a change: better one enumeration too many
  // Nothing waits: whatever came has been taken, or is being taken now. Read after the poll:
  // a change taken before the poll is then either still being taken or already made the kept
  // lists stale.
  return taking_.load(std::memory_order_seq_cst);
}

void HidBusMonitor::BeginTaking() { taking_.store(true, std::memory_order_seq_cst); }

void HidBusMonitor::EndTaking(bool took) {
  if (took) Changed();
  taking_.store(false, std::memory_order_seq_cst);
}

void HidBusMonitor::SetBusWatch(int wd) {
  busWatch_ = wd;
  watchingBus_.store(wd >= 0, std::memory_order_release);
}

HidBusMonitor::~HidBusMonitor() { Stop(); }

bool HidBusMonitor::Start() {
  if (thread_.joinable()) return true;
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (!hidrawEvents_) hidrawEvents_ = UdevHidrawEvents(hidraw_);
  const bool hidrawWatched = hidrawEvents_->Fd() >= 0;
  if (wake_ < 0 || (inotify_ < 0 && !hidrawWatched)) {
    Stop();
    return false;
  }
  known_.clear();
  deviceWatches_.clear();
  SetBusWatch(-1);
  bus_ = VirtualHidProvider::BusFolder();
  MakeFolders(bus_);
  WatchBus();  // also takes the virtual devices present now as known, silently
  watchingHidraw_.store(hidrawWatched, std::memory_order_release);
  for (const HidCollection& c : hidraw_.Enumerate()) {
    Known& k = known_[c.deviceKey];
    k.identity = 0;
    k.collections.push_back(c);
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void HidBusMonitor::Stop() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (inotify_ >= 0) close(inotify_);
  if (wake_ >= 0) close(wake_);
  inotify_ = wake_ = -1;
  watchingHidraw_.store(false, std::memory_order_release);
  SetBusWatch(-1);
  deviceWatches_.clear();
}

void HidBusMonitor::WatchBus() {
  if (inotify_ < 0) return;
  SetBusWatch(inotify_add_watch(inotify_, bus_.c_str(), kBusEvents));
  if (busWatch_ < 0) return;
  const bool initial = !Running();
  // Folders that exist already: watch each, then read it (a device.json renamed in between
  // the two is seen either way).
  std::set<std::string> folders;
  if (DIR* d = opendir(bus_.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") folders.insert(bus_ + "/" + name);
    }
    closedir(d);
  }
  for (const std::string& folder : folders) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (initial) {
      // Present before anyone listened: known, but not announced.
      const int wd = inotify_add_watch(inotify_, folder.c_str(), kDeviceEvents);
      if (wd >= 0) deviceWatches_[wd] = folder;
      std::uint64_t identity = 0;
      if (auto device = virtual_.ReadDevice(folder, &identity))
        known_[folder] = Known{identity, std::move(*device)};
    } else {
      WatchDevice(folder);
    }
  }
}

void HidBusMonitor::WatchDevice(const std::string& folder) {
  const int wd = inotify_add_watch(inotify_, folder.c_str(), kDeviceEvents);
  if (wd >= 0) deviceWatches_[wd] = folder;
  CheckDevice(folder);
}

void HidBusMonitor::CheckDevice(const std::string& folder) {
  std::uint64_t identity = 0;
  auto device = virtual_.ReadDevice(folder, &identity);
  Replace(folder, identity, device ? std::move(*device) : std::vector<HidCollection>{});
}

void HidBusMonitor::RescanVirtual() {
  std::set<std::string> present;
  if (DIR* d = opendir(bus_.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") present.insert(bus_ + "/" + name);
    }
    closedir(d);
  }
  std::vector<std::string> gone;
  for (const auto& [key, known] : known_)
    if (key.starts_with(bus_ + "/") && !present.count(key))
      gone.push_back(key);
  for (const std::string& key : gone) Replace(key, 0, {});
  std::set<std::string> watched;
  for (const auto& [wd, folder] : deviceWatches_) watched.insert(folder);
  for (const std::string& folder : present) {
    if (!watched.count(folder)) {
      const int wd = inotify_add_watch(inotify_, folder.c_str(), kDeviceEvents);
      if (wd >= 0) deviceWatches_[wd] = folder;
    }
    CheckDevice(folder);
  }
}

void HidBusMonitor::Replace(const std::string& key, std::uint64_t identity,
                            std::vector<HidCollection> now) {
  auto it = known_.find(key);
  if (it != known_.end() && !now.empty() && it->second.identity == identity) return;
  if (it == known_.end() && now.empty()) return;
  if (it != known_.end()) {
    const std::vector<HidCollection> old = std::move(it->second.collections);
    known_.erase(it);
    for (const HidCollection& c : old) emit_(false, c);
  }
  if (!now.empty()) {
    known_[key] = Known{identity, now};
    for (const HidCollection& c : now) emit_(true, c);
  }
}

void HidBusMonitor::HandleInotify() {
  alignas(inotify_event) char buf[8192];
  BeginTaking();
  const ssize_t n = read(inotify_, buf, sizeof buf);
  EndTaking(n > 0);
  for (const char* p = buf; p < buf + std::max<ssize_t>(n, 0);) {
    const auto* e = reinterpret_cast<const inotify_event*>(p);
    p += sizeof(inotify_event) + e->len;
    HandleInotifyEvent(*e);
  }
}

void HidBusMonitor::HandleInotifyEvent(const inotify_event& e) {
  const std::string name = e.len ? e.name : "";
  if (e.mask & IN_Q_OVERFLOW) {
    RescanVirtual();
    return;
  }
  if (e.wd == busWatch_) {
    if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
      // The whole bus folder went away: every virtual device with it.
      if (!(e.mask & IN_IGNORED)) inotify_rm_watch(inotify_, busWatch_);
      SetBusWatch(-1);
      RescanVirtual();
      return;
    }
    if (!(e.mask & IN_ISDIR) || name.empty()) return;
    const std::string folder = bus_ + "/" + name;
    if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
      WatchDevice(folder);
    } else if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
      Replace(folder, 0, {});
    }
    return;
  }
  auto w = deviceWatches_.find(e.wd);
  if (w == deviceWatches_.end()) return;
  const std::string folder = w->second;
  if (e.mask & IN_IGNORED) {
    deviceWatches_.erase(w);
    Replace(folder, 0, {});
  } else if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
    Replace(folder, 0, {});
  } else if (name == VirtualHidProvider::kDeviceFile) {
    if (e.mask & (IN_DELETE | IN_MOVED_FROM))
      Replace(folder, 0, {});
    else
      CheckDevice(folder);
  }
}

void HidBusMonitor::HandleUdev() {
  BeginTaking();
  std::optional<HidrawEvent> e = hidrawEvents_->Next();
  EndTaking(e.has_value());
  if (!e) return;
  if (e->added)
    Replace(e->syspath, nextHidrawIdentity_++, std::move(e->collections));
  else
    Replace(e->syspath, 0, {});
}

void HidBusMonitor::Run() {
  for (;;) {
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = pollfd{wake_, POLLIN, 0};
    const int inotifyIndex = inotify_ >= 0 ? static_cast<int>(count) : -1;
    if (inotify_ >= 0) fds[count++] = pollfd{inotify_, POLLIN, 0};
    const int hidrawFd = hidrawEvents_->Fd();
    const int udevIndex = hidrawFd >= 0 ? static_cast<int>(count) : -1;
    if (hidrawFd >= 0) fds[count++] = pollfd{hidrawFd, POLLIN, 0};
    const int timeout = (inotify_ >= 0 && busWatch_ < 0) ? kBusRetryMs : -1;
    const int n = poll(fds, count, timeout);
    if (n < 0 && errno != EINTR) return;
    if (fds[0].revents) return;
    if (n == 0 && busWatch_ < 0) {
      struct stat st {};
      if (stat(bus_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        Changed();
        WatchBus();
        RescanVirtual();
      }
      continue;
    }
    // One take from each source that has something waiting, then poll again: a take is only
    // made when something waits (see BeginTaking), and whatever is left shows at the next poll.
    if (inotifyIndex >= 0 && fds[inotifyIndex].revents) HandleInotify();
    if (udevIndex >= 0 && fds[udevIndex].revents) HandleUdev();
  }
}

}  // namespace tv::hid
