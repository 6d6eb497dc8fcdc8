#include "platform/hid/HidApi.h"

#include <hidapi/hidapi.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/hid/HidBus.h"
#include "platform/hid/HidChannel.h"
#include "platform/win32/WinTypes.h"

namespace tv {

struct hid_device {
  hid::HidCollection collection;
  std::shared_ptr<hid::HidChannel> channel;  // virtual bus
  ::hid_device* raw = nullptr;               // hidraw, through hidapi
  bool nonblocking = false;
};

namespace {

int StripUnnumbered(unsigned char* data, int n) {
  if (n > 0 && data[0] == 0) {
    std::memmove(data, data + 1, static_cast<std::size_t>(n - 1));
    return n - 1;
  }
  return n;
}

}  // namespace

int hid_init() { return ::hid_init(); }

int hid_exit() { return ::hid_exit(); }

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id,
                     const wchar_t* serial_number) {
  if (serial_number) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::vector<hid::HidCollection> matches;
  for (hid::HidCollection& c : hid::HidBus::Instance().Enumerate())
    if (c.vendorId == vendor_id && c.productId == product_id) matches.push_back(std::move(c));
  if (matches.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto vendor = std::find_if(matches.begin(), matches.end(),
                             [](const hid::HidCollection& c) { return c.usage == 0; });
  auto device = std::make_unique<hid_device>();
  device->collection = vendor != matches.end() ? *vendor : matches.front();
  if (device->collection.provider == hid::Provider::kVirtual) {
    DWORD error = ERROR_SUCCESS;
    device->channel = hid::HidChannel::Open(device->collection, true, false, &error);
    if (!device->channel) {
      SetLastError(error);
      return nullptr;
    }
  } else {
    errno = 0;
    device->raw = ::hid_open_path(device->collection.endpoint.c_str());
    if (!device->raw) {
      // hidapi does not say why; the node does.
      const bool denied = access(device->collection.endpoint.c_str(), R_OK | W_OK) != 0 &&
                          (errno == EACCES || errno == EPERM);
      SetLastError(denied ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return device.release();
}

int hid_set_nonblocking(hid_device* device, int nonblock) {
  if (!device) return -1;
  device->nonblocking = nonblock != 0;
  if (device->raw) return ::hid_set_nonblocking(device->raw, nonblock);
  return 0;
}

int hid_read(hid_device* device, unsigned char* data, std::size_t length) {
  if (!device || !data) return -1;
  if (device->channel) {
    const int n = device->channel->TakeReport(data, length, !device->nonblocking);
    return n > 0 ? StripUnnumbered(data, n) : n;
  }
  const hid::HidCollection& c = device->collection;
  for (;;) {
    const int n = ::hid_read(device->raw, data, length);
    // The node carries all collections of its interface; keep this one's reports.
    if (n > 0 && c.sharedNode && !c.inputReportIds.empty() &&
        std::find(c.inputReportIds.begin(), c.inputReportIds.end(), data[0]) ==
            c.inputReportIds.end()) {
      continue;
    }
    return n;
  }
}

void hid_close(hid_device* device) {
  if (!device) return;
  if (device->channel) device->channel->Close();
  if (device->raw) ::hid_close(device->raw);
  delete device;
}

}  // namespace tv
