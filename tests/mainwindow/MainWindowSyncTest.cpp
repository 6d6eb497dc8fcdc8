// The read-back against the software keyboard: what lands in the members and the working
// record, the exchanges it makes in order, the edge values of the keyboard's answers, and the
// keyboards it must not read (silent, boot loader, a read that breaks off).
#include "CloseMessageBoxAsUser.h"
#include "MainWindowDeviceFixture.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "protocol/CommandPacket.h"
#include "platform/win32/kernel/Sync.h"
#include "device/HidCmd.h"
#include "device/KeyColorTransfer.h"
#include "keys/KeyGeometry.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/FrontLed.h"
#include "platform/gdiplus/ResourceImages.h"
#include "res/ResourceIds.h"

namespace {

using tv::platform::ScopedVirtualClock;
using namespace tv::test;

// Times out the one request the keyboard leaves unanswered, and nothing else. Once that request
// is in the keyboard's log, the clock moves by hand, a step at a time, until the program has
// given up on it and sent its next request; otherwise only the program's own pauses move time.
// However slowly a reply comes (a sanitized build under load), no answered request is given up
// on: at most one step falls into the next request's wait, far less than its time-out.
class UnansweredRequestTimeOut {
 public:
  UnansweredRequestTimeOut(tv::emu::Emulator& keyboard, tv::platform::VirtualClock& clock)
      : m_thread([this, &keyboard, &clock] { Run(keyboard, clock); }) {}
  ~UnansweredRequestTimeOut() {
    m_bDone = true;
    m_thread.join();
  }
  UnansweredRequestTimeOut(const UnansweredRequestTimeOut&) = delete;
  UnansweredRequestTimeOut& operator=(const UnansweredRequestTimeOut&) = delete;

 private:
  static constexpr std::uint64_t kStepMs = 100;

  void Run(tv::emu::Emulator& keyboard, tv::platform::VirtualClock& clock) {
    // The unanswered request's place among the commands since the log was cleared.
    std::size_t nUnanswered = 0;
    while (!m_bDone && nUnanswered == 0) {
      const std::size_t nSeen = keyboard.CommandCount();
      std::size_t n = 0;
      for (const tv::emu::LogEntry& e : keyboard.Log()) {
        if (e.kind != tv::emu::LogKind::Command) continue;
        ++n;
        if (e.reply.empty()) {
          nUnanswered = n;
          break;
        }
      }
      if (nUnanswered == 0) keyboard.WaitCommands(nSeen + 1, std::chrono::milliseconds(20));
    }
    while (!m_bDone && !keyboard.WaitCommands(nUnanswered + 1, std::chrono::milliseconds(1))) clock.Advance(kStepMs);
  }

  std::atomic<bool> m_bDone{false};
  std::thread m_thread;
};

// The exchanges of a read-back of a keyboard with this macro block header, in order.
std::vector<std::vector<uint8_t>> ExpectedReadBack(const std::vector<uint8_t>& block) {
  std::vector<std::vector<uint8_t>> out;
  const auto read = [&](DWORD address, DWORD length) {
    for (DWORD done = 0; done < length;) {
      const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, length - done);
      const CommandPacket p = *MakeFlashRead(FLASHSPACE_DATAFLASH, address + done, n);
      out.emplace_back(p.begin(), p.end());
      done += n;
    }
  };
  read(DATAFLASH_REMAP_TABLE, DATAFLASH_REMAP_TABLE_SIZE);
  read(DATAFLASH_MACRO_BLOCK, MACRO_BLOCK_HEADER_SIZE);
  if (LoadLe32(block.data()) == MACRO_COMMIT_WORD) read(DATAFLASH_MACRO_BLOCK, MacroAreaReadLength(block.data()));
  const std::vector<std::vector<uint8_t>> queries = {
      {0x23, 0x00}, {0x26, 0x00}, {0x28, 0x00}, {0x21, 0x01}, {0x1F, 0x04},
      {0x15, 0x01}, {0x17, 0x00, 0x01}, {0x17, 0x01, 0x01}, {0x19, 0x07}, {0x1B, 0x11}};
  for (const auto& q : queries) {
    std::vector<uint8_t> p(COMMAND_PACKET_SIZE, 0);
    std::copy(q.begin(), q.end(), p.begin());
    out.push_back(p);
  }
  // The key colours in batches of 15.
  for (int first = 0; first < KEY_COLOR_COUNT; first += 15) {
    std::vector<LedKeyEntry> keys;
    for (int k = first; k < std::min(first + 15, KEY_COLOR_COUNT); ++k) keys.push_back(MakeLedKeyEntry(k, 0));
    const CommandPacket p = *MakeReadKeyColors(keys);
    out.emplace_back(p.begin(), p.end());
  }
  return out;
}

// A keyboard whose every setting differs from the defaults.
struct RichKeyboard {
  KeyRemapTable table = MakeRemapTable(2);
  std::vector<DeviceMacro> macros = {MakeKeyMacro("First", 3, 0x1004), MakeKeyMacro("Second", 5, 0x1010)};
  std::vector<uint8_t> block = MacroBlockOf(macros);
  std::array<uint8_t, 17> mask{};

  void Install(tv::emu::Emulator& keyboard) {
    for (int i = 0; i < 17; ++i) mask[static_cast<std::size_t>(i)] = static_cast<uint8_t>(0x11 * (i + 1));
    keyboard.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, BytesOf(&table, sizeof table));
    keyboard.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, block);
    keyboard.Modify([&](tv::emu::DeviceState& s) {
      auto& k = s.settings;
      k.pollingRate = 4;
      k.layout = 1;
      k.knobFunction = 3;
      k.breath = 1;
      k.ledOn = 1;
      k.touchMode = 2;
      k.effectKind = 2;
      k.effectMode = 5;
      k.spmState = 1;
      k.sideMode = 4;
      k.brightness = 20;
      k.speed = {2, 5};
      k.sideBrightness = 40;
      k.sideValueB = 100;
      k.keyMask = mask;
    });
  }
};

TEST_F(MainWindowDevice, ReadBackTakesEverySettingIntoTheMembersAndTheRecordInProtocolOrder) {
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  RichKeyboard rich;
  rich.Install(keyboard);
  TimerNotingMainWindow& w = Open();
  g_Settings.Patch([](SettingsImage& r) { r.byReserved3 = 0x5A; });
  keyboard.ClearLog();

  w.SyncFromDevice();

  EXPECT_EQ(Commands(), ExpectedReadBack(rich.block));
  // Members.
  EXPECT_EQ(w.m_nPollingRate, 4);
  EXPECT_EQ(w.m_nKnobFunction, 3);
  EXPECT_EQ(w.m_bBreath, 1);
  EXPECT_EQ(w.m_nLayout, 1);
  EXPECT_EQ(w.m_nPictureCode, 1);
  EXPECT_EQ(w.m_wSideLedBrightness, 40);
  EXPECT_EQ(w.m_wLedValueB, 100);
  EXPECT_EQ(w.m_nLedBrightness, 20);
  EXPECT_EQ(w.m_nLedSpeed, 5);
  EXPECT_EQ(w.m_nSideLedSpeed, 2);
  EXPECT_EQ(w.m_bLedOn, 1);
  EXPECT_EQ(w.m_nTouchEffectMode, 2);
  EXPECT_EQ(w.m_nEffectKind, 2);
  EXPECT_EQ(w.m_nEffectMode, 5);
  EXPECT_EQ(w.m_bSpmOff, 1);
  EXPECT_EQ(w.m_nSideLedMode, 4);
  EXPECT_EQ(BytesOf(g_abyLedKeyMask, 17), std::vector<uint8_t>(rich.mask.begin(), rich.mask.end()));
  EXPECT_EQ(BytesOf(&w.m_RemapTableDev, sizeof(KeyRemapTable)), BytesOf(&rich.table, sizeof rich.table));
  EXPECT_EQ(BytesOf(&w.m_RemapTableRead, sizeof(KeyRemapTable)), BytesOf(&rich.table, sizeof rich.table));
  EXPECT_EQ(BytesOf(&w.m_RemapTable, sizeof(KeyRemapTable)), BytesOf(&rich.table, sizeof rich.table));
  EXPECT_EQ(w.m_nRemapCount, 2);
  EXPECT_EQ(w.m_bRemapInvalid, 0);
  EXPECT_EQ(g_vecDeviceMacros, rich.macros);
  EXPECT_EQ(w.m_bCompareColors, 1);
  EXPECT_EQ(w.m_bListenPause, 0);
  EXPECT_EQ(w.m_bFirstSync, 0);
  EXPECT_EQ(w.m_bLdromMode, 0);
  EXPECT_EQ(WaitForSingleObject(w.m_hIdleEvent, 0), WAIT_OBJECT_0);
  // The buttons that show them.
  EXPECT_TRUE(w.m_btnRate[2].m_bToggled);
  EXPECT_FALSE(w.m_btnRate[3].m_bToggled);
  EXPECT_TRUE(w.m_btnUk.m_bToggled);
  EXPECT_FALSE(w.m_btnUs.m_bToggled);
  EXPECT_TRUE(w.m_btnBreathOn.m_bToggled);
  EXPECT_TRUE(w.m_btnSpmOff.m_bToggled);
  EXPECT_FALSE(w.m_btnSpmOn.m_bToggled);
  EXPECT_TRUE(w.m_btnWave.m_bToggled);
  EXPECT_TRUE(w.m_btnSideLed.m_bToggled);
  EXPECT_TRUE(w.m_btnKeyTouch.m_bToggled);
  // The record.
  const auto rec = g_Settings.Snapshot();
  EXPECT_EQ(rec->byPollingRate, 4);
  EXPECT_EQ(rec->byKnobFunction, 3);
  EXPECT_EQ(rec->byBreath, 1);
  EXPECT_EQ(rec->byReserved3, 0x5A);
  EXPECT_EQ(WORD{rec->wSideLedBrightness}, 40);
  EXPECT_EQ(WORD{rec->wLedValueB}, 100);
  EXPECT_EQ(rec->byLedBrightness, 20);
  EXPECT_EQ(rec->byLedSpeed, 5);
  EXPECT_EQ(rec->bySideLedSpeed, 2);
  EXPECT_EQ(rec->byLedOn, 1);
  EXPECT_EQ(rec->byKeyTouchMode, 2);
  EXPECT_EQ(rec->byEffectKind, 2);
  EXPECT_EQ(rec->byEffectMode, 5);
  EXPECT_EQ(rec->bySideLedMode2, 0);
  EXPECT_EQ(rec->byLedState5, 1);
  EXPECT_EQ(rec->bySideLedMode, 4);
  EXPECT_EQ(BytesOf(rec->abyRemapTable, SETTINGS_REMAP_TABLE_SIZE), BytesOf(&rich.table, sizeof rich.table));
  EXPECT_EQ(DWORD{rec->dwWriteMacros}, 1u);
  const std::vector<uint8_t> area = BytesOf(rec->abyMacroArea, SETTINGS_MACRO_AREA_SIZE);
  const DWORD dwRead = MacroAreaReadLength(rich.block.data());
  EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + dwRead),
            std::vector<uint8_t>(rich.block.begin(), rich.block.begin() + dwRead));
  // Declared saved.
  EXPECT_FALSE(IsSettingsChanged(g_SettingsSaved, g_Settings));
  EXPECT_FALSE(AreKeyColorsDifferent(g_SettingsSaved, g_Settings));
  // The first read-back shows the polling-rate page.
  EXPECT_TRUE(PumpUntil([&] { return w.Got(IDC_PAGE_POLLING); }));
}

struct EdgeCase {
  const char* name;
  std::function<void(tv::emu::DeviceState&)> keyboard;
  std::function<void(tv::emu::Emulator&)> flash;
  std::function<void(TimerNotingMainWindow&)> check;
};

TEST_F(MainWindowDevice, ReadBackEdgeValuesOfTheKeyboardsAnswers) {
  const auto table = [](int n) {
    return [n](tv::emu::Emulator& k) {
      const KeyRemapTable t = MakeRemapTable(n);
      k.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, BytesOf(&t, sizeof t));
    };
  };
  const std::vector<EdgeCase> cases = {
      {"untagged table", nullptr,
       [](tv::emu::Emulator& k) {
         std::vector<uint8_t> junk(DATAFLASH_REMAP_TABLE_SIZE, 0x33);
         k.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, junk);
       },
       [](TimerNotingMainWindow& w) {
         KeyRemapTable tagged{};
         std::memcpy(tagged.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
         EXPECT_EQ(BytesOf(&w.m_RemapTableDev, sizeof tagged), BytesOf(&tagged, sizeof tagged));
         EXPECT_EQ(BytesOf(&w.m_RemapTable, sizeof tagged), BytesOf(&tagged, sizeof tagged));
         EXPECT_EQ(BytesOf(&w.m_RemapTableRead, sizeof tagged), std::vector<uint8_t>(sizeof tagged, 0));
         EXPECT_EQ(w.m_nRemapCount, 0);
         EXPECT_EQ(w.m_bRemapInvalid, 1);
         // The record gets the empty tagged table, not the keyboard's bytes.
         EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return BytesOf(r.abyRemapTable, 3788); }),
                   BytesOf(&tagged, sizeof tagged));
       }},
      {"count 110", nullptr, table(110),
       [](TimerNotingMainWindow& w) {
         // Accepted: the entries go through the commit, which keeps those with a key.
         EXPECT_EQ(w.m_bRemapInvalid, 0);
         EXPECT_GT(w.m_nRemapCount, 100);
         EXPECT_LE(w.m_nRemapCount, 110);
       }},
      {"count 111", nullptr, table(111),
       [](TimerNotingMainWindow& w) {
         EXPECT_EQ(w.m_nRemapCount, 0);
         EXPECT_EQ(w.m_bRemapInvalid, 1);
         // Not a table: no copy and not the record takes its bytes.
         KeyRemapTable empty{};
         InitRemapTable(empty);
         for (const KeyRemapTable* t : {&w.m_RemapTableDev, &w.m_RemapTable})
           EXPECT_EQ(BytesOf(t, sizeof empty), BytesOf(&empty, sizeof empty));
         EXPECT_NE(g_Settings.Inspect([](const SettingsImage& r) { return r.abyRemapTable[11]; }), 111);
       }},
      {"rate 3", [](tv::emu::DeviceState& s) { s.settings.pollingRate = 3; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_EQ(w.m_nPollingRate, 3);
         EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), 3);
         EXPECT_TRUE(w.m_btnRate[3].m_bToggled);
         for (int i = 0; i < 3; ++i) {
           EXPECT_FALSE(w.m_btnRate[i].m_bToggled);
         }
       }},
      {"layout 2", [](tv::emu::DeviceState& s) { s.settings.layout = 2; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_EQ(w.m_nLayout, 2);
         EXPECT_EQ(w.m_nPictureCode, 0);
         EXPECT_TRUE(w.m_btnUs.m_bToggled);
         EXPECT_FALSE(w.m_btnUk.m_bToggled);
       }},
      {"knob 7", [](tv::emu::DeviceState& s) { s.settings.knobFunction = 7; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_EQ(w.m_nKnobFunction, 7);
         EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byKnobFunction; }), 7);
       }},
      {"speeds 0 and 7", [](tv::emu::DeviceState& s) { s.settings.speed = {0, 7}; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_EQ(w.m_nLedSpeed, 7);
         EXPECT_EQ(w.m_nSideLedSpeed, 0);
       }},
      {"SPM 0", [](tv::emu::DeviceState& s) { s.settings.spmState = 0; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_TRUE(w.m_btnSpmOn.m_bToggled);
         EXPECT_FALSE(w.m_btnSpmOff.m_bToggled);
       }},
      {"SPM 1", [](tv::emu::DeviceState& s) { s.settings.spmState = 1; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_FALSE(w.m_btnSpmOn.m_bToggled);
         EXPECT_TRUE(w.m_btnSpmOff.m_bToggled);
       }},
      {"SPM 2", [](tv::emu::DeviceState& s) { s.settings.spmState = 2; }, nullptr,
       [](TimerNotingMainWindow& w) {
         EXPECT_TRUE(w.m_btnSpmOn.m_bToggled);
         EXPECT_FALSE(w.m_btnSpmOff.m_bToggled);
         EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byLedState5; }), 2);
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock(1'000'000, false);
    tv::emu::Emulator& keyboard = Plug();
    if (c.keyboard) keyboard.Modify(c.keyboard);
    if (c.flash) c.flash(keyboard);
    TimerNotingMainWindow& w = Open();
    w.SyncFromDevice();
    c.check(w);
    m_main->DestroyWindow();
    m_main.reset();
    PumpPending();
    m_keyboard.reset();
  }
}

TEST_F(MainWindowDevice, ReadBackSelectsTheStoredProfileAndTheFirstWhenTheIndexIsPastTheEnd) {
  ScopedVirtualClock clock(1'000'000, false);
  Plug();
  TimerNotingMainWindow& w = Open();
  w.m_listProfile.DeleteAllItems();
  for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) w.m_listProfile.InsertItem(w.m_listProfile.GetItemCount(), name);

  struct Case {
    int stored;
    int current;
  };
  for (const Case c : {Case{1, 1}, Case{3, 0}}) {
    SCOPED_TRACE(c.stored);
    AppProfileWriteInt(u"Profile", u"Index", c.stored);
    w.SyncFromDevice();
    EXPECT_EQ(w.m_nCurProfile, c.current);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(w.m_listProfile.GetItemText(i, 1), CString(i == c.current ? u"1" : u"0"));
    }
    EXPECT_EQ(w.m_listProfile.GetItemState(c.current, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(static_cast<int>(AppProfileGetInt(u"Profile", u"Index", -5)), c.stored == -1 ? c.current : c.stored);
  }
}

// A keyboard that does not answer, and one in its boot loader, are not read: the members keep
// their values, nothing is declared saved, and the update check is started as for no keyboard.
TEST_F(MainWindowDevice, ASilentKeyboardOrABootLoaderTakesTheAbsentPath) {
  for (const bool bootLoader : {false, true}) {
    SCOPED_TRACE(bootLoader ? "boot loader" : "silent keyboard");
    ScopedVirtualClock clock(1'000'000, true);
    tv::emu::Emulator& keyboard = Plug(bootLoader);
    TimerNotingMainWindow& w = Open();
    w.m_nLayout = 1;
    std::memset(g_abyLedKeyMask, 0x5A, sizeof g_abyLedKeyMask);
    g_SettingsSaved.Patch([](SettingsImage& r) { r.byReserved3 = 0x77; });
    g_Settings.Patch([](SettingsImage& r) { r.byReserved3 = 0x11; });
    if (!bootLoader) {
      ASSERT_TRUE(keyboard.AddFault("noreply times=0"));
    }
    keyboard.ClearLog();

    w.SyncFromDevice();

    EXPECT_EQ(Commands().size(), bootLoader ? 0u : 1u);
    EXPECT_EQ(w.m_bLdromMode, bootLoader ? 1 : 0);
    EXPECT_EQ(w.m_nLayout, 1);
    EXPECT_EQ(BytesOf(g_abyLedKeyMask, 17), std::vector<uint8_t>(17, 0x5A));
    EXPECT_EQ(g_SettingsSaved.Inspect([](const SettingsImage& r) { return r.byReserved3; }), 0x77);
    EXPECT_EQ(w.m_bListenPause, 0);
    EXPECT_EQ(WaitForSingleObject(w.m_hIdleEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(w.m_bFirstSync, 1);
    EXPECT_TRUE(PumpUntil([&] { return w.Fired(IDT_UPDATE_CHECK_DELAY); }));
    m_main->DestroyWindow();
    m_main.reset();
    PumpPending();
    m_keyboard.reset();
  }
}

// A table or a macro block whose read breaks off in any chunk changes nothing and is not
// written back; the rest of the read-back goes on, and the record is not declared saved. The
// same holds for a batch of key colours without an answer (its keys keep their colours).
TEST_F(MainWindowDevice, AReadThatBreaksOffCommitsNothing) {
  struct Case {
    const char* name;
    const char* fault;
    bool tableKept;
    bool macrosKept;
  };
  const Case cases[] = {
      {"table chunk 11", "noreply cmd=F3 after=10 times=1", true, false},
      {"macro header", "noreply cmd=F3 after=68 times=1", false, true},
      {"macro body", "noreply cmd=F3 after=71 times=1", false, true},
      {"key colour batch 3", "noreply cmd=12 after=2 times=1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock moves only by the program's own pauses and, once, by the unanswered request's
    // time-out (moved by hand): a reply slow in coming under load is never counted as none.
    ScopedVirtualClock clock(1'000'000, false);
    tv::emu::Emulator& keyboard = Plug();
    RichKeyboard rich;
    rich.Install(keyboard);
    TimerNotingMainWindow& w = Open();
    // What the program held before.
    const KeyRemapTable before = MakeRemapTable(5);
    w.m_RemapTableDev = before;
    g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &before, sizeof before);
    const std::vector<DeviceMacro> macrosBefore = {MakeKeyMacro("Old", 1, 0x1020)};
    g_vecDeviceMacros = macrosBefore;
    const std::vector<uint8_t> areaBefore(SETTINGS_MACRO_AREA_SIZE, 0x42);
    g_Settings.Write(SETTINGS_OFS_MACRO_AREA, areaBefore.data(), areaBefore.size());
    g_SettingsSaved.Patch([](SettingsImage& r) { r.byReserved3 = 0x77; });
    ASSERT_TRUE(keyboard.AddFault(c.fault));
    keyboard.ClearLog();

    {
      UnansweredRequestTimeOut timeOut(keyboard, *clock);
      w.SyncFromDevice();
    }

    const auto rec = g_Settings.Snapshot();
    const bool tableIsOld = BytesOf(rec->abyRemapTable, 3788) == BytesOf(&before, sizeof before);
    const bool devIsOld = BytesOf(&w.m_RemapTableDev, 3788) == BytesOf(&before, sizeof before);
    EXPECT_EQ(tableIsOld, c.tableKept);
    EXPECT_EQ(devIsOld, c.tableKept);
    EXPECT_EQ(g_vecDeviceMacros == macrosBefore, c.macrosKept);
    EXPECT_EQ(BytesOf(rec->abyMacroArea, SETTINGS_MACRO_AREA_SIZE) == areaBefore, c.macrosKept);
    // Nothing went back to the keyboard, the queries after it still ran.
    for (const auto& p : Commands()) {
      EXPECT_NE(p[0], 0xF2);
    }
    EXPECT_EQ(Commands().back()[0], 0x12);
    EXPECT_EQ(w.m_nPollingRate, 4);
    EXPECT_EQ(g_SettingsSaved.Inspect([](const SettingsImage& r) { return r.byReserved3; }), 0x77);
    m_main->DestroyWindow();
    m_main.reset();
    PumpPending();
    m_keyboard.reset();
  }
}

// One query of the read-back goes unanswered: its settings keep what the program held, in the
// members and in the record, while every other query still takes the keyboard's answer. The
// layout and the key mask keep theirs too: a lost reply is no reason to show a UK keyboard as a
// US one or to clear the key-mask layer.
TEST_F(MainWindowDevice, AnUnansweredQueryKeepsWhatTheProgramHeld) {
  using Rec = SettingsImage;
  struct Case {
    const char* name;
    const char* fault;
    std::function<void(TimerNotingMainWindow&, const Rec&)> check;
  };
  const std::vector<Case> cases = {
      {"polling rate", "noreply cmd=23 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_nPollingRate, 2);
         EXPECT_EQ(r.byPollingRate, 2);
         EXPECT_TRUE(w.m_btnRate[1].m_bToggled);
       }},
      {"knob", "noreply cmd=26 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_nKnobFunction, 1);
         EXPECT_EQ(r.byKnobFunction, 1);
       }},
      {"breath", "noreply cmd=28 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_bBreath, 0);
         EXPECT_EQ(r.byBreath, 0);
       }},
      {"layout", "noreply cmd=21 times=1",
       [](TimerNotingMainWindow& w, const Rec&) {
         EXPECT_EQ(w.m_nLayout, 1);
         EXPECT_EQ(w.m_nPictureCode, 1);
         EXPECT_TRUE(w.m_btnUk.m_bToggled);
       }},
      {"side values", "noreply cmd=1F times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_wSideLedBrightness, 7);
         EXPECT_EQ(w.m_wLedValueB, 9);
         EXPECT_EQ(WORD{r.wSideLedBrightness}, 7);
         EXPECT_EQ(WORD{r.wLedValueB}, 9);
       }},
      {"brightness", "noreply cmd=15 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_nLedBrightness, 3);
         EXPECT_EQ(r.byLedBrightness, 3);
       }},
      {"key-light speed", "noreply cmd=17 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_nLedSpeed, 1);
         EXPECT_EQ(r.byLedSpeed, 1);
         EXPECT_EQ(w.m_nSideLedSpeed, 2);  // the next query was answered
       }},
      {"side-light speed", "noreply cmd=17 after=1 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_nSideLedSpeed, 6);
         EXPECT_EQ(r.bySideLedSpeed, 6);
         EXPECT_EQ(w.m_nLedSpeed, 5);
       }},
      {"LED state", "noreply cmd=19 times=1",
       [](TimerNotingMainWindow& w, const Rec& r) {
         EXPECT_EQ(w.m_bLedOn, 0);
         EXPECT_EQ(w.m_nTouchEffectMode, 6);
         EXPECT_EQ(w.m_nEffectKind, 3);
         EXPECT_EQ(w.m_nEffectMode, 0x81);
         EXPECT_EQ(w.m_bSpmOff, 0);
         EXPECT_EQ(w.m_nSideLedMode, 11);
         EXPECT_EQ(r.byLedOn, 0);
         EXPECT_EQ(r.byKeyTouchMode, 6);
         EXPECT_EQ(r.byEffectKind, 3);
         EXPECT_EQ(r.byEffectMode, 0x81);
         EXPECT_EQ(r.byLedState5, 0);
         EXPECT_EQ(r.bySideLedMode, 11);
       }},
      {"key mask", "noreply cmd=1B times=1",
       [](TimerNotingMainWindow&, const Rec&) {
         EXPECT_EQ(BytesOf(g_abyLedKeyMask, 17), std::vector<uint8_t>(17, 0x5A));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the unanswered query is timed out (by hand): a slow answer is never counted as none.
    ScopedVirtualClock clock(1'000'000, false);
    tv::emu::Emulator& keyboard = Plug();
    RichKeyboard rich;
    rich.Install(keyboard);
    keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.layout = 0; });
    TimerNotingMainWindow& w = Open();
    // What the program held: every value differs from the keyboard's.
    w.m_nPollingRate = 2;
    w.m_nKnobFunction = 1;
    w.m_bBreath = 0;
    w.m_nLayout = 1;
    w.m_wSideLedBrightness = 7;
    w.m_wLedValueB = 9;
    w.m_nLedBrightness = 3;
    w.m_nLedSpeed = 1;
    w.m_nSideLedSpeed = 6;
    w.m_bLedOn = 0;
    w.m_nTouchEffectMode = 6;
    w.m_nEffectKind = 3;
    w.m_nEffectMode = 0x81;
    w.m_bSpmOff = 0;
    w.m_nSideLedMode = 11;
    std::memset(g_abyLedKeyMask, 0x5A, sizeof g_abyLedKeyMask);
    ASSERT_TRUE(keyboard.AddFault(c.fault));
    keyboard.ClearLog();

    {
      UnansweredRequestTimeOut timeOut(keyboard, *clock);
      w.SyncFromDevice();
    }

    c.check(w, *g_Settings.Snapshot());
    // The fault acted once and the read-back went on to its last query.
    size_t nLost = 0;
    for (const tv::emu::LogEntry& e : keyboard.Log()) nLost += e.kind == tv::emu::LogKind::Fault;
    EXPECT_EQ(nLost, 1u);
    if (std::string(c.name) != "key mask") {
      EXPECT_EQ(BytesOf(g_abyLedKeyMask, 17), std::vector<uint8_t>(rich.mask.begin(), rich.mask.end()));
    }
    m_main->DestroyWindow();
    m_main.reset();
    PumpPending();
    m_keyboard.reset();
  }
}

// The keyboard pictures of the COLOR and KEY pages are decoded when the keyboard's layout gives
// them another picture, not on every read-back: a read-back of the same layout keeps them as they
// are, and one of another layout loads that layout's picture into both pages.
TEST_F(MainWindowDevice, AReadBackReloadsTheKeyboardPicturesOnlyWhenTheLayoutChangesThem) {
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.layout = 1; });
  TimerNotingMainWindow& w = Open();
  w.SyncFromDevice();
  ASSERT_TRUE(g_pAssignWnd && g_pFrontLed);
  ASSERT_TRUE(g_pAssignWnd->m_pPictureMode1 && g_pAssignWnd->m_pPictureMode0 && g_pFrontLed->m_pPicture);
  // Each page's bitmap marked, to tell a kept bitmap from one loaded again.
  const Gdiplus::Color mark(255, 1, 2, 3);
  auto pictures = [] {
    return std::vector<Gdiplus::Bitmap*>{g_pAssignWnd->m_pPictureMode1, g_pAssignWnd->m_pPictureMode0,
                                         g_pFrontLed->m_pPicture, g_pFrontLed->m_pCanvas};
  };
  for (Gdiplus::Bitmap* p : pictures()) ASSERT_EQ(p->SetPixel(0, 0, mark), Gdiplus::Ok);
  const std::size_t decodes = tv::platform::PngResourceCacheFigures().decodes;

  w.SyncFromDevice();
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, decodes);
  for (Gdiplus::Bitmap* p : pictures()) {
    Gdiplus::Color c;
    ASSERT_TRUE(p);
    p->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), mark.GetValue()) << "a picture was loaded again";
  }

  keyboard.Modify([](tv::emu::DeviceState& s) { s.settings.layout = 0; });
  w.SyncFromDevice();
  ASSERT_EQ(w.m_nPictureCode, 0);
  const UINT nImageId = PagePictureLayout(0).nImageId;
  ASSERT_NE(nImageId, PagePictureLayout(1).nImageId);
  EXPECT_EQ(g_pAssignWnd->m_nImageIdMode1, nImageId);
  EXPECT_EQ(g_pAssignWnd->m_nImageIdMode0, nImageId);
  EXPECT_EQ(g_pFrontLed->m_nPictureId, nImageId);
  // One picture, decoded at most once for all four.
  EXPECT_LE(tv::platform::PngResourceCacheFigures().decodes, decodes + 1);
}

// A first start with an empty profile folder: ".Default" holds what the keyboard holds, it is
// the current profile, and nothing is written to the keyboard.
TEST_F(MainWindowDevice, AFirstStartKeepsTheKeyboardsSettingsInDotDefault) {
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  RichKeyboard rich;
  rich.Install(keyboard);
  TimerNotingMainWindow& w = Open();
  ASSERT_EQ(w.m_listProfile.GetItemCount(), 0);
  const std::vector<uint8_t> flashBefore = keyboard.ReadFlash(tv::emu::FlashSpace::Data, 0x60000, 0x1FFFC);
  const auto settingsBefore = keyboard.Settings();
  keyboard.ClearLog();

  w.SyncFromDevice();
  ASSERT_EQ(w.m_listProfile.GetItemCount(), 1);

  EXPECT_EQ(w.m_nCurProfile, 0);
  EXPECT_EQ(w.m_listProfile.GetItemText(0, 0), CString(u".Default"));
  // It is shown as the current profile at once: marked and selected.
  EXPECT_EQ(w.m_listProfile.GetItemText(0, 1), CString(u"1"));
  EXPECT_EQ(w.m_listProfile.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(w.m_bReloadAfterSync, 0);
  EXPECT_EQ(static_cast<int>(AppProfileGetInt(u"Profile", u"Index", -5)), 0);
  // The file is the record just read.
  std::ifstream file(std::filesystem::path(AppProfileGetString(u"Path", u"Profile").ToUtf8()) / ".Default.WKD",
                     std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto rec = g_Settings.Snapshot();
  EXPECT_EQ(bytes, BytesOf(rec.get(), SETTINGS_IMAGE_SIZE));
  EXPECT_EQ(rec->byPollingRate, 4);
  EXPECT_EQ(rec->byEffectKind, 2);
  // Nothing was sent: only reads and queries.
  const std::vector<uint8_t> setters = {0x07, 0x10, 0x11, 0x13, 0x16, 0x18, 0x1A, 0x1C,
                                        0x20, 0x22, 0x27, 0x29, 0xF1, 0xF2, 0xF4};
  for (const auto& p : Commands()) {
    EXPECT_EQ(std::count(setters.begin(), setters.end(), p[0]), 0) << std::hex << int(p[0]);
    if (p[0] == 0x23) {
      EXPECT_EQ(p[1], 0);
    }
  }
  EXPECT_EQ(keyboard.ReadFlash(tv::emu::FlashSpace::Data, 0x60000, 0x1FFFC), flashBefore);
  const auto settingsAfter = keyboard.Settings();
  EXPECT_EQ(settingsAfter.keyMask, settingsBefore.keyMask);
  EXPECT_EQ(settingsAfter.effectKind, settingsBefore.effectKind);
  EXPECT_EQ(settingsAfter.pollingRate, settingsBefore.pollingRate);
  EXPECT_FALSE(w.Fired(IDT_PROFILE_LOAD));
}

// ---- Another keyboard than the one the current profile was written to ----------------------

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class KeyboardChange : public MainWindowDevice {
 public:
  tv::emu::Emulator& Keyboard() { return *m_keyboard; }
  tv::emu::Emulator& PlugAnother() { return Plug(); }

 protected:
  // A first start with the rich keyboard: ".Default" holds what it holds.
  TimerNotingMainWindow& StartWithRichKeyboard() {
    RichKeyboard rich;
    rich.Install(Plug());
    m_keyboard->Modify([](tv::emu::DeviceState& s) {
      for (auto& row : s.settings.committedColors) row.fill(0x001F);  // red, shown under the wave
    });
    TimerNotingMainWindow& w = Open();
    w.SyncFromDevice();
    PumpPending();
    m_default = std::filesystem::path(AppProfileGetString(u"Path", u"Profile").ToUtf8()) / ".Default.WKD";
    m_before = FileBytes(m_default);
    EXPECT_EQ(m_before.size(), SETTINGS_IMAGE_SIZE);
    return w;
  }
  // Answers the question the read-back left behind: its Write (IDOK) or Keep (IDCANCEL)
  // button, or 0 to close it by code. Returns its text; empty when no question came.
  CString Answer(int nAnswer) {
    CString shown;
    bool done = false;
    tv::platform::PostToUiThread([&] {
      struct Done {
        bool& flag;
        ~Done() { flag = true; }
      } end{done};
      if (!PumpUntil([] { return g_pCustomMessageBox && g_pCustomMessageBox->m_hWnd; }, 500)) return;
      CCustomMessageBox* pBox = g_pCustomMessageBox;
      shown = pBox->m_strMessage;
      EXPECT_EQ(pBox->m_nType, kMessageBoxYesNo);
      EXPECT_EQ(pBox->m_btnOK.m_strLabel, CString(u"Write"));
      EXPECT_EQ(pBox->m_btnCancel.m_strLabel, CString(u"Keep"));
      if (nAnswer == 0) {
        tv::test::CloseMessageBoxAsUser();
        return;
      }
      CWnd& button = nAnswer == IDOK ? static_cast<CWnd&>(pBox->m_btnOK) : static_cast<CWnd&>(pBox->m_btnCancel);
      pBox->PostMessage(WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    });
    PumpUntil([&] { return done && g_pCustomMessageBox == nullptr; });
    return shown;
  }
  std::filesystem::path m_default;
  std::vector<uint8_t> m_before;
};

// What the keyboard holds after a reconnect decides whether the user is asked; the profile's
// file is not written by the read-back either way while they differ.
TEST_F(KeyboardChange, OnlyTheUsersOwnWorkDifferingFromTheProfileRaisesTheQuestion) {
  ScopedVirtualClock clock(1'000'000, false);
  struct Case {
    const char* name;
    std::function<void(KeyboardChange&)> change;
    bool asks;
  };
  const Case cases[] = {
      {"a keyboard in factory state", [](KeyboardChange& t) { t.PlugAnother(); }, true},
      {"other key assignments",
       [](KeyboardChange& t) {
         const KeyRemapTable table = MakeRemapTable(3);
         t.Keyboard().PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, BytesOf(&table, sizeof table));
       },
       true},
      {"one macro fewer",
       [](KeyboardChange& t) {
         t.Keyboard().PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK,
                                 MacroBlockOf({MakeKeyMacro("First", 3, 0x1004)}));
       },
       true},
      {"other key colours",
       [](KeyboardChange& t) {
         t.Keyboard().Modify([](tv::emu::DeviceState& s) {
           for (auto& row : s.settings.committedColors) row.fill(0x07E0);
         });
       },
       true},
      {"what the keyboard's own keys change",
       [](KeyboardChange& t) {
         t.Keyboard().Modify([](tv::emu::DeviceState& s) {
           s.settings.brightness = 5;
           s.settings.pollingRate = 8;
           s.settings.knobFunction = 1;
           s.settings.effectMode = 7;
           s.settings.speed = {6, 1};
         });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ProfileDir());
    TimerNotingMainWindow& w = StartWithRichKeyboard();
    c.change(*this);

    w.SyncFromDevice();
    EXPECT_EQ(w.m_bKeyboardQuestion, c.asks ? 1 : 0);
    EXPECT_EQ(FileBytes(m_default), m_before) << "the read-back wrote the profile";
    if (c.asks) {
      // Closed without an answer: nothing is written, and the question stays.
      EXPECT_NE(Answer(0).Find(u".Default"), -1);
      EXPECT_EQ(w.m_bKeyboardQuestion, 1);
      w.SaveProfile(w.m_nCurProfile);
      EXPECT_EQ(FileBytes(m_default), m_before) << "a save while the question is open";
    } else {
      EXPECT_TRUE(Answer(0).IsEmpty());
      EXPECT_EQ(g_Settings.Snapshot()->byLedBrightness, 5) << "the keyboard's own settings are taken";
    }
  }
}

// Each answer does what it says: Keep puts what the keyboard holds into the file; Write leaves
// the file as it is and applies it to the keyboard, as a profile switch does.
TEST_F(KeyboardChange, EachAnswerDoesWhatItSays) {
  ScopedVirtualClock clock(1'000'000, false);
  for (int nAnswer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(nAnswer == IDOK ? "Write" : "Keep");
    std::filesystem::remove_all(ProfileDir());
    TimerNotingMainWindow& w = StartWithRichKeyboard();
    // A keyboard in factory state, at the profile's polling rate (the apply then has no rate
    // change to wait for).
    Plug().Modify([](tv::emu::DeviceState& s) { s.settings.pollingRate = 4; });
    w.SyncFromDevice();
    const auto read = g_Settings.Snapshot();
    ASSERT_EQ(w.m_bKeyboardQuestion, 1);

    EXPECT_NE(Answer(nAnswer).Find(u".Default"), -1);
    EXPECT_EQ(w.m_bKeyboardQuestion, 0);
    if (nAnswer == IDCANCEL) {
      EXPECT_EQ(FileBytes(m_default), BytesOf(read.get(), SETTINGS_IMAGE_SIZE));
      EXPECT_EQ(WORD{read->abyRemapTable[11]}, 0) << "the factory keyboard's empty table";
      EXPECT_EQ(w.m_bApplyPending, 0);
    } else {
      EXPECT_EQ(FileBytes(m_default), m_before);
      EXPECT_EQ(w.m_bApplyPending, 1);
      EXPECT_EQ(BytesOf(g_SettingsIncoming.Snapshot().get(), SETTINGS_IMAGE_SIZE), m_before)
          << "the profile's file goes to the keyboard";
    }
  }
}

// Answers the program's boxes from inside their modal loops, as the user does: notes each box's
// text; a question gets nAnswer from its button (IDOK: Yes, IDCANCEL: No), or with 0 it is
// closed by the program, which answers nothing; a notice is closed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(int nAnswer) : m_nAnswer(nAnswer) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      CCustomMessageBox* pBox = g_pCustomMessageBox;
      if (!pBox || pBox->m_nType == kMessageBoxWait || !pBox->GetSafeHwnd() || pBox->GetSafeHwnd() == m_hSeen) return;
      m_hSeen = pBox->GetSafeHwnd();
      texts.push_back(pBox->m_strMessage);
      if (pBox->m_nType == kMessageBoxYesNo)
        buttons.push_back(pBox->m_btnOK.m_strLabel.ToUtf8() + " / " + pBox->m_btnCancel.m_strLabel.ToUtf8());
      if (pBox->m_nType == kMessageBoxYesNo && m_nAnswer != 0) {
        CWnd& button = m_nAnswer == IDOK ? static_cast<CWnd&>(pBox->m_btnOK) : static_cast<CWnd&>(pBox->m_btnCancel);
        pBox->PostMessage(WM_COMMAND, MAKEWPARAM(m_nAnswer, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
      } else {
        tv::test::CloseMessageBoxAsUser();
      }
    });
    m_timer.start();
  }
  std::string All() const {
    std::string all;
    for (const CString& t : texts) all += t.ToUtf8() + "\n---\n";
    return all;
  }
  std::vector<CString> texts;
  std::vector<std::string> buttons;  // each question's two buttons

 private:
  int m_nAnswer;
  QTimer m_timer;
  HWND m_hSeen = nullptr;
};

void PutFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// The profile choice after a read-back, with the keyboard's own record read by a first start.
class ProfileChoice : public MainWindowDevice {
 protected:
  // A first start: ".Default" holds the keyboard's record, which is returned.
  std::vector<uint8_t> FirstStart() {
    Plug();
    TimerNotingMainWindow& w = Open();
    EXPECT_EQ(w.m_listProfile.GetItemCount(), 0);
    w.SyncFromDevice();
    PumpPending();
    m_folder = std::filesystem::path(AppProfileGetString(u"Path", u"Profile").ToUtf8());
    return FileBytes(m_folder / ".Default.WKD");
  }
  // The folder holds exactly these profiles (name, content); listed; stored current index.
  void Lay(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, int nStored) {
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : files) PutFile(m_folder / (name + ".WKD"), bytes);
    m_main->ListProfiles(AppProfileGetString(u"Path", u"Profile"), TRUE);
    m_main->m_nCurProfile = -1;
    AppProfileWriteInt(u"Profile", u"Index", nStored);
  }
  std::filesystem::path m_folder;
};

// Without a stored current profile (or with a damaged one) the read-back makes current the
// profile whose file holds what the keyboard holds, or offers the switch; a file that fails the
// loaders' check is passed over, named to the user, and never written, also not by the next
// change of a setting.
TEST_F(ProfileChoice, TheCurrentProfileIsOneTheKeyboardHoldsAndADamagedFileIsNeverWritten) {
  ScopedVirtualClock clock(1'000'000, false);
  const std::vector<uint8_t> keyboard = FirstStart();
  ASSERT_EQ(keyboard.size(), SETTINGS_IMAGE_SIZE);
  TimerNotingMainWindow& w = *m_main;
  // Whole records the keyboard does not hold (settings of their own that the changed-data test
  // counts, the knob and breath; the same polling rate, so that applying one asks no rate
  // change of the keyboard).
  std::vector<uint8_t> other = keyboard, another = keyboard;
  other[SETTINGS_OFS_KNOB_FUNCTION] = static_cast<uint8_t>((keyboard[SETTINGS_OFS_KNOB_FUNCTION] + 1) % 5);
  another[SETTINGS_OFS_BREATH] = static_cast<uint8_t>(keyboard[SETTINGS_OFS_BREATH] ^ 1);
  std::vector<uint8_t> random(SETTINGS_IMAGE_SIZE);
  std::mt19937 gen(7);
  for (auto& b : random) b = static_cast<uint8_t>(gen());
  random[SETTINGS_OFS_POLLING_RATE] = 0x55;  // no polling-rate code: the loaders refuse it
  std::vector<uint8_t> longer = keyboard;
  longer.push_back(0);

  constexpr int kClosedByProgram = 0;
  struct Case {
    const char* what;
    std::vector<uint8_t> dflt, zz;  // ".Default" and "Zz", listed in this order
    int stored;
    int answer;           // to a question, should one come
    int current;          // the current profile afterwards (-1: none)
    bool damagedTold;     // the message names Zz.WKD as damaged
    bool asked;           // switching to Zz is offered
    bool zzTakesKeyboard;  // Zz.WKD then holds the keyboard's record
  };
  const Case cases[] = {
      {"empty Zz", keyboard, {}, -1, IDOK, 0, true, false, false},
      {"short Zz", keyboard, std::vector<uint8_t>(keyboard.begin(), keyboard.begin() + 30000), -1, IDOK, 0, true, false, false},
      {"random Zz", keyboard, random, -1, IDOK, 0, true, false, false},
      {"long Zz", keyboard, longer, -1, IDOK, 0, true, false, false},
      {"the stored profile damaged", keyboard, {}, 1, IDOK, 0, true, false, false},
      {"the keyboard holds Zz", other, keyboard, -1, IDOK, 1, false, false, false},
      {"the keyboard holds .Default, Zz is last", keyboard, other, -1, IDOK, 0, false, false, false},
      {"the keyboard holds neither: No", other, another, -1, IDCANCEL, 1, false, true, true},
      {"the keyboard holds neither: Yes", other, another, -1, IDOK, -1, false, true, false},
      {"the keyboard holds neither: not answered", other, another, -1, kClosedByProgram, -1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay({{".Default", c.dflt}, {"Zz", c.zz}}, c.stored);
    ASSERT_EQ(w.m_listProfile.GetItemCount(), 2);
    w.m_bApplyPending = 0;
    g_SettingsIncoming.Patch([](SettingsImage& r) { std::memset(&r, 0, sizeof r); });
    {
      BoxAnswerer boxes(c.answer);
      w.SyncFromDevice();
      PumpUntil([&] { return boxes.texts.size() >= (c.damagedTold ? 1u : 0u) + (c.asked ? 1u : 0u); }, 5000);
      PumpPending();
      const std::string shown = boxes.All();
      EXPECT_EQ(shown.find("damaged") != std::string::npos && shown.find((m_folder / "Zz.WKD").string()) != std::string::npos,
                c.damagedTold)
          << shown;
      // The question of another keyboard, word for word, with its Write and Keep buttons.
      CString format, question;
      format.LoadString(IDS_KEYBOARD_DIFFERS);
      question.Format(format.GetString(), u"Zz");
      EXPECT_EQ(shown.find(question.ToUtf8()) != std::string::npos, c.asked) << shown;
      EXPECT_EQ(boxes.buttons, c.asked ? std::vector<std::string>{"Write / Keep"} : std::vector<std::string>{}) << shown;
      EXPECT_EQ(boxes.texts.size(), (c.damagedTold ? 1u : 0u) + (c.asked ? 1u : 0u)) << shown;
    }
    EXPECT_EQ(w.m_nCurProfile, c.current);
    EXPECT_EQ(static_cast<int>(AppProfileGetInt(u"Profile", u"Index", -5)), c.current);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(w.m_listProfile.GetItemText(i, 1), CString(i == c.current ? u"1" : u"0")) << i;
    // Yes: Zz goes to the keyboard, and becomes current once the keyboard holds it.
    const auto incoming = g_SettingsIncoming.Snapshot();
    EXPECT_EQ(c.asked && c.answer == IDOK, BytesOf(incoming.get(), SETTINGS_IMAGE_SIZE) == c.zz);
    EXPECT_EQ(w.m_bApplyPending != 0, c.asked && c.answer == IDOK);
    // A change of a setting is saved into the current profile only; the others stay as they
    // were (the one that took the keyboard's record holds it).
    w.m_bApplyPending = 0;
    w.SaveProfile(w.m_nCurProfile);
    const auto working = g_Settings.Snapshot();
    const std::vector<uint8_t> saved = BytesOf(working.get(), SETTINGS_IMAGE_SIZE);
    EXPECT_EQ(FileBytes(m_folder / ".Default.WKD"), c.current == 0 ? saved : c.dflt);
    EXPECT_EQ(FileBytes(m_folder / "Zz.WKD"), c.current == 1 ? saved : c.zz);
    if (c.zzTakesKeyboard) {
      EXPECT_EQ(FileBytes(m_folder / "Zz.WKD"), keyboard);
    }
  }
}

// Once the profile the keyboard holds is current, a switch to another asks nothing: the user
// changed nothing.
TEST_F(ProfileChoice, ASwitchAfterTheChoiceAsksNoSaveQuestion) {
  ScopedVirtualClock clock(1'000'000, false);
  const std::vector<uint8_t> keyboard = FirstStart();
  ASSERT_EQ(keyboard.size(), SETTINGS_IMAGE_SIZE);
  TimerNotingMainWindow& w = *m_main;
  std::vector<uint8_t> other = keyboard;
  other[SETTINGS_OFS_KNOB_FUNCTION] = static_cast<uint8_t>((keyboard[SETTINGS_OFS_KNOB_FUNCTION] + 1) % 5);
  Lay({{".Default", keyboard}, {"Zz", other}}, -1);
  BoxAnswerer boxes(IDOK);
  w.SyncFromDevice();
  PumpPending();
  EXPECT_EQ(w.m_nCurProfile, 0);
  ASSERT_GE(w.m_nCurProfile, 0);
  // A click on the other profile: no question, and it is applied.
  const int nOther = 1 - w.m_nCurProfile;
  w.SelectProfile(nOther);
  PumpPending();
  EXPECT_TRUE(boxes.texts.empty()) << boxes.All();
  EXPECT_EQ(BytesOf(g_SettingsIncoming.Snapshot().get(), SETTINGS_IMAGE_SIZE), nOther == 1 ? other : keyboard);
  EXPECT_EQ(FileBytes(m_folder / ".Default.WKD"), keyboard);
  EXPECT_EQ(FileBytes(m_folder / "Zz.WKD"), other);
}

}  // namespace
