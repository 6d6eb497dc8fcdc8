// Windows-like device interface paths of HID collections, e.g.
//   \\?\hid#vid_5e3b&pid_a417&mi_01&col02#v&3c1f0a42&0&0002#{4d1e55b2-f16f-11cf-88cb-001111000030}
// They carry "VID_xxxx&PID_xxxx&MI_nn[&COLnn]" (upper-cased, as the device code compares
// them), so path patterns written for Windows work unchanged. "&COLnn" is present only when
// the interface has more than one top-level collection, as on Windows. The instance part
// names the provider (h = hidraw, v = virtual), a hash of the device's location (its USB
// port, or its bus folder) and the collection's ordinal, so a device that comes back on
// the same port or folder gets the same paths again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/hid/HidCollection.h"

namespace tv::hid {

// 32-bit FNV-1a of a location key.
std::uint32_t LocationHash(std::string_view key);

// The interface path of a collection whose fields other than path are set.
std::string FormatInterfacePath(const HidCollection& c, std::string_view locationKey);

// Interface paths compare without regard to ASCII case, as on Windows.
bool SameInterfacePath(std::string_view a, std::string_view b);

// Paths are ASCII; these convert between the UTF-16 the Win32 calls take and UTF-8.
std::u16string WidenPath(std::string_view path);
std::string NarrowPath(std::u16string_view path);

}  // namespace tv::hid
