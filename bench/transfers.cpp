// Host time per exchange of the flash and colour transfers, against the software keyboard at
// zero reply latency: the remap table written (erase, 68 chunks, header) and read (68 chunks),
// the 106 key colours read back (8 batches), and a 4 KiB macro block written and read. The
// transfers run over the program's command object; only the keyboard's fixed pauses (erase and
// close waits) are left out, since they are the keyboard's time, not the host's.
//
//   build/default/bench/bench_transfers
// The counter us_per_exchange is the figure to watch (target: at most 60 us).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "device/RemapTransfer.h"
#include "device/DeviceUpdate.h"
#include "emulator/Emulator.h"
#include "device/KeyColorTransfer.h"
#include "protocol/MacroFlashImage.h"
#include "device/MacroFlashTransfer.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidFile.h"
#include "platform/win32/kernel/Sync.h"
#include "platform_hid/FakeHidDevice.h"
#include "platform_hid/KeyboardOnBus.h"

namespace {

using tv::hid::testing::StartKeyboard;
using tv::hid::testing::TempBus;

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
  tv::emu::Emulator* operator->() { return emulator_.get(); }

 private:
  TempBus bus_;
  std::unique_ptr<tv::emu::Emulator> emulator_;
};

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

// The command object's exchanges, without the keyboard's pauses; counts the exchanges.
class CountingLink : public IKeyboardLink {
 public:
  CountingLink() {
    m_device.m_usVID = KEYBOARD_VENDOR_ID;
    m_device.m_usPID = KEYBOARD_PRODUCT_ID;
  }
  BOOL SendCommand(const BYTE* p) override { return ++exchanges, m_device.SendCommand(p); }
  BOOL WriteFlash(const BYTE* p) override { return ++exchanges, m_device.WriteFlash(p); }
  BOOL ReadFlash(BYTE* p, BYTE* out) override { return ++exchanges, m_device.ReadFlash(p, out); }
  BOOL ReadKeyColors(BYTE* p, BYTE* out) override { return ++exchanges, m_device.ReadKeyColors(p, out); }
  BOOL Query(BYTE* p, BYTE* out) override { return ++exchanges, m_device.Query(p, out); }
  void Pause(DWORD) override {}
  long exchanges = 0;

 private:
  CDeviceUpdate m_device;
};

template <class Transfer>
void RunTransfer(benchmark::State& state, Transfer transfer) {
  TheKeyboard();
  CountingLink link;
  transfer(link);  // the first opens the keyboard
  link.exchanges = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!transfer(link)) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double exchanges = static_cast<double>(link.exchanges);
  state.counters["exchanges"] = benchmark::Counter(exchanges, benchmark::Counter::kAvgIterations);
  state.counters["us_per_exchange"] = exchanges > 0 ? us / exchanges : 0;
}

void NineRuns(benchmark::internal::Benchmark* b) {
  b->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
}

KeyRemapTable Table() {
  KeyRemapTable table;
  BYTE* p = reinterpret_cast<BYTE*>(&table);
  for (std::size_t i = 0; i < sizeof table; ++i) p[i] = static_cast<BYTE>(i * 7);
  InitRemapTable(table);
  return table;
}

void BM_RemapTableWrite(benchmark::State& state) {
  const KeyRemapTable table = Table();
  RunTransfer(state, [&](IKeyboardLink& link) { return WriteRemapTableToFlash(link, table); });
}
BENCHMARK(BM_RemapTableWrite)->Apply(NineRuns);

void BM_RemapTableRead(benchmark::State& state) {
  KeyRemapTable table;
  RunTransfer(state, [&](IKeyboardLink& link) { return ReadRemapTableFromFlash(link, table); });
}
BENCHMARK(BM_RemapTableRead)->Apply(NineRuns);

void BM_KeyColorReadBack(benchmark::State& state) {
  COLORREF colors[KEY_COLOR_COUNT];
  bool answered[KEY_COLOR_COUNT];
  RunTransfer(state, [&](IKeyboardLink& link) { return ReadKeyColorsInBatches(link, colors, answered, nullptr) == 0; });
}
BENCHMARK(BM_KeyColorReadBack)->Apply(NineRuns);

std::vector<DeviceMacro> Macros() {
  DeviceMacro m;
  std::memcpy(m.szName, "bench", 5);
  for (int i = 0; i < 330; ++i) {
    DeviceMacroEvent e;
    e.wCode = 0x8001;
    e.dwDelay = 20;
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(m.vecEvents.size());
  return {m};  // 4,084 bytes: 73 chunks and the commit word
}

void BM_MacroBlockWrite(benchmark::State& state) {
  const std::vector<DeviceMacro> list = Macros();
  std::vector<BYTE> image(MACRO_BLOCK_SIZE);
  RunTransfer(state, [&](IKeyboardLink& link) { return WriteDeviceMacros(link, DATAFLASH_MACRO_BLOCK, list, image.data()); });
}
BENCHMARK(BM_MacroBlockWrite)->Apply(NineRuns);

void BM_MacroBlockRead(benchmark::State& state) {
  std::vector<DeviceMacro> list;
  std::vector<BYTE> buffer(MACRO_BLOCK_SIZE);
  {
    TheKeyboard();
    CountingLink link;
    WriteDeviceMacros(link, DATAFLASH_MACRO_BLOCK, Macros(), buffer.data());
  }
  RunTransfer(state, [&](IKeyboardLink& link) { return ReadMacroImage(link, list, buffer.data()); });
}
BENCHMARK(BM_MacroBlockRead)->Apply(NineRuns);

}  // namespace

BENCHMARK_MAIN();
