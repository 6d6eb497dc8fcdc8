// The hidapi calls of the input-report listener, over the HID bus. They live in namespace
// tv (tv::hid_open, ...) so that they never meet the real hidapi's C functions of the same
// names. Callers write `using namespace tv;` or qualify the names.
//
// - hid_open(vendor, product, serial) opens the device's vendor collection (the first with
//   top-level usage 0; the first collection when it has none) for reading, through the bus
//   like every other handle (a hidraw node, or the collection's socket). Serial
//   numbers are not known: a non-null serial opens nothing. NULL also when the device is
//   absent; GetLastError() then tells ERROR_ACCESS_DENIED (no permission on the node) from
//   ERROR_FILE_NOT_FOUND.
// - hid_open_path(path) opens the collection with this interface path (as SetupDi gives it,
//   compared without regard to case) for reading: the way to reach one particular collection
//   of a device whose node carries several. NULL, with GetLastError() as for hid_open, when
//   no present collection has the path or it may not be opened.
// - hid_read returns one input report as hidapi does: report id first, except that a report
//   id of 0 (reports not numbered) is left out. 0 when none is waiting in non-blocking mode,
//   -1 when the device has left. hid_read_timeout waits at most milliseconds (real time;
//   -1 without limit, 0 not at all) for a report, whatever the blocking mode.
// - hid_cancel_reads(device) (not in hidapi): a read waiting on the device in another thread,
//   and every later read, returns 0 at once; for a listener that blocks without a bound and
//   must be told to stop before its device is closed. Safe from any thread while the device
//   is open.
// - hid_close must not run while another thread is inside hid_read on the same device.
#pragma once

#include <cstddef>

namespace tv {

struct hid_device;

int hid_init();
int hid_exit();
hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number);
hid_device* hid_open_path(const char* path);
int hid_set_nonblocking(hid_device* device, int nonblock);
int hid_read(hid_device* device, unsigned char* data, std::size_t length);
int hid_read_timeout(hid_device* device, unsigned char* data, std::size_t length, int milliseconds);
void hid_cancel_reads(hid_device* device);
void hid_close(hid_device* device);

}  // namespace tv
