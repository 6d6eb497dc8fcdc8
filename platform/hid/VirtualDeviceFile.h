// device.json of a virtual HID device: its ids and one entry per collection with the socket
// that serves it. The file comes from another program, so every field is checked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/HidCollection.h"

namespace tv::hid {

// The collections of the device in the file's order, with path, endpoint and deviceKey set
// for a device in `folder`; nothing (and the reason in *error) when the file is not a valid
// description. A socket must be a plain name inside the folder.
std::optional<std::vector<HidCollection>> ParseVirtualDeviceFile(std::span<const std::uint8_t> json,
                                                                 const std::string& folder,
                                                                 std::string* error);

}  // namespace tv::hid
