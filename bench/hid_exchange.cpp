// Host overhead of one HID exchange against the software keyboard at zero reply latency: open
// the command collection, write one 65-byte output report, read the 65-byte reply, close. Once
// as the command object opens the keyboard (enumerate the HID interfaces, probe each one's
// attributes and capabilities until the usage-0 collection of the keyboard is found), once on
// a handle kept open as the command object keeps it (drop stale input, write, read); and once
// as the program's command object sends a setting command (CDeviceUpdate::SendCommand) and a query
// (CDeviceUpdate::Query). Beside them, the floor: one 65-byte round trip over a Unix stream
// socket pair to an echo thread, the transport of the virtual bus without anything on top. The
// repetitions run interleaved (main below), so an exchange and the floors meet the same load.
//
//   build/default/bench/bench_hid_exchange
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "emulator/Emulator.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidBus.h"
#include "platform/hid/HidFile.h"
#include "platform/win32/kernel/Sync.h"
#include "platform_hid/FakeHidDevice.h"
#include "platform_hid/KeyboardOnBus.h"

namespace {

constexpr DWORD kReport = 65;
constexpr DWORD kTimeoutMs = 2000;

using tv::hid::testing::HidInterface;
using tv::hid::testing::OpenHidInterface;
using tv::hid::testing::StartKeyboard;
using tv::hid::testing::TempBus;
using tv::hid::testing::VisitHidInterfaces;

// The keyboard on a private bus folder for the whole run.
class Keyboard {
 public:
  Keyboard() {
    tv::emu::Options options;
    options.replyLatencyMs = 0;
    options.logLimit = 1000;
    std::string error;
    emulator_ = StartKeyboard(bus_.Bus(), &error, options);
    if (!emulator_) std::fprintf(stderr, "emulator: %s\n", error.c_str());
  }
  ~Keyboard() {
    if (emulator_) emulator_->Stop();
  }

 private:
  TempBus bus_;
  std::unique_ptr<tv::emu::Emulator> emulator_;
};

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

// The command collection of vendor:product, found the way the device code finds it; empty when
// the keyboard is not there.
std::u16string FindCommandCollection(USHORT vendor, USHORT product) {
  std::u16string found;
  VisitHidInterfaces(vendor, product, [&found](const HidInterface& i) {
    if (i.capsRead && i.caps.Usage == 0) found = i.path;
    return found.empty();
  });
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
  HANDLE reader = OpenHidInterface(path, GENERIC_READ);
  HANDLE writer = OpenHidInterface(path, GENERIC_WRITE);
  std::uint8_t report[kReport] = {0, 0xF0};
  bool ok = Transfer(writer, false, report) == kReport;
  if (ok) ok = Transfer(reader, true, report) > 1 && report[1] == 0xF0;
  if (reader != INVALID_HANDLE_VALUE) CancelIo(reader);
  if (writer != INVALID_HANDLE_VALUE) CancelIo(writer);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  return ok;
}

// F0 on a read/write handle that stays open: drop what is queued, write, read.
bool ExchangeOnOpenHandle(HANDLE handle) {
  std::uint8_t report[kReport] = {0, 0xF0};
  HidD_FlushQueue(handle);
  return Transfer(handle, false, report) == kReport && Transfer(handle, true, report) > 1 &&
         report[1] == 0xF0;
}

// Enumerations and file reads of both sides of the bus per iteration: an exchange on a device
// already open makes none.
class BusCounters {
 public:
  BusCounters()
      : hidrawScans_(Bus().Hidraw().Scans()), hidrawReads_(Bus().Hidraw().FileReads()),
        virtualScans_(Bus().Virtual().Scans()), virtualReads_(Bus().Virtual().FileReads()) {}
  void Report(benchmark::State& state) const {
    const auto per = benchmark::Counter::kAvgIterations;
    state.counters["hidraw_scans"] = benchmark::Counter(static_cast<double>(Bus().Hidraw().Scans() - hidrawScans_), per);
    state.counters["sysfs_reads"] = benchmark::Counter(static_cast<double>(Bus().Hidraw().FileReads() - hidrawReads_), per);
    state.counters["virtual_scans"] = benchmark::Counter(static_cast<double>(Bus().Virtual().Scans() - virtualScans_), per);
    state.counters["device_json_reads"] = benchmark::Counter(static_cast<double>(Bus().Virtual().FileReads() - virtualReads_), per);
  }

 private:
  static tv::hid::HidBus& Bus() { return tv::hid::HidBus::Instance(); }
  std::uint64_t hidrawScans_, hidrawReads_, virtualScans_, virtualReads_;
};

// Nine runs of each benchmark, reported in microseconds as their aggregates only.
void NineRuns(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}

// Runs step once an iteration; the first step that fails ends the run with `error`.
template <class Step>
void RunSteps(benchmark::State& state, const char* error, Step step) {
  for (auto _ : state) {
    if (!step()) {
      state.SkipWithError(error);
      break;
    }
  }
}

void BM_ExchangeWithEnumeration(benchmark::State& state) {
  TheKeyboard();
  RunSteps(state, "exchange failed", [] {
    const std::u16string path = FindCommandCollection(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
    return !path.empty() && Exchange(path);
  });
}
BENCHMARK(BM_ExchangeWithEnumeration)->Apply(NineRuns);

void BM_ExchangeOnOpenHandle(benchmark::State& state) {
  TheKeyboard();
  const std::u16string path = FindCommandCollection(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
  HANDLE handle = path.empty() ? INVALID_HANDLE_VALUE : OpenHidInterface(path, GENERIC_READ | GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) {
    state.SkipWithError("keyboard not found");
    return;
  }
  const BusCounters counters;
  RunSteps(state, "exchange failed", [handle] { return ExchangeOnOpenHandle(handle); });
  counters.Report(state);
  CloseHandle(handle);
}
BENCHMARK(BM_ExchangeOnOpenHandle)->Apply(NineRuns);

// One setting command as the program sends it: CDeviceUpdate::SendCommand (under the device's
// exchange lock, on the handle its link keeps open: drop stale input, write, read the reply).
void BM_SendCommand(benchmark::State& state) {
  TheKeyboard();
  CDeviceUpdate device;
  device.m_usVID = KEYBOARD_VENDOR_ID;
  device.m_usPID = KEYBOARD_PRODUCT_ID;
  const CommandPacket packet = MakeCommand(VCMD_SET_BRIGHTNESS, 0x20);
  device.SendCommand(packet.data());  // the first opens the keyboard
  const BusCounters counters;
  RunSteps(state, "command failed", [&] { return device.SendCommand(packet.data()); });
  counters.Report(state);
}
BENCHMARK(BM_SendCommand)->Apply(NineRuns);

// One query as the program sends it: CDeviceUpdate::Query (19 07, the LED state) on the
// command object's member channel.
void BM_Query(benchmark::State& state) {
  TheKeyboard();
  CDeviceUpdate device;
  device.m_usVID = KEYBOARD_VENDOR_ID;
  device.m_usPID = KEYBOARD_PRODUCT_ID;
  auto query = [&] {
    CommandPacket packet = MakeCommand(VCMD_GET_LED_STATE, QUERY_LENGTH_LED_STATE);
    BYTE leds[QUERY_LENGTH_LED_STATE];
    return device.Query(packet.data(), leds);
  };
  query();  // the first opens the keyboard
  const BusCounters counters;
  RunSteps(state, "query failed", query);
  counters.Report(state);
}
BENCHMARK(BM_Query)->Apply(NineRuns);

// Reads exactly n bytes; false at end of stream.
bool ReadAll(int fd, std::uint8_t* buffer, std::size_t n) {
  while (n > 0) {
    const ssize_t got = read(fd, buffer, n);
    if (got <= 0) return false;
    buffer += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// The floor under every exchange on the virtual bus: a framed 65-byte report to a thread that
// echoes it, and the echo back, over a Unix stream socket pair.
void BM_RawSocketRoundTrip(benchmark::State& state) {
  constexpr std::size_t kFrame = 3 + kReport;  // kind, length, report
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  std::thread echo([fd = fds[1]] {
    std::uint8_t frame[kFrame];
    while (ReadAll(fd, frame, kFrame))
      if (write(fd, frame, kFrame) != static_cast<ssize_t>(kFrame)) break;
  });
  std::uint8_t frame[kFrame] = {1, kReport, 0, 0, 0xF0};
  RunSteps(state, "round trip failed", [&] {
    return write(fds[0], frame, kFrame) == static_cast<ssize_t>(kFrame) &&
           ReadAll(fds[0], frame, kFrame);
  });
  shutdown(fds[0], SHUT_RDWR);
  echo.join();
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(BM_RawSocketRoundTrip)->Apply(NineRuns);

// The same framed report to the software keyboard itself, on its command collection's socket,
// and its reply: what an exchange costs with nothing of the program's on top.
void BM_EmulatorRawRoundTrip(benchmark::State& state) {
  TheKeyboard();
  std::string socketPath;
  for (const tv::hid::HidCollection& c : tv::hid::HidBus::Instance().Enumerate())
    if (c.vendorId == KEYBOARD_VENDOR_ID && c.productId == KEYBOARD_PRODUCT_ID && c.usage == 0)
      socketPath = c.endpoint;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) {
    state.SkipWithError("keyboard not found");
    close(fd);
    return;
  }
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    state.SkipWithError("connect failed");
    close(fd);
    return;
  }
  constexpr std::size_t kFrame = 3 + kReport;
  RunSteps(state, "round trip failed", [&] {
    std::uint8_t frame[kFrame] = {1, kReport, 0, 0, 0xF0};
    return write(fd, frame, kFrame) == static_cast<ssize_t>(kFrame) && ReadAll(fd, frame, kFrame) &&
           frame[4] == 0xF0;
  });
  close(fd);
}
BENCHMARK(BM_EmulatorRawRoundTrip)->Apply(NineRuns);

}  // namespace

// The repetitions of all the benchmarks run in a random interleaved order unless the command line
// says otherwise, so that an exchange and its floor share whatever load the machine has while
// the run lasts instead of each meeting its own part of it.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool chosen = false;
  for (char* a : args) chosen = chosen || std::string(a).starts_with("--benchmark_enable_random_interleaving");
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (!chosen) args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
