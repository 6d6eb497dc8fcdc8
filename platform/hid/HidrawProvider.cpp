#include "platform/hid/HidrawProvider.h"

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/hid/InterfacePath.h"
#include "platform/hid/ReportDescriptor.h"

namespace tv::hid {

namespace {

constexpr std::size_t kMaxDescriptor = 4096;
// The largest report a node hands out in one read.
constexpr std::size_t kMaxReport = 4096;

// A hidraw node: one report per read(2), one per write(2).
class HidrawEndpoint : public HidEndpoint {
 public:
  HidrawEndpoint(int fd, const HidCollection& c, bool read) : HidEndpoint(fd), collection_(c), read_(read) {}

  // A write-only node cannot be read, so there is nothing to watch.
  bool Watched() const override { return read_; }

  std::optional<std::vector<std::uint8_t>> Frame(std::span<const std::uint8_t> report) const override {
    return std::vector<std::uint8_t>(report.begin(), report.end());
  }

  ssize_t Write(const std::uint8_t* data, std::size_t n) override {
    // The kernel finishes (or fails) the transfer before write returns.
    ssize_t written;
    do {
      written = ::write(fd_, data, n);
    } while (written < 0 && errno == EINTR);
    return written;
  }

  ReadState Read(const Deliver& deliver) override {
    std::uint8_t buf[kMaxReport];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        if (auto report = HidrawInputReport(collection_, std::span(buf, static_cast<std::size_t>(n))))
          deliver(std::move(*report));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadState::kOpen;
      return ReadState::kGone;
    }
  }

 private:
  const HidCollection collection_;
  const bool read_;
};

unsigned long HexAttr(udev_device* d, const char* name, unsigned long fallback,
                      std::atomic<std::uint64_t>& reads) {
  if (!d) return fallback;
  ++reads;
  const char* v = udev_device_get_sysattr_value(d, name);
  if (!v) return fallback;
  char* end = nullptr;
  const unsigned long n = std::strtoul(v, &end, 16);
  return end == v ? fallback : n;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> HidrawInputReport(const HidCollection& c,
                                                           std::span<const std::uint8_t> raw) {
  // hidraw gives unnumbered reports without an id byte; Windows puts a 0 in front.
  if (c.inputReportIds.empty()) {
    std::vector<std::uint8_t> report;
    report.reserve(raw.size() + 1);
    report.push_back(0);
    report.insert(report.end(), raw.begin(), raw.end());
    return report;
  }
  // A node with several collections carries all their reports; keep this collection's.
  if (c.sharedNode && !raw.empty() &&
      std::find(c.inputReportIds.begin(), c.inputReportIds.end(), raw[0]) == c.inputReportIds.end())
    return std::nullopt;
  return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

std::optional<std::vector<HidCollection>> HidrawCollections(const HidrawNodeInfo& node,
                                                            std::span<const std::uint8_t> descriptor) {
  auto tlcs = ParseReportDescriptor(descriptor);
  if (!tlcs || tlcs->empty()) return std::nullopt;
  std::vector<HidCollection> out;
  for (std::size_t i = 0; i < tlcs->size(); ++i) {
    const TopLevelCollection& t = (*tlcs)[i];
    HidCollection c;
    c.provider = Provider::kHidraw;
    c.vendorId = node.vendorId;
    c.productId = node.productId;
    c.release = node.release;
    c.product = node.product;
    c.interfaceNumber = node.interfaceNumber;
    c.collectionNumber = tlcs->size() > 1 ? static_cast<int>(i + 1) : 0;
    c.ordinal = (node.interfaceNumber & 0xFF) << 8 | static_cast<int>(i);
    c.usagePage = t.usagePage;
    c.usage = t.usage;
    c.inputReportLength = t.inputReportLength;
    c.outputReportLength = t.outputReportLength;
    c.featureReportLength = t.featureReportLength;
    c.inputReportIds = t.inputReportIds;
    c.sharedNode = tlcs->size() > 1;
    c.endpoint = node.devnode;
    c.deviceKey = node.syspath;
    c.path = FormatInterfacePath(c, node.locationKey);
    out.push_back(std::move(c));
  }
  return out;
}

HidrawProvider::HidrawProvider() : udev_(udev_new()) {}

HidrawProvider::~HidrawProvider() {
  if (udev_) udev_unref(udev_);
}

std::vector<HidCollection> HidrawProvider::Describe(udev_device* hidraw) {
  ++fileReads_;  // the node's uevent and its parents'
  HidrawNodeInfo node;
  const char* devnode = udev_device_get_devnode(hidraw);
  const char* syspath = udev_device_get_syspath(hidraw);
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
  if (!devnode || !syspath || !hid) return {};
  node.devnode = devnode;
  node.syspath = syspath;
  // HID_ID is "bus:vendor:product" in hex, e.g. "0003:00005E3B:0000A417".
  const char* id = udev_device_get_property_value(hid, "HID_ID");
  unsigned bus = 0, vendor = 0, product = 0;
  if (!id || std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) != 3) return {};
  node.vendorId = static_cast<std::uint16_t>(vendor);
  node.productId = static_cast<std::uint16_t>(product);
  if (const char* name = udev_device_get_property_value(hid, "HID_NAME")) node.product = name;
  udev_device* intf = udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_interface");
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_device");
  node.interfaceNumber = static_cast<int>(HexAttr(intf, "bInterfaceNumber", 0, fileReads_));
  node.release = static_cast<std::uint16_t>(HexAttr(usb, "bcdDevice", 0, fileReads_));
  const char* location = udev_device_get_devpath(usb ? usb : hid);
  node.locationKey = location ? location : syspath;

  const char* hidSyspath = udev_device_get_syspath(hid);
  ++fileReads_;
  std::ifstream in(std::string(hidSyspath ? hidSyspath : "") + "/report_descriptor",
                   std::ios::binary);
  std::vector<std::uint8_t> descriptor;
  char ch;
  while (descriptor.size() < kMaxDescriptor && in.get(ch))
    descriptor.push_back(static_cast<std::uint8_t>(ch));
  auto collections = HidrawCollections(node, descriptor);
  return collections ? *collections : std::vector<HidCollection>{};
}

std::vector<HidCollection> HidrawProvider::Enumerate() {
  std::lock_guard lock(mu_);
  std::vector<HidCollection> out;
  if (!udev_) return out;
  ++scans_;
  udev_enumerate* e = udev_enumerate_new(udev_);
  if (!e) return out;
  udev_enumerate_add_match_subsystem(e, "hidraw");
  udev_enumerate_scan_devices(e);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
    udev_device* d = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
    if (!d) continue;
    std::vector<HidCollection> node = Describe(d);
    out.insert(out.end(), node.begin(), node.end());
    udev_device_unref(d);
  }
  udev_enumerate_unref(e);
  return out;
}

std::optional<std::vector<HidCollection>> HidrawProvider::Describe(const std::string& syspath) {
  std::lock_guard lock(mu_);
  if (!udev_) return std::nullopt;
  udev_device* d = udev_device_new_from_syspath(udev_, syspath.c_str());
  if (!d) return std::nullopt;
  std::vector<HidCollection> node = Describe(d);
  udev_device_unref(d);
  if (node.empty()) return std::nullopt;
  return node;
}

std::unique_ptr<HidEndpoint> HidrawProvider::Open(const HidCollection& c, bool read, bool write,
                                                  int* err) {
  const int mode = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  const int fd = open(c.endpoint.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return nullptr;
  }
  *err = 0;
  return std::make_unique<HidrawEndpoint>(fd, c, read);
}

}  // namespace tv::hid
