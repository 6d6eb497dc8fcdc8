// The real side of the HID bus: hidraw nodes found through libudev. One node serves one
// USB interface; its report descriptor is read from sysfs and split into one interface
// per top-level collection, with usage page, usage and report lengths, as Windows lists
// them.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidCollection.h"
#include "platform/hid/HidEndpoint.h"

struct udev;
struct udev_device;

namespace tv::hid {

// What udev tells about one hidraw node (separated from libudev so it can be tested).
struct HidrawNodeInfo {
  std::string devnode;      // /dev/hidrawN
  std::string syspath;      // the node's sysfs path: the device key of its collections
  std::string locationKey;  // the USB port (or HID device) the node hangs off
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t release = 0;
  int interfaceNumber = 0;
  std::string product;
};

// The node's collections from its report descriptor; nothing when it is malformed.
std::optional<std::vector<HidCollection>> HidrawCollections(const HidrawNodeInfo& node,
                                                            std::span<const std::uint8_t> descriptor);

// Input reports of a hidraw node as the bus hands them out: report id first, a 0 in front of
// an unnumbered report (as Windows gives it); nothing for a report of another collection of a
// node that carries several.
std::optional<std::vector<std::uint8_t>> HidrawInputReport(const HidCollection& c,
                                                           std::span<const std::uint8_t> raw);

class HidrawProvider : public HidProvider {
 public:
  HidrawProvider();
  ~HidrawProvider() override;
  HidrawProvider(const HidrawProvider&) = delete;
  HidrawProvider& operator=(const HidrawProvider&) = delete;

  // Every present node's collections, nodes in sysfs order (one udev scan).
  std::vector<HidCollection> Enumerate() override;
  // The node with this sysfs path.
  std::optional<std::vector<HidCollection>> Describe(const std::string& syspath) override;
  // Opens the node (O_RDWR, O_RDONLY or O_WRONLY as asked).
  std::unique_ptr<HidEndpoint> Open(const HidCollection& c, bool read, bool write, int* err) override;

  // One node's collections (for hot-plug); empty when it is not a usable HID node.
  std::vector<HidCollection> Describe(udev_device* hidraw);

 private:
  std::mutex mu_;
  udev* udev_ = nullptr;
};

}  // namespace tv::hid
