// Host overhead of one HID exchange against the software keyboard at zero reply latency: open
// the command collection, write one 65-byte output report, read the 65-byte reply, close. Once
// as every command does it (enumerate the HID interfaces, probe each one's attributes and
// capabilities until the usage-0 collection of the keyboard is found), once with the interface
// path already known (open, write, read, close only); and once as the program's command
// object sends a setting command (CDeviceUpdate::SendCommand).
//
//   build/default/bench/bench_hid_exchange
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "emulator/Emulator.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidFile.h"
#include "platform/hid/SetupApi.h"
#include "platform/win32/Sync.h"

namespace {

constexpr DWORD kReport = 65;
constexpr DWORD kTimeoutMs = 2000;
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The keyboard on a private bus folder for the whole run.
class Keyboard {
 public:
  Keyboard() {
    char tmpl[] = "/tmp/tv-bench-hid-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("TANDREL_VREL_HID_DIR", (root_ + "/hid").c_str(), 1);
    tv::emu::Options options;
    options.busDir = root_ + "/hid";
    options.replyLatencyMs = 0;
    options.logLimit = 1000;
    emulator_ = std::make_unique<tv::emu::Emulator>(options);
    std::string error;
    if (!emulator_->Start(&error)) std::fprintf(stderr, "emulator: %s\n", error.c_str());
  }
  ~Keyboard() {
    emulator_->Stop();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::string root_;
  std::unique_ptr<tv::emu::Emulator> emulator_;
};

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

HANDLE Open(const std::u16string& path, DWORD access) {
  return CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), access, kShare, nullptr,
                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

// The command collection of vendor:product, found the way the device code finds it; empty when
// the keyboard is not there.
std::u16string FindCommandCollection(USHORT vendor, USHORT product) {
  std::u16string found;
  GUID guid;
  HidD_GetHidGuid(&guid);
  HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return found;
  for (DWORD index = 0; found.empty(); ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = kSpDeviceInterfaceData32Size;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &guid, index, &data)) break;
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    std::vector<std::uint64_t> storage((size + 7) / 8);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = kSpDeviceInterfaceDetailData32Size;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) continue;
    const std::u16string path = reinterpret_cast<const char16_t*>(detail->DevicePath);
    HANDLE probe = Open(path, 0);
    if (probe == INVALID_HANDLE_VALUE) continue;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = 12;
    if (HidD_GetAttributes(probe, &attributes) && attributes.VendorID == vendor &&
        attributes.ProductID == product) {
      PHIDP_PREPARSED_DATA preparsed = nullptr;
      HIDP_CAPS caps{};
      if (HidD_GetPreparsedData(probe, &preparsed)) {
        HidP_GetCaps(preparsed, &caps);
        HidD_FreePreparsedData(preparsed);
        if (caps.Usage == 0) found = path;
      }
    }
    CloseHandle(probe);
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

// One overlapped transfer with its 2,000 ms limit; the byte count, 0 on failure.
DWORD Transfer(HANDLE file, bool read, std::uint8_t* buffer) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  OVERLAPPED o{};
  o.hEvent = event;
  DWORD n = 0;
  BOOL ok = read ? ReadFile(file, buffer, kReport, &n, &o) : WriteFile(file, buffer, kReport, &n, &o);
  if (!ok && GetLastError() == ERROR_IO_PENDING) {
    if (WaitForSingleObject(event, kTimeoutMs) == WAIT_OBJECT_0) {
      ok = GetOverlappedResult(file, &o, &n, FALSE);
    } else {
      CancelIo(file);
      GetOverlappedResult(file, &o, &n, TRUE);
      n = 0;
    }
  }
  CloseHandle(event);
  return ok ? n : 0;
}

// Open, write F0 (firmware version), read the reply, close. True when the echo came back.
bool Exchange(const std::u16string& path) {
  HANDLE reader = Open(path, GENERIC_READ);
  HANDLE writer = Open(path, GENERIC_WRITE);
  std::uint8_t report[kReport] = {0, 0xF0};
  bool ok = Transfer(writer, false, report) == kReport;
  if (ok) ok = Transfer(reader, true, report) > 1 && report[1] == 0xF0;
  if (reader != INVALID_HANDLE_VALUE) CancelIo(reader);
  if (writer != INVALID_HANDLE_VALUE) CancelIo(writer);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  return ok;
}

void BM_ExchangeWithEnumeration(benchmark::State& state) {
  TheKeyboard();
  for (auto _ : state) {
    const std::u16string path = FindCommandCollection(0x5E3B, 0xA417);
    if (path.empty() || !Exchange(path)) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
}
BENCHMARK(BM_ExchangeWithEnumeration)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ExchangeWithCachedPath(benchmark::State& state) {
  TheKeyboard();
  const std::u16string path = FindCommandCollection(0x5E3B, 0xA417);
  if (path.empty()) {
    state.SkipWithError("keyboard not found");
    return;
  }
  for (auto _ : state) {
    if (!Exchange(path)) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
}
BENCHMARK(BM_ExchangeWithCachedPath)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// One setting command as the program sends it: CDeviceUpdate::SendCommand (find the command
// collection, open, write, read the reply, close, under the device's exchange lock).
void BM_SendCommand(benchmark::State& state) {
  TheKeyboard();
  CDeviceUpdate device;
  device.m_usVID = KEYBOARD_VENDOR_ID;
  device.m_usPID = KEYBOARD_PRODUCT_ID;
  const CommandPacket packet = MakeCommand(VCMD_SET_BRIGHTNESS, 0x20);
  for (auto _ : state) {
    if (!device.SendCommand(packet.data())) {
      state.SkipWithError("command failed");
      break;
    }
  }
}
BENCHMARK(BM_SendCommand)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
