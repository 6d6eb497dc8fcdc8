// One top-level collection of a HID device as the bus sees it: the unit that has its own
// interface path, attributes and capabilities, and that CreateFileW opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv::hid {

// Which side of the bus made a collection (HidEndpoint.h): the bus hands the collection back
// to it, and its interface path carries the side's letter.
enum class Provider { kHidraw, kVirtual };
inline constexpr char kProviderPathTag[] = {'h', 'v'};  // by Provider

struct HidCollection {
  Provider provider = Provider::kVirtual;
  std::string path;  // Windows-like interface path, lower case (InterfacePath.h)
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t release = 0;
  std::string product;
  int interfaceNumber = 0;   // USB interface (MI_nn)
  int collectionNumber = 0;  // 1-based within its interface; 0 when the interface has only one
  int ordinal = 0;           // position among the device's collections
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Report lengths including the report-id byte, as HidP_GetCaps gives them; 0 = none.
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
  std::uint16_t featureReportLength = 0;
  // Where the collection is served: the hidraw node, or the virtual collection's socket.
  std::string endpoint;
  // The device the collection belongs to: the hidraw node's sysfs path, or the virtual
  // device's folder. Collections of one device share it.
  std::string deviceKey;
  // hidraw only: the input report ids of this collection (empty when its reports are not
  // numbered) and whether the node also carries other collections' reports.
  std::vector<std::uint8_t> inputReportIds;
  bool sharedNode = false;
};

}  // namespace tv::hid
