#include "platform/hid/SetupApi.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/hid/Hid.h"
#include "platform/hid/HidBus.h"
#include "platform/hid/InterfacePath.h"

namespace {

struct DeviceInfoSet {
  std::vector<std::u16string> paths;
};

std::mutex g_setsMu;
std::set<DeviceInfoSet*>& Sets() {
  static auto* sets = new std::set<DeviceInfoSet*>();
  return *sets;
}

// The set behind a handle, held under g_setsMu by the caller.
DeviceInfoSet* FindSetLocked(HDEVINFO h) {
  auto* set = static_cast<DeviceInfoSet*>(h);
  return Sets().count(set) ? set : nullptr;
}

bool InterfaceRecordSizeOk(DWORD size) {
  return size == sizeof(SP_DEVICE_INTERFACE_DATA) || size == kSpDeviceInterfaceData32Size;
}

bool DetailRecordSizeOk(DWORD size) {
  return size == sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) ||
         size == kSpDeviceInterfaceDetailData32Size;
}

}  // namespace

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR /*enumerator*/, HWND /*parent*/,
                              DWORD flags) {
  if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_unique<DeviceInfoSet>();
  const bool hidInterfaces = (flags & DIGCF_DEVICEINTERFACE) &&
                             ((flags & DIGCF_ALLCLASSES) || *classGuid == GUID_DEVINTERFACE_HID);
  // Only present interfaces exist on this bus, with or without DIGCF_PRESENT.
  if (hidInterfaces)
    for (const tv::hid::HidCollection& c : tv::hid::HidBus::Instance().Enumerate())
      set->paths.push_back(tv::hid::WidenPath(c.path));
  std::lock_guard lock(g_setsMu);
  DeviceInfoSet* raw = set.release();
  Sets().insert(raw);
  SetLastError(ERROR_SUCCESS);
  return raw;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO h, PSP_DEVINFO_DATA /*deviceInfo*/, const GUID* classGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData) {
  std::lock_guard lock(g_setsMu);
  DeviceInfoSet* set = FindSetLocked(h);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!interfaceData || !InterfaceRecordSizeOk(interfaceData->cbSize)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if ((classGuid && !(*classGuid == GUID_DEVINTERFACE_HID)) || memberIndex >= set->paths.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  interfaceData->InterfaceClassGuid = GUID_DEVINTERFACE_HID;
  interfaceData->Flags = SPINT_ACTIVE;
  interfaceData->Reserved = memberIndex;
  return TRUE;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO h, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA /*deviceInfo*/) {
  std::lock_guard lock(g_setsMu);
  DeviceInfoSet* set = FindSetLocked(h);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!interfaceData || !InterfaceRecordSizeOk(interfaceData->cbSize) ||
      interfaceData->Reserved >= set->paths.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string& path = set->paths[interfaceData->Reserved];
  const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                          (path.size() + 1) * sizeof(WCHAR));
  if (requiredSize) *requiredSize = needed;
  if (!detail) {
    SetLastError(detailSize == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (!DetailRecordSizeOk(detail->cbSize)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (detailSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO h) {
  DeviceInfoSet* set;
  {
    std::lock_guard lock(g_setsMu);
    set = FindSetLocked(h);
    if (!set) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    Sets().erase(set);
  }
  delete set;
  return TRUE;
}
