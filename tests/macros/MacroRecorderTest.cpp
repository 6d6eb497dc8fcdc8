// The recorder fed with raw-input records through the router: hot key, auto-repeat, the pause
// threshold, held keys, mouse positions, the item limit, and the recorder window with its strip.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "keys/KeyCodeTable.h"
#include "keys/GlobalObjects.h"
#include "macros/AppIni.h"
#include "macros/MacroGlobals.h"
#include "macros/KeyLookups.h"
#include "macros/MacroDialogFrame.h"
#include "macros/MacroDialogs.h"
#include "mainwindow/MacroDlg.h"
#include "macros/MacroRec.h"
#include "macros/RecStatus.h"
#include "macros/MacroItemEdit.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/desktop/RawInput.h"
#include "platform/win32/kernel/Clock.h"
#include "support/PrivateUserFolders.h"
#include "support/XvfbServer.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <QObject>
#include <QTimer>

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

std::vector<UINT> g_messages;
void CollectMessage(UINT n) { g_messages.push_back(n); }

DWORD KeyWord(UINT usage) {
  const int row = FindKeyIndexByHidUsage(usage);
  return g_KeyCodeTable[row].GetKeyCode();
}
MacroItem Key(UINT usage, int action) { return {MACRO_ITEM_KEY, static_cast<std::int32_t>(KeyWord(usage)), action, 0}; }
MacroItem Delay(int ms) { return {MACRO_ITEM_DELAY, ms, 0, 0}; }
MacroItem Mouse(int x, int y, DWORD flags) { return {MACRO_ITEM_MOUSE, x, y, static_cast<std::int32_t>(flags)}; }

void TapKey(unsigned evdev) {
  for (bool pressed : {true, false}) {
    const auto rec = tv::desktop::MakeKeyboardRecord(evdev, pressed);
    if (rec) DispatchRawKeyboard(&rec->data.keyboard);
  }
}

constexpr UINT kCtrl = 0xE0, kRCtrl = 0xE4, kRAlt = 0xE6, kRWin = 0xE7, kUsageC = 0x06, kUsageA = 0x04, kUsageB = 0x05;

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGlobalObjectSlots rows;
    FillMacroGlobalSlots(rows);
    FillMacroDialogGlobalSlots(rows);
    m_pGlobals = std::make_unique<CGlobalObjects>(rows);
    g_AppIni->RecOptions = APPINI_DEFAULT_REC_OPTIONS;
    g_AppIni->RecEventTimeInterval = 20;
    g_AppIni->KeyMacroRecord = 0x78;
    g_vecRecHeldKeys.clear();
    g_messages.clear();
    m_rec.m_pRecord = &m_record;
    m_rec.m_fnLimitMessage = [] { g_messages.push_back(141); };
    CMacroRec::PrepareNewRecord(m_record);
  }
  void TearDown() override { m_pGlobals.reset(); }

  void KeyRecord(unsigned evdev, bool pressed) {
    const auto rec = tv::desktop::MakeKeyboardRecord(evdev, pressed);
    ASSERT_TRUE(rec.has_value());
    DispatchRawKeyboard(&rec->data.keyboard);
  }
  void Tap(unsigned evdev) {
    KeyRecord(evdev, true);
    KeyRecord(evdev, false);
  }
  void Process() { m_rec.ProcessQueuedEvents(); }
  std::vector<MacroItem> Items() { return std::vector<MacroItem>(m_record.vecItems.begin() + 1, m_record.vecItems.end()); }
  void Mouse(WORD code, bool down, POINT pt, WORD wheel = 0) {
    CMacroRec::RecEvent ev;
    ev.wCode = code;
    ev.bDown = down;
    ev.pt = pt;
    ev.wWheelData = wheel;
    m_rec.OnMouseEvent(ev);
  }

  tv::test::PrivateUserFolders m_folders;
  std::unique_ptr<CGlobalObjects> m_pGlobals;
  tv::platform::ScopedVirtualClock m_clock{1'000'000, false};
  MacroRecord m_record;
  CMacroRec m_rec;
};

TEST_F(RecorderTest, HotKeyStartsAndStopsAndKeysAreRecordedInOrder) {
  Tap(KEY_A);  // before the start: not recorded
  Tap(KEY_F9);
  KeyRecord(KEY_LEFTCTRL, true);
  Tap(KEY_C);
  KeyRecord(KEY_LEFTCTRL, false);
  Tap(KEY_A);
  Tap(KEY_F9);
  Tap(KEY_B);  // after the stop
  // Every event was queued; none overwrote another before the recorder handled them.
  EXPECT_EQ(m_rec.QueuedEventCount(), 14u);
  Process();
  EXPECT_FALSE(m_rec.m_bRecording);
  EXPECT_EQ(Items(), (std::vector<MacroItem>{Key(kCtrl, 1), Key(kUsageC, 1), Key(kUsageC, 2), Key(kCtrl, 2),
                                             Key(kUsageA, 1), Key(kUsageA, 2)}));
  EXPECT_TRUE(g_vecRecHeldKeys.empty());
}

TEST_F(RecorderTest, AutoRepeatRightHandModifiersAndKeysWithoutARow) {
  m_rec.StartStopRecording(TRUE);
  for (int i = 0; i < 5; ++i) KeyRecord(KEY_A, true);  // auto-repeat
  KeyRecord(KEY_A, false);
  Tap(KEY_RIGHTCTRL);
  Tap(KEY_RIGHTALT);
  Tap(KEY_RIGHTMETA);
  Tap(KEY_MUTE);  // no row in the key table: not recorded
  Process();
  EXPECT_EQ(Items(), (std::vector<MacroItem>{Key(kUsageA, 1), Key(kUsageA, 2), Key(kRCtrl, 1), Key(kRCtrl, 2),
                                             Key(kRAlt, 1), Key(kRAlt, 2), Key(kRWin, 1), Key(kRWin, 2)}));
  EXPECT_EQ(GetHidUsageByVk(static_cast<DWORD>(Items()[2].nData1)), kRCtrl);
}

TEST_F(RecorderTest, PausesBelowTheThresholdAreDroppedAndTheFirstHasNone) {
  m_rec.StartStopRecording(TRUE);
  m_clock->Advance(400);
  KeyRecord(KEY_A, true);
  Process();  // first event: no pause before it
  m_clock->Advance(5);
  KeyRecord(KEY_A, false);
  Process();  // 5 ms: dropped, and measured again from here
  m_clock->Advance(25);
  KeyRecord(KEY_B, true);
  Process();
  m_clock->Advance(20);
  KeyRecord(KEY_B, false);
  Process();
  EXPECT_EQ(Items(), (std::vector<MacroItem>{Key(kUsageA, 1), Key(kUsageA, 2), Delay(25), Key(kUsageB, 1), Delay(20),
                                             Key(kUsageB, 2)}));
  // Without the delay option nothing of the time is recorded.
  g_AppIni->RecOptions &= ~REC_OPT_DELAY;
  m_clock->Advance(500);
  Tap(KEY_C);
  Process();
  EXPECT_EQ(m_record.vecItems.size(), 9u);
}

TEST_F(RecorderTest, HeldKeysAreClearedAtEachStart) {
  m_rec.StartStopRecording(TRUE);
  KeyRecord(KEY_A, true);
  Process();
  m_rec.StartStopRecording(FALSE);
  m_rec.StartStopRecording(TRUE);
  // A's press belongs to the earlier run; a key held when the run starts is a whole press at
  // its release.
  KeyRecord(KEY_A, false);
  Process();
  EXPECT_EQ(Items(), (std::vector<MacroItem>{Key(kUsageA, 1), Key(kUsageA, 1), Delay(20), Key(kUsageA, 2)}));
}

TEST_F(RecorderTest, ARepeatedReleaseIsNotAKeyOfItsOwn) {
  m_rec.StartStopRecording(TRUE);
  KeyRecord(KEY_LEFTCTRL, true);
  KeyRecord(KEY_LEFTCTRL, false);
  KeyRecord(KEY_LEFTCTRL, false);  // the X server repeats it
  KeyRecord(KEY_LEFTCTRL, true);
  KeyRecord(KEY_LEFTCTRL, false);
  Process();
  EXPECT_EQ(Items(), (std::vector<MacroItem>{Key(kCtrl, 1), Key(kCtrl, 2), Key(kCtrl, 1), Key(kCtrl, 2)}));
}

TEST_F(RecorderTest, MouseButtonsPositionsAndWheel) {
  struct Case {
    const char* name;
    DWORD options;
    std::vector<MacroItem> items;
  };
  const POINT p1{300, 200}, p2{350, 260};
  const Case cases[] = {
      {"relative: origin items first, then the move from (0, 0)",
       REC_OPT_BUTTONS | REC_OPT_POSITION,
       {::Mouse(0, 0, 0xB000), Delay(50), ::Mouse(300, 200, 0x3000), Delay(20), ::Mouse(0, 0, 0x2), Delay(20),
        ::Mouse(0, 0, 0x4), ::Mouse(50, 60, 0x3000), Delay(20), ::Mouse(0, 0, 0x8)}},
      {"absolute",
       REC_OPT_BUTTONS | REC_OPT_POSITION | REC_OPT_ABSOLUTE,
       {::Mouse(300, 200, 0xB000), Delay(20), ::Mouse(0, 0, 0x2), Delay(20), ::Mouse(0, 0, 0x4),
        ::Mouse(350, 260, 0xB000), Delay(20), ::Mouse(0, 0, 0x8)}},
      {"buttons alone", REC_OPT_BUTTONS, {::Mouse(0, 0, 0x2), ::Mouse(0, 0, 0x4), ::Mouse(0, 0, 0x8)}},
      {"buttons off", REC_OPT_KEYS, {}},
  };
  for (const auto& c : cases) {
    CMacroRec::PrepareNewRecord(m_record);
    g_AppIni->RecOptions = c.options;
    m_rec.StartStopRecording(TRUE);
    Mouse(1, true, p1);
    Mouse(1, false, p1);
    Mouse(2, true, p2);
    m_rec.StartStopRecording(FALSE);
    EXPECT_EQ(Items(), c.items) << c.name;
  }
  CMacroRec::PrepareNewRecord(m_record);
  g_AppIni->RecOptions = REC_OPT_WHEEL;
  m_rec.StartStopRecording(TRUE);
  Mouse(REC_CODE_WHEEL_UP, true, p1, 120);
  Mouse(REC_CODE_WHEEL_DOWN, true, p1, static_cast<WORD>(-120));
  EXPECT_EQ(Items(), (std::vector<MacroItem>{::Mouse(0, 0, 0x00780800), ::Mouse(0, 0, 0xFF880800)}));
}

TEST_F(RecorderTest, TheItemLimitStopsTheRecordingWithOneMessage) {
  m_record.vecItems.resize(4989, Delay(100));
  m_rec.StartStopRecording(TRUE);
  m_clock->Advance(50);
  Tap(KEY_A);
  Process();
  // The pause reached 4,990; the key itself was refused and the recording stopped.
  EXPECT_FALSE(m_rec.m_bRecording);
  EXPECT_EQ(m_record.vecItems.size(), 4990u);
  EXPECT_EQ(m_record.vecItems.back(), Delay(50));
  EXPECT_EQ(g_messages, std::vector<UINT>{141});
}

// The same limit in the recorder window as the user meets it: the recording stops (the strip
// goes, the window is back), and then the program's own box with the limit text opens, modal,
// over the recorder; once it is answered the recorder is usable and keeps what was recorded.
TEST(RecorderWindow, TheItemLimitOpensItsBoxOnceTheRecordingHasStopped) {
  tv::test::PrivateUserFolders folders;
  CGlobalObjectSlots rows;
  FillMacroGlobalSlots(rows);
  FillMacroDialogGlobalSlots(rows);
  auto pGlobals = std::make_unique<CGlobalObjects>(rows);
  g_AppIni->RecOptions = REC_OPT_KEYS;  // keys only: the limit falls on the key's release
  g_AppIni->Serialize(TRUE);             // as stored, so the recorder window starts with it
  g_vecRecHeldKeys.clear();
  MacroRecord record = MacroRecord::CreateNew(u"Long");
  record.vecItems.resize(MACRO_MAX_ITEMS - 1, Delay(100));
  CMacroRec dlg;  // its own limit message: nothing replaced
  dlg.m_pRecord = &record;
  struct Seen {
    bool recording = true, strip = true, recorderShown = false;
    std::u16string text;
  } seen;
  int boxes = 0;
  int nTick = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!dlg.m_hWnd) return;
    switch (nTick) {
      case 0:
        TapKey(KEY_F9);
        ++nTick;
        break;
      case 1:
        if (!dlg.m_bRecording) break;
        TapKey(KEY_A);
        ++nTick;
        break;
      case 2: {
        // Waits for the box, then notes what stands around it and answers it.
        const HWND hBox = FindWindowW(nullptr, u"Tandrel Vrel");
        auto* pBox = hBox ? dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(hBox)) : nullptr;
        if (!pBox || !IsWindowVisible(hBox)) break;
        ++boxes;
        seen.recording = dlg.m_bRecording;
        seen.strip = g_pRecStatus != nullptr;
        seen.recorderShown = dlg.IsWindowVisible();
        seen.text = pBox->GetText();
        tv::test::SaveScreenshot(hBox, "macros_recorder_item_limit");
        tv::test::Key(hBox, Qt::Key_Return, "\r");
        ++nTick;
        break;
      }
      case 3:
        if (FindWindowW(nullptr, u"Tandrel Vrel")) break;
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        ++nTick;
        break;
      default:
        break;
    }
  });
  driver.start(20);
  const INT_PTR nResult = dlg.DoModal();
  driver.stop();
  PumpPending();
  EXPECT_EQ(nResult, IDOK);
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(seen.recording);
  EXPECT_FALSE(seen.strip);
  EXPECT_TRUE(seen.recorderShown);
  CString limitText;
  limitText.LoadString(IDS_MACRO_ITEM_LIMIT);
  EXPECT_EQ(seen.text, std::u16string(static_cast<LPCWSTR>(limitText)));
  // The press fitted; its release was refused.
  ASSERT_EQ(record.vecItems.size(), static_cast<size_t>(MACRO_MAX_ITEMS));
  EXPECT_EQ(record.vecItems.back(), Key(kUsageA, 1));
  EXPECT_EQ(g_pRecStatus, nullptr);
  pGlobals.reset();
}

// Under a real X server, the keys typed with xdotool reach the recorder through the raw-input
// capture with the codes the key table gives them: F9, Ctrl+C, A, F9.
TEST_F(RecorderTest, KeysTypedOnTheXServerAreRecorded) {
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "Xvfb or xdotool missing";
  tv::test::XvfbServer xvfb;
  ASSERT_FALSE(xvfb.Display().empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", xvfb.Display().c_str(), 1);
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<RAWINPUT> got;
  tv::desktop::SetRawInputPoster([&](HWND, UINT, WPARAM, LPARAM lp) {
    RAWINPUT r{};
    UINT size = sizeof r;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lp), RID_INPUT, &r, &size, sizeof(RAWINPUTHEADER)) != sizeof r) return;
    std::lock_guard lock(mutex);
    got.push_back(r);
    cv.notify_all();
  });
  struct Restore {
    ~Restore() {
      tv::desktop::ResetRawInput();
      tv::desktop::SetRawInputPoster(nullptr);
      ::unsetenv("DISPLAY");
    }
  } restore;
  RAWINPUTDEVICE d{1, 6, RIDEV_INPUTSINK, reinterpret_cast<HWND>(0x1000)};
  ASSERT_TRUE(RegisterRawInputDevices(&d, 1, sizeof d));
  ASSERT_TRUE(tv::desktop::IsSystemWideCaptureActive());
  ASSERT_EQ(std::system("xdotool key F9 keydown ctrl keydown c keyup c keyup ctrl key a F9"), 0);
  {
    std::unique_lock lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(60), [&] { return got.size() >= 10; });
  }
  ASSERT_GE(got.size(), 10u);  // a modifier's release may come twice
  // The relay hands each record on, on the program's own thread.
  for (const RAWINPUT& r : got) DispatchRawKeyboard(&r.data.keyboard);
  g_AppIni->RecOptions &= ~REC_OPT_DELAY;
  Process();
  EXPECT_FALSE(m_rec.m_bRecording);
  EXPECT_EQ(Items(), (std::vector<MacroItem>{Key(kCtrl, 1), Key(kUsageC, 1), Key(kUsageC, 2), Key(kCtrl, 2),
                                             Key(kUsageA, 1), Key(kUsageA, 2)}));
}

TEST_F(RecorderTest, TheStripCountsTheTimeAndIgnoresEnterAndEsc) {
  CreateRecStatus(nullptr);
  ASSERT_NE(g_pRecStatus, nullptr);
  CRecStatus* strip = g_pRecStatus;
  ASSERT_TRUE(PumpUntil([&] { return strip->m_bRunning == TRUE; }));
  m_clock->Advance(250);
  strip->Tick();
  m_clock->Advance(1000);
  strip->Tick();
  EXPECT_EQ(strip->m_wndCounter.m_strText.ToUtf8(), "00:00:01.250");
  // The framework's OK and Cancel (Enter, Esc) neither close nor hide it.
  strip->SendMessage(WM_COMMAND, IDOK, 0);
  strip->SendMessage(WM_COMMAND, IDCANCEL, 0);
  MSG msg{strip->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_TRUE(strip->PreTranslateMessage(&msg));
  PumpPending();
  EXPECT_EQ(g_pRecStatus, strip);
  EXPECT_TRUE(strip->IsWindowVisible());
  // Its STOP stops the recorder's recording, which takes the strip away.
  m_rec.m_bRecording = TRUE;
  strip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECSTATUS_STOP, BN_CLICKED), 0);
  EXPECT_FALSE(m_rec.m_bRecording);
  EXPECT_EQ(g_pRecStatus, nullptr);
  PumpPending();
}

TEST(RecorderKeyMapping, RecVkToHidUsage) {
  struct Case {
    UINT vk, flags, make, usage;
  };
  const Case cases[] = {
      {13, 0, 0x1C, 40},  {13, RI_KEY_E0, 0x1C, 88}, {16, 0, 0x2A, 225}, {16, 0, 0x36, 229}, {17, 0, 0x1D, 0xE0},
      {17, RI_KEY_E0, 0x1D, 0xE4}, {18, 0, 0x38, 0xE2}, {18, RI_KEY_E0, 0x38, 0xE6}, {91, 0, 0x5B, 227},
      {92, 0, 0x5C, 0xE7}, {'A', 0, 0x1E, 4},  {'0', 0, 0x0B, 39}, {'9', 0, 0x0A, 38}, {105, 0, 0x49, 97},
      {123, 0, 0x58, 69}, {222, 0, 0x28, 52}, {0xAD, 0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RecVkToHidUsage(c.vk, c.flags, c.make), c.usage) << c.vk;
}

TEST(RecStatusClock, FormatShowsTheHoursOfTheDay) {
  EXPECT_EQ(CRecStatus::FormatElapsed(0).ToUtf8(), "00:00:00.000");
  EXPECT_EQ(CRecStatus::FormatElapsed(3'723'045).ToUtf8(), "01:02:03.045");
  EXPECT_EQ(CRecStatus::FormatElapsed(25ULL * 3'600'000 + 1000).ToUtf8(), "01:00:01.000");
}

// The recorder window: the strip comes and goes with the recording, clicks on the STOP buttons
// are not recorded, and OK applies the name rules.
TEST(RecorderWindow, StripStopClicksAndNameRules) {
  tv::test::PrivateUserFolders folders;
  CGlobalObjectSlots rows;
  FillMacroGlobalSlots(rows);
  FillMacroDialogGlobalSlots(rows);
  auto pGlobals = std::make_unique<CGlobalObjects>(rows);
  g_AppIni->RecOptions = REC_OPT_KEYS | REC_OPT_BUTTONS;  // no pauses: the test does not depend on timing
  g_AppIni->Serialize(TRUE);
  g_messages.clear();
  MacroRecord m_record;
  CMacroDlg page;
  SetMacroDialogMessageSink(&CollectMessage);
  g_vecMacros.clear();
  g_vecMacros.push_back(MacroRecord::CreateNew(u"Taken"));
  CMacroRec dlg;
  dlg.m_pRecord = &m_record;
  m_record = MacroRecord();
  std::vector<std::string> steps;
  int nTick = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!dlg.m_hWnd) return;
    switch (nTick++) {
      case 0: {
        CString name;
        dlg.m_editName.GetWindowText(name);
        steps.push_back("name " + name.ToUtf8());
        tv::test::SaveScreenshot(dlg.m_hWnd, "macros_recorder");
        TapKey(KEY_F9);
        break;
      }
      case 1:
        steps.push_back(g_pRecStatus ? "strip" : "no strip");
        steps.push_back(dlg.m_bRecording ? "recording" : "idle");
        if (g_pRecStatus) tv::test::SaveScreenshot(g_pRecStatus->m_hWnd, "macros_recording_strip");
        TapKey(KEY_A);
        break;
      case 2: {
        // A click on the strip's STOP button: the press is not recorded, the click stops.
        g_AppIni->RecOptions |= REC_OPT_BUTTONS;
        CRect rc;
        g_pRecStatus->m_btnStop.GetWindowRect(&rc);
        SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
        const auto press = tv::desktop::MakeMouseButtonRecord(1, true);
        page.DispatchRawMouse(&press->data.mouse);
        g_pRecStatus->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECSTATUS_STOP, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(g_pRecStatus->m_btnStop.m_hWnd));
        break;
      }
      case 3:
        steps.push_back(g_pRecStatus ? "strip" : "no strip");
        steps.push_back(dlg.m_bRecording ? "recording" : "idle");
        dlg.m_editName.SetWindowText(u"Taken");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        break;
      case 4:
        dlg.m_editName.SetWindowText(u"");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        break;
      case 5:
        dlg.m_editName.SetWindowText(u"Typed");
        dlg.m_editCount.SetWindowText(u"0");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        break;
      default:
        break;
    }
  });
  driver.start(30);
  const INT_PTR nResult = dlg.DoModal();
  driver.stop();
  SetMacroDialogMessageSink(nullptr);
  PumpPending();
  EXPECT_EQ(nResult, IDOK);
  EXPECT_EQ(steps, (std::vector<std::string>{"name Macro Rec. 1", "strip", "recording", "no strip", "idle"}));
  EXPECT_EQ(g_messages, (std::vector<UINT>{154, 153}));
  EXPECT_EQ(m_record.strName.ToUtf8(), "Typed");
  EXPECT_EQ(m_record.dwRepeat, 0x10424u);  // a count of 0 becomes 1
  EXPECT_EQ(m_record.vecItems, (std::vector<MacroItem>{MacroItem{}, Key(kUsageA, 1), Key(kUsageA, 2)}));
  EXPECT_EQ(g_pRecStatus, nullptr);
  g_vecMacros.clear();
  pGlobals.reset();
}

}  // namespace
