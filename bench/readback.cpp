// The full read-back (timer 103) of a keyboard with a tagged remap table, two macros and
// non-default lighting, against the software keyboard at zero reply latency.
//
//   build/default/bench/bench_readback
// Counters: exchanges per read-back; us_per_exchange = (wall time - the 100 ms settle pause the
// read-back makes) / exchanges, the host's time per exchange (target: at most 60 us), beside
// rt_us, the bare round trip of one exchange with the software keyboard.
#include <cstring>

#include "MainWindowOnKeyboard.h"
#include "protocol/RemapTable.h"
#include "protocol/FlashRequest.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"

namespace {

constexpr double kSettlePauseMs = 100.0;

void Prepare(tv::emu::Emulator& keyboard) {
  KeyRemapTable table{};
  TagRemapTable(table);
  table.wCount = 2;
  for (int i = 0; i < 2; ++i) table.aEntry[i].abySource[g_abyRemapKeyPos[i][0]] = static_cast<BYTE>(1u << g_abyRemapKeyPos[i][1]);
  keyboard.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE,
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&table), sizeof table));
  std::vector<DeviceMacro> macros(2);
  for (int m = 0; m < 2; ++m) {
    macros[m].vecEvents.resize(20);
    macros[m].wEventCount = 20;
    for (auto& e : macros[m].vecEvents) e.wCode = 0x1004;
  }
  std::vector<BYTE> image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  DWORD size = 0;
  BuildMacroImage(macros, image.data(), size);
  CopyMacroImageToArea(image.data(), area.data());
  keyboard.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, area);
  keyboard.Modify([](tv::emu::DeviceState& s) {
    s.settings.effectKind = 2;
    s.settings.effectMode = 4;
    s.settings.brightness = 20;
    s.settings.layout = 1;
  });
}

void BM_ReadBack(benchmark::State& state) {
  bench::MainWindowOnKeyboard rig;
  if (!rig.Ok()) {
    state.SkipWithError("no main window or keyboard");
    return;
  }
  Prepare(rig.Keyboard());
  const double rtUs = rig.RoundTripUs();
  std::vector<double> hostUs;
  double exchanges = 0;
  for (auto _ : state) {
    rig.Keyboard().ClearLog();
    const auto t0 = bench::Clock::now();
    rig.Dlg().SyncFromDevice();
    const double wallMs = bench::MsSince(t0);
    exchanges = static_cast<double>(rig.Keyboard().CommandCount());
    hostUs.push_back((wallMs - kSettlePauseMs) * 1000.0 / exchanges);
  }
  state.counters["exchanges"] = exchanges;
  state.counters["us_per_exchange"] = bench::Median(hostUs);
  state.counters["rt_us"] = rtUs;
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGlobals(argc, argv); }
