// The HID bus's registration with the window layer, made at start: device-change
// notifications become WM_DEVICECHANGE for the recipient window, sent through the UI thread's
// queue once it exists.
#include "platform/hid/DeviceNotification.h"
#include "platform/win32/user/Registrations.h"

// Kept in every program by `platform` (platform/CMakeLists.txt), though nothing calls it.
extern "C" void tv_platform_hid_handlers() {}

namespace tv::hid {
namespace {

class WindowDeviceSink : public DeviceChangeSink {
 public:
  void DeviceChanged(HANDLE recipient, WPARAM event, const DEV_BROADCAST_HDR* record) override {
    SendMessageW(static_cast<HWND>(recipient), WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record));
  }
};

void PointSinkAtQueue() {
  static WindowDeviceSink sink;
  SetDeviceChangeSink(&sink);
}

const bool g_registered = [] {
  tv::win::AddQueueStartHandler(PointSinkAtQueue);
  return true;
}();

}  // namespace
}  // namespace tv::hid
