// SetupAPI device-interface enumeration for the HID class: a device information set is a
// snapshot of the HID bus's collections at the time SetupDiGetClassDevsW was called.
//
// Record sizes: the callers may give the sizes of a 32-bit build (28 for the interface
// record, 6 for the detail record) or of this build (sizeof); both are taken.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

using HDEVINFO = PVOID;
using PCWSTR = const WCHAR*;

#ifndef DIGCF_PRESENT
#define DIGCF_DEFAULT 0x00000001u
#define DIGCF_PRESENT 0x00000002u
#define DIGCF_ALLCLASSES 0x00000004u
#define DIGCF_PROFILE 0x00000008u
#define DIGCF_DEVICEINTERFACE 0x00000010u
#endif
#ifndef SPINT_ACTIVE
#define SPINT_ACTIVE 0x00000001u
#endif
#ifndef ERROR_INVALID_USER_BUFFER
#define ERROR_INVALID_USER_BUFFER 1784L
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

struct SP_DEVICE_INTERFACE_DETAIL_DATA_W {
  DWORD cbSize;
  WCHAR DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_W = SP_DEVICE_INTERFACE_DETAIL_DATA_W*;

// The size of a 32-bit build's records, which callers written for one set.
constexpr DWORD kSpDeviceInterfaceData32Size = 28;
constexpr DWORD kSpDeviceInterfaceDetailData32Size = 6;

// A snapshot of the present HID interfaces for the HID class GUID with DIGCF_DEVICEINTERFACE
// (an empty set for any other class). INVALID_HANDLE_VALUE when the flags lack
// DIGCF_DEVICEINTERFACE and DIGCF_ALLCLASSES and no class is given.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
// FALSE with ERROR_NO_MORE_ITEMS past the last interface.
BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA deviceInfo, const GUID* classGuid,
                                 DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA interfaceData);
// With no (or too small a) buffer: FALSE, ERROR_INSUFFICIENT_BUFFER and *requiredSize.
BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                      PDWORD requiredSize, PSP_DEVINFO_DATA deviceInfo);
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set);
