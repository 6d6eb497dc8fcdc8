#pragma once
// The HID top-level collections the keyboard shows on the virtual bus, per firmware, and the
// device.json that announces them.

#include <cstdint>
#include <string>
#include <vector>

namespace tv::emu {

struct CollectionInfo {
  int interfaceNumber;   // USB interface (MI_nn)
  int collectionNumber;  // top-level collection within the interface (COLnn), from 1
  uint16_t usagePage;
  uint16_t usage;
  uint16_t inputReportLength;   // including the report-id byte, as HidP_GetCaps gives it
  uint16_t outputReportLength;  // 0 when the collection has no output report
  bool command;                 // the vendor command channel (usage 0)

  // Socket file name in the device folder: "mi03-col01.sock".
  std::string SocketName() const;
  // Readable name for logs: "MI_01&COL02".
  std::string Name() const;
};

// The application firmware: MI_00; MI_01 COL01..COL04; MI_02 COL01..COL02; MI_03 (the command
// channel, usage page 0xFF00 usage 0, listed last).
const std::vector<CollectionInfo>& ApplicationCollections();
// The boot loader: one interface with the command channel only.
const std::vector<CollectionInfo>& BootLoaderCollections();

inline constexpr char kApplicationProductName[] = "Tandrel Vrel Keyboard";
inline constexpr char kBootLoaderProductName[] = "Tandrel Vrel Boot Loader";

std::string DeviceJson(uint16_t vendorId, uint16_t productId, uint16_t release,
                       const std::string& product, const std::vector<CollectionInfo>& collections);

}  // namespace tv::emu
