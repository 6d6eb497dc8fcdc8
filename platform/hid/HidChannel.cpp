#include "platform/hid/HidChannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/hid/HidIoService.h"

namespace tv::hid {

namespace {

int ConnectUnixSocket(const std::string& path, int* err) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string target = path;
  int dirFd = -1;
  if (target.size() >= sizeof addr.sun_path) {
    // Too long for an address: reach the socket through its open folder instead.
    const std::size_t slash = path.rfind('/');
    dirFd = open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(),
                 O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
      *err = errno;
      close(fd);
      return -1;
    }
    target = "/proc/self/fd/" + std::to_string(dirFd) + "/" + path.substr(slash + 1);
    if (target.size() >= sizeof addr.sun_path) {
      close(dirFd);
      close(fd);
      *err = ENAMETOOLONG;
      return -1;
    }
  }
  std::memcpy(addr.sun_path, target.c_str(), target.size() + 1);
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  const int saved = errno;
  if (dirFd >= 0) close(dirFd);
  if (rc != 0) {
    *err = saved;
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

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

HidChannel::HidChannel(const HidCollection& c, int fd, bool read, bool write)
    : collection_(c), canRead_(read), canWrite_(write), fd_(fd) {}

HidChannel::~HidChannel() { Close(); }

std::shared_ptr<HidChannel> HidChannel::Open(const HidCollection& c, bool read, bool write,
                                             DWORD* error) {
  int err = 0;
  int fd;
  if (c.provider == Provider::kVirtual) {
    fd = ConnectUnixSocket(c.endpoint, &err);
  } else {
    const int mode = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    fd = open(c.endpoint.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) err = errno;
  }
  if (fd < 0) {
    *error = Win32ErrorFromErrno(err);
    return nullptr;
  }
  std::shared_ptr<HidChannel> channel(new HidChannel(c, fd, read, write));
  // A write-only hidraw node cannot be read; everything else is watched, so that input
  // reports are queued from the moment of opening and a departure is seen.
  const bool watch = c.provider == Provider::kVirtual || read;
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

  if (collection_.provider == Provider::kHidraw) {
    // The kernel finishes (or fails) the transfer before write returns.
    ssize_t n;
    do {
      n = ::write(fd_, report.data(), report.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const DWORD e = Win32ErrorFromErrno(errno);
      if (e == ERROR_DEVICE_NOT_CONNECTED) DisconnectLocked();
      return e;
    }
    if (written) *written = static_cast<DWORD>(n);
    return ERROR_SUCCESS;
  }

  auto frame = EncodeFrame(kFrameOutputReport, report);
  if (!frame) return ERROR_INVALID_PARAMETER;
  std::size_t sent = 0;
  if (!WantsWritable()) {
    while (sent < frame->size()) {
      const ssize_t n =
          send(fd_, frame->data() + sent, frame->size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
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

DWORD HidChannel::Read(std::uint8_t* buffer, DWORD size, Completion done, DWORD* read) {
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
  reads_.push_back(PendingRead{buffer, size, std::move(done)});
  return ERROR_IO_PENDING;
}

int HidChannel::TakeReport(std::uint8_t* buffer, std::size_t size, bool block) {
  std::unique_lock lock(mu_);
  if (block)
    reportArrived_.wait(lock, [&] { return !reports_.empty() || disconnected_ || fd_ < 0; });
  if (!reports_.empty()) {
    const std::vector<std::uint8_t>& r = reports_.front();
    const std::size_t n = std::min(size, r.size());
    std::memcpy(buffer, r.data(), n);
    reports_.pop_front();
    return static_cast<int>(n);
  }
  return (disconnected_ || fd_ < 0) ? -1 : 0;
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
  ::close(fd_);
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
    const ssize_t n = send(fd_, outbox_.data() + outboxSent_, outbox_.size() - outboxSent_,
                           MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      outboxSent_ += static_cast<std::size_t>(n);
      while (!writes_.empty() && writes_.front().endOffset <= outboxSent_) {
        PendingWrite w = std::move(writes_.front());
        writes_.pop_front();
        w.done(ERROR_SUCCESS, w.length);
      }
    } else if (n < 0 && errno == EINTR) {
      continue;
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

bool HidChannel::AcceptReport(const std::vector<std::uint8_t>& raw,
                              std::vector<std::uint8_t>* report) const {
  if (collection_.provider == Provider::kVirtual) {
    *report = raw;
    return true;
  }
  // hidraw gives unnumbered reports without an id byte; Windows puts a 0 in front.
  if (collection_.inputReportIds.empty()) {
    report->reserve(raw.size() + 1);
    report->push_back(0);
    report->insert(report->end(), raw.begin(), raw.end());
    return true;
  }
  // A node with several collections carries all their reports; keep this collection's.
  if (collection_.sharedNode && !raw.empty() &&
      std::find(collection_.inputReportIds.begin(), collection_.inputReportIds.end(), raw[0]) ==
          collection_.inputReportIds.end())
    return false;
  *report = raw;
  return true;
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
  std::uint8_t buf[4096];
  for (;;) {
    const ssize_t n = collection_.provider == Provider::kVirtual
                          ? recv(fd_, buf, sizeof buf, MSG_DONTWAIT)
                          : ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      if (collection_.provider == Provider::kVirtual) {
        decoder_.Feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
        while (auto frame = decoder_.Next())
          if (frame->kind == kFrameInputReport) DeliverLocked(std::move(frame->payload));
      } else {
        std::vector<std::uint8_t> raw(buf, buf + n), report;
        if (AcceptReport(raw, &report)) DeliverLocked(std::move(report));
      }
      if (disconnected_ || fd_ < 0) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of stream (the device's folder went away) or a failed node: the cable is out.
    DisconnectLocked();
    return;
  }
}

}  // namespace tv::hid
