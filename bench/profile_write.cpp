// The whole profile write (the writer of command 1146) of a reference record: two macros, a
// remap table of three entries, wave lighting, against the software keyboard at zero reply
// latency.
//
//   build/default/bench/bench_profile_write
// Counters: exchanges per write; pauses_ms, the pauses the protocol requires (40 ms per macro
// block erased, 320 ms after the table erase, 1,500 ms after the closing command); rt_us, the
// bare round trip of one exchange; us_per_exchange = (wall - pauses) / exchanges, the host's
// time per exchange (target: at most 60 us); over_bound = wall / (pauses + exchanges x rt) - 1
// (target: at most 0.05).
#include <cstring>

#include "MainWindowOnKeyboard.h"
#include "protocol/RemapTable.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"
#include "profiles/SettingsImages.h"

namespace {

void Reference(SettingsImage& rec, std::vector<DeviceMacro>& macros) {
  BuildDefaultSettings(rec);
  rec.byEffectKind = 2;
  rec.byEffectMode = 3;
  rec.byLedBrightness = 25;
  rec.bySideLedMode = 5;
  KeyRemapTable table{};
  TagRemapTable(table);
  table.wCount = 3;
  for (int i = 0; i < 3; ++i) table.aEntry[i].abySource[g_abyRemapKeyPos[i][0]] = static_cast<BYTE>(1u << g_abyRemapKeyPos[i][1]);
  std::memcpy(rec.abyRemapTable, &table, sizeof table);
  macros.assign(2, DeviceMacro{});
  for (auto& m : macros) {
    m.vecEvents.resize(40);
    m.wEventCount = 40;
    for (auto& e : m.vecEvents) e.wCode = 0x1004;
  }
  std::vector<BYTE> image(MACRO_BLOCK_SIZE);
  DWORD size = 0;
  BuildMacroImage(macros, image.data(), size);
  CopyMacroImageToArea(image.data(), rec.abyMacroArea);
}

void BM_ProfileWrite(benchmark::State& state) {
  bench::MainWindowOnKeyboard rig;
  if (!rig.Ok()) {
    state.SkipWithError("no main window or keyboard");
    return;
  }
  auto rec = std::make_unique<SettingsImage>();
  std::vector<DeviceMacro> macros;
  Reference(*rec, macros);
  const double pausesMs = 40.0 * MacroEraseBlockCount(CalcMacroImageSize(macros)) + 320.0 + 1500.0;
  const double rtUs = rig.RoundTripUs();
  std::vector<double> hostUs, over;
  double exchanges = 0;
  for (auto _ : state) {
    g_Settings.Store(*rec);
    g_SettingsIncoming.Store(*rec);
    rig.Keyboard().ClearLog();
    const auto t0 = bench::Clock::now();
    rig.Dlg().WriteProfileToDevice();
    const double wallMs = bench::MsSince(t0);
    exchanges = static_cast<double>(rig.Keyboard().CommandCount());
    hostUs.push_back((wallMs - pausesMs) * 1000.0 / exchanges);
    over.push_back(wallMs / (pausesMs + exchanges * rtUs / 1000.0) - 1.0);
  }
  state.counters["exchanges"] = exchanges;
  state.counters["pauses_ms"] = pausesMs;
  state.counters["rt_us"] = rtUs;
  state.counters["us_per_exchange"] = bench::Median(hostUs);
  state.counters["over_bound"] = bench::Median(over);
}
BENCHMARK(BM_ProfileWrite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGlobals(argc, argv); }
