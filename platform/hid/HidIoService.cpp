#include "platform/hid/HidIoService.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/hid/HidChannel.h"

namespace tv::hid {

namespace {
constexpr std::uint64_t kWakeId = 0;

// How often the service looks for channels whose input it must watch again.
std::chrono::milliseconds SweepPeriod() {
  const int idleMs = HidChannel::DirectIdleMs();
  return std::chrono::milliseconds(idleMs < 0 ? 1000 : std::max(1, idleMs));
}

// Joins the service's thread during static destruction, before the objects its channels
// complete into (events, buffers of other statics) can go away.
struct ServiceShutdown {
  ~ServiceShutdown() { HidIoService::Instance().Shutdown(); }
};
}  // namespace

HidIoService& HidIoService::Instance() {
  // Never freed: channels closed by other statics' destructors after Shutdown still reach it.
  static HidIoService* service = new HidIoService();
  static ServiceShutdown shutdown;
  return *service;
}

HidIoService::HidIoService() = default;

bool HidIoService::StartLocked() {
  if (thread_.joinable()) return true;
  if (stopped_) return false;
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epoll_ < 0 || wake_ < 0) {
    if (epoll_ >= 0) close(epoll_);
    if (wake_ >= 0) close(wake_);
    epoll_ = wake_ = -1;
    return false;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeId;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

bool HidIoService::Add(const std::shared_ptr<HidChannel>& channel) {
  std::lock_guard lock(mu_);
  if (!StartLocked()) return false;
  const std::uint64_t id = nextId_++;
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP;
  ev.data.u64 = id;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, channel->Fd(), &ev) != 0) return false;
  channel->SetServiceId(id);
  channels_[id] = channel;
  return true;
}

void HidIoService::UpdateInterest(HidChannel& channel) {
  std::lock_guard lock(mu_);
  if (epoll_ < 0 || !channels_.count(channel.ServiceId())) return;
  epoll_event ev{};
  // Threads that wait for its reads receive for the channel themselves meanwhile (its hang-up
  // still shows here: epoll always reports it).
  ev.events = (channel.InputLeftToDirectWaits() ? 0u : EPOLLIN | EPOLLRDHUP) |
              (channel.WantsWritable() ? EPOLLOUT : 0u);
  ev.data.u64 = channel.ServiceId();
  epoll_ctl(epoll_, EPOLL_CTL_MOD, channel.Fd(), &ev);
  ++interestChanges_;
  if (!channel.InputLeftToDirectWaits()) inputLeft_.erase(channel.ServiceId());
}

std::size_t HidIoService::InputLeftToDirectWaits() {
  std::lock_guard lock(mu_);
  return inputLeft_.size();
}

void HidIoService::LeaveInputToDirectWaits(HidChannel& channel) {
  UpdateInterest(channel);
  std::lock_guard lock(mu_);
  if (!channels_.count(channel.ServiceId())) return;
  // The service's wait gets its bound with the first such channel.
  const bool first = inputLeft_.empty();
  inputLeft_.insert(channel.ServiceId());
  if (first) WakeLocked();
}

void HidIoService::Remove(HidChannel& channel) {
  std::lock_guard lock(mu_);
  auto it = channels_.find(channel.ServiceId());
  if (it == channels_.end()) return;
  if (epoll_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, channel.Fd(), nullptr);
  channels_.erase(it);
  inputLeft_.erase(channel.ServiceId());
}

void HidIoService::WakeLocked() {
  if (wake_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
}

void HidIoService::Shutdown() {
  std::thread t;
  {
    std::lock_guard lock(mu_);
    stopped_ = true;
    if (!thread_.joinable()) return;
    stop_ = true;
    WakeLocked();
    t = std::move(thread_);
  }
  t.join();
}

void HidIoService::SweepInputLeftToDirectWaits() {
  std::vector<std::shared_ptr<HidChannel>> left;
  {
    std::lock_guard lock(mu_);
    for (const std::uint64_t id : inputLeft_) {
      auto it = channels_.find(id);
      if (it != channels_.end())
        if (std::shared_ptr<HidChannel> channel = it->second.lock()) left.push_back(std::move(channel));
    }
  }
  // Each channel decides under its own lock, which comes before the service's; one it serves
  // again leaves inputLeft_ through UpdateInterest, one that closes through Remove.
  const auto now = std::chrono::steady_clock::now();
  for (const std::shared_ptr<HidChannel>& channel : left) channel->ServeInputIfIdle(now);
}

void HidIoService::Run() {
  std::vector<epoll_event> events(64);
  auto nextSweep = std::chrono::steady_clock::time_point::max();
  while (!stop_) {
    int timeout = -1;
    {
      std::lock_guard lock(mu_);
      if (inputLeft_.empty()) {
        nextSweep = std::chrono::steady_clock::time_point::max();
      } else {
        const auto now = std::chrono::steady_clock::now();
        if (nextSweep == std::chrono::steady_clock::time_point::max())
          nextSweep = now + SweepPeriod();
        timeout = static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::ceil<std::chrono::milliseconds>(nextSweep - now).count()));
      }
    }
    if (timeout == 0) {
      SweepInputLeftToDirectWaits();
      nextSweep = std::chrono::steady_clock::time_point::max();
      continue;
    }
    const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      const std::uint64_t id = events[i].data.u64;
      if (id == kWakeId) {
        std::uint64_t value;
        [[maybe_unused]] ssize_t r = read(wake_, &value, sizeof value);
        continue;
      }
      std::shared_ptr<HidChannel> channel;
      {
        std::lock_guard lock(mu_);
        auto it = channels_.find(id);
        if (it != channels_.end()) channel = it->second.lock();
      }
      // The channel may have been closed since the wait returned; it checks under its lock.
      if (channel) {
        const std::uint32_t e = events[i].events;
        channel->OnEvents((e & EPOLLIN) != 0, (e & EPOLLOUT) != 0,
                          (e & (EPOLLHUP | EPOLLRDHUP | EPOLLERR)) != 0);
      }
    }
  }
}

}  // namespace tv::hid
