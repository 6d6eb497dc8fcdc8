// CBraksoWareDlg, the read-back of every setting from the keyboard into the working record.
//
// It runs on the UI thread (timer 103) while the wait box of the reopen or of Refresh is open.
// What the keyboard answers goes into the main window's members and into g_Settings; the
// buttons that show those settings are restyled; the current profile is selected; and, when
// every answer came, the record is declared saved.
//
// What the keyboard holds is never lost through it: a table or macro block that could not be
// read whole changes nothing, and a keyboard that does not answer at all (or is in its boot
// loader) is treated as absent rather than read as zeros.
#include "mainwindow/BraksoWareDlg.h"

#include <cstring>
#include <memory>
#include <vector>

#include "device/DeviceLock.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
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

namespace {

constexpr DWORD kSyncSettleMs = 100;
constexpr UINT kUpdateCheckDelayMs = 1000;
constexpr UINT kIdsKnobFirst = 335;  // "Volume" .. "Scroll"
constexpr int kKnobFunctionCount = 5;
constexpr UINT kCaptionCentered = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
constexpr int kLedSpeedMax = SPEED_SLIDER_MAX;
constexpr BYTE kLayoutUk = 1;

// Exchanges of the current read-back that got no usable reply. The read-back runs on the UI
// thread only, one at a time.
int s_nSyncFailures = 0;

// One query; counts a missing reply.
template <class Call>
BOOL Ask(Call call) {
  const BOOL bOk = call();
  if (!bOk) ++s_nSyncFailures;
  return bOk;
}

void SetTimerOrSay(CBraksoWareDlg& dlg, UINT_PTR nId, UINT nElapse) {
  if (dlg.SetTimer(nId, nElapse, nullptr) == 0) AfxMessageBox(u"ERROR: Failed to set timer!", MB_OK);
}

// Reads the remap table from the data flash. TRUE only when every chunk arrived.
BOOL ReadRemapTableFromFlash(CDeviceUpdate& device, KeyRemapTable& table, BOOL* pbFirstAnswered) {
  auto* pBytes = reinterpret_cast<BYTE*>(&table);
  *pbFirstAnswered = FALSE;
  for (DWORD dwDone = 0; dwDone < KEY_REMAP_TABLE_SIZE;) {
    const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, KEY_REMAP_TABLE_SIZE - dwDone);
    CommandPacket packet = *MakeFlashRead(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + dwDone, n);
    if (!device.ReadFlash(packet.data(), pBytes + dwDone)) return FALSE;
    if (dwDone == 0) *pbFirstAnswered = TRUE;
    dwDone += n;
  }
  return TRUE;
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
  strText.LoadString(kIdsKnobFirst + static_cast<UINT>(nKnob));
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
  Toggle(dlg.m_btnSideLed, dlg.m_nSideLedMode != kSideLedModeOff, kWhite);
  Toggle(dlg.m_btnKeyTouch, dlg.m_nTouchEffectMode != kTouchModeOff, kWhite);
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

void RestyleColorPage(CBraksoWareDlg& dlg) {
  // 1-5. Side light, SPM, key touch.
  dlg.SetSideLedCaption();
  StyleSpmButtons(dlg);
  StyleSideLedAndKeyTouch(dlg);

  // 6. ON.
  Toggle(dlg.m_btnLedOn, dlg.m_bLedOn != 0, kWhite);
  if (!dlg.m_bLedOn) Enable(dlg.m_btnLedOn, TRUE);

  // 7. The effect buttons by the effect kind.
  const CString strRgbEffect(u"RGB EFFECT");
  const bool bPresetOff = (dlg.m_nEffectMode & kEffectModePresetOff) != 0;
  switch (dlg.m_nEffectKind) {
    case kEffectWave:
      Toggle(dlg.m_btnWave, TRUE, kWhite);
      Toggle(dlg.m_btnKeyLed, FALSE, kWhite);
      Enable(dlg.m_btnKeyLed, TRUE);
      Toggle(dlg.m_btnKeyMask, FALSE, kWhite);
      Enable(dlg.m_btnKeyMask, TRUE);
      dlg.OnBnClickedColorLayer();
      dlg.SetRgbEffectCaption();
      SetPictureNoColors(1);
      break;
    case kEffectStatic:
      Toggle(dlg.m_btnWave, FALSE, kWhite);
      SetIndentedLabel(dlg, dlg.m_btnWave, strRgbEffect, dlg.m_lfCaption);
      Toggle(dlg.m_btnKeyLed, TRUE, kWhite);
      Enable(dlg.m_btnKeyLed, FALSE);
      Toggle(dlg.m_btnKeyMask, FALSE, kWhite);
      Enable(dlg.m_btnKeyMask, TRUE);
      SetPictureNoColors(0);
      if (bPresetOff) {
        Toggle(dlg.m_btnPreSetMode, FALSE, kWhite);
        SetIndentedLabel(dlg, dlg.m_btnPreSetMode, CString(u"STATIC PRESET"), dlg.m_lfCaption);
      } else {
        Enable(dlg.m_btnWave, TRUE);
        Toggle(dlg.m_btnPreSetMode, TRUE, kWhite);
        dlg.m_bMaskLayer = 0;
        dlg.SetStaticPresetCaption();
      }
      dlg.OnBnClickedColorLayer();
      break;
    case kEffectKeyMask:
      Toggle(dlg.m_btnWave, FALSE, kWhite);
      Toggle(dlg.m_btnKeyLed, FALSE, kWhite);
      Enable(dlg.m_btnKeyLed, TRUE);
      Toggle(dlg.m_btnKeyMask, TRUE, kWhite);
      dlg.m_bMaskLayer = 1;
      dlg.OnBnClickedMaskLayer();
      break;
    default:
      break;
  }
  if (!dlg.m_bLedOn) {
    Show(dlg.m_btnWave, FALSE);
    Show(dlg.m_btnKeyLed, FALSE);
    Show(dlg.m_btnKeyMask, FALSE);
  }

  // 8. What the COLOR page shows with the LED on or off.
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

}  // namespace restyle

// ---- The read-back ---------------------------------------------------------------------------

void CBraksoWareDlg::SyncFromDevice() {
  using namespace restyle;
  s_nSyncFailures = 0;

  // 1. Pause the listener; profile readers wait while the state changes. What the keyboard
  //    holds is not saved into the current profile before it has been compared with it (the
  //    end of the read-back): saves are held until then.
  {
    CDeviceLockGuard lock;
    m_bListenPause = 1;
    ResetEvent(m_hIdleEvent);
  }
  m_bHoldSaves = 1;
  m_bSaveHeld = 0;
  struct SaveHoldEnd {
    CBraksoWareDlg& dlg;
    ~SaveHoldEnd() { dlg.m_bHoldSaves = 0; }
  } saveHoldEnd{*this};
  Sleep(kSyncSettleMs);

  // The absent path: nothing is read and nothing changes.
  const auto absent = [this] {
    SetTimerOrSay(*this, IDT_UPDATE_CHECK_DELAY, kUpdateCheckDelayMs);
    {
      CDeviceLockGuard lock;
      m_bListenPause = 0;
      SetEvent(m_hIdleEvent);
    }
    CloseCustomMessageBox();
  };

  // 2. The keyboard must be there and in its application firmware; its boot loader answers
  //    none of the queries, and zeros read from it would be taken for settings.
  m_bLdromMode = 0;
  const WORD awBoot[2] = {m_usBootVID, m_usBootPID};
  const WORD awKeyboard[2] = {m_usKbdVID, m_usKbdPID};
  if (IsDevicePresent(awBoot)) {
    m_bLdromMode = 1;
    absent();
    return;
  }
  if (!IsDevicePresent(awKeyboard)) {
    absent();
    return;
  }
  m_DeviceUpdate.m_usVID = m_usKbdVID;
  m_DeviceUpdate.m_usPID = m_usKbdPID;
  m_DeviceUpdate.m_bIdsSet = 1;

  // 3. The remap table. A keyboard that does not answer its first request is silent: absent.
  //    A table that did not arrive whole changes nothing.
  auto pTable = std::make_unique<KeyRemapTable>();
  *pTable = m_RemapTableDev;
  BOOL bFirstAnswered = FALSE;
  const BOOL bTableRead = ReadRemapTableFromFlash(m_DeviceUpdate, *pTable, &bFirstAnswered);
  if (!bFirstAnswered) {
    absent();
    return;
  }
  if (!bTableRead) ++s_nSyncFailures;
  // A table without its tag while the last write failed is that write's remains: the working
  // table is written again. A count above 110 is not a table: no copy and no record takes it.
  const bool bTableTagged = bTableRead && HasRemapTag(*pTable);
  const bool bRewrite = bTableRead && !bTableTagged && m_bRemapRewritePending;
  const bool bTableCountBad = bTableTagged && pTable->wCount > KEY_REMAP_MAX_ENTRIES;
  if (bTableRead && !bRewrite && !bTableCountBad) {
    CDeviceLockGuard lock;
    m_RemapTableDev = *pTable;
    m_RemapTableRead = m_RemapTableDev;
    m_RemapTable = m_RemapTableRead;
    m_bRemapInvalid = 0;
  }
  const WORD wTableCount = m_RemapTableDev.wCount;

  // 4-5. The macro block: only a block read whole replaces the keyboard's macro list and the
  //      record's macro area (a read that got no answer leaves both as they were).
  m_DeviceUpdate.ReadMacroImage();
  if (m_DeviceUpdate.LastMacroRead() == MacroBlockRead::Failed) {
    ++s_nSyncFailures;
  } else {
    g_Settings.Write(SETTINGS_OFS_MACRO_AREA, g_MacroReadBuf, SETTINGS_MACRO_AREA_SIZE);
  }

  // 6. Check the table just read.
  if (bRewrite) {
    m_bRemapInvalid = 0;
    CommitRemapTable(&m_RemapTable, TRUE);
  } else if (bTableCountBad) {
    m_nRemapCount = 0;
    m_bRemapInvalid = 1;
  } else if (bTableRead) {
    if (!HasRemapTag(m_RemapTableDev)) {
      // Not a table this program wrote: start from an empty one, in the record too.
      m_bRemapInvalid = 1;
      m_RemapTableDev = KeyRemapTable{};
      m_RemapTable = KeyRemapTable{};
      m_RemapTableRead = KeyRemapTable{};
      m_KeyAssign = KeyAssignRecord{};
      m_nRemapCount = 0;
      SetRemapTag(m_RemapTableDev);
      SetRemapTag(m_RemapTable);
      g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &m_RemapTable, KEY_REMAP_TABLE_SIZE);
    } else {
      g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &m_RemapTableDev, KEY_REMAP_TABLE_SIZE);
      m_nRemapCount = wTableCount;
      CommitRemapTable(&m_RemapTableDev, FALSE);
    }
  }

  // 7. Polling rate.
  {
    CommandPacket packet = MakeCommand(VCMD_POLLING_RATE, QUERY_LENGTH_ONE_BYTE);
    BYTE byRate = static_cast<BYTE>(m_nPollingRate & 0xFF);
    Ask([&] { return m_DeviceUpdate.QueryValue(packet.data(), &byRate); });
    m_nPollingRate = byRate;
    g_Settings.Patch([&](SettingsImage& rec) { rec.byPollingRate = byRate; });
    if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->Invalidate();
    StyleRateButtons(*this, byRate);
  }

  // 8. Knob.
  {
    CommandPacket packet = MakeCommand(VCMD_GET_KNOB, QUERY_LENGTH_ONE_BYTE);
    BYTE byKnob = m_nKnobFunction;
    if (Ask([&] { return m_DeviceUpdate.QueryValue(packet.data(), &byKnob); })) m_nKnobFunction = byKnob;
    StyleWheel(*this);
  }

  // 9. Breath.
  {
    CommandPacket packet = MakeCommand(VCMD_GET_BREATH, QUERY_LENGTH_ONE_BYTE);
    BYTE byBreath = static_cast<BYTE>(m_bBreath);
    if (Ask([&] { return m_DeviceUpdate.QueryValue(packet.data(), &byBreath); })) m_bBreath = byBreath;
    Toggle(m_btnBreathOn, m_bBreath != 0, kWhite);
  }

  // 10. Layout. A missing reply keeps the layout held so far, as every other setting keeps its
  //     value: a lost reply must not turn a UK keyboard's pictures into US ones.
  {
    CommandPacket packet = MakeCommand(VCMD_GET_LAYOUT, QUERY_LENGTH_ONE_BYTE);
    BYTE byLayout = 0;
    if (Ask([&] { return m_DeviceUpdate.Query(packet.data(), &byLayout); })) m_nLayout = byLayout;
    if (const char16_t* pText = KeyCountText(m_nLayout, m_nSizeVariant); pText && m_btnKeyValue.GetSafeHwnd()) {
      CRect rc;
      m_btnKeyValue.GetClientRect(&rc);
      m_btnKeyValue.SetLabel(CString(pText), rc, m_lfCaption, kCaptionCentered, kGrey);
    }
    const bool bUk = m_nLayout == kLayoutUk;
    m_nPictureCode = bUk ? 1 : 0;
    Toggle(m_btnUk, bUk, bUk ? kWhite : kGrey);
    Enable(m_btnUk, !bUk);
    Toggle(m_btnUs, !bUk, bUk ? kGrey : kWhite);
    Enable(m_btnUs, bUk);
    Toggle(m_btnKr, FALSE, kGrey);
    const BOOL bWinKey = m_nSizeVariant != 0;
    Toggle(m_btnWindowsKey, bWinKey, kWhite);
    if (m_btnWindowsKey.GetSafeHwnd()) m_btnWindowsKey.SetCheck(bWinKey ? 1 : 0);
    if (g_pAssignWnd) g_pAssignWnd->SetLayout(m_nPictureCode);
    SetFrontLedLayout(m_nPictureCode);
    if (g_pAssignWnd) {
      g_pAssignWnd->LoadImageMode1(0);
      g_pAssignWnd->LoadImageMode0(0);
    }
    if (g_pFrontLed) {
      g_pFrontLed->LoadKeyboardPicture(0);
      g_pFrontLed->LoadKeyboardBackground(0);
    }
    if (g_pAssignWnd && g_pAssignWnd->GetSafeHwnd()) g_pAssignWnd->Invalidate();
  }

  // 11. The LED state, then the key colours. The colour read-back declares the record saved;
  //     after missing answers it is not, so the saved copy is kept as it was.
  ReadLedSettings();
  auto pSavedBefore = g_SettingsSaved.Snapshot();
  ReadBackKeyColors();
  if (s_nSyncFailures != 0) g_SettingsSaved.Store(*pSavedBefore);

  // 12. The next colour read-back compares; with the LED off the picture shows the colours.
  if (m_bLedOn) {
    m_bCompareColors = 1;
  } else {
    SetPictureNoColors(0);
    if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
  }

  const bool bComplete = s_nSyncFailures == 0;
  g_Settings.Patch([](SettingsImage& rec) { rec.dwWriteMacros = SETTINGS_DEFAULT_WRITE_MACROS; });

  // 13. The current profile.
  const bool bFirstStart = ChooseCurrentProfile(bComplete ? TRUE : FALSE) != FALSE;

  // The keyboard and the current profile: when the user's own work (key assignments, macros,
  // per-key colours) differs, the user decides which is kept (after the wait box has closed);
  // until then neither the file nor the keyboard is written. Otherwise what the read-back
  // wanted to save (colours the keyboard changed, a table it cleaned) is saved now. A
  // read-back that missed answers, or a profile file that cannot be read whole, saves nothing.
  m_bHoldSaves = 0;
  auto pProfile = std::make_unique<SettingsImage>();
  const unsigned nDiff = bComplete && !bFirstStart ? CompareKeyboardWithCurrentProfile(pProfile.get()) : 0;
  m_bKeyboardQuestion = nDiff != 0 ? 1 : 0;
  if (m_bSaveHeld && bComplete && !bFirstStart && !m_bKeyboardQuestion) SaveProfile(m_nCurProfile);
  m_bSaveHeld = 0;

  // 14. The record now equals the keyboard: declare it saved, unless answers were missing or the
  //     profile's file holds other settings (it is what stays saved until the user answers).
  {
    CDeviceLockGuard lock;
    SetEvent(m_hIdleEvent);
    if (m_bKeyboardQuestion) {
      g_SettingsSaved.Store(*pProfile);
    } else if (bComplete) {
      g_SettingsSaved.CopyFrom(g_Settings);
    }
    m_bListenPause = 0;
  }

  // 15. The first read-back shows the polling-rate page.
  if (m_bFirstSync) {
    m_bFirstSync = 0;
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_POLLING, BN_CLICKED), 0);
  } else {
    EnableControls(m_bConnected);
  }

  // 16. Close the wait box; the question follows once it has closed.
  CloseCustomMessageBox();
  if (m_bKeyboardQuestion) {
    const HWND hWnd = GetSafeHwnd();
    tv::platform::PostToUiThread([hWnd] {
      if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) g_pMainDlg->AskKeyboardOrProfile();
    });
  }
}

void CBraksoWareDlg::ReadLedSettings() {
  using namespace restyle;

  // 1. Side-light values.
  {
    m_DeviceUpdate.m_usVID = m_usKbdVID;
    m_DeviceUpdate.m_usPID = m_usKbdPID;
    m_DeviceUpdate.m_bIdsSet = 1;
    CommandPacket packet = MakeCommand(VCMD_GET_SIDE_BRIGHTNESS, QUERY_LENGTH_SIDE_VALUES);
    BYTE abyValues[QUERY_LENGTH_SIDE_VALUES] = {};
    if (Ask([&] { return m_DeviceUpdate.Query(packet.data(), abyValues); })) {
      m_wSideLedBrightness = LoadLe16(abyValues);
      m_wLedValueB = LoadLe16(abyValues + 2);
    }
    SetSlider(m_sliderSideLedBrightness, m_wSideLedBrightness);
    SetSlider(m_sliderLedValueB, m_wLedValueB);
  }

  // 2-3. Brightness, speeds, LED state and key mask; a missing answer keeps the member.
  {
    BYTE byBrightness = static_cast<BYTE>(m_nLedBrightness);
    CommandPacket brightness = MakeCommand(VCMD_GET_BRIGHTNESS, QUERY_LENGTH_ONE_BYTE);
    if (Ask([&] { return m_DeviceUpdate.Query(brightness.data(), &byBrightness); })) m_nLedBrightness = byBrightness;

    BYTE bySpeed = static_cast<BYTE>(kLedSpeedMax - m_nLedSpeed);
    CommandPacket speed = MakeCommand(VCMD_GET_SPEED, SPEED_KEY_LIGHT, QUERY_LENGTH_ONE_BYTE);
    Ask([&] { return m_DeviceUpdate.QuerySub(speed.data(), &bySpeed); });
    m_nLedSpeed = kLedSpeedMax - bySpeed;

    BYTE bySideSpeed = static_cast<BYTE>(kLedSpeedMax - m_nSideLedSpeed);
    CommandPacket sideSpeed = MakeCommand(VCMD_GET_SPEED, SPEED_SIDE_LIGHT, QUERY_LENGTH_ONE_BYTE);
    Ask([&] { return m_DeviceUpdate.QuerySub(sideSpeed.data(), &bySideSpeed); });
    m_nSideLedSpeed = kLedSpeedMax - bySideSpeed;

    BYTE abyState[QUERY_LENGTH_LED_STATE] = {
        static_cast<BYTE>(m_bLedOn), static_cast<BYTE>(m_nTouchEffectMode), static_cast<BYTE>(m_nEffectKind),
        static_cast<BYTE>(m_nEffectMode), 0, static_cast<BYTE>(m_bSpmOff), static_cast<BYTE>(m_nSideLedMode)};
    if (Ask([&] {
          return m_DeviceUpdate.QueryLedState(&abyState[0], &abyState[1], &abyState[2], &abyState[3], &abyState[4],
                                              &abyState[5], &abyState[6]);
        })) {
      m_bLedOn = abyState[0];
      m_nTouchEffectMode = abyState[1];
      m_nEffectKind = abyState[2];
      m_nEffectMode = abyState[3];
      m_bSpmOff = abyState[5];
      m_nSideLedMode = abyState[6];
    }

    // A missing reply keeps the key mask too, rather than clearing the mask layer.
    BYTE abyMask[LED_KEY_MASK_SIZE] = {};
    CommandPacket mask = MakeCommand(VCMD_GET_KEY_MASK, QUERY_LENGTH_KEY_MASK);
    if (Ask([&] { return m_DeviceUpdate.Query(mask.data(), abyMask); })) {
      std::memcpy(g_abyLedKeyMask, abyMask, LED_KEY_MASK_SIZE);
    }
  }

  // 4. The picture and the sliders.
  RefreshPicture(*this);
  SetSlider(m_sliderLedSpeed, m_nLedSpeed);
  SetSlider(m_sliderLedBrightness, m_nLedBrightness);
  SetSlider(m_sliderSideLedSpeed, m_nSideLedSpeed);
  SetSlider(m_sliderSideLedBrightness, m_wSideLedBrightness);
  SetSlider(m_sliderLedValueB, m_wLedValueB);

  // 5. The COLOR page.
  RestyleColorPage(*this);

  // 6. Redraw; the record takes the members.
  Invalidate();
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
  g_Settings.Patch([this](SettingsImage& rec) {
    rec.wSideLedBrightness = m_wSideLedBrightness;
    rec.wLedValueB = m_wLedValueB;
    rec.byLedBrightness = static_cast<BYTE>(m_nLedBrightness);
    rec.byLedSpeed = static_cast<BYTE>(m_nLedSpeed);
    rec.bySideLedSpeed = static_cast<BYTE>(m_nSideLedSpeed);
    rec.byLedOn = static_cast<BYTE>(m_bLedOn);
    rec.byKeyTouchMode = static_cast<BYTE>(m_nTouchEffectMode);
    rec.byEffectKind = static_cast<BYTE>(m_nEffectKind);
    rec.byEffectMode = static_cast<BYTE>(m_nEffectMode);
    rec.bySideLedMode2 = 0;
    rec.byLedState5 = static_cast<BYTE>(m_bSpmOff);
    rec.bySideLedMode = static_cast<BYTE>(m_nSideLedMode);
    rec.byBreath = static_cast<BYTE>(m_bBreath);
    rec.byKnobFunction = m_nKnobFunction;
  });
}
