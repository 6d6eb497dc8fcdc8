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
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

constexpr DWORD kSyncSettleMs = 100;
constexpr UINT kUpdateCheckDelayMs = 1000;
constexpr UINT kCaptionCentered = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25
constexpr int kLedSpeedMax = SPEED_SLIDER_MAX;
constexpr BYTE kLayoutUk = 1;

void SetTimerOrSay(CBraksoWareDlg& dlg, UINT_PTR nId, UINT nElapse) {
  if (dlg.SetTimer(nId, nElapse, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

// The key-count button's text for the layout and the size variant; empty for another variant.
const char16_t* KeyCountText(int nLayout, int nSizeVariant) {
  static const char16_t* const kUs[] = {u"87KEY", u"84KEY", u"86KEY"};
  static const char16_t* const kOther[] = {u"88KEY", u"85KEY", u"87KEY"};
  if (nSizeVariant < 0 || nSizeVariant > 2) return nullptr;
  return nLayout == 0 ? kUs[nSizeVariant] : kOther[nSizeVariant];
}

}  // namespace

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
  const bool bTagged = IsRemapTableTagged(result.remapTable) != FALSE;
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
  TagRemapTable(dlg.m_RemapTableDev);
  TagRemapTable(dlg.m_RemapTable);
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
      if (!IsRemapTableTagged(dlg.m_RemapTableDev)) {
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
