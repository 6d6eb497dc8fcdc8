// The COLOR page's handlers against the software keyboard: what each menu command sends and
// keeps, the sliders' end notices, KEY MASK CLEAR on each layout, the colour upload and
// read-back, selection on the key picker, and the LED test and reset.
#include "MainWindowDeviceFixture.h"

#include <fstream>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <thread>

#include <QImage>

#include "mainwindow/ModeCaptions.h"
#include "protocol/CommandPacket.h"
#include "keys/KeyGeometry.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "mainwindow/FrontLed.h"
#include "device/KeyColorTransfer.h"
#include "device/KeyboardTransaction.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "res/ResourceIds.h"
#include "UiToolkitSupport.h"

namespace {

using tv::platform::ScopedVirtualClock;
using namespace tv::test;
using Bytes = std::vector<uint8_t>;

constexpr unsigned kKeyW = 39, kKeyA = 59, kKeyS = 60, kKeyD = 61;
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kGreen = RGB(0, 0xFF, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);

Bytes Packet(std::initializer_list<uint8_t> head) {
  Bytes p(head);
  p.resize(COMMAND_PACKET_SIZE, 0);
  return p;
}

Bytes PacketOf(const CommandPacket& p) { return Bytes(p.begin(), p.end()); }

// The colour the keyboard shows for a key (its committed colour at the key's LED position).
uint16_t KeyboardColor(const tv::emu::Emulator& keyboard, unsigned k) {
  const LedKeyEntry e = MakeLedKeyEntry(static_cast<int>(k), 0);
  return keyboard.Settings().committedColors[e.byRow][e.byColumn];
}

class Lighting : public MainWindowDevice {
 protected:
  // The window with the keyboard read back, on the COLOR page's state, the log empty.
  TimerNotingMainWindow& Ready() {
    Plug();
    TimerNotingMainWindow& w = Open();
    w.SyncFromDevice();
    PumpPending();
    w.m_nCurPage = kPageColor;
    g_vecSelectedKeys.clear();
    m_keyboard->ClearLog();
    return w;
  }
  bool WaitForUploads() { return PumpUntil([] { return !IsKeyColorUploadRunning(); }); }
  Bytes ProfileBytes() const {
    std::ifstream in(ProfileDir() + "/.Default.WKD", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void TearDown() override {
    WaitForUploads();
    g_vecSelectedKeys.clear();
    MainWindowDevice::TearDown();
  }
};

// Every lighting menu command: the packet it sends, the record bytes and members it keeps.
TEST_F(Lighting, EachMenuCommandSendsItsPacketAndKeepsRecordAndMembersInStep) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  struct Case {
    UINT nId;
    Bytes packet;
    std::function<void(const SettingsImage&, const TimerNotingMainWindow&)> check;
  };
  std::vector<Case> cases;
  const UINT waveIds[] = {32809, 32810, 32811, 32812, 32813, 32814, 32815, 32882, 32883, 32884};
  for (int n = 1; n <= 10; ++n) {
    cases.push_back({waveIds[n - 1], Packet({0x1A, 0x02, static_cast<uint8_t>(n)}),
                     [n](const SettingsImage& r, const TimerNotingMainWindow& w) {
                       EXPECT_EQ(r.byEffectKind, 2);
                       EXPECT_EQ(r.byEffectMode, n);
                       // At once, not at the next read-back.
                       EXPECT_EQ(w.m_nEffectKind, 2);
                       EXPECT_EQ(w.m_nEffectMode, n);
                       EXPECT_EQ(w.m_btnWave.m_strLabel, RgbEffectCaptionText(n));
                       EXPECT_TRUE(w.m_btnWave.m_bToggled);
                     }});
  }
  const UINT touchIds[] = {32817, 32824, 32819, 32820, 32821, 32822, 32823};
  for (int n = 0; n <= 6; ++n) {
    cases.push_back({touchIds[n], Packet({0x1A, 0x05, static_cast<uint8_t>(n)}),
                     [n](const SettingsImage& r, const TimerNotingMainWindow& w) {
                       EXPECT_EQ(r.byKeyTouchMode, n);
                       EXPECT_EQ(w.m_nTouchEffectMode, n);
                       EXPECT_EQ(w.m_btnKeyTouch.m_bToggled != FALSE, n != 6);
                     }});
  }
  const UINT sideIds[] = {32837, 32838, 32839, 32840, 32841, 32842, 32843, 32844, 32850, 32851, 32852, 32853};
  for (int n = 0; n <= 11; ++n) {
    cases.push_back({sideIds[n], Packet({0x1A, 0x06, static_cast<uint8_t>(n)}),
                     [n](const SettingsImage& r, const TimerNotingMainWindow& w) {
                       EXPECT_EQ(r.bySideLedMode, n);
                       EXPECT_EQ(w.m_nSideLedMode, n);
                       EXPECT_EQ(w.m_btnSideLed.m_bToggled != FALSE, n != 11);
                     }});
  }
  for (int n = 0; n <= 4; ++n) {
    cases.push_back({static_cast<UINT>(32826 + n), Packet({0x1A, 0x06, static_cast<uint8_t>(n)}),
                     [](const SettingsImage& r, const TimerNotingMainWindow& w) {
                       // The bottom light keeps nothing.
                       EXPECT_EQ(r.bySideLedMode, 11);
                       EXPECT_EQ(w.m_nSideLedMode, 11);
                     }});
  }
  for (int n = 0; n <= 6; ++n) {
    cases.push_back({static_cast<UINT>(32855 + n), Packet({0x1A, 0x07, static_cast<uint8_t>(n)}),
                     [n](const SettingsImage& r, const TimerNotingMainWindow& w) {
                       EXPECT_EQ(r.byEffectKind, 3);
                       EXPECT_EQ(r.byEffectMode, n);
                       EXPECT_EQ(r.byBreath, 0);
                       EXPECT_EQ(w.m_nEffectKind, 3);
                       EXPECT_EQ(w.m_nEffectMode, n);
                       EXPECT_EQ(w.m_bCompareColors, 1);
                       EXPECT_TRUE(w.m_btnPreSetMode.m_bToggled);
                     }});
  }
  cases.push_back({ID_KEY_MASK, Packet({0x1A, 0x04, 0x00}), [](const SettingsImage& r, const TimerNotingMainWindow&) {
                     EXPECT_EQ(r.byEffectKind, 4);
                     EXPECT_EQ(r.byEffectMode, 0);
                   }});
  cases.push_back({ID_KEY_LED, Packet({0x1A, 0x03, 0x00}), [](const SettingsImage& r, const TimerNotingMainWindow& w) {
                     EXPECT_EQ(r.byEffectKind, 3);
                     EXPECT_EQ(r.byEffectMode, w.m_nEffectMode);
                   }});
  cases.push_back({ID_LED_ONOFF, Packet({0x1A, 0x01, 0x00}), [](const SettingsImage& r, const TimerNotingMainWindow& w) {
                     EXPECT_EQ(w.m_bLedOn, 0);
                     EXPECT_EQ(r.byLedOn, 1);  // the item keeps nothing
                   }});

  // Side light and key touch are off before the table; the last side item turns it off again
  // before the bottom light items.
  g_Settings.Patch([](SettingsImage& r) { r.byBreath = 1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nId);
    m_keyboard->ClearLog();
    w.SendMessage(WM_COMMAND, c.nId, 0);
    const auto sent = Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), c.packet);
    c.check(*g_Settings.Snapshot(), w);
  }
  // The keyboard took them: the last wave, preset and side light are what it runs.
  const tv::emu::KeyboardSettings s = m_keyboard->Settings();
  EXPECT_EQ(s.ledOn, 0);
  EXPECT_EQ(s.sideMode, 4);  // the last bottom-light item
  EXPECT_EQ(s.touchMode, 6);
}

TEST_F(Lighting, TheSliderActsOnTheEndOfItsOwnChangeOnceAndOnlyForANewValue) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  struct Case {
    const char* name;
    CBitmapSlider& slider;
    int value;
    Bytes packet;
    std::function<void(const SettingsImage&)> record;
  };
  const Case cases[] = {
      {"brightness", w.m_sliderLedBrightness, 20, Packet({0x16, 20}),
       [](const SettingsImage& r) { EXPECT_EQ(r.byLedBrightness, 20); }},
      {"LED speed", w.m_sliderLedSpeed, 2, Packet({0x18, 0x00, 5}), [](const SettingsImage& r) { EXPECT_EQ(r.byLedSpeed, 2); }},
      {"side speed", w.m_sliderSideLedSpeed, 3, Packet({0x18, 0x01, 4}),
       [](const SettingsImage& r) { EXPECT_EQ(r.bySideLedSpeed, 3); }},
      {"side brightness", w.m_sliderSideLedBrightness, 40, Packet({0x20, 40, 0, 0, 0}),
       [](const SettingsImage& r) { EXPECT_EQ(WORD{r.wSideLedBrightness}, 40); }},
      {"second value", w.m_sliderLedValueB, 300 - 44, Packet({0x20, 40, 0, 0x00, 0x01}),
       [](const SettingsImage& r) { EXPECT_EQ(WORD{r.wLedValueB}, 256); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The focus is elsewhere: the notice's own slider counts.
    w.m_sliderLedBrightness.SetFocus();
    c.slider.SetPos(c.value);
    const auto lParam = reinterpret_cast<LPARAM>(c.slider.m_hWnd);
    m_keyboard->ClearLog();
    w.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, c.value), lParam);
    EXPECT_TRUE(Commands().empty()) << "sent before the change ended";
    w.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, c.value), lParam);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands().front(), c.packet);
    c.record(*g_Settings.Snapshot());
    // The same value again: nothing more.
    w.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, c.value), lParam);
    EXPECT_EQ(Commands().size(), 1u);
  }
  EXPECT_EQ(w.m_nLedBrightness, 20);
  EXPECT_EQ(w.m_nLedSpeed, 2);
  EXPECT_EQ(w.m_nSideLedSpeed, 3);
  EXPECT_EQ(w.m_wSideLedBrightness, 40);
  EXPECT_EQ(w.m_wLedValueB, 256);
  EXPECT_EQ(g_pFrontLed->m_nBrightness, 20);
  // A notice without a slider acts for none.
  m_keyboard->ClearLog();
  w.m_sliderLedBrightness.SetPos(5);
  w.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 5), 0);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Lighting, KeyMaskClearBlacksOutEveryKeyOfTheLayout) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  for (int nLayout : {0, 1, 2}) {
    SCOPED_TRACE(nLayout);
    const int n = LayoutKeySetSize(nLayout);
    EXPECT_EQ(n, 104 + nLayout);
    w.m_nLayout = nLayout;
    std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), RGB(0x10, 0x20, 0x30));
    m_keyboard->Modify([](tv::emu::DeviceState& s) { s.settings.keyMask.fill(0x5A); });
    m_keyboard->ClearLog();
    w.SendMessage(WM_COMMAND, IDC_KEY_MASK_CLEAR, 0);

    std::vector<Bytes> expected = {Packet({0x10, 0, 0})};
    for (int first = 0; first < n; first += 15) {
      std::vector<LedKeyEntry> batch;
      for (int k = first; k < std::min(n, first + 15); ++k) batch.push_back(MakeLedKeyEntry(k, 0));
      expected.push_back(PacketOf(*MakeSetKeyColors(batch)));
    }
    expected.push_back(Packet({0x13}));
    expected.push_back(Packet({0x1C}));
    EXPECT_EQ(Commands(), expected);
    for (int k = 0; k < KEY_COLOR_COUNT; ++k)
      EXPECT_EQ(g_clrKeyColors[k], k < n ? 0u : RGB(0x10, 0x20, 0x30)) << k;
    EXPECT_TRUE(g_vecSelectedKeys.empty());
    EXPECT_EQ(w.m_bLedButtonsHold, 1);
    EXPECT_TRUE(w.m_btnKeyLed.m_bToggled);
    const auto mask = m_keyboard->Settings().keyMask;
    EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](uint8_t b) { return b == 0; }));
  }
}

// W, A, S and D in red: the keyboard, the record and the profile file hold red; a second colour
// picked while the first is being uploaded is uploaded too; the read-back reads them.
TEST_F(Lighting, PickedColoursReachTheKeyboardTheRecordAndTheProfileAndReadBack) {
  // (A reply may come late in real time: the clock waits a real second before it moves on.)
  ScopedVirtualClock clock(1'000'000, true, 1000);
  TimerNotingMainWindow& w = Ready();
  g_vecSelectedKeys = {kKeyW, kKeyA, kKeyS, kKeyD};
  w.SetSelectedKeysColor(kRed);
  ASSERT_TRUE(WaitForUploads());
  std::vector<LedKeyEntry> entries;
  for (unsigned k : {kKeyW, kKeyA, kKeyS, kKeyD}) entries.push_back(MakeLedKeyEntry(static_cast<int>(k), 0x001F));
  const auto sent = Commands();
  ASSERT_GE(sent.size(), 5u);
  EXPECT_EQ(sent[0], Packet({0x1A, 0x03, 0x00}));
  EXPECT_EQ(sent[1], PacketOf(*MakeSetKeyColors(entries)));
  EXPECT_EQ(sent[2], Packet({0x1B, 0x11}));
  EXPECT_EQ(sent[3][0], 0x1C);
  EXPECT_EQ(sent[4], Packet({0x13}));
  const Bytes profile = ProfileBytes();
  ASSERT_EQ(profile.size(), SETTINGS_IMAGE_SIZE);
  for (unsigned k : {kKeyW, kKeyA, kKeyS, kKeyD}) {
    EXPECT_EQ(KeyboardColor(*m_keyboard, k), 0x001F) << k;
    EXPECT_EQ(g_Settings.Inspect([k](const SettingsImage& r) { return COLORREF{r.clrKeys[k]}; }), kRed) << k;
    COLORREF stored = 0;
    std::memcpy(&stored, profile.data() + SETTINGS_OFS_KEY_COLORS + 4 * k, 4);
    EXPECT_EQ(stored, kRed) << k;
  }

  // Two colours in a row, the second while the first is being uploaded (its keys' reply is
  // late): both reach the keyboard.
  ASSERT_TRUE(m_keyboard->AddFault("delay=300 cmd=11 times=1"));
  m_keyboard->ClearLog();
  g_vecSelectedKeys = {41};
  w.SetSelectedKeysColor(kGreen);
  EXPECT_TRUE(IsKeyColorUploadRunning());
  // The first colour's keys are on their way (a colour given before the worker takes the first
  // job joins it: one upload).
  const auto keysSent = [this] {
    const auto sent = Commands();
    return std::any_of(sent.begin(), sent.end(), [](const Bytes& p) { return p[0] == 0x11; });
  };
  ASSERT_TRUE(PumpUntil(keysSent));
  g_vecSelectedKeys = {42};
  w.SetSelectedKeysColor(kBlue);
  ASSERT_TRUE(WaitForUploads());
  EXPECT_EQ(KeyboardColor(*m_keyboard, 41), LedColor16FromColorRef(kGreen));
  EXPECT_EQ(KeyboardColor(*m_keyboard, 42), LedColor16FromColorRef(kBlue));
  const auto uploads = Commands();
  EXPECT_EQ(std::count_if(uploads.begin(), uploads.end(), [](const Bytes& p) { return p[0] == 0x11; }), 2);

  // Read back.
  std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
  w.ReadBackKeyColors();
  // (Each channel comes back in five bits.)
  const auto wire = [](COLORREF c) { return LedColor16ToColorRef(LedColor16FromColorRef(c)); };
  EXPECT_EQ(g_clrKeyColors[kKeyW], wire(kRed));
  EXPECT_EQ(g_clrKeyColors[41], wire(kGreen));
  EXPECT_EQ(g_clrKeyColors[42], wire(kBlue));

  // The whole layout in one colour goes as one fill.
  m_keyboard->ClearLog();
  w.SendMessage(WM_COMMAND, IDC_SELECT_ALL, 0);
  EXPECT_EQ(g_vecSelectedKeys.size(), 104u);
  w.SetSelectedKeysColor(kGreen);
  ASSERT_TRUE(WaitForUploads());
  EXPECT_EQ(Commands()[1], Packet({0x10, 0xE0, 0x03}));
  w.SendMessage(WM_COMMAND, IDC_SELECT_ALL, 0);
  EXPECT_TRUE(g_vecSelectedKeys.empty());
  // An empty selection: nothing at all.
  m_keyboard->ClearLog();
  w.SetSelectedKeysColor(kRed);
  EXPECT_TRUE(Commands().empty());
}

// The upload worker needs no window: while the UI thread serves nothing (here it waits for the
// keyboard), the picked colour goes out whole; the save of the profile, which reads the profile
// list, is the UI thread's and follows once it runs again, with the colour in the file.
TEST_F(Lighting, AnUploadGoesOutWhileTheUiThreadServesNothingAndItsSaveFollows) {
  ScopedVirtualClock clock(1'000'000, true, 1000);
  TimerNotingMainWindow& w = Ready();
  g_vecSelectedKeys = {kKeyW};
  w.SetSelectedKeysColor(kRed);
  // 1A 03, the key's colour, 1B, 1C, 13.
  EXPECT_TRUE(m_keyboard->WaitCommands(5, std::chrono::seconds(30)));
  EXPECT_EQ(KeyboardColor(*m_keyboard, kKeyW), 0x001F);
  ASSERT_TRUE(WaitForUploads());
  const Bytes profile = ProfileBytes();
  ASSERT_EQ(profile.size(), SETTINGS_IMAGE_SIZE);
  COLORREF stored = 0;
  std::memcpy(&stored, profile.data() + SETTINGS_OFS_KEY_COLORS + 4 * kKeyW, 4);
  EXPECT_EQ(stored, kRed);
}

// Colours picked in a row while the first is still being uploaded, then an effect: the effect
// is what the user chose last. The uploads still queued are dropped, the one in progress runs
// whole before the effect's command, and the keyboard, the record, the profile file and the
// buttons all end with the effect.
TEST_F(Lighting, AnEffectChosenAfterQuickPicksIsWhatTheKeyboardTheFileAndTheButtonsKeep) {
  ScopedVirtualClock clock(1'000'000, true, 1000);
  TimerNotingMainWindow& w = Ready();
  struct Case {
    const char* name;
    UINT nCommand;
    BYTE bySub, byValue;  // the effect's 1A command
    uint8_t kind, mode;   // what the keyboard and the record then hold
    CGdipButton* pLit;    // the button lit for it
  };
  const Case cases[] = {
      {"preset 1", ID_PRESET_MODE_1, LEDMODE_PRESET, 0, EFFECT_KIND_STATIC, 0, &w.m_btnPreSetMode},
      {"RGB effect 3", ID_WAVE_MODE_1 + 2, LEDMODE_WAVE, 3, EFFECT_KIND_WAVE, 3, &w.m_btnWave},
      {"key mask", ID_KEY_MASK, LEDMODE_KEY_MASK, 0, EFFECT_KIND_KEY_MASK, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitForUploads());
    PumpPending();
    m_keyboard->ClearLog();
    // The first pick's colours are answered late: the picks after it, given once those colours
    // are on their way (before, they would join the first upload), wait in the queue.
    ASSERT_TRUE(m_keyboard->AddFault("delay=800 cmd=11 times=1"));
    const COLORREF picks[] = {kRed, kGreen, kBlue, RGB(0xFF, 0xFF, 0), RGB(0, 0xFF, 0xFF)};
    for (std::size_t i = 0; i < std::size(picks); ++i) {
      g_vecSelectedKeys = {static_cast<unsigned>(20 + i)};
      w.SetSelectedKeysColor(picks[i]);
      if (i == 0) {
        ASSERT_TRUE(PumpUntil([this] {
          const auto sent = Commands();
          return std::any_of(sent.begin(), sent.end(), [](const Bytes& p) { return p[0] == VCMD_SET_KEY_COLORS; });
        }));
      }
    }
    w.SendMessage(WM_COMMAND, c.nCommand, 0);
    ASSERT_TRUE(WaitForUploads());
    PumpPending();

    // The keyboard: the effect, after one whole upload and nothing of the others.
    const std::vector<Bytes> sent = Commands();
    const auto effect = std::find(sent.begin(), sent.end(), Packet({VCMD_LED_MODE, c.bySub, c.byValue}));
    ASSERT_NE(effect, sent.end());
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Bytes& p) { return p[0] == VCMD_SET_KEY_COLORS; }), 1);
    EXPECT_TRUE(std::none_of(effect + 1, sent.end(), [](const Bytes& p) {
      return p[0] == VCMD_FILL_KEY_COLOR || p[0] == VCMD_SET_KEY_COLORS || p[0] == VCMD_COMMIT_LED || p[0] == VCMD_SET_KEY_MASK;
    }));
    const tv::emu::KeyboardSettings keyboard = m_keyboard->Settings();
    EXPECT_EQ(keyboard.effectKind, c.kind);
    if (c.kind == EFFECT_KIND_STATIC) {
      EXPECT_EQ(keyboard.staticMode, c.mode);
    }
    if (c.kind == EFFECT_KIND_WAVE) {
      EXPECT_EQ(keyboard.effectMode, c.mode);
    }
    // The record and the profile file.
    EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return int{r.byEffectKind}; }), c.kind);
    EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return int{r.byEffectMode}; }), c.mode);
    const Bytes profile = ProfileBytes();
    ASSERT_EQ(profile.size(), SETTINGS_IMAGE_SIZE);
    EXPECT_EQ(profile[SETTINGS_OFS_EFFECT_KIND], c.kind);
    EXPECT_EQ(profile[SETTINGS_OFS_EFFECT_MODE], c.mode);
    // The buttons: a finished upload's restyle does not undo the effect's.
    if (c.pLit) {
      EXPECT_TRUE(c.pLit->m_bToggled);
    }
  }
}

// The keyboard asks for a read-back while picked colours are still being uploaded: the
// read-back waits for them, so it reads what the user picked and finds the keyboard equal to
// the profile the program wrote: no question about the program's own work, no pick lost.
TEST_F(Lighting, AReadBackDuringQuickPicksReadsThemAndAsksNothing) {
  ScopedVirtualClock clock(1'000'000, true, 1000);
  TimerNotingMainWindow& w = Ready();
  MessageBoxWatcher boxes;
  ASSERT_TRUE(m_keyboard->AddFault("delay=300 cmd=11 times=1"));
  // (Colours the wire carries exactly: five bits a channel.)
  const COLORREF picks[] = {RGB(0xF8, 0, 0), RGB(0, 0xF8, 0), RGB(0, 0, 0xF8), RGB(0xF8, 0xF8, 0), RGB(0, 0xF8, 0xF8)};
  for (std::size_t i = 0; i < std::size(picks); ++i) {
    g_vecSelectedKeys = {static_cast<unsigned>(30 + i)};
    w.SetSelectedKeysColor(picks[i]);
  }
  w.SyncFromDevice();
  PumpPending();
  EXPECT_EQ(w.m_bKeyboardQuestion, 0);
  EXPECT_TRUE(boxes.texts.empty());
  const Bytes profile = ProfileBytes();
  ASSERT_EQ(profile.size(), SETTINGS_IMAGE_SIZE);
  for (std::size_t i = 0; i < std::size(picks); ++i) {
    const unsigned k = static_cast<unsigned>(30 + i);
    SCOPED_TRACE(k);
    EXPECT_EQ(KeyboardColor(*m_keyboard, k), LedColor16FromColorRef(picks[i]));
    EXPECT_EQ(g_clrKeyColors[k], picks[i]);
    COLORREF stored = 0;
    std::memcpy(&stored, profile.data() + SETTINGS_OFS_KEY_COLORS + 4 * k, 4);
    EXPECT_EQ(stored, picks[i]);
  }
}

TEST_F(Lighting, TheKeyPickerSelectsByClickAndByDragOnEveryLayout) {
  ScopedVirtualClock clock(1'000'000, true);
  Open();
  CFrontLed& page = *g_pFrontLed;
  const auto centre = [](int nCode, unsigned k) {
    const KeyRect rc = DeviceKeyRect(PagePictureLayout(nCode), static_cast<int>(k));
    return MAKELPARAM(rc.CentreX(), rc.CentreY());
  };
  const auto click = [&](LPARAM at) {
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    page.SendMessage(WM_LBUTTONUP, 0, at);
  };
  SetFrontLedLayout(0);
  g_vecSelectedKeys.clear();
  click(centre(0, kKeyW));
  click(centre(0, kKeyA));
  EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{kKeyW, kKeyA}));
  click(centre(0, kKeyW));
  EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{kKeyA}));

  // A drag beyond 10 pixels from A to D selects exactly the keys under it.
  page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(0, kKeyA));
  page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, centre(0, kKeyD));
  page.SendMessage(WM_LBUTTONUP, 0, centre(0, kKeyD));
  EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{kKeyA, kKeyS, kKeyD}));
  // A small one adds the keys it touches.
  const KeyRect w = DeviceKeyRect(PagePictureLayout(0), static_cast<int>(kKeyW));
  page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w.x + 2, w.y + 2));
  page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(w.x + 6, w.y + 6));
  page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(w.x + 6, w.y + 6));
  EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{kKeyA, kKeyS, kKeyD, kKeyW}));
  // Esc empties the selection.
  MSG esc{page.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(page.PreTranslateMessage(&esc));
  EXPECT_TRUE(g_vecSelectedKeys.empty());

  // Every layout's picture hit-tests its own keys: the UK picture has the ISO key 104.
  for (int nCode = 0; nCode < kPictureCodeCount; ++nCode) {
    SCOPED_TRACE(nCode);
    SetFrontLedLayout(nCode);
    for (const PictureKey& key : PagePictureLayout(nCode).keys) {
      if (key.nDeviceKey < 0) continue;
      EXPECT_EQ(HitTestLedKey(key.rc.CentreX(), key.rc.CentreY(), nullptr), key.nDeviceKey);
    }
  }
  SetFrontLedLayout(1);
  g_vecSelectedKeys.clear();
  click(centre(1, KEY_INDEX_ISO_EXTRA));
  EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{KEY_INDEX_ISO_EXTRA}));
  SetFrontLedLayout(0);
  g_vecSelectedKeys.clear();
}

TEST_F(Lighting, KeyLedWithoutAnAnswerToTheStateQueryKeepsTheMembers) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  w.m_nTouchEffectMode = 2;
  w.m_nSideLedMode = 5;
  w.m_nEffectMode = 0x83;
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=19 times=1"));
  w.SendMessage(WM_COMMAND, IDC_KEY_LED, 0);
  EXPECT_EQ(w.m_bLedOn, 1);
  EXPECT_EQ(w.m_nTouchEffectMode, 2);
  EXPECT_EQ(w.m_nSideLedMode, 5);
  EXPECT_EQ(w.m_nEffectKind, 3);
  EXPECT_EQ(w.m_nEffectMode, 0x83);
}

TEST_F(Lighting, TheLedResetStoresWhatItSentAndAColourKeepsThePresetOff) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  g_Settings.Patch([](SettingsImage& r) {
    r.byPollingRate = 4;
    r.byKnobFunction = 3;
  });
  w.ResetLedSettings();
  ASSERT_TRUE(WaitForUploads());
  const auto r = g_Settings.Snapshot();
  EXPECT_EQ(r->byPollingRate, 4);
  EXPECT_EQ(r->byKnobFunction, 3);
  EXPECT_EQ(r->byBreath, 1);
  EXPECT_EQ(r->byEffectKind, 3);
  EXPECT_NE(r->byEffectMode & 0x80, 0);
  EXPECT_EQ(r->byLedBrightness, 32);
  EXPECT_EQ(r->byKeyTouchMode, 6);
  EXPECT_EQ(r->bySideLedMode, 11);
  EXPECT_TRUE(std::all_of(std::begin(r->clrKeys), std::end(r->clrKeys), [](COLORREF c) { return c == 0; }));
  EXPECT_EQ(w.m_bLedButtonsHold, 0);
  // The keyboard agrees.
  const tv::emu::KeyboardSettings s = m_keyboard->Settings();
  EXPECT_EQ(s.breath, 1);
  EXPECT_EQ(s.brightness, 32);
  EXPECT_NE(s.staticMode & 0x80, 0);
  EXPECT_EQ(s.pollingRate, 8);

  // A colour picked with the preset off keeps it off in the record.
  g_vecSelectedKeys = {kKeyW};
  w.SetSelectedKeysColor(kBlue);
  ASSERT_TRUE(WaitForUploads());
  EXPECT_NE(g_Settings.Inspect([](const SettingsImage& rec) { return rec.byEffectMode; }) & 0x80, 0);
}

// A preset lights every key; a colour given to one key turns the keyboard's preset off, and
// the keys not sent then show what the keyboard holds for them. The pictures' colours, the
// record and the profile follow the keyboard, not the preset.
TEST_F(Lighting, AColourPickedOverAPresetLeavesThePicturesShowingWhatTheKeyboardShows) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  w.SendMessage(WM_COMMAND, 32855, 0);  // PRESET 1, red
  w.ReadBackKeyColors();                // what timer 106 does a second later
  const auto wire = [](COLORREF c) { return LedColor16ToColorRef(LedColor16FromColorRef(c)); };
  ASSERT_EQ(g_clrKeyColors[kKeyA], wire(kRed)) << "the preset's colours were not read";

  g_vecSelectedKeys = {kKeyW};
  w.SetSelectedKeysColor(kBlue);
  ASSERT_TRUE(WaitForUploads());
  PumpPending();
  const tv::emu::KeyboardSettings s = m_keyboard->Settings();
  ASSERT_NE(s.staticMode & 0x80, 0) << "the keyboard kept its preset";
  const Bytes profile = ProfileBytes();
  ASSERT_EQ(profile.size(), SETTINGS_IMAGE_SIZE);
  for (unsigned k = 0; k < 104; ++k) {
    if (k == kKeyW) continue;
    const COLORREF shown = LedColor16ToColorRef(KeyboardColor(*m_keyboard, k));
    EXPECT_EQ(g_clrKeyColors[k], shown) << "key " << k;
    COLORREF stored = 0;
    std::memcpy(&stored, profile.data() + SETTINGS_OFS_KEY_COLORS + 4 * k, 4);
    EXPECT_EQ(stored, shown) << "key " << k;
  }
  // The key picked keeps the colour as picked, and the keyboard shows it.
  EXPECT_EQ(g_clrKeyColors[kKeyW], kBlue);
  EXPECT_EQ(KeyboardColor(*m_keyboard, kKeyW), LedColor16FromColorRef(kBlue));
  // The profile replays the user's colours, not the preset.
  EXPECT_NE(profile[SETTINGS_OFS_EFFECT_MODE] & 0x80, 0);
}

TEST_F(Lighting, TheLedTestSavesNothingAndEndsWithThePageRestoringTheColours) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  g_vecSelectedKeys = {kKeyW};
  w.SetSelectedKeysColor(kGreen);
  ASSERT_TRUE(WaitForUploads());
  const Bytes before = ProfileBytes();
  const auto recordBefore = g_Settings.Snapshot();

  w.SendMessage(WM_COMMAND, IDC_LED_TEST, 0);
  EXPECT_EQ(w.m_bLedTest, 1);
  const uint16_t steps[] = {0x001F, 0x03E0, 0xF800};
  for (uint16_t c : steps) {
    w.LedTestStep();
    ASSERT_TRUE(WaitForUploads());
    EXPECT_EQ(KeyboardColor(*m_keyboard, kKeyW), c);
  }
  EXPECT_EQ(ProfileBytes(), before);
  EXPECT_EQ(std::memcmp(g_Settings.Snapshot().get(), recordBefore.get(), sizeof(SettingsImage)), 0);

  // The page is left: the next tick ends the test and the key is green again.
  w.m_nCurPage = kPageAssign;
  w.LedTestStep();
  ASSERT_TRUE(WaitForUploads());
  EXPECT_EQ(w.m_bLedTest, 0);
  EXPECT_EQ(g_clrKeyColors[kKeyW], kGreen);
  EXPECT_EQ(KeyboardColor(*m_keyboard, kKeyW), LedColor16FromColorRef(kGreen));
  EXPECT_EQ(ProfileBytes(), before);
}

// Contrast of two colours after WCAG (1 .. 21).
double Contrast(QRgb a, QRgb b) {
  auto luminance = [](QRgb p) {
    auto channel = [](int c) {
      const double v = c / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On the key picker a coloured key keeps a legend that reads (its text against its face),
// whatever the colour, and the round knob takes its colour inside its circle only.
TEST_F(Lighting, KeyLegendsReadOnEveryColourAndTheKnobStaysRound) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& wnd = Ready();
  wnd.m_bConnected = 1;
  wnd.SetWindowPos(nullptr, 0, 0, 1500, 960, SWP_NOZORDER | SWP_NOACTIVATE);
  wnd.ShowWindow(SW_SHOW);
  wnd.SendMessage(WM_COMMAND, IDC_PAGE_COLOR, 0);
  PumpPending();
  CFrontLed& page = *g_pFrontLed;
  page.m_bHideColors = 0;
  page.m_nBrightness = 32;
  const KeyPictureLayout& layout = PagePictureLayout(0);
  const KeyRect w = DeviceKeyRect(layout, static_cast<int>(kKeyW));
  const KeyRect knob = DeviceKeyRect(layout, 105);
  ASSERT_FALSE(w.IsEmpty());
  ASSERT_FALSE(knob.IsEmpty());
  std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
  const QImage plain = tv::platform::CaptureWindowImage(page.m_hWnd);
  ASSERT_FALSE(plain.isNull());
  const QRgb knobCorner = plain.pixel(knob.x + 2, knob.y + 2);

  const COLORREF colours[] = {kRed, kGreen, kBlue, RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0), RGB(0, 0xFF, 0xFF),
                              RGB(0xFF, 0x80, 0), RGB(0x80, 0x80, 0x80)};
  for (COLORREF c : colours) {
    g_clrKeyColors[kKeyW] = c;
    g_clrKeyColors[105] = c;
    const QImage shot = tv::platform::CaptureWindowImage(page.m_hWnd);
    // The face is the key's most frequent colour; the legend the one standing out most.
    std::map<QRgb, int> counts;
    for (int y = w.y + 3; y < w.y + w.height - 3; ++y)
      for (int x = w.x + 3; x < w.x + w.width - 3; ++x) ++counts[shot.pixel(x, y) & 0xFFFFFF];
    QRgb face = 0;
    int most = 0;
    for (const auto& [p, n] : counts)
      if (n > most) most = n, face = p;
    double best = 1.0;
    for (const auto& [p, n] : counts)
      if (n >= 3) best = std::max(best, Contrast(p, face));
    EXPECT_GE(best, 3.5) << std::hex << "colour " << c << ": the legend on face " << face;
    EXPECT_EQ(shot.pixel(knob.x + 2, knob.y + 2), knobCorner) << std::hex << "colour " << c << " tints the knob's corner";
  }
  std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
}

// The COLOR page in each effect kind, to look at: a wave, a static preset, the user's own
// colours (some keys coloured, some selected) and the key mask.
TEST_F(Lighting, ScreenshotsOfTheColorPageInEachEffectKind) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  w.m_bConnected = 1;
  w.SetWindowPos(nullptr, 0, 0, 1500, 960, SWP_NOZORDER | SWP_NOACTIVATE);
  w.ShowWindow(SW_SHOW);
  w.SendMessage(WM_COMMAND, IDC_PAGE_COLOR, 0);
  PumpPending();
  struct Shot {
    const char* name;
    std::function<void()> set;
  };
  const Shot shots[] = {
      {"color_page_wave", [&] { w.SendMessage(WM_COMMAND, 32811, 0); }},
      {"color_page_preset",
       [&] {
         w.SendMessage(WM_COMMAND, 32856, 0);
         w.ReadBackKeyColors();  // what timer 106 does a second later
       }},
      {"color_page_own_colours",
       [&] {
         w.SendMessage(WM_COMMAND, ID_PRESET_OFF, 0);
         g_vecSelectedKeys = {kKeyW, kKeyA, kKeyS, kKeyD};
         w.SetSelectedKeysColor(kRed);
         ASSERT_TRUE(WaitForUploads());
         g_vecSelectedKeys = {16, 17, 18, 19, 20};
         w.SetSelectedKeysColor(RGB(0x20, 0x90, 0xFF));
         ASSERT_TRUE(WaitForUploads());
         g_vecSelectedKeys = {94};
       }},
      {"color_page_key_mask", [&] { w.SendMessage(WM_COMMAND, IDC_KEY_MASK, 0); }},
  };
  for (const Shot& shot : shots) {
    shot.set();
    PumpPending();
    w.UpdateWindow();
    EXPECT_FALSE(tv::test::SaveScreenshot(w.m_hWnd, shot.name).empty()) << shot.name;
  }
}

}  // namespace

namespace {

// The software reset: without the question only while the keyboard's table is invalid, always
// under its wait box while the keyboard is written, and nothing sent or saved on No.
TEST_F(Lighting, TheSoftwareResetAsksUnlessTheTableIsInvalidAndShowsItsWaitBoxWhileItWrites) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();  // a keyboard in factory state: its table is invalid
  ASSERT_EQ(w.m_bRemapInvalid, 1);
  struct Step {
    const char* name;
    int answer;  // to the question; 0: none may come
    bool writes;
  };
  const Step steps[] = {
      {"the table read from the keyboard is invalid", 0, true},
      {"the keyboard now holds a valid table: No", IDCANCEL, false},
      {"Yes", IDOK, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const Bytes fileBefore = ProfileBytes();
    m_keyboard->ClearLog();
    // The first packet of the reset waits until the box on the screen has been looked at; the
    // program's clock stands still meanwhile, so that packet is not given up on however long
    // the observer takes to run.
    clock->SetAutoAdvance(false);
    m_keyboard->Hold();
    std::vector<std::pair<int, CString>> boxesWhileWriting;
    std::thread observer([&] {
      if (m_keyboard->WaitPending(1, std::chrono::seconds(5))) {
        std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
        if (g_pCustomMessageBox) boxesWhileWriting.emplace_back(g_pCustomMessageBox->m_nType, g_pCustomMessageBox->m_strMessage);
      }
      m_keyboard->Release();
    });
    std::vector<int> questions;
    std::vector<CString> closing;  // the notices after the reset, closed with OK
    HWND hNoticeSeen = nullptr;
    QTimer answerer;
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      CCustomMessageBox* pBox = g_pCustomMessageBox;
      if (pBox && pBox->GetSafeHwnd() && pBox->m_nType == kMessageBoxOk && pBox->GetSafeHwnd() != hNoticeSeen) {
        hNoticeSeen = pBox->GetSafeHwnd();
        closing.push_back(pBox->m_strMessage);
        pBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pBox->m_btnOK.m_hWnd));
        return;
      }
      if (!pBox || !pBox->GetSafeHwnd() || pBox->m_nType != kMessageBoxYesNo || !questions.empty()) return;
      questions.push_back(pBox->m_nType);
      const int nAnswer = step.answer ? step.answer : IDCANCEL;
      CWnd& button = nAnswer == IDOK ? static_cast<CWnd&>(pBox->m_btnOK) : static_cast<CWnd&>(pBox->m_btnCancel);
      pBox->PostMessage(WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    });
    answerer.start();
    w.OnBnClickedReset();
    answerer.stop();
    if (!step.writes) m_keyboard->Release();
    observer.join();
    clock->SetAutoAdvance(true);
    PumpPending();
    ASSERT_TRUE(WaitForUploads());

    EXPECT_EQ(questions.size(), step.answer ? 1u : 0u);
    // After a reset, the closing word tells what the keys show and how to light them.
    CString done;
    done.LoadString(IDS_RESET_DONE);
    EXPECT_EQ(closing, step.writes ? std::vector<CString>{done} : std::vector<CString>{});
    if (step.writes) {
      ASSERT_EQ(boxesWhileWriting.size(), 1u) << "no box while the keyboard was written";
      EXPECT_EQ(boxesWhileWriting[0].first, kMessageBoxWait);
      EXPECT_EQ(boxesWhileWriting[0].second, CString(u"Please wait... Resetting the keyboard."));
      EXPECT_GT(m_keyboard->CommandCount(), 0u);
      EXPECT_EQ(w.m_bRemapInvalid, 0) << "the keyboard holds the empty valid table now";
    } else {
      EXPECT_EQ(m_keyboard->CommandCount(), 0u) << "No sent something";
      EXPECT_EQ(ProfileBytes(), fileBefore) << "No saved something";
    }
    EXPECT_EQ(w.m_bResetRunning, 0);
    EXPECT_EQ(g_pCustomMessageBox, nullptr);
  }
}

// The table write inside the software reset goes unanswered: the user is told, but only once
// the reset's series has ended, so the box that waits for the answer keeps no other sender from
// the keyboard.
TEST_F(Lighting, AFailureInsideTheResetIsToldOnceItsSeriesHasEnded) {
  ScopedVirtualClock clock(1'000'000, true);
  TimerNotingMainWindow& w = Ready();
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=F2 times=1"));
  CString told;
  bool bSeriesHeldWhileTold = false;
  QTimer watcher;
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    CCustomMessageBox* pBox = g_pCustomMessageBox;
    if (!told.IsEmpty() || !pBox || !pBox->GetSafeHwnd() || pBox->m_nType == kMessageBoxWait) return;
    told = pBox->m_strMessage;
    bSeriesHeldWhileTold = IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID) ||
                           IsKeyboardTransactionHeldElsewhere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
    tv::test::CloseMessageBoxAsUser();
  });
  watcher.start();
  w.RunSoftwareReset(false);
  ASSERT_TRUE(PumpUntil([&] { return !told.IsEmpty() && g_pCustomMessageBox == nullptr; }));
  watcher.stop();
  CString expected;
  expected.LoadString(IDS_REMAP_WRITE_FAILED);
  EXPECT_EQ(told, expected);
  EXPECT_FALSE(bSeriesHeldWhileTold);
}

}  // namespace
