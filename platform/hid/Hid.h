// The HID class calls of the device code: the class GUID, a collection's attributes and its
// capabilities, on handles from CreateFileW (HidFile.h). Shapes and values as on Windows;
// USHORT report lengths include the report-id byte.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

#ifndef TV_NTSTATUS_DEFINED
#define TV_NTSTATUS_DEFINED
using NTSTATUS = LONG;
#endif

using USAGE = USHORT;
using PUSAGE = USAGE*;

struct HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
};
using PHIDD_ATTRIBUTES = HIDD_ATTRIBUTES*;

struct HIDP_CAPS {
  USAGE Usage;
  USAGE UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
};
using PHIDP_CAPS = HIDP_CAPS*;

// Opaque; HidD_GetPreparsedData hands it out, HidD_FreePreparsedData takes it back.
struct HIDP_PREPARSED_DATA_;
using PHIDP_PREPARSED_DATA = HIDP_PREPARSED_DATA_*;

#define HIDP_STATUS_SUCCESS (static_cast<NTSTATUS>(0x00110000))
#define HIDP_STATUS_INVALID_PREPARSED_DATA (static_cast<NTSTATUS>(0xC0110001u))

// {4D1E55B2-F16F-11CF-88CB-001111000030}, the HID device-interface class.
inline constexpr GUID GUID_DEVINTERFACE_HID = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

void HidD_GetHidGuid(LPGUID hidGuid);
// Vendor id, product id and release of the collection's device. FALSE (ERROR_INVALID_HANDLE)
// for a handle that is not a HID collection.
BOOLEAN HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);
BOOLEAN HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData);
// Drops every input report the handle has received and not yet read, including those still on
// their way from the device, so the next read takes a report sent from now on. FALSE
// (ERROR_INVALID_HANDLE) for a handle that is not a HID collection, ERROR_ACCESS_DENIED for a
// query-only one.
BOOLEAN HidD_FlushQueue(HANDLE device);
// FALSE for a pointer that HidD_GetPreparsedData did not hand out (or already took back).
BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData);
// The collection's top-level usage page and usage and its report lengths; the counts of
// button and value capabilities are 0 (the program reads none).
NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities);
