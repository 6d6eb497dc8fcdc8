// Device-change notifications for the HID interface class: RegisterDeviceNotificationW makes
// every arrival and removal of a HID collection (from the hidraw udev monitor and the
// virtual bus watcher, one per collection) a WM_DEVICECHANGE for the recipient, with
// DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE and a DEV_BROADCAST_DEVICEINTERFACE_W that
// carries the interface path.
//
// Delivery goes through one DeviceChangeSink, which the window layer installs to turn each
// notification into WM_DEVICECHANGE for the recipient window. Without a sink they are
// dropped.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

#ifndef WM_DEVICECHANGE
#define WM_DEVICECHANGE 0x0219u
#endif
#ifndef DBT_DEVICEARRIVAL
#define DBT_DEVICEARRIVAL 0x8000u
#define DBT_DEVICEQUERYREMOVE 0x8001u
#define DBT_DEVICEQUERYREMOVEFAILED 0x8002u
#define DBT_DEVICEREMOVEPENDING 0x8003u
#define DBT_DEVICEREMOVECOMPLETE 0x8004u
#define DBT_DEVNODES_CHANGED 0x0007u
#endif
#ifndef DBT_DEVTYP_DEVICEINTERFACE
#define DBT_DEVTYP_OEM 0x00000000u
#define DBT_DEVTYP_VOLUME 0x00000002u
#define DBT_DEVTYP_PORT 0x00000003u
#define DBT_DEVTYP_DEVICEINTERFACE 0x00000005u
#define DBT_DEVTYP_HANDLE 0x00000006u
#endif
#ifndef DEVICE_NOTIFY_WINDOW_HANDLE
#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000u
#define DEVICE_NOTIFY_SERVICE_HANDLE 0x00000001u
#define DEVICE_NOTIFY_ALL_INTERFACE_CLASSES 0x00000004u
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

struct DEV_BROADCAST_DEVICEINTERFACE_W {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  WCHAR dbcc_name[1];  // the interface path, NUL-terminated, running past the record's end
};
using PDEV_BROADCAST_DEVICEINTERFACE_W = DEV_BROADCAST_DEVICEINTERFACE_W*;

// filter: a DEV_BROADCAST_DEVICEINTERFACE_W with dbcc_devicetype DBT_DEVTYP_DEVICEINTERFACE
// and dbcc_classguid GUID_DEVINTERFACE_HID (any class with
// DEVICE_NOTIFY_ALL_INTERFACE_CLASSES; only HID interfaces exist here). flags:
// DEVICE_NOTIFY_WINDOW_HANDLE, recipient an HWND. NULL with ERROR_INVALID_DATA for another
// filter, ERROR_INVALID_FLAGS for a service handle. Devices present at registration are not
// announced.
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags);
// When it returns, no further notification of the registration reaches the sink (unless it
// is called from within the sink, which then finishes its current call).
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

namespace tv::hid {

class DeviceChangeSink {
 public:
  virtual ~DeviceChangeSink() = default;
  // One notification for one registration: event is DBT_DEVICEARRIVAL or
  // DBT_DEVICEREMOVECOMPLETE, record a DEV_BROADCAST_DEVICEINTERFACE_W (dbch_devicetype 5).
  // Called on the bus monitor's thread; the record lives only during the call, so a sink
  // that hands it to another thread either waits for it there (SendMessage) or copies it.
  // A sink must not wait for a thread that is itself inside UnregisterDeviceNotification.
  virtual void DeviceChanged(HANDLE recipient, WPARAM event, const DEV_BROADCAST_HDR* record) = 0;
};

// Installs the sink (nullptr: none). The caller keeps it alive until it is replaced.
void SetDeviceChangeSink(DeviceChangeSink* sink);

}  // namespace tv::hid
