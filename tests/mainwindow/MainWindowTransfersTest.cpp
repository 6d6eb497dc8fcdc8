// The main window's transfers against the software keyboard on a private bus: the remap table
// written to and read from flash, the key colours read back, and the polling-rate buttons. The
// keyboard's log is compared with the packets, and its fault rules stand in for a keyboard
// that stops answering.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "emulator/Emulator.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "device/KeyColorTransfer.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "UiTestSupport.h"
#include "support/PrivateUserFolders.h"
#include "ui/Texts.h"

namespace {

using tv::emu::FlashSpace;
using tv::platform::ScopedVirtualClock;
using tv::test::PumpPending;
using tv::test::PumpUntil;
using Bytes = std::vector<BYTE>;

constexpr DWORD kRealGraceMs = 300;

// The main window with its timers noted instead of run.
class ObservedMainWindow : public CBraksoWareDlg {
 public:
  using CBraksoWareDlg::CBraksoWareDlg;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam >= IDT_UPDATE_CHECK_DELAY && wParam <= IDT_PROFILE_LOAD) {
      timers.push_back(wParam);
      KillTimer(wParam);
      return 0;
    }
    if (message == WM_DEVICECHANGE) ++deviceChanges;
    return CBraksoWareDlg::WindowProc(message, wParam, lParam);
  }
  std::atomic<int> deviceChanges{0};
  bool Fired(UINT_PTR id) const { return std::count(timers.begin(), timers.end(), id) > 0; }
  std::vector<UINT_PTR> timers;
};

// Answers every message box that opens with IDOK and keeps its text.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (!g_pCustomMessageBox || !g_pCustomMessageBox->GetSafeHwnd()) return;
      texts.push_back(g_pCustomMessageBox->m_strMessage);
      tv::test::CloseMessageBoxAsUser();
    });
    m_timer.start(10);
  }
  std::vector<CString> texts;

 private:
  QTimer m_timer;
};

KeyRemapTable PatternTable(int nCount) {
  KeyRemapTable table;
  BYTE* p = reinterpret_cast<BYTE*>(&table);
  for (std::size_t i = 0; i < sizeof table; ++i) p[i] = static_cast<BYTE>(i * 29 + 3);
  std::memcpy(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
  table.wCount = static_cast<WORD>(nCount);
  return table;
}

Bytes TableBytes(const KeyRemapTable& table) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&table);
  return Bytes(p, p + sizeof table);
}

class MainWindowTransfers : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-mwtransfers-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(m_root + "/hid");
    setenv("TANDREL_VREL_HID_DIR", (m_root + "/hid").c_str(), 1);
    m_folders = std::make_unique<tv::test::PrivateUserFolders>();
    SetAppProfileKey(u"Tandrel Vrel", u"tandrel-vrel");
    tv::emu::Options options;
    options.busDir = m_root + "/hid";
    m_keyboard = std::make_unique<tv::emu::Emulator>(options);
    std::string error;
    ASSERT_TRUE(m_keyboard->Start(&error)) << error;
    m_main = std::make_unique<ObservedMainWindow>(nullptr);
    ASSERT_TRUE(m_main->Create(CBraksoWareDlg::IDD, nullptr));
    PumpPending();
    m_main->m_DeviceUpdate.m_usVID = KEYBOARD_VENDOR_ID;
    m_main->m_DeviceUpdate.m_usPID = KEYBOARD_PRODUCT_ID;
    // One profile, current: a save writes its file.
    std::filesystem::create_directories(m_root + "/profiles");
    AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(m_root + "/profiles"));
    m_main->m_listProfile.InsertItem(0, u"Work");
    m_main->m_nCurProfile = 0;
    m_keyboard->ClearLog();
  }
  void TearDown() override {
    if (m_main) {
      if (m_main->GetSafeHwnd()) m_main->DestroyWindow();
      m_main.reset();
    }
    PumpPending();
    m_keyboard.reset();
    unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
    m_folders.reset();
  }

  std::vector<Bytes> Commands() const {
    std::vector<Bytes> out;
    for (const tv::emu::LogEntry& e : m_keyboard->Log())
      if (e.kind == tv::emu::LogKind::Command) out.push_back(e.request);
    return out;
  }
  Bytes RemapFlash() const { return m_keyboard->ReadFlash(FlashSpace::Data, DATAFLASH_REMAP_TABLE, KEY_REMAP_TABLE_SIZE); }
  // Lets the hot-plug notifications on their way reach the window: returns once none came for
  // a while, with the number the window has taken so far.
  int SettleDeviceChanges() {
    int seen = -1;
    for (int quiet = 0; quiet < 10;) {
      PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      quiet = m_main->deviceChanges == seen ? quiet + 1 : 0;
      seen = m_main->deviceChanges;
    }
    return seen;
  }
  // Whether the current profile was saved since the last look (its file is taken away).
  bool Saved() const {
    const std::string path = m_root + "/profiles/Work.WKD";
    const bool bSaved = std::filesystem::exists(path);
    std::filesystem::remove(path);
    return bSaved;
  }

  std::unique_ptr<tv::test::PrivateUserFolders> m_folders;
  std::string m_root;
  std::unique_ptr<tv::emu::Emulator> m_keyboard;
  std::unique_ptr<ObservedMainWindow> m_main;
};

TEST_F(MainWindowTransfers, RemapWriteSendsTheTableAndAFailedWriteIsReportedAndKept) {
  ScopedVirtualClock clock(1'000'000, true, kRealGraceMs);
  CBraksoWareDlg& w = *m_main;

  // Whole write: erase, 68 chunks, the header, 07.
  w.m_RemapTable = PatternTable(110);
  std::memset(w.m_RemapTable.szTag, 0, KEY_REMAP_TAG_SIZE);  // the write tags it
  BoxAnswerer boxes;
  w.WriteRemapTable();
  PumpPending();
  std::vector<Bytes> p = Commands();
  ASSERT_EQ(p.size(), 1u + 68 + 1 + 1);
  EXPECT_EQ(p[0][0], 0xF1);
  EXPECT_EQ(p[69][1], 0x0C);
  EXPECT_EQ(p[70][0], 0x07);
  const KeyRemapTable tagged = PatternTable(110);
  EXPECT_EQ(RemapFlash(), TableBytes(tagged));
  EXPECT_EQ(TableBytes(w.m_RemapTableDev), TableBytes(tagged));
  Bytes record(KEY_REMAP_TABLE_SIZE);
  g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, record.data(), record.size());
  EXPECT_EQ(record, TableBytes(tagged));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(w.m_bListenPause, 0);

  // The 5th chunk unanswered: no header, 07 still, the user is told, the table is kept.
  m_keyboard->ClearLog();
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=F2 after=4 times=1"));
  w.m_RemapTable = PatternTable(7);
  w.WriteRemapTable();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  p = Commands();
  ASSERT_EQ(p.size(), 1u + 5 + 1);
  EXPECT_EQ(p.back()[0], 0x07);
  EXPECT_EQ(RemapFlash()[0], 0xFF);  // no tag in the keyboard
  EXPECT_EQ(boxes.texts.front(), LoadText(IDS_REMAP_WRITE_FAILED));
  EXPECT_EQ(TableBytes(w.m_RemapTable), TableBytes(PatternTable(7)));
  g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, record.data(), record.size());
  EXPECT_EQ(record, TableBytes(PatternTable(7)));
}

TEST_F(MainWindowTransfers, RemapReadCommitsOnlyATableReadToItsEnd) {
  ScopedVirtualClock clock(1'000'000, true, kRealGraceMs);
  CBraksoWareDlg& w = *m_main;
  const KeyRemapTable before = PatternTable(3);
  w.m_RemapTable = w.m_RemapTableDev = w.m_RemapTableRead = before;
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &before, sizeof before);
  // A table read whole but with more entries than slots is not taken either.
  ASSERT_TRUE(m_keyboard->PokeFlash(FlashSpace::Data, DATAFLASH_REMAP_TABLE, TableBytes(PatternTable(111))));
  w.ReadRemapTable();
  EXPECT_EQ(Commands().size(), 68u);
  for (const KeyRemapTable* t : {&w.m_RemapTable, &w.m_RemapTableDev, &w.m_RemapTableRead})
    EXPECT_EQ(TableBytes(*t), TableBytes(before));
  EXPECT_FALSE(Saved());
  m_keyboard->ClearLog();

  const KeyRemapTable flash = PatternTable(110);
  ASSERT_TRUE(m_keyboard->PokeFlash(FlashSpace::Data, DATAFLASH_REMAP_TABLE, TableBytes(flash)));

  // The 31st chunk unanswered: nothing changes and nothing is saved.
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=F3 after=30 times=1"));
  w.ReadRemapTable();
  EXPECT_EQ(Commands().size(), 31u);
  for (const KeyRemapTable* t : {&w.m_RemapTable, &w.m_RemapTableDev, &w.m_RemapTableRead})
    EXPECT_EQ(TableBytes(*t), TableBytes(before));
  Bytes record(KEY_REMAP_TABLE_SIZE);
  g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, record.data(), record.size());
  EXPECT_EQ(record, TableBytes(before));
  EXPECT_FALSE(Saved());

  // Read whole: every copy and the record, then saved.
  m_keyboard->ClearLog();
  w.ReadRemapTable();
  EXPECT_EQ(Commands().size(), 68u);
  for (const KeyRemapTable* t : {&w.m_RemapTable, &w.m_RemapTableDev, &w.m_RemapTableRead})
    EXPECT_EQ(TableBytes(*t), TableBytes(flash));
  g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, record.data(), record.size());
  EXPECT_EQ(record, TableBytes(flash));
  EXPECT_TRUE(Saved());
}

TEST_F(MainWindowTransfers, CommitDropsRepeatedKeysAndWritesTheCleanedTable) {
  ScopedVirtualClock clock(1'000'000, true, kRealGraceMs);
  CBraksoWareDlg& w = *m_main;
  g_vecDeviceMacros.clear();
  KeyRemapTable table{};
  InitRemapTable(table);
  const int keys[] = {5, 9, 5, 11};
  for (int i = 0; i < 4; ++i) {
    MakeRemapSource(keys[i], table.aEntry[i].abySource);
    table.aEntry[i].abyTarget[1] = static_cast<BYTE>(i + 1);
  }
  table.wCount = 4;

  // Read-back path: the keyboard's copy committed without a write; a clean table stays put.
  KeyRemapTable clean = table;
  clean.wCount = 2;
  w.m_nRemapCount = 2;
  w.m_RemapTableDev = clean;
  w.CommitRemapTable(&w.m_RemapTableDev, FALSE);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(g_vecRemapKeyMarks, (std::vector<int>{5, 9}));

  // A repeated key: dropped, and the cleaned table goes to the keyboard and is saved.
  w.m_nRemapCount = 4;
  w.m_RemapTableDev = table;
  w.CommitRemapTable(&w.m_RemapTableDev, FALSE);
  EXPECT_EQ(w.m_nRemapCount, 3);
  EXPECT_EQ(g_vecRemapKeyMarks, (std::vector<int>{5, 9, 11}));
  EXPECT_EQ(static_cast<int>(w.m_RemapTableDev.wCount), 3);  // by value: the table is packed
  EXPECT_EQ(TableBytes(w.m_RemapTable), TableBytes(w.m_RemapTableDev));
  const Bytes flash = RemapFlash();
  EXPECT_EQ(flash, TableBytes(w.m_RemapTable));
  EXPECT_EQ(flash[11], 3);
  EXPECT_TRUE(Saved());

  // A count above 110 is walked over the 110 slots only.
  w.m_nRemapCount = 111;
  KeyRemapTable big = table;
  big.wCount = 111;
  w.RefreshRemapTable(&big, FALSE);
  EXPECT_EQ(w.m_nRemapCount, 3);
  EXPECT_EQ(static_cast<int>(big.wCount), 3);
}

TEST_F(MainWindowTransfers, ColourReadBackKeepsAFailedBatchAndSavesNothing) {
  ScopedVirtualClock clock(1'000'000, true, kRealGraceMs);
  CBraksoWareDlg& w = *m_main;
  // The keyboard's colours: key k at its LED position.
  auto color = [](int k) { return RGB((k * 8) & 0xF8, 0x40, (k * 16) & 0xF8); };
  m_keyboard->Modify([&](tv::emu::DeviceState& s) {
    s.settings.effectKind = 3;
    s.settings.staticMode = 0x80;
    for (int k = 0; k < 104; ++k) {
      const LedKeyEntry e = MakeLedKeyEntry(k, LedColor16FromColorRef(color(k)));
      s.settings.committedColors[e.byRow][e.byColumn] = e.wColor;
    }
  });
  const COLORREF before = RGB(0x11, 0x22, 0x33);
  for (COLORREF& c : g_clrKeyColors) c = before;
  g_Settings.Patch([&](SettingsImage& rec) { std::fill(std::begin(rec.clrKeys), std::end(rec.clrKeys), before); });
  g_SettingsSaved.Patch([](SettingsImage& rec) { std::memset(&rec, 0, sizeof rec); });
  w.m_bLedOn = 1;
  w.m_bCompareColors = 0;

  // The third batch (keys 30..44) unanswered.
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=12 after=2 times=1"));
  w.ReadBackKeyColors();
  const std::vector<Bytes> p = Commands();
  ASSERT_EQ(p.size(), 8u);
  for (const Bytes& packet : p) EXPECT_EQ(packet[0], 0x12);
  const auto record = g_Settings.Snapshot();
  for (int k = 0; k < 104; ++k) {
    const COLORREF expected = k >= 30 && k < 45 ? before : color(k);
    EXPECT_EQ(g_clrKeyColors[k], expected) << k;
    EXPECT_EQ(record->clrKeys[k], expected) << k;
  }
  EXPECT_EQ(g_SettingsSaved.Snapshot()->clrKeys[0], 0u);  // not declared saved
  EXPECT_FALSE(Saved());

  // Every batch answered: the record is the saved one.
  w.ReadBackKeyColors();
  EXPECT_EQ(g_clrKeyColors[31], color(31));
  EXPECT_FALSE(IsSettingsChanged(g_SettingsSaved, g_Settings));
  EXPECT_EQ(g_SettingsSaved.Snapshot()->clrKeys[31], color(31));
}

TEST_F(MainWindowTransfers, ColourUploadSendsTheSelectionAndFollowsTheLayerAndTheLedState) {
  ScopedVirtualClock clock(1'000'000, true, kRealGraceMs);
  CBraksoWareDlg& w = *m_main;
  for (int k = 0; k < KEY_COLOR_COUNT; ++k) g_clrKeyColors[k] = RGB(k * 2, 0x80, 0x08);
  g_vecSelectedKeys.clear();
  for (unsigned int k = 0; k < 17; ++k) g_vecSelectedKeys.push_back(k);

  struct Case {
    const char* what;
    int maskLayer;
    int ledOn;
    std::vector<BYTE> commands;  // command bytes in order
  };
  const Case cases[] = {
      {"colour layer, LEDs on", 0, 1, {0x11, 0x11, 0x1B, 0x1C, 0x13}},
      {"mask layer", 1, 1, {0x11, 0x11, 0x1B, 0x1C, 0x13, 0x1A}},
      {"LEDs off", 0, 0, {0x11, 0x11, 0x1B, 0x1C, 0x13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_keyboard->ClearLog();
    m_main->timers.clear();
    w.m_bMaskLayer = c.maskLayer;
    w.m_bLedOn = c.ledOn;
    QueueKeyColorUpload(w, true);
    ASSERT_TRUE(PumpUntil([] { return !IsKeyColorUploadRunning(); }));
    PumpPending();
    std::vector<BYTE> sent;
    for (const Bytes& p : Commands()) sent.push_back(p[0]);
    EXPECT_EQ(sent, c.commands);
    EXPECT_EQ(Commands()[1][1], 2);  // 15 and then the other 2
    const auto record = g_Settings.Snapshot();
    EXPECT_EQ(record->clrKeys[16], g_clrKeyColors[16]);
    if (c.maskLayer) {
      EXPECT_EQ(Commands().back()[1], 0x04);
      EXPECT_EQ(record->byEffectKind, 4);
    }
    if (!c.ledOn) {
      clock->Advance(1000);
      EXPECT_TRUE(PumpUntil([&] { return m_main->Fired(IDT_LED_ONOFF); }));
    }
    EXPECT_EQ(m_main->Fired(IDT_LED_ONOFF), !c.ledOn);
  }
  g_vecSelectedKeys.clear();
}

TEST_F(MainWindowTransfers, ARateChangeWithoutReconnectEndsItsWaitAndReopens) {
  // The keyboard's own start may still be announced to the window (a late announcement
  // recounts its presence): those come first.
  SettleDeviceChanges();
  ScopedVirtualClock clock(1'000'000, false);
  CBraksoWareDlg& w = *m_main;
  w.m_bConnected = 1;
  w.m_nCurPage = kPagePolling;
  w.EnableControls(FALSE);
  g_Settings.Patch([](SettingsImage& rec) { rec.byPollingRate = 8; });

  // Nothing here reopens the keyboard: the wait must end by itself after 10 s.
  CString waitText;
  bool advanced = false;
  QTimer advance;
  QObject::connect(&advance, &QTimer::timeout, [&] {
    if (advanced || !g_pCustomMessageBox || !g_pCustomMessageBox->GetSafeHwnd()) return;
    waitText = g_pCustomMessageBox->m_strMessage;
    advanced = true;
    clock->Advance(9'999);
    PumpPending();
    EXPECT_TRUE(g_pCustomMessageBox && g_pCustomMessageBox->GetSafeHwnd());  // still waiting
    clock->Advance(1);
  });
  advance.start(10);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RATE_1000 + 1, BN_CLICKED), 0);
  advance.stop();

  // The wait ended by itself: the page buttons follow the keyboard's presence as the wait
  // ends (it may be away, re-enumerating with its new rate), and the reopen follows.
  const auto pagesEnabled = [&] {
    for (UINT id : {IDC_PAGE_ASSIGN, IDC_PAGE_COLOR, IDC_PAGE_MACRO})
      if (!::IsWindowEnabled(::GetDlgItem(w.m_hWnd, static_cast<int>(id)))) return false;
    return true;
  };
  EXPECT_EQ(pagesEnabled(), w.m_bConnected != 0);
  EXPECT_EQ(waitText, LoadText(380));
  const std::vector<Bytes> p = Commands();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], [] { Bytes b(64, 0); b[0] = 0x23; b[1] = 0x02; return b; }());
  EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), 2);
  // (A keyboard arriving meanwhile sets the reopen anew, 3 s on.)
  EXPECT_TRUE(PumpUntil([&] {
    if (m_main->Fired(IDT_DEVICE_OPEN)) return true;
    clock->Advance(100);
    return false;
  }));
  // The lit button is 2,000 Hz.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, IDC_RATE_1000 + 1)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, IDC_RATE_1000)));

  // The current rate again: looks only, nothing sent.
  m_keyboard->ClearLog();
  w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RATE_1000 + 1, BN_CLICKED), 0);
  EXPECT_TRUE(Commands().empty());

  // The keyboard re-enumerated after 23 02: its removal and arrival notifications are all
  // taken before the window goes.
  EXPECT_TRUE(m_keyboard->WaitArrivals(2, std::chrono::seconds(10)));
  EXPECT_GT(SettleDeviceChanges(), 0);
}

}  // namespace
