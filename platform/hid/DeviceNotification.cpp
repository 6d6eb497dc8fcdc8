#include "platform/hid/DeviceNotification.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/hid/Hid.h"
#include "platform/hid/HidBus.h"
#include "platform/hid/InterfacePath.h"
#include "platform/win32/user/WinUser.h"

namespace {

struct Registration {
  HANDLE recipient = nullptr;
  int subscription = 0;
};

std::mutex g_mu;  // the registrations and the sink
tv::hid::DeviceChangeSink* g_sink = nullptr;
std::set<Registration*>& Registrations() {
  static auto* set = new std::set<Registration*>();
  return *set;
}

void Deliver(const Registration* reg, HANDLE recipient, bool arrival, const tv::hid::HidCollection& c) {
  tv::hid::DeviceChangeSink* sink;
  {
    std::lock_guard lock(g_mu);
    // Withdrawn meanwhile (by a thread that does not wait for this call).
    if (!Registrations().count(const_cast<Registration*>(reg))) return;
    sink = g_sink;
  }
  if (!sink) return;
  const std::u16string name = tv::hid::WidenPath(c.path);
  const std::size_t size =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(WCHAR);
  // Whole records, so the header and the GUID are aligned.
  std::vector<DEV_BROADCAST_DEVICEINTERFACE_W> storage(
      (size + sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) - 1) / sizeof(DEV_BROADCAST_DEVICEINTERFACE_W));
  DEV_BROADCAST_DEVICEINTERFACE_W* record = storage.data();
  record->dbcc_size = static_cast<DWORD>(size);
  record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  record->dbcc_reserved = 0;
  record->dbcc_classguid = GUID_DEVINTERFACE_HID;
  std::memcpy(record->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  sink->DeviceChanged(recipient, arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                      reinterpret_cast<const DEV_BROADCAST_HDR*>(record));
}

}  // namespace

namespace tv::hid {

void SetDeviceChangeSink(DeviceChangeSink* sink) {
  std::lock_guard lock(g_mu);
  g_sink = sink;
}

}  // namespace tv::hid

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags) {
  if (flags & DEVICE_NOTIFY_SERVICE_HANDLE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return nullptr;
  }
  const auto* f = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter);
  if (!f || f->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      f->dbcc_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto* reg = new Registration{recipient, 0};
  {
    std::lock_guard lock(g_mu);
    Registrations().insert(reg);
  }
  // Another interface class than HID never has devices here: such a registration stays
  // silent.
  if ((flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) || f->dbcc_classguid == GUID_DEVINTERFACE_HID) {
    const int subscription = tv::hid::HidBus::Instance().Subscribe(
        [reg, recipient](bool arrival, const tv::hid::HidCollection& c) { Deliver(reg, recipient, arrival, c); });
    std::lock_guard lock(g_mu);
    reg->subscription = subscription;
  }
  return reg;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle) {
  auto* reg = static_cast<Registration*>(handle);
  {
    std::lock_guard lock(g_mu);
    if (!Registrations().erase(reg)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  // The notifications go to a window by message, sent from the bus monitor's thread: a window
  // thread that waited here for a notification in progress would wait for itself.
  const bool windowThread = QCoreApplication::instance() != nullptr && tv::platform::IsUiThread();
  if (reg->subscription) tv::hid::HidBus::Instance().Unsubscribe(reg->subscription, !windowThread);
  delete reg;
  return TRUE;
}
