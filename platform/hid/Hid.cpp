#include "platform/hid/Hid.h"

#include <memory>
#include <mutex>
#include <set>

#include "platform/hid/HidFileObject.h"
#include "platform/win32/kernel/Handles.h"

// The preparsed data of a collection: here simply what HidP_GetCaps reports.
struct HIDP_PREPARSED_DATA_ {
  tv::hid::HidCollection collection;
};

namespace {

std::mutex g_preparsedMu;
std::set<PHIDP_PREPARSED_DATA>& Preparsed() {
  static auto* set = new std::set<PHIDP_PREPARSED_DATA>();
  return *set;
}

std::shared_ptr<tv::hid::HidFileObject> HidHandle(HANDLE device) {
  auto object = tv::platform::LookupHandleAs<tv::hid::HidFileObject>(device);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace

void HidD_GetHidGuid(LPGUID hidGuid) {
  if (hidGuid) *hidGuid = GUID_DEVINTERFACE_HID;
}

BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes) {
  auto object = HidHandle(device);
  if (!object) return FALSE;
  if (!attributes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const tv::hid::HidCollection& c = object->Collection();
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = c.vendorId;
  attributes->ProductID = c.productId;
  attributes->VersionNumber = c.release;
  return TRUE;
}

BOOLEAN HidD_FlushQueue(HANDLE device) {
  auto object = HidHandle(device);
  if (!object) return FALSE;
  tv::hid::HidChannel* channel = object->Channel();
  if (!channel) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  channel->FlushInput();
  return TRUE;
}

BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData) {
  auto object = HidHandle(device);
  if (!object) return FALSE;
  if (!preparsedData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* data = new HIDP_PREPARSED_DATA_{object->Collection()};
  std::lock_guard lock(g_preparsedMu);
  Preparsed().insert(data);
  *preparsedData = data;
  return TRUE;
}

BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData) {
  {
    std::lock_guard lock(g_preparsedMu);
    if (!Preparsed().erase(preparsedData)) return FALSE;
  }
  delete preparsedData;
  return TRUE;
}

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities) {
  std::lock_guard lock(g_preparsedMu);
  if (!capabilities || !Preparsed().count(preparsedData)) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  const tv::hid::HidCollection& c = preparsedData->collection;
  *capabilities = HIDP_CAPS{};
  capabilities->Usage = c.usage;
  capabilities->UsagePage = c.usagePage;
  capabilities->InputReportByteLength = c.inputReportLength;
  capabilities->OutputReportByteLength = c.outputReportLength;
  capabilities->FeatureReportByteLength = c.featureReportLength;
  capabilities->NumberLinkCollectionNodes = 1;
  return HIDP_STATUS_SUCCESS;
}
