#include "device/HidIO.h"

#include <memory>
#include <new>
#include <string>

#include "platform/hid/Hid.h"
#include "platform/hid/HidFile.h"
#include "platform/hid/SetupApi.h"
#include "platform/win32/kernel/Handles.h"

namespace {

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE OpenPath(const std::u16string& path, DWORD dwAccess) {
  return CreateFileW(path.c_str(), dwAccess, kShareReadWrite, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OVERLAPPED, nullptr);
}

enum class PathResult { Found, Skip, OutOfMemory };

// The device path of one interface of the set, held at whatever length it has.
PathResult InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data, std::u16string& path) {
  DWORD dwRequired = 0;
  SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &dwRequired, nullptr);
  if (dwRequired < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return PathResult::Skip;
  // DWORD elements keep the record's alignment.
  const std::size_t words = (dwRequired + sizeof(DWORD) - 1) / sizeof(DWORD);
  std::unique_ptr<DWORD[]> storage(new (std::nothrow) DWORD[words]);
  if (!storage) return PathResult::OutOfMemory;
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.get());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, dwRequired, nullptr, nullptr)) {
    return PathResult::Skip;
  }
  const std::size_t maxChars =
      (dwRequired - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
  const WCHAR* p = detail->DevicePath;
  std::size_t length = 0;
  while (length < maxChars && p[length] != 0) ++length;
  path.assign(p, length);
  return PathResult::Found;
}

// The top-level usage of the collection behind a query handle; false when it cannot be read.
bool CollectionUsage(HANDLE hProbe, USAGE& usage) {
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  if (!HidD_GetPreparsedData(hProbe, &preparsed)) return false;
  HIDP_CAPS caps{};
  const bool ok = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
  HidD_FreePreparsedData(preparsed);
  usage = caps.Usage;
  return ok;
}

}  // namespace

HidFailure HidFailureFromError(DWORD dwError) {
  switch (dwError) {
    case ERROR_SUCCESS: return HIDFAIL_NONE;
    case ERROR_ACCESS_DENIED: return HIDFAIL_ACCESS_DENIED;
    case ERROR_TIMEOUT: return HIDFAIL_TIMEOUT;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_HANDLE:
    case ERROR_DEVICE_NOT_CONNECTED: return HIDFAIL_DEVICE_LEFT;
    default: return HIDFAIL_DEVICE_LEFT;  // the handle no longer reaches the device
  }
}

BOOL FindCommandCollectionPath(WORD wVendorId, WORD wProductId, std::u16string& strPath) {
  GUID hidGuid{};
  HidD_GetHidGuid(&hidGuid);
  HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE || set == nullptr) return FALSE;
  BOOL bFound = FALSE;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  for (DWORD index = 0; !bFound && SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data); ++index) {
    std::u16string path;
    const PathResult found = InterfacePath(set, data, path);
    if (found == PathResult::OutOfMemory) break;
    if (found == PathResult::Skip) continue;
    HANDLE hProbe = OpenPath(path, 0);  // query only
    if (hProbe == INVALID_HANDLE_VALUE) continue;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    USAGE usage = 0;
    if (HidD_GetAttributes(hProbe, &attributes) && attributes.VendorID == wVendorId &&
        attributes.ProductID == wProductId && CollectionUsage(hProbe, usage) &&
        usage == HID_COMMAND_COLLECTION_USAGE) {
      strPath = std::move(path);
      bFound = TRUE;
    }
    CloseHandle(hProbe);
  }
  SetupDiDestroyDeviceInfoList(set);
  return bFound;
}

CHidIO::~CHidIO() { Close(); }

BOOL CHidIO::OpenDevice(WORD wVendorId, WORD wProductId) { return Open(wVendorId, wProductId, false); }

BOOL CHidIO::OpenDeviceShared(WORD wVendorId, WORD wProductId) {
  return Open(wVendorId, wProductId, true);
}

BOOL CHidIO::Open(WORD wVendorId, WORD wProductId, bool bOneHandle) {
  Close();
  m_eLastFailure = HIDFAIL_ABSENT;
  BOOL bSeen = FALSE;

  GUID hidGuid{};
  HidD_GetHidGuid(&hidGuid);
  HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE || set == nullptr) return FALSE;

  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data); ++index) {
    std::u16string path;
    const PathResult found = InterfacePath(set, data, path);
    if (found == PathResult::OutOfMemory) {
      SetupDiDestroyDeviceInfoList(set);
      return FALSE;
    }
    if (found == PathResult::Skip) continue;

    HANDLE hProbe = OpenPath(path, 0);  // query only
    if (hProbe == INVALID_HANDLE_VALUE) continue;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    if (!HidD_GetAttributes(hProbe, &attributes) || attributes.VendorID != wVendorId ||
        attributes.ProductID != wProductId) {
      CloseHandle(hProbe);
      continue;
    }
    bSeen = TRUE;
    USAGE usage = 0;
    const bool bKnown = CollectionUsage(hProbe, usage);
    CloseHandle(hProbe);

    if (bKnown && usage == HID_COMMAND_COLLECTION_USAGE) {
      m_hRead = OpenPath(path, bOneHandle ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ);
      DWORD dwError = m_hRead == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
      if (bOneHandle) {
        m_hWrite = m_hRead;
      } else {
        m_hWrite = OpenPath(path, GENERIC_WRITE);
        if (m_hWrite == INVALID_HANDLE_VALUE && dwError == ERROR_SUCCESS) dwError = GetLastError();
      }
      m_eLastFailure = HidFailureFromError(dwError);
      SetupDiDestroyDeviceInfoList(set);
      return TRUE;
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return bSeen;
}

void CHidIO::Close() {
  // One handle may serve both (OpenDeviceShared): it is cancelled and closed once.
  if (m_hWrite == m_hRead) m_hWrite = INVALID_HANDLE_VALUE;
  if (m_hRead != INVALID_HANDLE_VALUE) CancelIo(m_hRead);
  if (m_hWrite != INVALID_HANDLE_VALUE) CancelIo(m_hWrite);
  if (m_hRead != INVALID_HANDLE_VALUE) CloseHandle(m_hRead);
  if (m_hWrite != INVALID_HANDLE_VALUE) CloseHandle(m_hWrite);
  m_hRead = INVALID_HANDLE_VALUE;
  m_hWrite = INVALID_HANDLE_VALUE;
}
