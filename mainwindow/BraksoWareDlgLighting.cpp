// CBraksoWareDlg, lighting: effect buttons and menus, sliders, layers, LED test and LED reset.
//
// Every handler runs on the UI thread: it sends its LED command, keeps the members and the
// record's LED block in step with what it sent, saves the current profile and restyles the
// COLOR page. The keyboard runs the effects; the program only selects them.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>

#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/ModeCaptions.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "protocol/CommandPacket.h"
#include "device/KeyboardCommands.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "device/KeyboardTransaction.h"
#include "mainwindow/FrontLed.h"
#include "device/KeyColorTransfer.h"
#include "device/ReadBack.h"
#include "mainwindow/MacroDlg.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

using namespace restyle;

namespace {

constexpr UINT kCaptionCentered = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLedTimerMs = 1000;
constexpr DWORD kBoxClosePauseMs = 20;
constexpr int kLedBrightnessMax = 32;
constexpr int kFrontLedZoneCount = 5;

// The menu commands of each effect family and the value each one selects.
struct CommandValue {
  UINT nId;
  int nValue;
};
constexpr std::array<CommandValue, 10> kWaveCommands = {{{32809, 1}, {32810, 2}, {32811, 3}, {32812, 4}, {32813, 5},
                                                         {32814, 6}, {32815, 7}, {32882, 8}, {32883, 9}, {32884, 10}}};
constexpr std::array<CommandValue, 7> kKeyTouchCommands = {
    {{32817, 0}, {32824, 1}, {32819, 2}, {32820, 3}, {32821, 4}, {32822, 5}, {32823, 6}}};
constexpr std::array<CommandValue, 12> kSideLedCommands = {{{32837, 0}, {32838, 1}, {32839, 2}, {32840, 3},
                                                            {32841, 4}, {32842, 5}, {32843, 6}, {32844, 7},
                                                            {32850, 8}, {32851, 9}, {32852, 10}, {32853, 11}}};
constexpr std::array<CommandValue, 5> kBottomLedCommands = {{{32826, 0}, {32827, 1}, {32828, 2}, {32829, 3}, {32830, 4}}};
constexpr std::array<CommandValue, 7> kPresetCommands = {
    {{32855, 0}, {32856, 1}, {32857, 2}, {32858, 3}, {32859, 4}, {32860, 5}, {32861, 6}}};

template <std::size_t N>
int ValueOf(const std::array<CommandValue, N>& table, UINT nId) {
  for (const CommandValue& c : table)
    if (c.nId == nId) return c.nValue;
  return -1;
}

void SendLedMode(CBraksoWareDlg& dlg, BYTE bySub, int nValue) {
  SetLedMode(dlg.m_DeviceUpdate, bySub, static_cast<BYTE>(nValue));
}
void Save(CBraksoWareDlg& dlg) { dlg.SaveProfile(dlg.m_nCurProfile); }

void Repaint(CWnd* pWnd) {
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->Invalidate();
}

void SetPictureHidesColors(int bHide) {
  SetPictureNoColors(bHide);
  Repaint(g_pFrontLed);
}

void SetTimerOrSay(CBraksoWareDlg& dlg, UINT_PTR nId, UINT nElapse) {
  if (!dlg.GetSafeHwnd() || !dlg.SetTimer(nId, nElapse, nullptr)) AfxMessageBox(LoadText(IDS_TIMER_FAILED));
}


// Opens a builder's popup under the button (its bottom-left corner, screen coordinates).
void TrackUnder(CBraksoWareDlg& dlg, CWnd& button, CMenuXP* pBar) {
  CRect rc;
  if (button.GetSafeHwnd()) button.GetWindowRect(&rc);
  TrackBuiltPopupMenu(pBar, &dlg, rc.left, rc.bottom);
}

void SelectLayoutKeys(const CBraksoWareDlg& dlg) {
  g_vecSelectedKeys.resize(static_cast<std::size_t>(LayoutKeySetSize(dlg.m_nLayout)));
  std::iota(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), 0u);
}

void SendZeroKeyMask(CBraksoWareDlg& dlg) {
  std::memset(g_abyLedKeyMask, 0, sizeof g_abyLedKeyMask);
  SetKeyMask(dlg.m_DeviceUpdate, std::span<const BYTE, KEY_MASK_LENGTH>(g_abyLedKeyMask, KEY_MASK_LENGTH));
}

// ---- LED test ----
// The colours the test's keys had before their first step, restored when the test stops.
std::map<unsigned int, COLORREF> s_ledTestSaved;

void StopLedTest(CBraksoWareDlg& dlg, bool bSendRestored) {
  dlg.m_bLedTest = 0;
  if (dlg.GetSafeHwnd()) dlg.KillTimer(IDT_LED_TEST);
  if (dlg.m_btnLedTest.GetSafeHwnd()) dlg.m_btnLedTest.SetCaption(LoadText(IDS_CAPTION_TESTSTART));
  if (s_ledTestSaved.empty()) return;
  const std::vector<unsigned int> vecSelection = g_vecSelectedKeys;
  g_vecSelectedKeys.clear();
  for (const auto& [k, clr] : s_ledTestSaved) {
    g_clrKeyColors[k] = clr;
    g_vecSelectedKeys.push_back(k);
  }
  s_ledTestSaved.clear();
  if (bSendRestored) QueueKeyColorUpload(dlg, false);
  g_vecSelectedKeys = vecSelection;
  Repaint(g_pFrontLed);
  Repaint(g_pAssignWnd);
}

}  // namespace

// ---- Popup openers ----------------------------------------------------------------------------

void CBraksoWareDlg::OnBnClickedMode() { TrackBuiltPopupMenu(BuildWaveModeMenu(), this, 0, 0); }

void CBraksoWareDlg::OnBnClickedWave() {
  m_bMaskLayer = 0;
  TrackUnder(*this, m_btnWave, BuildRgbEffectMenu());
}

void CBraksoWareDlg::OnBnClickedKeyTouch() { TrackUnder(*this, m_btnKeyTouch, BuildKeyTouchMenu()); }

void CBraksoWareDlg::OnBnClickedPreSetMode() { TrackUnder(*this, m_btnPreSetMode, BuildPresetMenu()); }

void CBraksoWareDlg::OnBnClickedSideLed() { TrackUnder(*this, m_btnSideLed, BuildSideLedMenu()); }

void CBraksoWareDlg::OnBnClickedBottomLed() { TrackUnder(*this, m_btnBottomLed, BuildBottomLedMenu()); }

// ---- Effect families -----------------------------------------------------------------------------

void CBraksoWareDlg::OnWaveMode(UINT nID) {
  const int n = ValueOf(kWaveCommands, nID);
  if (n < 0) return;
  SupersedeKeyColorUploads();
  Toggle(m_btnWave, TRUE, kWhite);
  Toggle(m_btnKeyLed, FALSE, kWhite);
  Toggle(m_btnKeyMask, FALSE, kWhite);
  Enable(m_btnWave, TRUE);
  Enable(m_btnKeyLed, TRUE);
  Enable(m_btnKeyMask, TRUE);
  OnBnClickedColorLayer();
  SendLedMode(*this, LEDMODE_WAVE, n);
  g_Settings.Patch([n](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_WAVE;
    rec.byEffectMode = static_cast<BYTE>(n);
  });
  Save(*this);
  // The members and the caption follow at once, as the keyboard now runs the effect.
  m_nEffectKind = EFFECT_KIND_WAVE;
  m_nEffectMode = n;
  SetRgbEffectCaption();
  SetPictureHidesColors(1);
}

void CBraksoWareDlg::OnWaveOff() { OnBnClickedKeyLed(); }

void CBraksoWareDlg::OnKeyTouchMode(UINT nID) {
  const int n = ValueOf(kKeyTouchCommands, nID);
  if (n < 0) return;
  m_bMaskLayer = 0;
  SendLedMode(*this, LEDMODE_KEY_TOUCH, n);
  Toggle(m_btnKeyTouch, n != KEY_TOUCH_OFF, kWhite);
  m_nTouchEffectMode = n;
  g_Settings.Patch([n](SettingsImage& rec) { rec.byKeyTouchMode = static_cast<BYTE>(n); });
  Save(*this);
  SetKeyTouchCaption();
}

void CBraksoWareDlg::OnKeyTouchOff() { OnKeyTouchMode(ID_KEY_TOUCH_OFF); }

void CBraksoWareDlg::OnSideLedMode(UINT nID) {
  const int n = ValueOf(kSideLedCommands, nID);
  if (n < 0) return;
  SendLedMode(*this, LEDMODE_SIDE_LIGHT, n);
  Toggle(m_btnSideLed, n != SIDE_LIGHT_OFF, kWhite);
  m_nSideLedMode = n;
  g_Settings.Patch([n](SettingsImage& rec) { rec.bySideLedMode = static_cast<BYTE>(n); });
  Save(*this);
  SetSideLedCaption();
}

void CBraksoWareDlg::OnSideLedMode11() { OnSideLedMode(ID_SIDE_LED_MODE_11); }

void CBraksoWareDlg::OnBottomLedMode(UINT nID) {
  const int n = ValueOf(kBottomLedCommands, nID);
  if (n < 0) return;
  if (m_btnBottomLed.GetSafeHwnd()) {
    CString strText;
    strText = LoadText(IDS_BOTTOM_LED_FIRST + static_cast<UINT>(n));
    CRect rc;
    m_btnBottomLed.GetClientRect(&rc);
    m_btnBottomLed.SetLabel(strText, rc, m_lfCaption, kCaptionCentered, kWhite);
  }
  SendLedMode(*this, LEDMODE_SIDE_LIGHT, n);
}

void CBraksoWareDlg::OnPresetMode(UINT nID) {
  const int n = ValueOf(kPresetCommands, nID);
  if (n < 0) return;
  SupersedeKeyColorUploads();
  m_bBreath = 0;
  Toggle(m_btnBreathOn, FALSE, kWhite);
  g_Settings.Patch([](SettingsImage& rec) { rec.byBreath = 0; });
  SendLedMode(*this, LEDMODE_PRESET, n);
  SetRgbEffectLabel(*this);
  m_nEffectMode = n;
  m_nEffectKind = EFFECT_KIND_STATIC;
  g_Settings.Patch([n](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_STATIC;
    rec.byEffectMode = static_cast<BYTE>(n);
  });
  Save(*this);
  SetStaticPresetCaption();
  Toggle(m_btnPreSetMode, TRUE, kWhite);
  StyleStaticColors(*this);
  m_bMaskLayer = 0;
  SetPictureHidesColors(0);
  // The preset's colours are read back a second later.
  m_bCompareColors = 1;
  SetTimerOrSay(*this, IDT_LED_READBACK, kLedTimerMs);
}

void CBraksoWareDlg::OnPresetOff() {
  SupersedeKeyColorUploads();
  {
    CKeyboardTransaction transaction;  // 1A 03 and the black fill with its pause
    SendLedMode(*this, LEDMODE_STATIC_COLORS, 0);
    FillKeyColor(m_DeviceUpdate, 0);
  }
  StylePresetButtonOff(*this);
  std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
  m_nEffectKind = EFFECT_KIND_STATIC;
  const int nMode = m_nEffectMode;
  g_Settings.Patch([nMode](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_STATIC;
    rec.byEffectMode = static_cast<BYTE>(nMode | EFFECT_MODE_PRESET_OFF);
  });
  Save(*this);
  SetRgbEffectLabel(*this);
  OnBnClickedKeyMaskClear();
  SetPictureHidesColors(1);
  if (m_nCurPage == kPageColor) Show(m_sliderLedSpeed, TRUE);
}

// ---- Single commands -----------------------------------------------------------------------------

void CBraksoWareDlg::OnLedOnOff() {
  m_bLedOn = !m_bLedOn;
  SendLedMode(*this, LEDMODE_ON_OFF, m_bLedOn);
}

void CBraksoWareDlg::OnKeyLed() {
  SupersedeKeyColorUploads();
  SendLedMode(*this, LEDMODE_STATIC_COLORS, 0);
  const int nMode = m_nEffectMode;
  g_Settings.Patch([nMode](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_STATIC;
    rec.byEffectMode = static_cast<BYTE>(nMode);
  });
  Save(*this);
}

void CBraksoWareDlg::OnKeyMask() {
  SupersedeKeyColorUploads();
  SendLedMode(*this, LEDMODE_KEY_MASK, 0);
  g_Settings.Patch([](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_KEY_MASK;
    rec.byEffectMode = 0;
  });
  Save(*this);
}

void CBraksoWareDlg::OnBnClickedKeyLed() {
  // 1-2. Static key colours on the buttons.
  SetRgbEffectLabel(*this);
  StyleStaticColors(*this);
  m_bMaskLayer = 0;

  // 3. The effect and, 4., the keyboard's LED state after it, as one series; without an answer
  // the members stay as they are.
  SupersedeKeyColorUploads();
  std::optional<LedState> state;
  {
    CKeyboardTransaction transaction;
    SendLedMode(*this, LEDMODE_STATIC_COLORS, 0);
    state = ReadLedState(m_DeviceUpdate);
  }
  const int nMode = m_nEffectMode;
  g_Settings.Patch([nMode](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_STATIC;
    rec.byEffectMode = static_cast<BYTE>(nMode);
  });
  Save(*this);
  if (state) TakeLedState(*state);

  // 5.
  if (m_nCurPage == kPageColor) Show(m_sliderLedSpeed, TRUE);

  // 6. The buttons as the keyboard's effect is.
  switch (m_nEffectKind) {
    case EFFECT_KIND_WAVE:
      Toggle(m_btnWave, TRUE, kWhite);
      Toggle(m_btnKeyLed, FALSE, kWhite);
      Toggle(m_btnKeyMask, FALSE, kWhite);
      Enable(m_btnKeyLed, TRUE);
      Enable(m_btnKeyMask, TRUE);
      OnBnClickedColorLayer();
      SetRgbEffectCaption();
      SetPictureHidesColors(1);
      break;
    case EFFECT_KIND_STATIC:
      StyleStaticEffect(*this);
      SetPictureHidesColors(0);
      if (m_nEffectMode & EFFECT_MODE_PRESET_OFF) {
        StylePresetButtonOff(*this);
      } else {
        StylePresetButtonRunning(*this);
        SetTimerOrSay(*this, IDT_LED_READBACK, kLedTimerMs);
      }
      OnBnClickedColorLayer();
      break;
    case EFFECT_KIND_KEY_MASK:
      Toggle(m_btnWave, FALSE, kWhite);
      Toggle(m_btnKeyLed, FALSE, kWhite);
      Toggle(m_btnKeyMask, TRUE, kWhite);
      Enable(m_btnKeyLed, TRUE);
      m_bMaskLayer = 1;
      OnBnClickedMaskLayer();
      break;
    default:
      break;
  }
}

void CBraksoWareDlg::OnBnClickedKeyMask() {
  // A second click returns to static colours.
  if (m_bMaskLayer) {
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_KEY_LED, BN_CLICKED), 0);
    return;
  }
  Toggle(m_btnWave, FALSE, kWhite);
  Toggle(m_btnKeyLed, FALSE, kWhite);
  Toggle(m_btnKeyMask, TRUE, kWhite);
  Toggle(m_btnPreSetMode, FALSE, kWhite);
  Enable(m_btnWave, TRUE);
  Enable(m_btnKeyLed, TRUE);
  g_vecSelectedKeys.clear();
  OnBnClickedMaskLayer();
  SupersedeKeyColorUploads();
  SendLedMode(*this, LEDMODE_KEY_MASK, 0);
  g_Settings.Patch([](SettingsImage& rec) {
    rec.byEffectKind = EFFECT_KIND_KEY_MASK;
    rec.byEffectMode = 0;
  });
  Save(*this);
  Repaint(g_pFrontLed);
}

void CBraksoWareDlg::OnBnClickedKeyMaskClear() {
  // 1-2. Every key of the layout. The colours given before are uploaded first, so that the
  // keys end black as the user asked last.
  m_bLedButtonsHold = 1;
  WaitForKeyColorUploads();
  SelectLayoutKeys(*this);
  CKeyboardTransaction transaction;  // steps 3-7, pauses included

  // 3-5. All black, each key black, commit.
  BlackenKeys(m_DeviceUpdate, g_vecSelectedKeys);

  // 6. The working colours follow.
  bool bChanged = false;
  for (unsigned int k : g_vecSelectedKeys) {
    if (k >= static_cast<unsigned int>(KEY_COLOR_COUNT)) continue;
    bChanged = bChanged || g_clrKeyColors[k] != 0;
    g_clrKeyColors[k] = 0;
  }
  if (bChanged) {
    Repaint(g_pAssignWnd);
    Repaint(g_pFrontLed);
  }

  // 7. No key in the mask.
  SendZeroKeyMask(*this);

  // 8.
  g_vecSelectedKeys.clear();
  StyleStaticColors(*this);
  m_bMaskLayer = 0;
  Invalidate();
}

void CBraksoWareDlg::OnBnClickedOn() {
  m_bLedOn = !m_bLedOn;
  const BOOL bOn = m_bLedOn != 0;
  Toggle(m_btnLedOn, bOn, kWhite);
  for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnPreSetMode), static_cast<CWnd*>(&m_btnWave),
                     static_cast<CWnd*>(&m_btnKeyLed), static_cast<CWnd*>(&m_btnKeyMask)})
    Show(*pWnd, bOn);
  if (!bOn) Show(m_btnKeyMaskClear, FALSE);
  for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnKeyTouch), static_cast<CWnd*>(&m_btnSideLed),
                     static_cast<CWnd*>(&m_btnBreathOn), static_cast<CWnd*>(&m_wndSpectrum)})
    Show(*pWnd, bOn);
  const int nRecordKind = g_Settings.Inspect([](const SettingsImage& rec) { return static_cast<int>(rec.byEffectKind); });
  if (bOn && nRecordKind != EFFECT_KIND_WAVE) {
    m_bCompareColors = 1;
    SetTimerOrSay(*this, IDT_LED_READBACK, kLedTimerMs);
  } else if (!bOn) {
    std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
    SetPictureHidesColors(0);
  }
  if (m_bConnected) {
    SendLedMode(*this, LEDMODE_ON_OFF, m_bLedOn);
    Invalidate();
    const int bLedOn = m_bLedOn;
    g_Settings.Patch([bLedOn](SettingsImage& rec) { rec.byLedOn = static_cast<BYTE>(bLedOn); });
    Save(*this);
  }
}

void CBraksoWareDlg::OnBnClickedBreathOn() {
  m_bBreath = !m_bBreath;
  Toggle(m_btnBreathOn, m_bBreath != 0, kWhite);
  SetBreath(m_DeviceUpdate, static_cast<BYTE>(m_bBreath));
  const int bBreath = m_bBreath;
  g_Settings.Patch([bBreath](SettingsImage& rec) { rec.byBreath = static_cast<BYTE>(bBreath); });
  Save(*this);
}

void CBraksoWareDlg::OnBnClickedColorLayer() {
  Toggle(m_btnColorLayer, TRUE, kWhite);
  Enable(m_btnColorLayer, FALSE);
  Toggle(m_btnMaskLayer, FALSE, kGrey);
  Enable(m_btnMaskLayer, TRUE);
  m_bMaskLayer = 0;
  Repaint(g_pAssignWnd);
}

void CBraksoWareDlg::OnBnClickedMaskLayer() {
  Toggle(m_btnColorLayer, FALSE, kGrey);
  Enable(m_btnColorLayer, TRUE);
  Toggle(m_btnMaskLayer, TRUE, kWhite);
  Enable(m_btnMaskLayer, FALSE);
  m_bMaskLayer = 1;
}

void CBraksoWareDlg::OnBnClickedSpmOn() {
  m_bSpmOff = 0;
  StyleSpmButtons(*this);
}

void CBraksoWareDlg::OnBnClickedSpmOff() {
  m_bSpmOff = kSpmStateOff;
  StyleSpmButtons(*this);
}

void CBraksoWareDlg::OnBnClickedAll() {
  if (!m_bFrontLedZones) return;
  if (g_vecSelectedLedZones.empty()) {
    g_vecSelectedLedZones.resize(kFrontLedZoneCount);
    std::iota(g_vecSelectedLedZones.begin(), g_vecSelectedLedZones.end(), 0u);
  } else {
    g_vecSelectedLedZones.clear();
  }
}

void CBraksoWareDlg::OnBnClickedFrontLed() {
  Show(m_btnBackAll, FALSE);
  Show(m_btnSetLedNum, FALSE);
  m_bFrontLedZones = 0;
  Toggle(m_btnLedOn, m_bLedOn != 0, kWhite);
  if (!m_bLedOn) Enable(m_btnLedOn, TRUE);
  for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnAll), static_cast<CWnd*>(&m_btnSpmOn), static_cast<CWnd*>(&m_btnSpmOff),
                     static_cast<CWnd*>(&m_sliderSideLedSpeed), static_cast<CWnd*>(&m_sliderSideLedBrightness),
                     static_cast<CWnd*>(&m_btnBottomLed)})
    Show(*pWnd, FALSE);
  Show(m_sliderLedBrightness, TRUE);
  Show(m_sliderLedSpeed, TRUE);
  Toggle(m_btnFrontLed, TRUE, kWhite);
  Enable(m_btnFrontLed, FALSE);
  Toggle(m_btnBackSideLed, FALSE, kGrey);
  Enable(m_btnBackSideLed, TRUE);
  OnBnClickedColor();
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->ShowWindow(SW_SHOW);
}

// ---- LED test --------------------------------------------------------------------------------------

void CBraksoWareDlg::OnBnClickedStartLedTest() {
  if (m_bLedTest) {
    StopLedTest(*this, m_bConnected != 0);
    return;
  }
  m_bLedTest = 1;
  m_nLedTestStep = 0;
  s_ledTestSaved.clear();
  if (m_btnLedTest.GetSafeHwnd()) m_btnLedTest.SetCaption(LoadText(IDS_CAPTION_TESTSTOP));
  if (!SetTimer(IDT_LED_TEST, kLedTimerMs, nullptr)) AfxMessageBox(LoadText(IDS_TIMER_FAILED));
}

void CBraksoWareDlg::LedTestStep() {
  static constexpr COLORREF kColors[3] = {RGB(0xFF, 0, 0), RGB(0, 0xFF, 0), RGB(0, 0, 0xFF)};
  // The test belongs to the COLOR page and the keyboard: it ends with either.
  if (!m_bLedTest || !m_bConnected || m_nCurPage != kPageColor) {
    StopLedTest(*this, m_bConnected && m_nCurPage != kPageColor);
    return;
  }
  for (unsigned int k : g_vecSelectedKeys)
    if (k < static_cast<unsigned int>(KEY_COLOR_COUNT)) s_ledTestSaved.emplace(k, g_clrKeyColors[k]);
  // A step is shown, never stored.
  ApplyColorToSelection(*this, kColors[m_nLedTestStep % 3], false);
  ++m_nLedTestStep;
}

// ---- LED reset ----------------------------------------------------------------------------------

namespace {

// Steps 1-2: static key colours, the keyboard's reset step, LED on.
void BeginLedReset(CBraksoWareDlg& dlg) {
  dlg.m_bLedButtonsHold = 1;
  dlg.OnBnClickedKeyLed();
  dlg.m_nLedResetMode = 1;
  SendLedMode(dlg, LEDMODE_RESET_STEP, dlg.m_nLedResetMode);
  Toggle(dlg.m_btnLedOn, TRUE, kWhite);
  if (dlg.m_nCurPage == kPageColor) {
    for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_btnWave), static_cast<CWnd*>(&dlg.m_btnKeyLed),
                       static_cast<CWnd*>(&dlg.m_btnKeyMask), static_cast<CWnd*>(&dlg.m_btnKeyTouch)})
      Show(*pWnd, TRUE);
  }
}

// Steps 4-6: breath on, full brightness, every key and no key in the mask.
void SendDefaultKeyLight(CBraksoWareDlg& dlg) {
  dlg.m_bBreath = 1;
  Toggle(dlg.m_btnBreathOn, TRUE, kWhite);
  SetBreath(dlg.m_DeviceUpdate, 1);
  g_Settings.Patch([](SettingsImage& rec) { rec.byBreath = 1; });
  g_vecSelectedKeys.clear();
  dlg.m_nLedBrightness = kLedBrightnessMax;
  SetBrightness(dlg.m_DeviceUpdate, static_cast<BYTE>(dlg.m_nLedBrightness));
  SelectLayoutKeys(dlg);
  SendZeroKeyMask(dlg);
}

// Step 7: the COLOR page shows the front light's controls.
void ShowFrontLedControls(CBraksoWareDlg& dlg) {
  if (dlg.m_nCurPage != kPageColor) return;
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->ShowWindow(SW_SHOW);
  Toggle(dlg.m_btnFrontLed, TRUE, kWhite);
  Enable(dlg.m_btnFrontLed, FALSE);
  Toggle(dlg.m_btnBackSideLed, FALSE, kGrey);
  Enable(dlg.m_btnBackSideLed, TRUE);
  for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_btnAll), static_cast<CWnd*>(&dlg.m_btnSpmOn),
                     static_cast<CWnd*>(&dlg.m_btnSpmOff), static_cast<CWnd*>(&dlg.m_sliderLedValueB),
                     static_cast<CWnd*>(&dlg.m_btnBottomLed)})
    Show(*pWnd, FALSE);
  for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_sliderLedBrightness), static_cast<CWnd*>(&dlg.m_sliderLedSpeed),
                     static_cast<CWnd*>(&dlg.m_sliderSideLedSpeed), static_cast<CWnd*>(&dlg.m_sliderSideLedBrightness)})
    Show(*pWnd, TRUE);
  Toggle(dlg.m_btnLedOn, dlg.m_bLedOn != 0, kWhite);
  if (!dlg.m_bLedOn) Enable(dlg.m_btnLedOn, TRUE);
  Repaint(g_pFrontLed);
}

// Steps 8-10: the speeds and side values of the default record, on the sliders and sent. The
// record holds what was sent, and only that: the polling rate and the knob stay as the
// keyboard has them, breath is on, the preset stays off.
void SendDefaultSpeeds(CBraksoWareDlg& dlg) {
  const auto pDefault = g_SettingsDefault.Snapshot();
  dlg.m_nLedSpeed = pDefault->byLedSpeed;
  dlg.m_nSideLedSpeed = pDefault->bySideLedSpeed;
  dlg.m_wSideLedBrightness = pDefault->wSideLedBrightness;
  dlg.m_wLedValueB = pDefault->wLedValueB;
  SetLedSliders(dlg);
  SetSpeed(dlg.m_DeviceUpdate, SPEED_SIDE_LIGHT, dlg.m_nSideLedSpeed);
  SetSideBrightness(dlg.m_DeviceUpdate, dlg.m_wSideLedBrightness, dlg.m_wLedValueB);
  SetSpeed(dlg.m_DeviceUpdate, SPEED_KEY_LIGHT, dlg.m_nLedSpeed);
  RefreshPicture(dlg);
  g_Settings.Patch([&dlg](SettingsImage& rec) {
    std::memset(rec.clrKeys, 0, sizeof rec.clrKeys);
    rec.byLedBrightness = static_cast<BYTE>(dlg.m_nLedBrightness);
    rec.byLedSpeed = static_cast<BYTE>(dlg.m_nLedSpeed);
    rec.bySideLedSpeed = static_cast<BYTE>(dlg.m_nSideLedSpeed);
    rec.wSideLedBrightness = dlg.m_wSideLedBrightness;
    rec.wLedValueB = dlg.m_wLedValueB;
  });
}

// Step 12: the hexagon's black cell.
void SelectBlackCell(CBraksoWareDlg& dlg) {
  for (XColorCell* pCell : dlg.m_hexColor.m_apCells) {
    if (pCell && pCell->colour == 0) {
      dlg.m_hexColor.SetSelectedCell(pCell, FALSE);
      break;
    }
  }
}

}  // namespace

void CBraksoWareDlg::ResetLedSettings() {
  // The whole reset is one series; what the user picked before it is replaced.
  SupersedeKeyColorUploads();
  CKeyboardTransaction transaction;

  // 1-2.
  BeginLedReset(*this);

  // 3. Side light and key touch off, the preset off (with KEY MASK CLEAR).
  OnSideLedMode11();
  OnKeyTouchOff();
  OnPresetOff();

  // 4-6.
  SendDefaultKeyLight(*this);

  // 7.
  ShowFrontLedControls(*this);

  // 8-10.
  SendDefaultSpeeds(*this);

  // 11. Every key black, uploaded here: the reset is one series.
  std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
  ApplyColorToSelection(*this, 0, true, true);

  // 12.
  SelectBlackCell(*this);

  // 13.
  g_vecSelectedKeys.clear();
  m_bFrontLedZones = 0;
  OnBnClickedKeyMaskClear();

  // 14.
  Save(*this);
  m_nLedResetMode = 1;
  m_bLedButtonsHold = 0;
  Invalidate();
}

void CBraksoWareDlg::OnBnClickedReset() {
  // A reset that runs already is not started again (the keyboard would get it all twice).
  if (!m_bConnected || m_bResetRunning) return;
  // While the table read from the keyboard is invalid the reset runs without the question;
  // otherwise it runs only after Yes.
  const bool bAsked = !m_bRemapInvalid;
  if (bAsked) {
    if (CloseCustomMessageBox()) Sleep(kBoxClosePauseMs);
    CCustomMessageBox box;
    box.m_nType = kMessageBoxYesNo;
    box.m_strMessage = LoadText(IDS_RESET_QUESTION);
    if (box.DoModal() != IDOK || !GetSafeHwnd() || !m_bConnected) return;
  }

  // The wait box shows while the keyboard is written; the reset runs inside its loop, once the
  // box is on the screen, and closes it.
  m_bResetRunning = 1;
  if (CloseCustomMessageBox()) Sleep(kBoxClosePauseMs);
  CCustomMessageBox wait;
  wait.m_nType = kMessageBoxWait;
  wait.m_strMessage = LoadText(IDS_RESET_RUNNING);
  const HWND hWnd = GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd, bAsked] {
    if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) g_pMainDlg->RunSoftwareReset(bAsked);
  });
  wait.DoModal();
  m_bResetRunning = 0;
  if (!GetSafeHwnd()) return;
  if (bAsked) OnBnClickedRate8000();
  // The keys are dark now: the closing word says so, and how to light them.
  if (!GetSafeHwnd()) return;
  if (CloseCustomMessageBox()) Sleep(kBoxClosePauseMs);
  CCustomMessageBox done;
  done.m_nType = kMessageBoxOk;
  done.m_strMessage = LoadText(IDS_RESET_DONE);
  // The saves and read-backs after the reset close the open box from code; this word stays
  // until the user has read it.
  done.MarkAsFailureReport();
  done.DoModal();
}

void CBraksoWareDlg::RunSoftwareReset(bool bAsked) {
  if (g_pCustomMessageBox && g_pCustomMessageBox->GetSafeHwnd()) g_pCustomMessageBox->UpdateWindow();
  if (bAsked) EnableControls(FALSE);
  // The profile is saved once, at the end (its save closes the wait box).
  m_bHoldSaves = 1;
  m_bSaveHeld = 0;
  SupersedeKeyColorUploads();
  {
    // The table, the lighting and the macros: one series, no other sender's command inside.
    CKeyboardTransaction transaction;
    ResetRemapTable();
    ResetLedSettings();
    g_Settings.Patch([](SettingsImage& rec) { rec.dwWriteMacros = 1; });
    if (g_pMacroDlg) {
      g_pMacroDlg->DeleteAllDeviceMacros(FALSE);
      Save(*this);
    }
  }
  m_bHoldSaves = 0;
  if (bAsked) EnableControls(TRUE);
  if (m_bSaveHeld) {
    m_bSaveHeld = 0;
    SaveProfile(m_nCurProfile);
  }
  CloseCustomMessageBox();
}

// ---- Sliders -------------------------------------------------------------------------------------

void CBraksoWareDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // The slider that sent the notice; at the end of a change the keyboard gets its value, once,
  // and only when it differs from what the keyboard has.
  const HWND hSlider = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
  if (hSlider && nSBCode == SB_ENDSCROLL) {
    if (hSlider == m_sliderSideLedSpeed.GetSafeHwnd()) {
      const int v = m_sliderSideLedSpeed.GetPos();
      if (v != m_nSideLedSpeed) {
        m_nSideLedSpeed = v;
        SetSpeed(m_DeviceUpdate, SPEED_SIDE_LIGHT, v);
        g_Settings.Patch([v](SettingsImage& rec) { rec.bySideLedSpeed = static_cast<BYTE>(v); });
        Save(*this);
      }
    } else if (hSlider == m_sliderLedValueB.GetSafeHwnd() || hSlider == m_sliderSideLedBrightness.GetSafeHwnd()) {
      const WORD wA = static_cast<WORD>(m_sliderSideLedBrightness.GetPos());
      const WORD wB = static_cast<WORD>(m_sliderLedValueB.GetPos());
      if (wA != m_wSideLedBrightness || wB != m_wLedValueB) {
        m_wSideLedBrightness = wA;
        m_wLedValueB = wB;
        SetSideBrightness(m_DeviceUpdate, wA, wB);
        g_Settings.Patch([wA, wB](SettingsImage& rec) {
          rec.wSideLedBrightness = wA;
          rec.wLedValueB = wB;
        });
        Save(*this);
      }
    } else if (hSlider == m_sliderLedSpeed.GetSafeHwnd()) {
      const int v = m_sliderLedSpeed.GetPos();
      if (v != m_nLedSpeed) {
        m_nLedSpeed = v;
        SetSpeed(m_DeviceUpdate, SPEED_KEY_LIGHT, v);
        g_Settings.Patch([v](SettingsImage& rec) { rec.byLedSpeed = static_cast<BYTE>(v); });
        Save(*this);
      }
    } else if (hSlider == m_sliderLedBrightness.GetSafeHwnd()) {
      const int v = m_sliderLedBrightness.GetPos();
      if (v != m_nLedBrightness) {
        m_nLedBrightness = v;
        SetBrightness(m_DeviceUpdate, static_cast<BYTE>(v));
        RefreshPicture(*this);
        g_Settings.Patch([v](SettingsImage& rec) { rec.byLedBrightness = static_cast<BYTE>(v); });
        Save(*this);
      }
    }
  }
  Invalidate(FALSE);
  CDialogEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CBraksoWareDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CDialogEx::OnVScroll(nSBCode, nPos, pScrollBar);
}
