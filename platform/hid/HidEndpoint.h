// The one interface both sides of the HID bus implement, so that nothing above them asks which
// side it talks to: a provider enumerates its collections, describes one device and opens a
// collection; the endpoint it opens reads, writes, flushes and closes. hidraw nodes and
// virtual collection sockets differ only behind these calls (how a report is carried, how an
// unnumbered report is marked, what has to be watched).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidCollection.h"

namespace tv::hid {

class HidEndpoint {
 public:
  explicit HidEndpoint(int fd) : fd_(fd) {}
  virtual ~HidEndpoint();
  HidEndpoint(const HidEndpoint&) = delete;
  HidEndpoint& operator=(const HidEndpoint&) = delete;

  // The descriptor the I/O service polls; -1 once closed.
  int Fd() const { return fd_; }
  // Whether the I/O service must watch the connection (to queue input reports and to see the
  // device leave).
  virtual bool Watched() const = 0;

  // The bytes that carry one output report (report id first); nothing when it cannot be
  // carried.
  virtual std::optional<std::vector<std::uint8_t>> Frame(std::span<const std::uint8_t> report) const = 0;
  // Writes carried bytes without blocking, as write(2): the count taken, or -1 with errno.
  virtual ssize_t Write(const std::uint8_t* data, std::size_t n) = 0;

  enum class ReadState { kOpen, kGone };
  // Takes every input report the connection holds now, report id first (0 for a device that
  // does not number its reports), and hands each to `deliver`. kGone: end of stream or a
  // failed node, the cable is out.
  using Deliver = std::function<void(std::vector<std::uint8_t> report)>;
  virtual ReadState Read(const Deliver& deliver) = 0;
  // Drops every input report the connection holds now.
  ReadState Flush() {
    return Read([](std::vector<std::uint8_t>) {});
  }
  // Closes the descriptor. Idempotent.
  void Close();

 protected:
  int fd_;
};

class HidProvider {
 public:
  virtual ~HidProvider() = default;
  // Every present collection, in the provider's device order.
  virtual std::vector<HidCollection> Enumerate() = 0;
  // One device's collections by its device key; nothing when it is not (or no longer) there.
  virtual std::optional<std::vector<HidCollection>> Describe(const std::string& deviceKey) = 0;
  // Connects to a collection for reading and/or writing; nothing, with the errno in *err, on
  // failure.
  virtual std::unique_ptr<HidEndpoint> Open(const HidCollection& c, bool read, bool write,
                                            int* err) = 0;
  // How many full enumerations this provider has made, and how many files it has read to
  // make them and to describe devices (sysfs attributes and descriptors, or device.json).
  std::uint64_t Scans() const { return scans_; }
  std::uint64_t FileReads() const { return fileReads_; }

 protected:
  std::atomic<std::uint64_t> scans_{0};
  std::atomic<std::uint64_t> fileReads_{0};
};

}  // namespace tv::hid
