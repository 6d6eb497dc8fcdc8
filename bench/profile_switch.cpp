// A whole profile switch as the user makes it: from the click on another profile in the profile
// list (NM_CLICK of list 1136, as the list sends it to the main window) until the switch is over
// (the writer thread has ended, its wait box is closed, the profile is current and the
// polling-rate page the writer asks for is shown), with the main window's message loop running
// the timer, the wait boxes and the writer thread, against the software keyboard at zero reply
// latency. Two prepared profiles (wave lighting, three remap entries, two macros / keyboard
// colours, five remap entries, three macros) take turns, so every switch changes all of it; the
// run fails when the keyboard does not hold the profile afterwards.
//
//   build/default/bench/bench_profile_switch
// Counters: exchanges per switch; pauses_ms, the waits the switch makes by design: the
// protocol's pauses (40 ms per macro block erased, 320 ms after the table erase, 500 ms after a
// key-colour commit, 1,500 ms after the closing command) and the switch's own (the loader of the
// current profile's file 1 + 200 ms, 1 ms before the apply, the apply's loader 10 + 200 ms, the
// 1,000 ms after the polling-rate query, timer 110 of 1,000 ms, the writer's 100 ms after the
// assignment refresh and its 20 ms between the wait box's closes); rt_us, the bare round trip of
// one exchange; us_per_exchange = (wall - pauses) / exchanges; over_bound =
// wall / (pauses + exchanges x rt) - 1 (target: at most 0.05).
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "MainWindowOnKeyboard.h"
#include "device/KeyColorTransfer.h"
#include "device/MacroFlashTransfer.h"
#include "device/RemapTransfer.h"
#include "mainwindow/ProfileApply.h"
#include "platform/mfc/AppProfile.h"
#include "protocol/DeviceMacro.h"
#include "protocol/FlashRequest.h"
#include "protocol/LedColor16.h"
#include "protocol/MacroFlashImage.h"
#include "protocol/RemapTable.h"
#include "profiles/ProfileFiles.h"
#include "profiles/SettingsImages.h"
#include "ui/CustomMessageBox.h"

namespace {

// The switch's own waits (see the head of this file).
constexpr double kSwitchWaitsMs = 1 + 200 + 1 + 10 + 200 + 1000 + 1000 + 100 + 20;
constexpr int kBoundMs = 30000;

// One prepared profile: its file's record and what the keyboard must hold after the switch.
struct Profile {
  CString strName;
  std::unique_ptr<SettingsImage> rec = std::make_unique<SettingsImage>();
  std::vector<DeviceMacro> macros;
  bool bKeyColors = false;
};

std::vector<DeviceMacro> Macros(int nMacros, int nEvents, WORD wCode) {
  std::vector<DeviceMacro> macros(static_cast<std::size_t>(nMacros));
  for (std::size_t m = 0; m < macros.size(); ++m) {
    const std::string name = "Macro" + std::to_string(m);
    std::strncpy(macros[m].szName, name.c_str(), sizeof macros[m].szName - 1);
    for (int i = 0; i < nEvents; ++i) {
      DeviceMacroEvent e;
      e.wCode = static_cast<WORD>(wCode + i % 8);
      e.dwDelay = static_cast<DWORD>(10 * (i + 1));
      macros[m].vecEvents.push_back(e);
    }
    macros[m].wEventCount = static_cast<WORD>(nEvents);
  }
  return macros;
}

// A tagged table of n entries, from key nFirst on, each with a target.
void PutRemapTable(SettingsImage& rec, int nFirst, int nEntries) {
  KeyRemapTable table{};
  TagRemapTable(table);
  table.wCount = static_cast<WORD>(nEntries);
  for (int i = 0; i < nEntries; ++i) {
    const int k = nFirst + i;
    table.aEntry[i].abySource[g_abyRemapKeyPos[k][0]] = static_cast<BYTE>(1u << g_abyRemapKeyPos[k][1]);
    table.aEntry[i].abyTarget[1 + k % 15] = 2;
  }
  std::memcpy(rec.abyRemapTable, &table, sizeof table);
}

void PutMacros(Profile& p) {
  std::vector<BYTE> image(MACRO_BLOCK_SIZE);
  DWORD size = 0;
  BuildMacroImage(p.macros, image.data(), size);
  CopyMacroImageToArea(image.data(), p.rec->abyMacroArea);
}

// The settings a profile of the bench gives the keyboard's lights, knob and touch.
struct Lighting {
  BYTE byEffectKind, byEffectMode, byLedBrightness, bySideLedMode, byLedSpeed, bySideLedSpeed;
  WORD wSideLedBrightness, wLedValueB;
  BYTE byKnobFunction, byBreath, byKeyTouchMode;
};

// A profile named `name` at the polling rate, the LEDs on with `lighting`, `remaps` remap entries
// from `firstRemap`, and `macros`.
void MakeProfile(Profile& p, const char16_t* name, BYTE byRate, const Lighting& lighting, int firstRemap,
                 int remaps, std::vector<DeviceMacro> macros) {
  p.strName = name;
  SettingsImage& r = *p.rec;
  BuildDefaultSettings(r);
  r.byPollingRate = byRate;
  r.byLedOn = 1;
  r.byEffectKind = lighting.byEffectKind;
  r.byEffectMode = lighting.byEffectMode;
  r.byLedBrightness = lighting.byLedBrightness;
  r.bySideLedMode = lighting.bySideLedMode;
  r.byLedSpeed = lighting.byLedSpeed;
  r.bySideLedSpeed = lighting.bySideLedSpeed;
  r.wSideLedBrightness = lighting.wSideLedBrightness;
  r.wLedValueB = lighting.wLedValueB;
  r.byKnobFunction = lighting.byKnobFunction;
  r.byBreath = lighting.byBreath;
  r.byKeyTouchMode = lighting.byKeyTouchMode;
  PutRemapTable(r, firstRemap, remaps);
  p.macros = std::move(macros);
  PutMacros(p);
}

// Wave 3, bright, side light 5, three remap entries, two macros of 40 events.
void MakeWaveProfile(Profile& p, BYTE byRate) {
  MakeProfile(p, u"Wave", byRate, {2, 3, 25, 5, 4, 6, 50, 20, 2, 1, 1}, 0, 3, Macros(2, 40, 0x1004));
}

// The keyboard's own colours (kind 7, preset off), dim, side light 2, five remap entries, three
// macros of 25 events.
void MakeColorsProfile(Profile& p, BYTE byRate) {
  MakeProfile(p, u"Colours", byRate, {7, 0x85, 12, 2, 1, 2, 30, 100, 3, 0, 6}, 10, 5, Macros(3, 25, 0x1010));
  p.bKeyColors = true;
  for (int k = 0; k < KEY_INDEX_COUNT; ++k) p.rec->clrKeys[k] = RGB(k, 255 - k, 2 * k);
}

// The pauses of a write of this profile that the protocol requires.
double ProtocolPausesMs(const Profile& p) {
  const double erase = static_cast<double>(MACRO_ERASE_PAUSE_MS) * MacroEraseBlockCount(CalcMacroImageSize(p.macros));
  const double colors = p.bKeyColors ? static_cast<double>(KEY_COLOR_COMMIT_PAUSE_MS) : 0.0;
  return erase + REMAP_ERASE_PAUSE_MS + colors + REMAP_CLOSE_PAUSE1_MS + REMAP_CLOSE_PAUSE2_MS;
}

std::vector<uint8_t> Bytes(const void* p, std::size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

// What the keyboard holds differs from the profile: the first difference, or empty.
std::string Difference(tv::emu::Emulator& keyboard, const Profile& p, int nLayout) {
  const SettingsImage& r = *p.rec;
  const tv::emu::DeviceState s = keyboard.Snapshot();
  const tv::emu::KeyboardSettings& k = s.settings;
  if (k.ledOn != r.byLedOn || k.sideMode != r.bySideLedMode || k.touchMode != r.byKeyTouchMode) return "LED, side light or key touch";
  if (k.brightness != r.byLedBrightness || k.breath != r.byBreath || k.knobFunction != r.byKnobFunction) return "brightness, breath or knob";
  if (k.speed[0] != SPEED_SLIDER_MAX - r.byLedSpeed || k.speed[1] != SPEED_SLIDER_MAX - r.bySideLedSpeed) return "speeds";
  if (k.sideBrightness != r.wSideLedBrightness || k.sideValueB != r.wLedValueB) return "side brightness";
  if (keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, KEY_REMAP_TABLE_SIZE) !=
      Bytes(r.abyRemapTable, KEY_REMAP_TABLE_SIZE))
    return "remap table";
  const DWORD used = MACRO_COMMIT_SIZE + CalcMacroImageSize(p.macros);
  if (keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, used) != Bytes(r.abyMacroArea, used)) return "macros";
  if (!p.bKeyColors) return k.effectKind == tv::emu::effect::kWave && k.effectMode == r.byEffectMode ? "" : "wave effect";
  if (k.effectKind != tv::emu::effect::kStatic || (k.staticMode & tv::emu::effect::kPresetOffBit) == 0) return "colour effect";
  for (int key = 0; key < LayoutKeySetSize(nLayout); ++key) {
    const LedKeyEntry e = MakeLedKeyEntry(key, LedColor16FromColorRef(r.clrKeys[key]));
    if (s.VisibleColor(e.byRow, e.byColumn) != e.wColor) return "key colour " + std::to_string(key);
  }
  return "";
}

// Closes every message box but a wait box as soon as it is up, and notes its text: a switch
// that asks or tells anything is not the switch measured. Its own thread, so that it reaches a
// box whose modal loop holds the UI thread.
class MessageBoxCloser {
 public:
  MessageBoxCloser() : m_thread([this] { Watch(); }) {}
  ~MessageBoxCloser() {
    m_bStop = true;
    m_thread.join();
  }
  std::vector<CString> Texts() {
    std::scoped_lock lock(m_mutex);
    return m_texts;
  }

 private:
  void Watch() {
    const CCustomMessageBox* pClosing = nullptr;
    while (!m_bStop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      {
        std::scoped_lock lock(CustomMessageBoxLock());
        const CCustomMessageBox* pBox = g_pCustomMessageBox;
        if (!pBox || pBox->m_nType == kMessageBoxWait || pBox == pClosing) continue;
        pClosing = pBox;
        std::scoped_lock texts(m_mutex);
        m_texts.push_back(pBox->m_strMessage);
      }
      CloseCustomMessageBox();
    }
  }

  std::atomic<bool> m_bStop{false};
  std::mutex m_mutex;
  std::vector<CString> m_texts;
  std::thread m_thread;
};

// The program's message loop until done() holds, woken at least every millisecond so that a
// state a worker reaches without a message is seen. Returns done().
bool RunLoopUntil(const std::function<bool()>& done) {
  const auto t0 = bench::Clock::now();
  while (!done() && bench::MsSince(t0) < kBoundMs) tv::platform::PumpWithoutInputUntil(done, 1);
  // What the switch posted before it ended (the polling-rate page) runs too.
  tv::platform::PumpWithoutInputUntil([] { return false; }, 0);
  return done();
}

int ItemOf(CBraksoWareDlg& dlg, const CString& strName) {
  for (int i = 0; i < dlg.m_listProfile.GetItemCount(); ++i) {
    if (dlg.m_listProfile.GetItemText(i, 0) == strName) return i;
  }
  return -1;
}

// The switch is over: the profile is current, written, and nothing of the switch is left.
bool SwitchOver(CBraksoWareDlg& dlg, int nItem) {
  return !IsProfileWriterRunning() && !dlg.m_bApplyPending && !dlg.m_bBusy && dlg.m_nCurProfile == nItem &&
         g_pCustomMessageBox == nullptr && dlg.m_pApplyWaitBox == nullptr;
}

// The click on the item, as the list reports it to the main window.
void ClickProfile(CBraksoWareDlg& dlg, int nItem) {
  dlg.m_listProfile.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = dlg.m_listProfile.m_hWnd;
  click.hdr.idFrom = IDC_PROFILE_LIST;
  click.hdr.code = NM_CLICK;
  click.iItem = nItem;
  dlg.SendMessage(WM_NOTIFY, IDC_PROFILE_LIST, reinterpret_cast<LPARAM>(&click));
}

// Clicks the profile and runs the loop until the switch is over; the reason it failed, or empty.
std::string Switch(bench::MainWindowOnKeyboard& rig, const Profile& to, double* pWallMs) {
  CBraksoWareDlg& dlg = rig.Dlg();
  const int nItem = ItemOf(dlg, to.strName);
  if (nItem < 0) return "the profile is not listed";
  MessageBoxCloser closer;
  const auto t0 = bench::Clock::now();
  ClickProfile(dlg, nItem);
  const bool bOver = RunLoopUntil([&] { return SwitchOver(dlg, nItem); });
  if (pWallMs) *pWallMs = bench::MsSince(t0);
  const std::vector<CString> boxes = closer.Texts();
  if (!boxes.empty()) return "a message came up: " + boxes.front().ToUtf8();
  if (!bOver) return "the switch did not end";
  if (LastProfileWriteFailed()) return "the write failed";
  const std::string diff = Difference(rig.Keyboard(), to, dlg.m_nLayout);
  return diff.empty() ? diff : "the keyboard does not hold the profile: " + diff;
}

// The window started against the keyboard, as at a first start (its read-back makes
// ".Default" of what the keyboard holds), then both profiles in the profile folder and a first
// switch (not timed) to `from`, so that the keyboard holds it.
std::string Prepare(bench::MainWindowOnKeyboard& rig, const Profile& from, const Profile& to) {
  CBraksoWareDlg& dlg = rig.Dlg();
  MessageBoxCloser closer;
  const bool bStarted = RunLoopUntil(
      [&] { return dlg.m_bConnected && !dlg.m_bFirstSync && !dlg.m_bBusy && dlg.m_nCurProfile >= 0 && !g_pCustomMessageBox; });
  const std::vector<CString> boxes = closer.Texts();
  if (!boxes.empty()) return "a message came up at the start: " + boxes.front().ToUtf8();
  if (!bStarted) return "the window did not read the keyboard back";
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  for (const Profile* p : {&from, &to}) {
    DWORD dwError = 0;
    if (!WriteProfileFile(FormatProfilePath(strFolder, p->strName), *p->rec, dwError)) return "a profile file was not written";
  }
  dlg.ListProfiles(strFolder, TRUE);
  return Switch(rig, from, nullptr);
}

void BM_ProfileSwitch(benchmark::State& state) {
  static int s_nRun = 0;
  bench::MainWindowOnKeyboard rig;
  if (!rig.Ok()) {
    state.SkipWithError("no main window or keyboard");
    return;
  }
  const BYTE byRate = rig.Keyboard().Settings().pollingRate;
  Profile wave, colors;
  MakeWaveProfile(wave, byRate);
  MakeColorsProfile(colors, byRate);
  // Runs take turns: the timed switch goes to the colours, then to the wave, and so on.
  const bool bToColors = (s_nRun++ % 2) == 0;
  const Profile& to = bToColors ? colors : wave;
  const Profile& from = bToColors ? wave : colors;
  std::string error = Prepare(rig, from, to);
  if (!error.empty()) {
    state.SkipWithError(("before the switch: " + error).c_str());
    return;
  }
  const double rtUs = rig.RoundTripUs();
  const double pausesMs = ProtocolPausesMs(to) + kSwitchWaitsMs;
  double wallMs = 0;
  for (auto _ : state) {
    rig.Keyboard().ClearLog();
    error = Switch(rig, to, &wallMs);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(wallMs / 1000.0);
  }
  if (!error.empty()) return;
  const double exchanges = static_cast<double>(rig.Keyboard().CommandCount());
  state.counters["exchanges"] = exchanges;
  state.counters["pauses_ms"] = pausesMs;
  state.counters["rt_us"] = rtUs;
  state.counters["us_per_exchange"] = (wallMs - pausesMs) * 1000.0 / exchanges;
  state.counters["over_bound"] = wallMs / (pausesMs + exchanges * rtUs / 1000.0) - 1.0;
}
BENCHMARK(BM_ProfileSwitch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGlobals(argc, argv); }
