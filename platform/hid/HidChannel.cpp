#include "platform/hid/HidChannel.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/hid/HidBus.h"
#include "platform/hid/HidIoService.h"

namespace tv::hid {

DWORD Win32ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case ENODEV:
    case ENXIO:
    case ECONNREFUSED:
    case ECONNRESET:
    case EPIPE:
    case ESHUTDOWN:
    case ENOTCONN: return ERROR_DEVICE_NOT_CONNECTED;
    case EBUSY: return ERROR_BUSY;
    case EAGAIN: return ERROR_NOT_READY;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ENOMEM:
    case ENOBUFS: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_GEN_FAILURE;
  }
}

HidChannel::HidChannel(const HidCollection& c, std::unique_ptr<HidEndpoint> endpoint, bool read,
                       bool write)
    : collection_(c), canRead_(read), canWrite_(write), endpoint_(std::move(endpoint)),
      fd_(endpoint_->Fd()) {}

HidChannel::~HidChannel() { Close(); }

std::shared_ptr<HidChannel> HidChannel::Open(const HidCollection& c, bool read, bool write,
                                             DWORD* error) {
  int err = 0;
  std::unique_ptr<HidEndpoint> endpoint = HidBus::Instance().ProviderOf(c).Open(c, read, write, &err);
  if (!endpoint) {
    *error = Win32ErrorFromErrno(err);
    return nullptr;
  }
  const bool watch = endpoint->Watched();
  std::shared_ptr<HidChannel> channel(new HidChannel(c, std::move(endpoint), read, write));
  // Watched from the moment of opening, so that input reports are queued from then on and a
  // departure is seen.
  if (watch && !HidIoService::Instance().Add(channel)) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return channel;
}

bool HidChannel::Disconnected() const {
  std::lock_guard lock(mu_);
  return disconnected_ || fd_ < 0;
}

bool HidChannel::WantsWritable() const { return outboxSent_ < outbox_.size(); }

DWORD HidChannel::Write(std::span<const std::uint8_t> report, Completion done, DWORD* written) {
  std::lock_guard lock(mu_);
  if (written) *written = 0;
  if (!canWrite_) return ERROR_ACCESS_DENIED;
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  if (disconnected_) return ERROR_DEVICE_NOT_CONNECTED;
  // As with the HID class driver, a write is exactly one output report.
  if (report.size() != collection_.outputReportLength) return ERROR_INVALID_PARAMETER;
  const DWORD length = static_cast<DWORD>(report.size());

  auto frame = endpoint_->Frame(report);
  if (!frame) return ERROR_INVALID_PARAMETER;
  std::size_t sent = 0;
  if (!WantsWritable()) {
    while (sent < frame->size()) {
      const ssize_t n = endpoint_->Write(frame->data() + sent, frame->size() - sent);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {
        const DWORD e = n < 0 ? Win32ErrorFromErrno(errno) : ERROR_DEVICE_NOT_CONNECTED;
        if (sent > 0 || e == ERROR_DEVICE_NOT_CONNECTED) DisconnectLocked();
        return e == ERROR_SUCCESS ? ERROR_DEVICE_NOT_CONNECTED : e;
      }
    }
    if (sent == frame->size()) {
      if (written) *written = length;
      return ERROR_SUCCESS;
    }
  }
  // The device is not taking bytes now: the rest goes out from the service thread.
  if (outboxSent_ == outbox_.size()) {
    outbox_.clear();
    outboxSent_ = 0;
  }
  outbox_.insert(outbox_.end(), frame->begin() + static_cast<std::ptrdiff_t>(sent), frame->end());
  writes_.push_back(PendingWrite{outbox_.size(), length, std::move(done)});
  HidIoService::Instance().UpdateInterest(*this);
  return ERROR_IO_PENDING;
}

DWORD HidChannel::Read(std::uint8_t* buffer, DWORD size, Completion done, DWORD* read,
                       std::uint64_t* request) {
  std::lock_guard lock(mu_);
  if (read) *read = 0;
  if (!canRead_) return ERROR_ACCESS_DENIED;
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  if (buffer == nullptr || size == 0) return ERROR_INVALID_PARAMETER;
  if (!reports_.empty() && reads_.empty()) {
    const std::vector<std::uint8_t>& r = reports_.front();
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, r.size()));
    std::memcpy(buffer, r.data(), n);
    reports_.pop_front();
    if (read) *read = n;
    return ERROR_SUCCESS;
  }
  if (disconnected_) return ERROR_DEVICE_NOT_CONNECTED;
  const std::uint64_t id = nextRead_++;
  reads_.push_back(PendingRead{buffer, size, std::move(done), id});
  if (request) *request = id;
  return ERROR_IO_PENDING;
}

// The source a thread waiting for one pending read polls. It holds the channel weakly: a binding
// left on an event after the read ended keeps no channel alive. Several threads may wait on one
// event, so it keeps no state of a wait.
class HidChannel::DirectRead : public tv::platform::DirectWaitSource {
 public:
  DirectRead(std::weak_ptr<HidChannel> channel, std::uint64_t request)
      : channel_(std::move(channel)), request_(request) {}

  int BeginDirectWait() override {
    const std::shared_ptr<HidChannel> channel = channel_.lock();
    return channel ? channel->BeginDirectRead(request_) : -1;
  }
  bool ReceiveDirect() override {
    const std::shared_ptr<HidChannel> channel = channel_.lock();
    return channel && channel->ReceiveDirect(request_);
  }
  void EndDirectWait() override {
    if (const std::shared_ptr<HidChannel> channel = channel_.lock()) channel->EndDirectRead();
  }
  void WaitedOtherwise() override {
    if (const std::shared_ptr<HidChannel> channel = channel_.lock()) channel->ServeInput();
  }

 private:
  const std::weak_ptr<HidChannel> channel_;
  const std::uint64_t request_;
};

std::shared_ptr<tv::platform::DirectWaitSource> HidChannel::DirectWaitFor(std::uint64_t request) {
  return std::make_shared<DirectRead>(weak_from_this(), request);
}

bool HidChannel::PendingLocked(std::uint64_t request) const {
  return std::any_of(reads_.begin(), reads_.end(),
                     [request](const PendingRead& r) { return r.id == request; });
}

int HidChannel::BeginDirectRead(std::uint64_t request) {
  std::lock_guard lock(mu_);
  if (fd_ < 0 || disconnected_ || !PendingLocked(request)) return -1;
  ++directReceivers_;
  if (!inputLeft_) {
    inputLeft_ = true;
    HidIoService::Instance().LeaveInputToDirectWaits(*this);
  }
  return fd_;
}

bool HidChannel::ReceiveDirect(std::uint64_t request) {
  std::lock_guard lock(mu_);
  if (fd_ < 0 || disconnected_) return false;
  ReceiveLocked();
  return !disconnected_ && PendingLocked(request);
}

void HidChannel::EndDirectRead() {
  std::lock_guard lock(mu_);
  --directReceivers_;
  lastDirectWait_ = std::chrono::steady_clock::now();
}

void HidChannel::ServeInputLocked() {
  if (!inputLeft_ || directReceivers_ > 0) return;
  inputLeft_ = false;
  if (fd_ >= 0 && !disconnected_) HidIoService::Instance().UpdateInterest(*this);
}

void HidChannel::ServeInput() {
  std::lock_guard lock(mu_);
  ServeInputLocked();
}

void HidChannel::ServeInputIfIdle(std::chrono::steady_clock::time_point now) {
  std::lock_guard lock(mu_);
  const int idleMs = DirectIdleMs();
  if (idleMs >= 0 && now - lastDirectWait_ >= std::chrono::milliseconds(idleMs)) ServeInputLocked();
}

int HidChannel::TakeReport(std::uint8_t* buffer, std::size_t size, bool block) {
  return TakeReportWithin(buffer, size, block ? -1 : 0);
}

int HidChannel::TakeReportWithin(std::uint8_t* buffer, std::size_t size, int timeoutMs) {
  std::unique_lock lock(mu_);
  ServeInputLocked();
  const auto ready = [&] { return takesCancelled_ || !reports_.empty() || disconnected_ || fd_ < 0; };
  if (timeoutMs < 0)
    reportArrived_.wait(lock, ready);
  else if (timeoutMs > 0)
    reportArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  if (takesCancelled_) return 0;
  if (!reports_.empty()) {
    const std::vector<std::uint8_t>& r = reports_.front();
    const std::size_t n = std::min(size, r.size());
    std::memcpy(buffer, r.data(), n);
    reports_.pop_front();
    return static_cast<int>(n);
  }
  return (disconnected_ || fd_ < 0) ? -1 : 0;
}

void HidChannel::CancelTakes() {
  std::lock_guard lock(mu_);
  takesCancelled_ = true;
  reportArrived_.notify_all();
}

void HidChannel::Cancel() {
  std::lock_guard lock(mu_);
  FailPendingLocked(ERROR_OPERATION_ABORTED);
}

void HidChannel::Close() {
  std::lock_guard lock(mu_);
  if (fd_ < 0) return;
  FailPendingLocked(ERROR_OPERATION_ABORTED);
  HidIoService::Instance().Remove(*this);
  endpoint_->Close();
  fd_ = -1;
  reports_.clear();
  outbox_.clear();
  outboxSent_ = 0;
  reportArrived_.notify_all();
}

void HidChannel::FailPendingLocked(DWORD error) {
  std::deque<PendingRead> reads;
  reads.swap(reads_);
  std::deque<PendingWrite> writes;
  writes.swap(writes_);
  for (PendingRead& r : reads) r.done(error, 0);
  for (PendingWrite& w : writes) w.done(error, 0);
}

void HidChannel::DisconnectLocked() {
  if (disconnected_) return;
  disconnected_ = true;
  HidIoService::Instance().Remove(*this);
  outbox_.clear();
  outboxSent_ = 0;
  // Reports that arrived before the departure are still handed out; nothing waits for
  // more.
  FailPendingLocked(ERROR_DEVICE_NOT_CONNECTED);
  reportArrived_.notify_all();
}

void HidChannel::OnEvents(bool readable, bool writable, bool hangup) {
  std::lock_guard lock(mu_);
  if (fd_ < 0 || disconnected_) return;
  if (writable) FlushLocked();
  if (readable || hangup) ReceiveLocked();
}

void HidChannel::FlushLocked() {
  while (outboxSent_ < outbox_.size()) {
    const ssize_t n = endpoint_->Write(outbox_.data() + outboxSent_, outbox_.size() - outboxSent_);
    if (n > 0) {
      outboxSent_ += static_cast<std::size_t>(n);
      while (!writes_.empty() && writes_.front().endOffset <= outboxSent_) {
        PendingWrite w = std::move(writes_.front());
        writes_.pop_front();
        w.done(ERROR_SUCCESS, w.length);
      }
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      DisconnectLocked();
      return;
    }
  }
  outbox_.clear();
  outboxSent_ = 0;
  HidIoService::Instance().UpdateInterest(*this);
}

void HidChannel::DeliverLocked(std::vector<std::uint8_t> report) {
  if (!reads_.empty()) {
    PendingRead r = std::move(reads_.front());
    reads_.pop_front();
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(r.size, report.size()));
    std::memcpy(r.buffer, report.data(), n);
    r.done(ERROR_SUCCESS, n);
    return;
  }
  reports_.push_back(std::move(report));
  if (reports_.size() > kQueuedReports) reports_.pop_front();
  reportArrived_.notify_all();
}

void HidChannel::ReceiveLocked() {
  const HidEndpoint::ReadState state =
      endpoint_->Read([this](std::vector<std::uint8_t> report) { DeliverLocked(std::move(report)); });
  // End of stream (the device's folder went away) or a failed node: the cable is out.
  if (state == HidEndpoint::ReadState::kGone && fd_ >= 0) DisconnectLocked();
}

void HidChannel::FlushInput() {
  std::lock_guard lock(mu_);
  if (fd_ < 0) return;
  // What the device sent before now, whether queued or still on its way in the kernel.
  if (!disconnected_ && endpoint_->Flush() == HidEndpoint::ReadState::kGone) DisconnectLocked();
  reports_.clear();
}

}  // namespace tv::hid
