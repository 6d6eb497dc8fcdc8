// The virtual side of the HID bus: devices served by other programs (the emulator) through
// a bus folder, one sub-folder per device holding device.json and one Unix stream socket
// per collection. A device is present while its folder holds a valid device.json.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/hid/HidCollection.h"
#include "platform/hid/HidEndpoint.h"

namespace tv::hid {

class VirtualHidProvider : public HidProvider {
 public:
  // $TANDREL_VREL_HID_DIR, else $XDG_RUNTIME_DIR/tandrel-vrel/hid, else
  // /tmp/tandrel-vrel-<uid>/hid; read at every call.
  static std::string BusFolder();

  // The file name that announces a device inside its folder.
  static constexpr const char* kDeviceFile = "device.json";

  // Every present device's collections, devices in folder-name order.
  std::vector<HidCollection> Enumerate() override;
  // The device in this folder.
  std::optional<std::vector<HidCollection>> Describe(const std::string& folder) override {
    return ReadDevice(folder);
  }
  // Connects to the collection's socket (every connection is one open handle).
  std::unique_ptr<HidEndpoint> Open(const HidCollection& c, bool read, bool write, int* err) override;

  // One device folder's collections; nothing when it holds no valid device.json. *identity
  // receives a value that changes whenever device.json is replaced.
  std::optional<std::vector<HidCollection>> ReadDevice(const std::string& folder,
                                                       std::uint64_t* identity = nullptr);

 private:
  struct Cached {
    std::uint64_t identity = 0;
    std::vector<HidCollection> collections;
  };
  std::mutex mu_;
  std::map<std::string, Cached> cache_;  // by folder; re-read when device.json changes
};

}  // namespace tv::hid
