// CBraksoWareDlg, the read-back of every setting from the keyboard into the working record.
//
// It runs on the UI thread (timer 103) while the wait box of the reopen or of Refresh is open.
// The exchanges are the device sequence of device/ReadBack.h; here its result is taken: what
// the keyboard answers goes into the main window's members and into g_Settings; the
// buttons that show those settings are restyled; the current profile is selected; and, when
// every answer came, the record is declared saved.
//
// What the keyboard holds is never lost through it: a table or macro block that could not be
// read whole changes nothing, and a keyboard that does not answer at all (or is in its boot
// loader) is treated as absent rather than read as zeros.
#include "mainwindow/BraksoWareDlg.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "device/DeviceLock.h"
#include "device/KeyboardTransaction.h"
#include "device/ReadBack.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "mainwindow/ProfileApply.h"
#include "mainwindow/FrontLed.h"
#include "device/KeyColorTransfer.h"
#include "protocol/MacroFlashImage.h"
#include "device/MacroFlashTransfer.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"
#include "profiles/SettingsImages.h"
#include "ui/CCustomMessageBox.h"
#include "ui/Texts.h"

namespace {

constexpr DWORD kSyncSettleMs = 100;
constexpr UINT kUpdateCheckDelayMs = 1000;
constexpr int kKnobFunctionCount = 5;
constexpr UINT kCaptionCentered = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
constexpr int kLedSpeedMax = SPEED_SLIDER_MAX;
constexpr BYTE kLayoutUk = 1;

void SetTimerOrSay(CBraksoWareDlg& dlg, UINT_PTR nId, UINT nElapse) {
  if (dlg.SetTimer(nId, nElapse, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

bool HasRemapTag(const KeyRemapTable& table) {
  return std::memcmp(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE) == 0;
}

void SetRemapTag(KeyRemapTable& table) { std::memcpy(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE); }

// The key-count button's text for the layout and the size variant; empty for another variant.
const char16_t* KeyCountText(int nLayout, int nSizeVariant) {
  static const char16_t* const kUs[] = {u"87KEY", u"84KEY", u"86KEY"};
  static const char16_t* const kOther[] = {u"88KEY", u"85KEY", u"87KEY"};
  if (nSizeVariant < 0 || nSizeVariant > 2) return nullptr;
  return nLayout == 0 ? kUs[nSizeVariant] : kOther[nSizeVariant];
}

}  // namespace

// ---- Restyling shared with the profile writer ----------------------------------------------

namespace restyle {

void ReloadKeyboardPictures() {
  if (g_pAssignWnd) {
    g_pAssignWnd->LoadImageMode1(0);
    g_pAssignWnd->LoadImageMode0(0);
  }
  if (g_pFrontLed) {
    g_pFrontLed->LoadKeyboardPicture(0);
    g_pFrontLed->LoadKeyboardBackground(0);
  }
}

void Toggle(CGdipButton& button, BOOL bOn, COLORREF cr) {
  if (button.GetSafeHwnd()) button.SetToggle(bOn, cr);
}

void Enable(CWnd& wnd, BOOL bEnable) {
  if (wnd.GetSafeHwnd()) wnd.EnableWindow(bEnable);
}

void Show(CWnd& wnd, BOOL bShow) {
  if (wnd.GetSafeHwnd()) wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void SetIndentedLabel(CBraksoWareDlg&, CGdipButton& button, const CString& strText, const LOGFONTW& lf) {
  if (!button.GetSafeHwnd()) return;
  CRect rc;
  button.GetClientRect(&rc);
  rc.left += 20;
  button.SetLabel(strText, rc, lf, DT_VCENTER | DT_SINGLELINE, kWhite);
}

void SetSlider(CBitmapSlider& slider, int nPos) {
  if (!slider.GetSafeHwnd()) return;
  const int nLow = std::min(slider.m_nMin, slider.m_nMax);
  const int nHigh = std::max(slider.m_nMin, slider.m_nMax);
  slider.SetPos(std::clamp(nPos, nLow, nHigh));
  slider.Invalidate();
}

int RateButtonIndex(int nCode) {
  switch (nCode) {
    case POLLING_RATE_1000HZ: return 0;
    case POLLING_RATE_2000HZ: return 1;
    case POLLING_RATE_4000HZ: return 2;
    default: return 3;
  }
}

void StyleRateButtons(CBraksoWareDlg& dlg, int nCode) {
  const int nOn = RateButtonIndex(nCode);
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) {
    Toggle(dlg.m_btnRate[i], i == nOn, kWhite);
    Enable(dlg.m_btnRate[i], i != nOn);
  }
}

void StyleWheel(CBraksoWareDlg& dlg) {
  const int nKnob = dlg.m_nKnobFunction;
  if (nKnob < 0 || nKnob >= kKnobFunctionCount || !dlg.m_btnWheel.GetSafeHwnd()) return;
  CString strText;
  strText = LoadText(IDS_KNOB_FIRST + static_cast<UINT>(nKnob));
  CRect rc;
  dlg.m_btnWheel.GetClientRect(&rc);
  dlg.m_btnWheel.SetLabel(strText, rc, dlg.m_lfCaption, kCaptionCentered, kWhite);
}

void StyleSpmButtons(CBraksoWareDlg& dlg) {
  const BOOL bOff = dlg.m_bSpmOff == kSpmStateOff;
  Toggle(dlg.m_btnSpmOn, !bOff, bOff ? kGrey : kWhite);
  Enable(dlg.m_btnSpmOn, bOff);
  Toggle(dlg.m_btnSpmOff, bOff, bOff ? kWhite : kGrey);
  Enable(dlg.m_btnSpmOff, !bOff);
}

void StyleSideLedAndKeyTouch(CBraksoWareDlg& dlg) {
  Toggle(dlg.m_btnSideLed, dlg.m_nSideLedMode != SIDE_LIGHT_OFF, kWhite);
  Toggle(dlg.m_btnKeyTouch, dlg.m_nTouchEffectMode != KEY_TOUCH_OFF, kWhite);
  dlg.SetKeyTouchCaption();
  if (dlg.m_nCurPage == kPageColor) Show(dlg.m_sliderLedSpeed, TRUE);
}

void RefreshPicture(CBraksoWareDlg& dlg) {
  if (!g_pFrontLed) return;
  g_pFrontLed->m_nBrightness = dlg.m_nLedBrightness;
  if (g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
}

void SetPictureNoColors(int bNoColors) {
  if (g_pFrontLed) g_pFrontLed->m_bNoColors = bNoColors;
}

void SetLedSliders(CBraksoWareDlg& dlg) {
  SetSlider(dlg.m_sliderLedSpeed, dlg.m_nLedSpeed);
  SetSlider(dlg.m_sliderLedBrightness, dlg.m_nLedBrightness);
  SetSlider(dlg.m_sliderSideLedSpeed, dlg.m_nSideLedSpeed);
  SetSlider(dlg.m_sliderSideLedBrightness, dlg.m_wSideLedBrightness);
  SetSlider(dlg.m_sliderLedValueB, dlg.m_wLedValueB);
}

namespace {

// The effect buttons by the effect kind of the LED state.
void StyleEffectButtons(CBraksoWareDlg& dlg) {
  const CString strRgbEffect(u"RGB EFFECT");
  const bool bPresetOff = (dlg.m_nEffectMode & EFFECT_MODE_PRESET_OFF) != 0;
  switch (dlg.m_nEffectKind) {
    case EFFECT_KIND_WAVE:
      StyleWave(dlg, 1);
      break;
    case EFFECT_KIND_STATIC:
      Toggle(dlg.m_btnWave, FALSE, kWhite);
      SetIndentedLabel(dlg, dlg.m_btnWave, strRgbEffect, dlg.m_lfCaption);
      Toggle(dlg.m_btnKeyLed, TRUE, kWhite);
      Enable(dlg.m_btnKeyLed, FALSE);
      Toggle(dlg.m_btnKeyMask, FALSE, kWhite);
      Enable(dlg.m_btnKeyMask, TRUE);
      SetPictureNoColors(0);
      if (bPresetOff) {
        Toggle(dlg.m_btnPreSetMode, FALSE, kWhite);
        SetIndentedLabel(dlg, dlg.m_btnPreSetMode, LoadText(IDS_STATIC_PRESET), dlg.m_lfCaption);
      } else {
        Enable(dlg.m_btnWave, TRUE);
        Toggle(dlg.m_btnPreSetMode, TRUE, kWhite);
        dlg.m_bMaskLayer = 0;
        dlg.SetStaticPresetCaption();
      }
      dlg.OnBnClickedColorLayer();
      break;
    case EFFECT_KIND_KEY_MASK:
      StyleKeyMask(dlg);
      break;
    default:
      break;
  }
}

// What the COLOR page shows with the LED on or off (only while it is the page shown).
void ShowColorPageControls(CBraksoWareDlg& dlg) {
  if (dlg.m_nCurPage != kPageColor) return;
  if (dlg.m_bLedOn) {
    Toggle(dlg.m_btnLedOn, TRUE, kWhite);
    for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_btnPreSetMode), static_cast<CWnd*>(&dlg.m_btnWave),
                       static_cast<CWnd*>(&dlg.m_btnKeyLed), static_cast<CWnd*>(&dlg.m_btnKeyMask),
                       static_cast<CWnd*>(&dlg.m_btnKeyTouch), static_cast<CWnd*>(&dlg.m_btnBreathOn),
                       static_cast<CWnd*>(&dlg.m_btnSideLed)})
      Show(*pWnd, TRUE);
  } else {
    for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_btnAll), static_cast<CWnd*>(&dlg.m_btnSpmOn),
                       static_cast<CWnd*>(&dlg.m_btnSpmOff), static_cast<CWnd*>(&dlg.m_sliderLedValueB),
                       static_cast<CWnd*>(&dlg.m_btnPreSetMode), static_cast<CWnd*>(&dlg.m_btnWave),
                       static_cast<CWnd*>(&dlg.m_btnKeyLed), static_cast<CWnd*>(&dlg.m_btnKeyMask),
                       static_cast<CWnd*>(&dlg.m_btnKeyMaskClear), static_cast<CWnd*>(&dlg.m_btnKeyTouch),
                       static_cast<CWnd*>(&dlg.m_btnBottomLed), static_cast<CWnd*>(&dlg.m_btnSideLed)})
      Show(*pWnd, FALSE);
    Toggle(dlg.m_btnLedOn, FALSE, kWhite);
    Enable(dlg.m_btnLedOn, TRUE);
    dlg.Invalidate();
  }
}

}  // namespace

void RestyleColorPage(CBraksoWareDlg& dlg) {
  // Side light, SPM, key touch; then ON and the effect buttons, hidden with the LED off.
  dlg.SetSideLedCaption();
  StyleSpmButtons(dlg);
  StyleSideLedAndKeyTouch(dlg);

  Toggle(dlg.m_btnLedOn, dlg.m_bLedOn != 0, kWhite);
  if (!dlg.m_bLedOn) Enable(dlg.m_btnLedOn, TRUE);

  StyleEffectButtons(dlg);
  if (!dlg.m_bLedOn) {
    Show(dlg.m_btnWave, FALSE);
    Show(dlg.m_btnKeyLed, FALSE);
    Show(dlg.m_btnKeyMask, FALSE);
  }
  ShowColorPageControls(dlg);
}

void StyleWave(CBraksoWareDlg& d, int nNoColors) {
  Toggle(d.m_btnWave, TRUE, kWhite);
  Toggle(d.m_btnKeyLed, FALSE, kWhite);
  Enable(d.m_btnKeyLed, TRUE);
  Toggle(d.m_btnKeyMask, FALSE, kWhite);
  Enable(d.m_btnKeyMask, TRUE);
  d.OnBnClickedColorLayer();
  d.SetRgbEffectCaption();
  SetPictureNoColors(nNoColors);
}

void StyleKeyMask(CBraksoWareDlg& d) {
  Toggle(d.m_btnWave, FALSE, kWhite);
  Toggle(d.m_btnKeyLed, FALSE, kWhite);
  Enable(d.m_btnKeyLed, TRUE);
  Toggle(d.m_btnKeyMask, TRUE, kWhite);
  d.m_bMaskLayer = 1;
  d.OnBnClickedMaskLayer();
}

}  // namespace restyle

// ---- The read-back ---------------------------------------------------------------------------

namespace {

using namespace restyle;

// What the window holds: a step of the read-back without an answer keeps it.
ReadBackSettings HeldSettings(const CBraksoWareDlg& dlg) {
  ReadBackSettings s;
  s.byPollingRate = static_cast<BYTE>(dlg.m_nPollingRate & 0xFF);
  s.byKnobFunction = dlg.m_nKnobFunction;
  s.byBreath = static_cast<BYTE>(dlg.m_bBreath);
  s.byLayout = static_cast<BYTE>(dlg.m_nLayout);
  s.wSideLedBrightness = dlg.m_wSideLedBrightness;
  s.wLedValueB = dlg.m_wLedValueB;
  s.byLedBrightness = static_cast<BYTE>(dlg.m_nLedBrightness);
  s.byLedSpeed = static_cast<BYTE>(kLedSpeedMax - dlg.m_nLedSpeed);
  s.bySideLedSpeed = static_cast<BYTE>(kLedSpeedMax - dlg.m_nSideLedSpeed);
  s.ledState.bLedOn = static_cast<BYTE>(dlg.m_bLedOn);
  s.ledState.nTouchEffectMode = static_cast<BYTE>(dlg.m_nTouchEffectMode);
  s.ledState.nEffectKind = static_cast<BYTE>(dlg.m_nEffectKind);
  s.ledState.nEffectMode = static_cast<BYTE>(dlg.m_nEffectMode);
  s.ledState.bSpmOff = static_cast<BYTE>(dlg.m_bSpmOff);
  s.ledState.nSideLedMode = static_cast<BYTE>(dlg.m_nSideLedMode);
  std::memcpy(s.abyKeyMask.data(), g_abyLedKeyMask, LED_KEY_MASK_SIZE);
  return s;
}

// Work of the program that is still to reach the keyboard or the profile file: colour uploads
// queued or running, a profile write running or waiting to start.
bool IsProgramWorkPending(const CBraksoWareDlg& dlg) {
  return IsKeyColorUploadRunning() || IsProfileWriterRunning() || dlg.m_bApplyPending;
}

// Pauses the listener; profile readers wait while the state changes. What the keyboard holds
// is not saved into the current profile before it has been compared with it (the end of the
// read-back): saves are held until then.
void PauseForReadBack(CBraksoWareDlg& dlg) {
  {
    CDeviceLockGuard lock;
    dlg.m_bListenPause = 1;
    ResetEvent(dlg.m_hIdleEvent);
  }
  dlg.m_bHoldSaves = 1;
  dlg.m_bSaveHeld = 0;
}

// The absent path: nothing is read and nothing changes.
void EndAsAbsent(CBraksoWareDlg& dlg) {
  SetTimerOrSay(dlg, IDT_UPDATE_CHECK_DELAY, kUpdateCheckDelayMs);
  {
    CDeviceLockGuard lock;
    dlg.ResumeListener();
    SetEvent(dlg.m_hIdleEvent);
  }
  CloseCustomMessageBox();
}

// The keyboard must be there and in its application firmware: its boot loader answers none of
// the queries, and zeros read from it would be taken for settings. The command object is aimed
// at it.
bool FindApplicationKeyboard(CBraksoWareDlg& dlg) {
  dlg.m_bLdromMode = 0;
  const WORD awBoot[2] = {dlg.m_usBootVID, dlg.m_usBootPID};
  const WORD awKeyboard[2] = {dlg.m_usKbdVID, dlg.m_usKbdPID};
  if (IsDevicePresent(awBoot)) {
    dlg.m_bLdromMode = 1;
    return false;
  }
  if (!IsDevicePresent(awKeyboard)) return false;
  dlg.m_DeviceUpdate.m_usVID = dlg.m_usKbdVID;
  dlg.m_DeviceUpdate.m_usPID = dlg.m_usKbdPID;
  dlg.m_DeviceUpdate.m_bIdsSet = 1;
  return true;
}

// What becomes of the remap table just read.
enum class TableVerdict {
  NotRead,   // it did not arrive whole: nothing changes
  Take,      // it becomes the keyboard's, the read and the working table
  Rewrite,   // no tag while the last write failed: that write's remains; the working table goes again
  CountBad,  // a count above 110 is not a table: no copy and no record takes it
};

TableVerdict JudgeTable(const ReadBackResult& result, bool bRewritePending) {
  if (!result.bRemapTableWhole) return TableVerdict::NotRead;
  const bool bTagged = HasRemapTag(result.remapTable);
  if (!bTagged && bRewritePending) return TableVerdict::Rewrite;
  if (bTagged && result.remapTable.wCount > KEY_REMAP_MAX_ENTRIES) return TableVerdict::CountBad;
  return TableVerdict::Take;
}

void TakeTable(CBraksoWareDlg& dlg, const KeyRemapTable& table) {
  CDeviceLockGuard lock;
  dlg.m_RemapTableDev = table;
  dlg.m_RemapTableRead = dlg.m_RemapTableDev;
  dlg.m_RemapTable = dlg.m_RemapTableRead;
  dlg.m_bRemapInvalid = 0;
}

// Not a table this program wrote: start from an empty one, in the record too.
void StartEmptyTable(CBraksoWareDlg& dlg) {
  dlg.m_bRemapInvalid = 1;
  dlg.m_RemapTableDev = KeyRemapTable{};
  dlg.m_RemapTable = KeyRemapTable{};
  dlg.m_RemapTableRead = KeyRemapTable{};
  dlg.m_KeyAssign = KeyAssignRecord{};
  dlg.m_nRemapCount = 0;
  SetRemapTag(dlg.m_RemapTableDev);
  SetRemapTag(dlg.m_RemapTable);
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &dlg.m_RemapTable, KEY_REMAP_TABLE_SIZE);
}

// The remap table by its verdict, and the macro block: only a block read whole replaces the
// record's macro area (the keyboard's macro list the read-back rebuilt itself). Committing a
// table may write it back to the keyboard; that happens here, before the queries.
void TakeTables(CBraksoWareDlg& dlg, const ReadBackResult& result) {
  const TableVerdict verdict = JudgeTable(result, dlg.m_bRemapRewritePending != 0);
  if (verdict == TableVerdict::Take) TakeTable(dlg, result.remapTable);
  const WORD wTableCount = dlg.m_RemapTableDev.wCount;
  if (result.eMacroRead != MacroBlockRead::Failed) {
    g_Settings.Write(SETTINGS_OFS_MACRO_AREA, g_MacroReadBuf, SETTINGS_MACRO_AREA_SIZE);
  }
  switch (verdict) {
    case TableVerdict::Rewrite:
      dlg.m_bRemapInvalid = 0;
      dlg.CommitRemapTable(&dlg.m_RemapTable, TRUE);
      break;
    case TableVerdict::CountBad:
      dlg.m_nRemapCount = 0;
      dlg.m_bRemapInvalid = 1;
      break;
    case TableVerdict::Take:
      if (!HasRemapTag(dlg.m_RemapTableDev)) {
        StartEmptyTable(dlg);
      } else {
        g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &dlg.m_RemapTableDev, KEY_REMAP_TABLE_SIZE);
        dlg.m_nRemapCount = wTableCount;
        dlg.CommitRemapTable(&dlg.m_RemapTableDev, FALSE);
      }
      break;
    case TableVerdict::NotRead:
      break;
  }
}

// Polling rate, knob and breath, and the buttons that show them.
void TakeOptions(CBraksoWareDlg& dlg, const ReadBackResult& result) {
  const ReadBackSettings& s = result.settings;
  const BYTE byRate = s.byPollingRate;
  dlg.m_nPollingRate = byRate;
  g_Settings.Patch([byRate](SettingsImage& rec) { rec.byPollingRate = byRate; });
  if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->Invalidate();
  StyleRateButtons(dlg, byRate);

  if (!result.Failed(ReadBackStep::Knob)) dlg.m_nKnobFunction = s.byKnobFunction;
  StyleWheel(dlg);

  if (!result.Failed(ReadBackStep::Breath)) dlg.m_bBreath = s.byBreath;
  Toggle(dlg.m_btnBreathOn, dlg.m_bBreath != 0, kWhite);
}

// The key-count label, the layout buttons and the Windows-key button.
void StyleLayoutButtons(CBraksoWareDlg& dlg) {
  if (const char16_t* pText = KeyCountText(dlg.m_nLayout, dlg.m_nSizeVariant); pText && dlg.m_btnKeyValue.GetSafeHwnd()) {
    CRect rc;
    dlg.m_btnKeyValue.GetClientRect(&rc);
    dlg.m_btnKeyValue.SetLabel(CString(pText), rc, dlg.m_lfCaption, kCaptionCentered, kGrey);
  }
  const bool bUk = dlg.m_nLayout == kLayoutUk;
  dlg.m_nPictureCode = bUk ? 1 : 0;
  Toggle(dlg.m_btnUk, bUk, bUk ? kWhite : kGrey);
  Enable(dlg.m_btnUk, !bUk);
  Toggle(dlg.m_btnUs, !bUk, bUk ? kGrey : kWhite);
  Enable(dlg.m_btnUs, bUk);
  Toggle(dlg.m_btnKr, FALSE, kGrey);
  const BOOL bWinKey = dlg.m_nSizeVariant != 0;
  Toggle(dlg.m_btnWindowsKey, bWinKey, kWhite);
  if (dlg.m_btnWindowsKey.GetSafeHwnd()) dlg.m_btnWindowsKey.SetCheck(bWinKey ? 1 : 0);
}

// The keyboard pictures of the assignment and COLOR pages for the layout.
void LoadLayoutPictures(CBraksoWareDlg& dlg) {
  if (g_pAssignWnd) g_pAssignWnd->SetLayout(dlg.m_nPictureCode);
  SetFrontLedLayout(dlg.m_nPictureCode);
  restyle::ReloadKeyboardPictures();
  if (g_pAssignWnd && g_pAssignWnd->GetSafeHwnd()) g_pAssignWnd->Invalidate();
}

// A missing reply keeps the layout held so far, as every other setting keeps its value: a lost
// reply must not turn a UK keyboard's pictures into US ones.
void TakeLayout(CBraksoWareDlg& dlg, const ReadBackResult& result) {
  if (!result.Failed(ReadBackStep::Layout)) dlg.m_nLayout = result.settings.byLayout;
  StyleLayoutButtons(dlg);
  LoadLayoutPictures(dlg);
}

// Side-light values, brightness, speeds, LED state and key mask into the members; a missing
// answer keeps the member (a speed keeps its held value). A missing key mask keeps the mask
// too, rather than clearing the mask layer.
void TakeLedValues(CBraksoWareDlg& dlg, const ReadBackResult& result) {
  const ReadBackSettings& s = result.settings;
  if (!result.Failed(ReadBackStep::SideValues)) {
    dlg.m_wSideLedBrightness = s.wSideLedBrightness;
    dlg.m_wLedValueB = s.wLedValueB;
  }
  SetSlider(dlg.m_sliderSideLedBrightness, dlg.m_wSideLedBrightness);
  SetSlider(dlg.m_sliderLedValueB, dlg.m_wLedValueB);
  if (!result.Failed(ReadBackStep::Brightness)) dlg.m_nLedBrightness = s.byLedBrightness;
  dlg.m_nLedSpeed = kLedSpeedMax - s.byLedSpeed;
  dlg.m_nSideLedSpeed = kLedSpeedMax - s.bySideLedSpeed;
  if (!result.Failed(ReadBackStep::LedState)) dlg.TakeLedState(s.ledState);
  if (!result.Failed(ReadBackStep::KeyMask)) std::memcpy(g_abyLedKeyMask, s.abyKeyMask.data(), LED_KEY_MASK_SIZE);
}

void StoreLedSettingsInRecord(const CBraksoWareDlg& dlg) {
  g_Settings.Patch([&dlg](SettingsImage& rec) {
    rec.wSideLedBrightness = dlg.m_wSideLedBrightness;
    rec.wLedValueB = dlg.m_wLedValueB;
    rec.byLedBrightness = static_cast<BYTE>(dlg.m_nLedBrightness);
    rec.byLedSpeed = static_cast<BYTE>(dlg.m_nLedSpeed);
    rec.bySideLedSpeed = static_cast<BYTE>(dlg.m_nSideLedSpeed);
    rec.byLedOn = static_cast<BYTE>(dlg.m_bLedOn);
    rec.byKeyTouchMode = static_cast<BYTE>(dlg.m_nTouchEffectMode);
    rec.byEffectKind = static_cast<BYTE>(dlg.m_nEffectKind);
    rec.byEffectMode = static_cast<BYTE>(dlg.m_nEffectMode);
    rec.bySideLedMode2 = 0;
    rec.byLedState5 = static_cast<BYTE>(dlg.m_bSpmOff);
    rec.bySideLedMode = static_cast<BYTE>(dlg.m_nSideLedMode);
    rec.byBreath = static_cast<BYTE>(dlg.m_bBreath);
    rec.byKnobFunction = dlg.m_nKnobFunction;
  });
}

// The LED settings: members, picture, sliders, the COLOR page, and the record.
void TakeLedSettings(CBraksoWareDlg& dlg, const ReadBackResult& result) {
  TakeLedValues(dlg, result);
  RefreshPicture(dlg);
  SetLedSliders(dlg);
  RestyleColorPage(dlg);
  dlg.Invalidate();
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
  StoreLedSettingsInRecord(dlg);
}

// The key colours. Their read-back declares the record saved; after missing answers it is
// not, so the saved copy is kept as it was. The next colour read-back compares; with the LED
// off the picture shows the colours.
void ReadKeyColors(CBraksoWareDlg& dlg, bool bComplete) {
  auto pSavedBefore = g_SettingsSaved.Snapshot();
  dlg.ReadBackKeyColors();
  if (!bComplete) g_SettingsSaved.Store(*pSavedBefore);

  if (dlg.m_bLedOn) {
    dlg.m_bCompareColors = 1;
  } else {
    SetPictureNoColors(0);
    if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
  }
  g_Settings.Patch([](SettingsImage& rec) { rec.dwWriteMacros = SETTINGS_DEFAULT_WRITE_MACROS; });
}

// The current profile, and the keyboard against it. When the user's own work (key
// assignments, macros, per-key colours) differs, the user decides which is kept (after the
// wait box has closed); until then neither the file nor the keyboard is written. Otherwise what
// the read-back wanted to save (colours the keyboard changed, a table it cleaned) is saved now.
// A read-back that missed answers, or a profile file that cannot be read whole, saves nothing.
// Then the record equals the keyboard: it is declared saved, unless answers were missing or the
// profile's file holds other settings (that is what stays saved until the user answers).
void SettleWithCurrentProfile(CBraksoWareDlg& dlg, bool bComplete) {
  const bool bFirstStart = dlg.ChooseCurrentProfile(bComplete ? TRUE : FALSE) != FALSE;
  dlg.m_bHoldSaves = 0;
  auto pProfile = std::make_unique<SettingsImage>();
  // The keyboard is compared with the profile the program last wrote, and only while none of
  // the program's own uploads or writes is still to reach the keyboard or the file: a
  // difference then is never the program's own work in progress.
  const bool bComparable = bComplete && !bFirstStart && !IsProgramWorkPending(dlg);
  const unsigned nDiff = bComparable ? dlg.CompareKeyboardWithCurrentProfile(pProfile.get()) : 0;
  dlg.m_bKeyboardQuestion = nDiff != 0 ? 1 : 0;
  if (dlg.m_bSaveHeld && bComplete && !bFirstStart && !dlg.m_bKeyboardQuestion) dlg.SaveProfile(dlg.m_nCurProfile);
  dlg.m_bSaveHeld = 0;

  CDeviceLockGuard lock;
  SetEvent(dlg.m_hIdleEvent);
  if (dlg.m_bKeyboardQuestion) {
    g_SettingsSaved.Store(*pProfile);
  } else if (bComplete) {
    g_SettingsSaved.CopyFrom(g_Settings);
  }
  dlg.ResumeListener();
}

// The first read-back shows the polling-rate page. The wait box closes; the question follows
// once it has closed.
void ShowAfterReadBack(CBraksoWareDlg& dlg) {
  if (dlg.m_bFirstSync) {
    dlg.m_bFirstSync = 0;
    dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_POLLING, BN_CLICKED), 0);
  } else {
    dlg.EnableControls(dlg.m_bConnected);
  }
  CloseCustomMessageBox();
  if (dlg.m_bKeyboardQuestion) {
    const HWND hWnd = dlg.GetSafeHwnd();
    tv::platform::PostToUiThread([hWnd] {
      if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) g_pMainDlg->AskKeyboardOrProfile();
    });
  }
}

}  // namespace

void CBraksoWareDlg::SyncFromDevice() {
  m_bReadBackUnfinished = 0;
  // The colours the user gave before reach the keyboard and the file first: the read-back then
  // reads what the user did last, and finds no upload of the program half done.
  WaitForKeyColorUploads();
  PauseForReadBack(*this);
  struct SaveHoldEnd {
    CBraksoWareDlg& dlg;
    ~SaveHoldEnd() { dlg.m_bHoldSaves = 0; }
  } saveHoldEnd{*this};
  Sleep(kSyncSettleMs);
  if (!FindApplicationKeyboard(*this)) {
    EndAsAbsent(*this);
    return;
  }

  // The keyboard's sequence and the key colours after it are one series; the tables are taken
  // between the flash reads and the queries.
  std::optional<CKeyboardTransaction> transaction(std::in_place);
  ReadBackHooks hooks;
  hooks.onTablesRead = [this](const ReadBackResult& result) { TakeTables(*this, result); };
  const ReadBackResult result =
      RunReadBack(m_DeviceUpdate, m_RemapTableDev, HeldSettings(*this), g_vecDeviceMacros, g_MacroReadBuf, hooks);
  // A keyboard that did not answer its first request is silent: absent for now, and tried
  // again (it is there: it was just found).
  if (result.bSilent) {
    m_bReadBackUnfinished = 1;
    EndAsAbsent(*this);
    return;
  }

  TakeOptions(*this, result);
  TakeLayout(*this, result);
  TakeLedSettings(*this, result);
  const bool bTablesComplete = result.Failures() == 0;
  ReadKeyColors(*this, bTablesComplete);
  transaction.reset();
  // A key-colour batch without an answer leaves the read-back incomplete too; nothing of it is
  // saved, and it is tried again.
  const bool bComplete = bTablesComplete && m_bKeyColorsComplete;
  m_bReadBackUnfinished = bComplete ? 0 : 1;
  if (bComplete) m_nUnansweredTries = 0;
  SettleWithCurrentProfile(*this, bComplete);
  ShowAfterReadBack(*this);
}

void CBraksoWareDlg::TakeLedState(const LedState& state) {
  m_bLedOn = state.bLedOn;
  m_nTouchEffectMode = state.nTouchEffectMode;
  m_nEffectKind = state.nEffectKind;
  m_nEffectMode = state.nEffectMode;
  m_bSpmOff = state.bSpmOff;
  m_nSideLedMode = state.nSideLedMode;
}
