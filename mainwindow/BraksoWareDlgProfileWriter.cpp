// CBraksoWareDlg, the profile file loaders and the profile writer.
//
// One apply: ApplyProfileFile reads and checks a profile file into g_SettingsIncoming and asks
// the keyboard's polling rate → timer 110 (OnProfileApplyTimer) makes it the working record →
// command 1146 starts the writer thread and shows the wait box → the writer puts the whole
// record into the keyboard, makes the profile current and closes the box.
//
// The profile stays the one being applied (m_bApplyPending) until the keyboard holds all of it;
// only then does it become the current profile. A write that failed leaves it pending, closes
// the wait box, gives the controls back and tells the user. One writer runs at a time: a second
// start waits for the first to end.
//
// The writer runs on its own thread; every window it changes is changed on the UI thread, and
// the device lock is never held while it waits for the UI thread.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "device/DeviceLock.h"
#include "device/KeyboardCommands.h"
#include "device/ProfileWrite.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "mainwindow/ProfileApply.h"
#include "mainwindow/FrontLed.h"
#include "device/KeyColorTransfer.h"
#include "mainwindow/MacroDlg.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/ProfileFiles.h"
#include "profiles/ProfileRecordCheck.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

constexpr DWORD kIdleWaitMs = 10000;
constexpr DWORD kFileClosePauseMs = 200;
constexpr DWORD kApplyReadPauseMs = 10;
constexpr DWORD kLoadReadPauseMs = 1;
constexpr DWORD kRateQueryPauseMs = 1000;
constexpr UINT kApplyTimerMs = 1000;
constexpr DWORD kRemapRefreshPauseMs = 100;
constexpr DWORD kWaitBoxClosePauseMs = 20;
constexpr UINT kCloseButtonId = 1;

// ---- Apply state (UI thread and writer thread) ----
std::mutex s_applyLock;
CString s_strIncomingName;   // read by ApplyProfileFile into g_SettingsIncoming
CString s_strWritingName;    // made the working record by timer 110
bool s_bWriterRunning = false;
bool s_bApplyDeferred = false;  // timer 110 or 1146 came while a writer ran
bool s_bApplyAskedRateChange = false;  // the last apply went on through a rate change
std::atomic<bool> s_bLastWriteFailed{false};
// The last write was refused for the record's own sake (nothing was sent): writing it again
// cannot help, so the apply ends and the user is told what is wrong with the profile.
std::atomic<bool> s_bLastWriteRefused{false};

// The profile name of a path: the file name cut at its last ".".
CString ProfileNameOfPath(const CString& strPath) {
  const std::u16string path(strPath.GetString());
  const std::size_t slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  return CString(name.c_str());
}

// The steps of a write as its wait box counts them, in the write's order.
constexpr int kWriteSteps = static_cast<int>(ProfileWriteStep::Done);

// "Writing profile Gaming to the keyboard..." and, for a step (0 .. kWriteSteps - 1), the step
// under way: "Step 2 of 6: key assignments".
CString WritingText(const CString& strName, int nStep) {
  CString text;
  if (nStep < 0 || nStep >= kWriteSteps) {
    text.Format(LoadText(IDS_PROFILE_WRITING).GetString(), strName.GetString());
    return text;
  }
  const CString strStep = LoadText(IDS_PROFILE_STEP_MACROS + static_cast<UINT>(nStep));
  text.Format(LoadText(IDS_PROFILE_WRITING_STEP).GetString(), strName.GetString(), nStep + 1, kWriteSteps,
              strStep.GetString());
  return text;
}

// The wait box a profile switch shows from its start, before the apply's pauses (UI thread
// only). It is not modal: the switch goes on under it, and the writer's start command, or a
// rate change, puts up its own box in its place. A close from code takes it away at once.
class CApplyWaitBox : public CCustomMessageBox {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
      DestroyWindow();
      return TRUE;
    }
    return CCustomMessageBox::OnCommand(wParam, lParam);
  }
};

bool IsApplyWaitBoxShown(CBraksoWareDlg& dlg) {
  return dlg.m_pApplyWaitBox && dlg.m_pApplyWaitBox->GetSafeHwnd() && dlg.m_pApplyWaitBox->IsWindowVisible();
}

void ShowMessage(UINT nId) {
  CCustomMessageBox box;
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = LoadText(nId);
  box.DoModal();
}

UINT FaultText(ProfileRecordFault eFault) {
  return eFault == ProfileRecordFault::Size ? IDS_PROFILE_FILE_SIZE : IDS_PROFILE_FILE_CONTENT;
}

void EnableCloseButton(CBraksoWareDlg& dlg, BOOL bEnable) {
  if (CWnd* pClose = dlg.GetDlgItem(kCloseButtonId)) pClose->EnableWindow(bEnable);
}

// Runs fn on the UI thread and waits for it. Never called with the device lock held.
template <class F>
void OnUi(F&& fn) {
  tv::platform::RunOnUiThread(std::function<void()>(std::forward<F>(fn)));
}

// Makes the profile of this name the current one: the list's marker and selection, the
// stored index. Nothing happens when no item has the name. UI thread.
void MakeProfileCurrent(CBraksoWareDlg& dlg, const CString& strName) {
  if (strName.IsEmpty() || !dlg.m_listProfile.GetSafeHwnd()) return;
  const int nItems = dlg.m_listProfile.GetItemCount();
  int nFound = -1;
  for (int i = 0; i < nItems && nFound < 0; ++i) {
    if (dlg.m_listProfile.GetItemText(i, 0) == strName) nFound = i;
  }
  if (nFound < 0) return;
  if (dlg.m_nCurProfile >= 0 && dlg.m_nCurProfile < nItems)
    dlg.m_listProfile.SetItemState(dlg.m_nCurProfile, 0, LVIS_SELECTED | LVIS_FOCUSED);
  dlg.m_nCurProfile = nFound;
  StoreCurrentProfile(nFound, strName);
  for (int i = 0; i < nItems; ++i) dlg.m_listProfile.SetItemText(i, 1, i == nFound ? u"1" : u"0");
  dlg.m_listProfile.SetItemState(nFound, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  dlg.m_listProfile.EnsureVisible(nFound, FALSE);
  dlg.m_listProfile.Invalidate();
}

// A write that failed: the keyboard may hold part of the profile, so the user is told. The apply
// stays pending; the next reopen of the keyboard writes the profile again. UI thread.
void ReportFailedWrite(CBraksoWareDlg& dlg) {
  dlg.EnableControls(dlg.m_bConnected);
  EnableCloseButton(dlg, TRUE);
  if (dlg.m_listProfile.GetSafeHwnd()) dlg.m_listProfile.EnableWindow(TRUE);
  ShowMessage(s_bLastWriteRefused ? IDS_PROFILE_FILE_CONTENT : IDS_PROFILE_WRITE_FAILED);
}

}  // namespace

BOOL IsProfileWriterRunning() {
  std::scoped_lock lock(s_applyLock);
  return s_bWriterRunning ? TRUE : FALSE;
}

BOOL LastProfileWriteFailed() { return s_bLastWriteFailed ? TRUE : FALSE; }

// ---- File loaders ------------------------------------------------------------------------------

void CBraksoWareDlg::LoadProfileFile(CString strPath) {
  // 1-2. Wait for a write in progress (bounded; not for the profile writer, see
  //      ApplyProfileFile), hold the close button.
  if (!IsProfileWriterRunning()) WaitForSingleObject(m_hIdleEvent, kIdleWaitMs);
  CWaitCursor wait;
  const int bBusyBefore = m_bBusy;
  EnableCloseButton(*this, FALSE);
  // The busy flag and the close button come back on every way out.
  const auto restore = [&] {
    {
      CDeviceLockGuard lock;
      m_bBusy = bBusyBefore;
    }
    if (!bBusyBefore) EnableCloseButton(*this, TRUE);
  };

  // 3. Read and check. A file that cannot be used leaves g_SettingsLoaded as it was; it is
  //    never rewritten.
  {
    CDeviceLockGuard lock;
    m_bBusy = 1;
  }
  Sleep(kLoadReadPauseMs);
  auto pRec = std::make_unique<SettingsImage>();
  ProfileRecordFault eFault = ProfileRecordFault::None;
  if (ReadProfileRecord(strPath, *pRec, &eFault) && eFault == ProfileRecordFault::None) {
    g_SettingsLoaded.Store(*pRec);
    Sleep(kFileClosePauseMs);
  }
  restore();
}

void CBraksoWareDlg::ApplyProfileFile(CString strPath) {
  // 1-2. Wait for a write in progress (bounded), hold the close button. A profile writer works
  //      from its own copy of the records and needs the UI thread for its windows, so a load
  //      on the UI thread does not wait for it.
  if (!IsProfileWriterRunning()) WaitForSingleObject(m_hIdleEvent, kIdleWaitMs);
  const int bBusyBefore = m_bBusy;
  EnableCloseButton(*this, FALSE);

  // A profile that cannot be applied: nothing changes, the current profile stays current, and
  // the user is told why.
  const auto refuse = [&](UINT nText) {
    {
      CDeviceLockGuard lock;
      m_bBusy = bBusyBefore;
      m_bApplyPending = 0;
      // The listener, paused for the switch, goes on: nothing is written.
      ResumeListener();
    }
    if (!bBusyBefore) EnableCloseButton(*this, TRUE);
    if (m_listProfile.GetSafeHwnd()) m_listProfile.EnableWindow(TRUE);
    CloseCustomMessageBox();
    ShowMessage(nText);
  };

  // 3. Read and check the file before anything else changes.
  auto pRec = std::make_unique<SettingsImage>();
  ProfileRecordFault eFault = ProfileRecordFault::None;
  if (!ReadProfileRecord(strPath, *pRec, &eFault)) {
    refuse(IDS_PROFILE_FILE_OPEN);
    return;
  }
  if (eFault != ProfileRecordFault::None) {
    refuse(FaultText(eFault));
    return;
  }

  // 4. The main window's remap copies start empty (tagged); the writer fills them.
  {
    CDeviceLockGuard lock;
    m_nRemapCount = 0;
    m_RemapTable = KeyRemapTable{};
    TagRemapTable(m_RemapTable);
    m_RemapTableRead = m_RemapTable;
    m_RemapTableDev = m_RemapTable;
    m_KeyAssign = KeyAssignRecord{};
    // 5. Busy until the writer ends.
    m_bBusy = 1;
  }
  Sleep(kApplyReadPauseMs);

  // 6. The profile to apply. The list stays closed until the apply has ended.
  g_SettingsIncoming.Store(*pRec);
  {
    std::scoped_lock lock(s_applyLock);
    s_strIncomingName = ProfileNameOfPath(strPath);
  }
  if (m_listProfile.GetSafeHwnd()) m_listProfile.EnableWindow(FALSE);
  Sleep(kFileClosePauseMs);

  // 8. The keyboard's polling rate; the file's counts when it does not answer.
  const BYTE byFileRate = pRec->byPollingRate;
  BYTE byRate = byFileRate;
  QueryPollingRate(m_DeviceUpdate, byRate);
  g_Settings.Patch([byRate](SettingsImage& rec) { rec.byPollingRate = byRate; });
  Sleep(kRateQueryPauseMs);

  // 9. Same rate: the apply goes on with timer 110.
  s_bApplyAskedRateChange = byRate != byFileRate;
  if (byRate == byFileRate) {
    if (SetTimer(IDT_PROFILE_APPLY, kApplyTimerMs, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
    return;
  }
  // 10. Another rate: the keyboard changes it first (without saving the current profile) and
  //     comes back; its reopen continues the apply while m_bApplyPending is set.
  m_bSaveRateChange = 0;
  restyle::StyleRateButtons(*this, byFileRate);
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_RATE_1000 + restyle::RateButtonIndex(byFileRate), BN_CLICKED), 0);
}

void CBraksoWareDlg::ShowApplyWaitBox(const CString& strName) {
  DropApplyWaitBox();
  if (!GetSafeHwnd()) return;
  auto* pBox = new CApplyWaitBox;
  pBox->m_nType = kMessageBoxWait;
  pBox->m_strMessage = strName.IsEmpty() ? LoadText(IDS_SETTING_PROCESSING) : WritingText(strName, -1);
  m_pApplyWaitBox = pBox;
  if (!pBox->Create(IDD_CUSTOM_MESSAGEBOX, this)) {
    DropApplyWaitBox();
    return;
  }
  pBox->CenterWindow();
  pBox->ShowWindow(SW_SHOW);
  // The box reaches the screen before the UI thread goes into the apply's pauses. The bound
  // only keeps a display that never paints from holding the switch.
  constexpr int kPaintBoundMs = 500;
  tv::platform::PumpWithoutInputUntil([pBox] { return pBox->m_bPainted; }, kPaintBoundMs);
}

void CBraksoWareDlg::DropApplyWaitBox() {
  CCustomMessageBox* pBox = m_pApplyWaitBox;
  m_pApplyWaitBox = nullptr;
  if (!pBox) return;
  if (pBox->GetSafeHwnd()) pBox->DestroyWindow();
  delete pBox;
}

void CBraksoWareDlg::ApplyProfileFileWithWaitBox(CString strPath) {
  ShowApplyWaitBox(ProfileNameOfPath(strPath));
  ApplyProfileFile(strPath);
  // What follows runs from the message loop: timer 110 and the writer (whose start command
  // replaces the box), or the rate change (which replaces it with its own). An apply that goes
  // on to neither (refused, or a rate change that did not start) leaves no box behind; the
  // check is queued behind the rate change's command.
  const HWND hWnd = GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd] {
    CBraksoWareDlg* p = g_pMainDlg;
    if (!p || p->GetSafeHwnd() != hWnd) return;
    const bool bGoingOn = p->m_bApplyPending && p->m_bBusy && !s_bApplyAskedRateChange;
    if (!bGoingOn || !IsApplyWaitBoxShown(*p)) p->DropApplyWaitBox();
  });
}

// ---- Timers 110 and 111 ------------------------------------------------------------------------

void CBraksoWareDlg::OnProfileApplyTimer() {
  KillTimer(IDT_PROFILE_APPLY);
  {
    // A writer still running finishes first; this step runs again when it ends, so one
    // profile's data never overtakes the other's write.
    std::scoped_lock lock(s_applyLock);
    if (s_bWriterRunning) {
      s_bApplyDeferred = true;
      return;
    }
    s_strWritingName = s_strIncomingName;
  }
  {
    CDeviceLockGuard lock;
    g_Settings.CopyFrom(g_SettingsIncoming);
    g_SettingsIncoming.Read(SETTINGS_OFS_REMAP_TABLE, &m_RemapTable, KEY_REMAP_TABLE_SIZE);
  }
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE_PROFILE, BN_CLICKED), 0);
}

void CBraksoWareDlg::OnProfileLoadTimer() {
  KillTimer(IDT_PROFILE_LOAD);
  ReloadProfile();
}

// ---- The writer's start command ----------------------------------------------------------------

void CBraksoWareDlg::OnBnClickedUpdateprofile() {
  // 1. One writer at a time: a second start waits for the first to end.
  {
    std::scoped_lock lock(s_applyLock);
    if (s_bWriterRunning) {
      s_bApplyDeferred = true;
      return;
    }
    s_bWriterRunning = true;
  }

  // A switch's early wait box gives way to this one.
  DropApplyWaitBox();

  // 3. The wait box exists before the writer starts, so that the writer's close finds it.
  if (g_pCustomMessageBox) {
    CloseCustomMessageBox();
    Sleep(kWaitBoxClosePauseMs);
  }
  CCustomMessageBox box;
  box.m_nType = kMessageBoxWait;
  {
    // The box names the profile and the step under way (the first until the writer reports).
    std::scoped_lock lock(s_applyLock);
    box.m_strMessage = s_strWritingName.IsEmpty() ? LoadText(IDS_SETTING_PROCESSING) : WritingText(s_strWritingName, 0);
  }

  // 2. Start the writer.
  if (!m_Workers.Begin(UpdateProfileThreadProc, this)) {
    std::scoped_lock lock(s_applyLock);
    s_bWriterRunning = false;
    s_bLastWriteFailed = true;
    s_bLastWriteRefused = false;
    {
      CDeviceLockGuard lock;
      ResumeListener();
    }
    ReportFailedWrite(*this);
  } else {
    box.DoModal();
  }
}

UINT UpdateProfileThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CBraksoWareDlg*>(pParam);

  // 1. Readers of the keyboard's state wait.
  {
    CDeviceLockGuard lock;
    ResetEvent(pDlg->m_hIdleEvent);
  }
  // 2. The table to write, into the window's table on the UI thread, which writes it elsewhere.
  OnUi([pDlg] { g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, &pDlg->m_RemapTable, KEY_REMAP_TABLE_SIZE); });
  // 3. The write.
  pDlg->WriteProfileToDevice();

  // 4-7. The assignment display follows the table now in the working record (the applied
  //      profile's; a loader that ran meanwhile has only replaced g_SettingsIncoming).
  WORD wCount = 0;
  {
    CDeviceLockGuard lock;
    g_Settings.Read(SETTINGS_OFS_REMAP_COUNT, &wCount, sizeof(wCount));
  }
  // After a failed write the previous profile is still current: a commit that dropped entries
  // would save into its file, so the display is left until the profile is written.
  const bool bWritten = !LastProfileWriteFailed();
  if (bWritten) OnUi([&] {
    if (wCount <= KEY_REMAP_MAX_ENTRIES) {
      pDlg->m_nRemapCount = wCount;
      pDlg->RefreshRemapTable(&pDlg->m_RemapTable, FALSE);
      pDlg->CommitRemapTable(&pDlg->m_RemapTable, FALSE);
      pDlg->m_RemapTable.wCount = static_cast<WORD>(pDlg->m_nRemapCount);
    } else {
      pDlg->m_nRemapCount = 0;
    }
    pDlg->m_RemapTableRead = pDlg->m_RemapTable;
    restyle::Toggle(pDlg->m_btnWriteMacros, pDlg->m_bWriteMacros != 0, restyle::kWhite);
  });
  if (bWritten && wCount <= KEY_REMAP_MAX_ENTRIES) Sleep(kRemapRefreshPauseMs);

  // 8-10. Readers may go on; the wait box closes; a start that waited runs now.
  {
    CDeviceLockGuard lock;
    SetEvent(pDlg->m_hIdleEvent);
  }
  // Both closes go out while the writer still counts as running: the start command shows a
  // failure only after that, so no close of the wait box can take the failure's box.
  CloseCustomMessageBox();
  Sleep(kWaitBoxClosePauseMs);
  CloseCustomMessageBox();
  bool bDeferred = false;
  {
    std::scoped_lock lock(s_applyLock);
    s_bWriterRunning = false;
    bDeferred = s_bApplyDeferred;
    s_bApplyDeferred = false;
  }
  // The failure is told after the wait box's closes, from the UI thread's queue behind them.
  const bool bFailed = s_bLastWriteFailed;
  if (bFailed || bDeferred) {
    const HWND hWnd = pDlg->GetSafeHwnd();
    tv::platform::PostToUiThread([hWnd, bFailed, bDeferred] {
      if (!g_pMainDlg || !hWnd || g_pMainDlg->GetSafeHwnd() != hWnd) return;
      if (bFailed) ReportFailedWrite(*g_pMainDlg);
      if (bDeferred) g_pMainDlg->OnProfileApplyTimer();
    });
  }
  return 0;
}

// ---- The writer --------------------------------------------------------------------------------
//
// WriteProfileToDevice gathers what it writes, runs the write (device/ProfileWrite.h) and ends
// it. The window's side of each step (CProfileWriteView) runs on the writer's thread: members
// are set there, every window call goes to the UI thread.

namespace {

using namespace restyle;

// How a write ended, for its one end.
struct WriteEnd {
  bool bFailed = false;
  bool bRefused = false;  // nothing was sent: the record itself cannot be written
  // Keyboard colours read back under a running preset go into the profile once it is current.
  bool bCompareColorsAfter = false;
  CString strName;                      // the profile written
  const SettingsImage* pRec = nullptr;  // the record written
};

// The effect buttons of a static effect: RGB EFFECT off, STATIC LED on, KEY MASK off.
void StyleStaticButtons(CBraksoWareDlg& d) {
  StyleStaticColors(d);
  d.m_bMaskLayer = 0;
}

// The buttons of a static or keyboard-colour effect with the preset running.
void StylePresetRunning(CBraksoWareDlg& d) {
  SetPictureNoColors(0);
  StyleStaticColors(d);
  StylePresetButtonRunning(d);
}

// The buttons of a static effect with the preset off, and the RGB EFFECT label in its normal
// weight.
void StylePresetOff(CBraksoWareDlg& d, int bNoColors) {
  StyleStaticEffect(d);
  StylePresetButtonOff(d);
  SetPictureNoColors(bNoColors);
  LOGFONTW lfNormal = d.m_lfCaption;
  lfNormal.lfHeight = 24;
  lfNormal.lfWeight = FW_NORMAL;
  SetIndentedLabel(d, d.m_btnWave, LoadText(IDS_CAPTION_RGB_EFFECT), lfNormal);
}

// Keyboard colours with the preset off, before the record's colours go out.
void StyleKeyboardColorsPresetOff(CBraksoWareDlg& d) {
  StylePresetOff(d, 0);
  StyleStaticButtons(d);
  d.OnBnClickedColorLayer();
}

void StyleLedOff(CBraksoWareDlg& d) {
  Toggle(d.m_btnLedOn, FALSE, kWhite);
  Enable(d.m_btnLedOn, TRUE);
  Show(d.m_btnWave, FALSE);
  Show(d.m_btnKeyLed, FALSE);
  Show(d.m_btnKeyMask, FALSE);
}

// What the COLOR page shows once the effect is set.
void StyleColorPageAfterEffect(CBraksoWareDlg& d) {
  if (d.m_nCurPage != kPageColor) return;
  if (d.m_bLedOn) {
    Toggle(d.m_btnLedOn, TRUE, kWhite);
    if (!d.m_bLedResetting) {
      for (CWnd* pWnd : {static_cast<CWnd*>(&d.m_btnPreSetMode), static_cast<CWnd*>(&d.m_btnWave),
                         static_cast<CWnd*>(&d.m_btnKeyLed), static_cast<CWnd*>(&d.m_btnKeyMask),
                         static_cast<CWnd*>(&d.m_btnKeyTouch), static_cast<CWnd*>(&d.m_btnSideLed),
                         static_cast<CWnd*>(&d.m_btnBreathOn), static_cast<CWnd*>(&d.m_wndSpectrum)})
        Show(*pWnd, TRUE);
    }
    return;
  }
  for (CWnd* pWnd : {static_cast<CWnd*>(&d.m_btnAll), static_cast<CWnd*>(&d.m_btnSpmOn),
                     static_cast<CWnd*>(&d.m_btnSpmOff), static_cast<CWnd*>(&d.m_sliderLedValueB),
                     static_cast<CWnd*>(&d.m_wndSpectrum), static_cast<CWnd*>(&d.m_btnSideLed)})
    Show(*pWnd, FALSE);
  Toggle(d.m_btnLedOn, FALSE, kWhite);
  for (CWnd* pWnd : {static_cast<CWnd*>(&d.m_btnPreSetMode), static_cast<CWnd*>(&d.m_btnWave),
                     static_cast<CWnd*>(&d.m_btnKeyLed), static_cast<CWnd*>(&d.m_btnKeyMask),
                     static_cast<CWnd*>(&d.m_btnKeyMaskClear), static_cast<CWnd*>(&d.m_btnKeyTouch),
                     static_cast<CWnd*>(&d.m_btnBottomLed)})
    Show(*pWnd, FALSE);
  Enable(d.m_btnLedOn, TRUE);
  std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
  SetPictureNoColors(0);
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
  d.Invalidate();
}

// The window's side of the write: the controls follow each step as its commands go out.
class CProfileWriteView : public IProfileWriteHooks {
 public:
  CProfileWriteView(CBraksoWareDlg& dlg, const SettingsImage& rec) : d(dlg), m_rec(rec) {}

  bool CompareColorsAfter() const { return m_bCompareColorsAfter; }

  void MacrosTaken(const std::vector<DeviceMacro>& vecMacros) override {
    OnUi([&] { g_vecDeviceMacros = vecMacros; });
  }
  void MacrosDone() override {
    OnUi([] { ReloadMacroLists(); });
  }
  // The main window's table, tagged: it is the keyboard's from now on. Taken on the UI thread,
  // where the window's tables are written, before the write takes the table's flash lock.
  void Progress(ProfileWriteStep eStep) override {
    // The wait box tells which step is under way.
    const int nStep = static_cast<int>(eStep);
    if (nStep < kWriteSteps) {
      OnUi([nStep] {
        CString strName;
        {
          std::scoped_lock lock(s_applyLock);
          strName = s_strWritingName;
        }
        CCustomMessageBox* pBox = g_pCustomMessageBox;
        if (!strName.IsEmpty() && pBox && pBox->m_nType == kMessageBoxWait && pBox->GetSafeHwnd())
          pBox->SetMessage(WritingText(strName, nStep));
      });
    }
    if (eStep != ProfileWriteStep::RemapTable) return;
    OnUi([this] {
      TagRemapTable(d.m_RemapTable);
      d.m_RemapTableDev = d.m_RemapTable;
      m_table = d.m_RemapTable;
    });
  }
  void TakeRemapTable(KeyRemapTable& table) override { table = m_table; }
  // The LED members take the record, on the UI thread: its handlers and timers read them.
  void LedSettingsTaken() override {
    OnUi([this] {
      d.m_nLedSpeed = m_rec.byLedSpeed;
      d.m_nSideLedSpeed = m_rec.bySideLedSpeed;
      d.m_wSideLedBrightness = m_rec.wSideLedBrightness;
      d.m_wLedValueB = m_rec.wLedValueB;
      d.m_nLedBrightness = m_rec.byLedBrightness;
      d.m_bLedOn = m_rec.byLedOn;
      d.m_bBreath = m_rec.byBreath;
      d.m_nKnobFunction = m_rec.byKnobFunction;
      d.m_bSpmOff = m_rec.byLedState5;
      d.m_nSideLedMode = m_rec.bySideLedMode;
      d.m_nEffectKind = m_rec.byEffectKind;
      d.m_nEffectMode = m_rec.byEffectMode;
      d.m_nTouchEffectMode = m_rec.byKeyTouchMode;
      RefreshPicture(d);
      SetSlider(d.m_sliderLedSpeed, d.m_nLedSpeed);
      SetSlider(d.m_sliderLedBrightness, d.m_nLedBrightness);
      SetSlider(d.m_sliderSideLedSpeed, d.m_nSideLedSpeed);
    });
  }
  void LedOnSent() override {
    OnUi([this] {
      d.SetSideLedCaption();
      StyleSpmButtons(d);
    });
  }
  void SideLightSent() override {
    OnUi([this] { StyleSideLedAndKeyTouch(d); });
  }
  void BeforeEffect(bool bFailed) override;
  void AfterEffect(bool bFailed) override;
  // The keys of the upload and the colours they get.
  void KeyColorsChosen(int nKeys) override {
    OnUi([&] {
      g_vecSelectedKeys.clear();
      for (int k = 0; k < nKeys; ++k) g_vecSelectedKeys.push_back(static_cast<unsigned int>(k));
      for (int k = 0; k < KEY_INDEX_COUNT; ++k) g_clrKeyColors[k] = m_rec.clrKeys[k];
    });
  }
  void KeyMaskBuilt(const BYTE (&abyMask)[LED_KEY_MASK_SIZE]) override {
    OnUi([&] { std::memcpy(g_abyLedKeyMask, abyMask, LED_KEY_MASK_SIZE); });
  }
  void BrightnessSent() override {
    OnUi([this] { RefreshPicture(d); });
  }
  // WHEEL, BREATH ON, the picture and the sliders.
  void LightSettingsSent() override {
    OnUi([this] {
      StyleWheel(d);
      Toggle(d.m_btnBreathOn, d.m_bBreath != 0, kWhite);
      if (!d.m_bBreath) Enable(d.m_btnBreathOn, TRUE);
      RefreshPicture(d);
      SetLedSliders(d);
    });
  }

 private:
  // The writer's thread decides from the record, which the LED members took on the UI thread.
  bool LedOn() const { return m_rec.byLedOn != 0; }
  BYTE EffectKind() const { return m_rec.byEffectKind; }
  bool PresetOff() const { return (m_rec.byEffectMode & EFFECT_MODE_PRESET_OFF) != 0; }

  CBraksoWareDlg& d;
  const SettingsImage& m_rec;
  KeyRemapTable m_table{};
  bool m_bCompareColorsAfter = false;
};

void CProfileWriteView::BeforeEffect(bool) {
  if (!LedOn()) {
    OnUi([this] { StyleLedOff(d); });
    return;
  }
  OnUi([this] { Toggle(d.m_btnLedOn, TRUE, kWhite); });
  switch (EffectKind()) {
    case EFFECT_KIND_WAVE:
      OnUi([this] { StyleWave(d, 0); });
      break;
    case EFFECT_KIND_STATIC:
      // With the preset off the keys get the profile's own colours, as keyboard colours do.
      if (PresetOff()) {
        OnUi([this] { StyleKeyboardColorsPresetOff(d); });
      } else {
        OnUi([this] { StylePresetRunning(d); });
      }
      break;
    case EFFECT_KIND_KEY_MASK:
      OnUi([this] { StyleKeyMask(d); });
      break;
    case EFFECT_KIND_KEYBOARD_COLORS:
      if (PresetOff()) {
        OnUi([this] { StyleKeyboardColorsPresetOff(d); });
      } else {
        OnUi([this] { StylePresetRunning(d); });
      }
      break;
    default:
      break;
  }
}

void CProfileWriteView::AfterEffect(bool bFailed) {
  const auto readBack = [this, bFailed] {
    if (!bFailed) d.ReadBackKeyColors();
    d.OnBnClickedColorLayer();
  };
  if (LedOn() && EffectKind() == EFFECT_KIND_STATIC && !PresetOff()) {
    OnUi([this, readBack] {
      d.m_bCompareColors = 0;
      readBack();
    });
  } else if (LedOn() && EffectKind() == EFFECT_KIND_STATIC) {
    // The picture shows the colours just sent; the next pick colours only the keys it picks.
    OnUi([this] {
      g_vecSelectedKeys.clear();
      SetPictureNoColors(0);
      d.OnBnClickedColorLayer();
      if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
    });
  } else if (LedOn() && EffectKind() == EFFECT_KIND_KEYBOARD_COLORS && PresetOff()) {
    OnUi([this] {
      SetPictureNoColors(1);
      g_vecSelectedKeys.clear();
      d.OnBnClickedColorLayer();
    });
  } else if (LedOn() && EffectKind() == EFFECT_KIND_KEYBOARD_COLORS) {
    // The colours read back are compared with the profile's once it is current: a save now
    // would go to the profile that is still current, not to this one.
    m_bCompareColorsAfter = true;
    OnUi([this, readBack] {
      d.m_bCompareColors = 0;
      readBack();
    });
  }
  OnUi([this] { StyleColorPageAfterEffect(d); });
}

// A whole write makes the record saved and the profile current; keyboard colours (kind 7,
// preset running) that differ from the profile's go into its file.
void MakeWrittenProfileCurrent(CBraksoWareDlg& d, const WriteEnd& end) {
  OnUi([&] {
    // The keyboard holds the profile's table now, a valid one.
    d.m_bRemapInvalid = 0;
    MakeProfileCurrent(d, end.strName);
    const bool bColorsRead = g_Settings.Inspect([&](const SettingsImage& r) {
      return std::memcmp(r.clrKeys, end.pRec->clrKeys, sizeof r.clrKeys) != 0;
    });
    if (end.bCompareColorsAfter && bColorsRead) d.SaveProfile(d.m_nCurProfile);
  });
  g_SettingsSaved.CopyFrom(g_Settings);
}

// The one end of a write, whole, failed or refused. Only a whole write makes the record saved
// and the profile current; a failed one keeps the apply pending and the previous profile
// current (the start command tells the user); a refused one ends the apply (another attempt
// would fail the same way). The list and the close button come back; after a write that went
// out the pages redraw, the listener goes on and a whole write shows the polling-rate page.
void EndProfileWrite(CBraksoWareDlg& d, const WriteEnd& end) {
  s_bLastWriteFailed = end.bFailed;
  s_bLastWriteRefused = end.bRefused;
  if (!end.bFailed) MakeWrittenProfileCurrent(d, end);
  if (!end.bFailed || end.bRefused) {
    // A profile whose apply waits for this writer is still to be written.
    std::scoped_lock lock(s_applyLock);
    d.m_bApplyPending = s_bApplyDeferred ? 1 : 0;
  }
  {
    CDeviceLockGuard lock;
    d.m_bBusy = 0;
  }
  OnUi([&] {
    if (d.m_listProfile.GetSafeHwnd()) d.m_listProfile.EnableWindow(TRUE);
    EnableCloseButton(d, TRUE);
    if (end.bRefused) return;
    if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->Invalidate();
    ReloadMacroLists();
    d.Invalidate();
  });
  // The listener goes on after every end, a refused write's too (nothing was sent).
  {
    CDeviceLockGuard lock;
    d.ResumeListener();
  }
  if (!end.bFailed) d.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_POLLING, BN_CLICKED), 0);
}

}  // namespace

void CBraksoWareDlg::WriteProfileToDevice() {
  s_bLastWriteFailed = false;
  s_bLastWriteRefused = false;

  // 1. The records as they are now: a loader that runs meanwhile cannot change what is written.
  auto pRec = g_Settings.Snapshot();
  auto pIncoming = g_SettingsIncoming.Snapshot();
  WriteEnd end;
  end.pRec = pRec.get();
  {
    std::scoped_lock lock(s_applyLock);
    end.strName = s_strWritingName;
  }

  // 2. A macro area whose image cannot be built is refused before anything is sent: the
  //    keyboard keeps all it holds.
  if (m_bWriteMacros && CheckMacroArea(pIncoming->abyMacroArea) != ProfileRecordFault::None) {
    end.bFailed = true;
    end.bRefused = true;
    EndProfileWrite(*this, end);
    return;
  }

  // 3. The listener pauses while the write runs.
  {
    CDeviceLockGuard lock;
    m_bListenPause = 1;
  }

  // 4. The write; the controls follow each step.
  const ProfileWriteRecord record{.settings = *pRec,
                                  .pMacroArea = pIncoming->abyMacroArea,
                                  .bWriteMacros = m_bWriteMacros != 0,
                                  .nLayout = m_nLayout,
                                  .byResetStep = static_cast<BYTE>(m_nLedParam8)};
  CProfileWriteView view(*this, *pRec);
  end.bFailed = WriteProfile(m_DeviceUpdate, record, view).Failed();
  end.bCompareColorsAfter = view.CompareColorsAfter();

  // 5. The end.
  EndProfileWrite(*this, end);
}
