// The software keyboard on a bus folder, and the HID interfaces of a device found the way the
// device code finds them. Shared by the HID tests and the HID benchmark, so it uses no test
// framework: callers check what it hands back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Emulator.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidFile.h"
#include "platform/hid/SetupApi.h"

namespace tv::hid::testing {

// Starts the software keyboard on busDir with the other options given; null, with *error set,
// when it did not start.
inline std::unique_ptr<emu::Emulator> StartKeyboard(const std::string& busDir, std::string* error,
                                                    emu::Options options = {}) {
  options.busDir = busDir;
  auto keyboard = std::make_unique<emu::Emulator>(options);
  if (!keyboard->Start(error)) return nullptr;
  return keyboard;
}

// Opens an existing HID interface, shared for reading and writing as the device code opens it.
inline HANDLE OpenHidInterface(const std::u16string& path, DWORD access, DWORD flags = FILE_FLAG_OVERLAPPED) {
  return CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, flags, nullptr);
}

struct HidInterface {
  std::u16string path;
  HIDP_CAPS caps{};
  bool preparsedTaken = false;  // HidD_GetPreparsedData succeeded
  bool capsRead = false;        // HidP_GetCaps answered HIDP_STATUS_SUCCESS
  bool preparsedFreed = false;  // HidD_FreePreparsedData succeeded
};

// Hands visit every HID interface of vendor:product, in enumeration order, until it answers
// false. They are found the way the device code finds them: the class's interface set, the
// detail record at the size asked for (32-bit record sizes), a query-only open, the attributes
// and the capabilities. False when the interface set could not be had.
inline bool VisitHidInterfaces(USHORT vendor, USHORT product,
                               const std::function<bool(const HidInterface&)>& visit) {
  GUID guid;
  HidD_GetHidGuid(&guid);
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  bool more = true;
  for (DWORD index = 0; more; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = kSpDeviceInterfaceData32Size;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data)) break;
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    std::vector<std::uint64_t> storage((size + 7) / 8);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = kSpDeviceInterfaceDetailData32Size;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) continue;
    HidInterface found;
    found.path = reinterpret_cast<const char16_t*>(detail->DevicePath);
    HANDLE probe = OpenHidInterface(found.path, 0);
    if (probe == INVALID_HANDLE_VALUE) continue;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = 12;
    if (HidD_GetAttributes(probe, &attributes) && attributes.VendorID == vendor &&
        attributes.ProductID == product) {
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      found.preparsedTaken = HidD_GetPreparsedData(probe, &preparsed);
      found.capsRead = HidP_GetCaps(preparsed, &found.caps) == HIDP_STATUS_SUCCESS;
      found.preparsedFreed = HidD_FreePreparsedData(preparsed);
      more = visit(found);
    }
    CloseHandle(probe);
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

}  // namespace tv::hid::testing
