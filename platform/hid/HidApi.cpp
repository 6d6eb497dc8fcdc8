#include "platform/hid/HidApi.h"

#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hid/HidBus.h"
#include "platform/hid/HidChannel.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv {

// The listener's handle: a read-only channel on the collection, whichever side serves it.
struct hid_device {
  hid::HidCollection collection;
  std::shared_ptr<hid::HidChannel> channel;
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

int hid_init() { return 0; }

int hid_exit() { return 0; }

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
  DWORD error = ERROR_SUCCESS;
  device->channel = hid::HidChannel::Open(device->collection, true, false, &error);
  if (!device->channel) {
    SetLastError(error);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return device.release();
}

hid_device* hid_open_path(const char* path) {
  if (!path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::optional<hid::HidCollection> found = hid::HidBus::Instance().Find(path);
  if (!found) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto device = std::make_unique<hid_device>();
  device->collection = std::move(*found);
  DWORD error = ERROR_SUCCESS;
  device->channel = hid::HidChannel::Open(device->collection, true, false, &error);
  if (!device->channel) {
    SetLastError(error);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return device.release();
}

int hid_set_nonblocking(hid_device* device, int nonblock) {
  if (!device) return -1;
  device->nonblocking = nonblock != 0;
  return 0;
}

int hid_read(hid_device* device, unsigned char* data, std::size_t length) {
  if (!device || !data) return -1;
  // The channel keeps only this collection's reports, and marks unnumbered ones with a 0
  // that hidapi does not give.
  const int n = device->channel->TakeReport(data, length, !device->nonblocking);
  return n > 0 ? StripUnnumbered(data, n) : n;
}

int hid_read_timeout(hid_device* device, unsigned char* data, std::size_t length, int milliseconds) {
  if (!device || !data) return -1;
  const int n = device->channel->TakeReportWithin(data, length, milliseconds < 0 ? -1 : milliseconds);
  return n > 0 ? StripUnnumbered(data, n) : n;
}

void hid_cancel_reads(hid_device* device) {
  if (device && device->channel) device->channel->CancelTakes();
}

void hid_close(hid_device* device) {
  if (!device) return;
  if (device->channel) device->channel->Close();
  delete device;
}

}  // namespace tv
