#include "platform/hid/HidIoService.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/hid/HidChannel.h"

namespace tv::hid {

namespace {
constexpr std::uint64_t kWakeId = 0;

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
  // A thread that waits for a read receives for the channel itself meanwhile (its hang-up still
  // shows here: epoll always reports it).
  ev.events = (channel.ReceivedDirectly() ? 0u : EPOLLIN | EPOLLRDHUP) |
              (channel.WantsWritable() ? EPOLLOUT : 0u);
  ev.data.u64 = channel.ServiceId();
  epoll_ctl(epoll_, EPOLL_CTL_MOD, channel.Fd(), &ev);
}

void HidIoService::Remove(HidChannel& channel) {
  std::lock_guard lock(mu_);
  auto it = channels_.find(channel.ServiceId());
  if (it == channels_.end()) return;
  if (epoll_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, channel.Fd(), nullptr);
  channels_.erase(it);
}

void HidIoService::Shutdown() {
  std::thread t;
  {
    std::lock_guard lock(mu_);
    stopped_ = true;
    if (!thread_.joinable()) return;
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
    t = std::move(thread_);
  }
  t.join();
}

void HidIoService::Run() {
  std::vector<epoll_event> events(64);
  while (!stop_) {
    const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), -1);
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
