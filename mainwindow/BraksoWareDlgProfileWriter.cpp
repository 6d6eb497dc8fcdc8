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
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/PollingrateDlg.h"
#include "device/RemapTransfer.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "mainwindow/ProfileApply.h"
#include "mainwindow/FrontLed.h"
#include "device/KeyColorTransfer.h"
#include "mainwindow/MacroDlg.h"
#include "protocol/MacroFlashImage.h"
#include "device/MacroFlashTransfer.h"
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
#include "ui/CCustomMessageBox.h"

namespace {

constexpr DWORD kIdleWaitMs = 10000;
constexpr DWORD kFileClosePauseMs = 200;
constexpr DWORD kApplyReadPauseMs = 10;
constexpr DWORD kLoadReadPauseMs = 1;
constexpr DWORD kRateQueryPauseMs = 1000;
constexpr UINT kApplyTimerMs = 1000;
constexpr DWORD kRemapErasePauseMs = 320;
constexpr DWORD kColorCommitPauseMs = 500;
constexpr DWORD kCloseWritesPause1Ms = 500;
constexpr DWORD kCloseWritesPause2Ms = 1000;
constexpr DWORD kRemapRefreshPauseMs = 100;
constexpr DWORD kWaitBoxClosePauseMs = 20;
constexpr UINT kIdsSettingProcessing = 392;  // "Please wait... New setting is processing."
constexpr UINT kCloseButtonId = 1;
// Remap-table bytes that go out first (data) and last (tag and count's low byte).
constexpr DWORD kRemapHeaderSize = 12;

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
  box.m_strMessage.LoadString(nId);
  box.DoModal();
}

UINT FaultText(ProfileRecordFault eFault) {
  return eFault == ProfileRecordFault::Size ? IDS_PROFILE_FILE_SIZE : IDS_PROFILE_FILE_CONTENT;
}

void EnableCloseButton(CBraksoWareDlg& dlg, BOOL bEnable) {
  if (CWnd* pClose = dlg.GetDlgItem(kCloseButtonId)) pClose->EnableWindow(bEnable);
}

// ---- The sends of one profile write ----
// Stops at the first exchange that got no reply: what follows would not reach the keyboard
// either, and the write is reported as failed.
class CProfileSender {
 public:
  explicit CProfileSender(CDeviceUpdate& device) : m_device(device) {}
  BOOL Send(const CommandPacket& packet) {
    if (m_bFailed) return FALSE;
    if (!m_device.SendCommand(packet.data())) m_bFailed = true;
    return !m_bFailed;
  }
  // A flash write counts as answered only when the reply echoes it.
  BOOL SendFlash(const CommandPacket& packet) {
    if (m_bFailed) return FALSE;
    if (!m_device.WriteFlash(packet.data())) m_bFailed = true;
    return !m_bFailed;
  }
  BOOL Query(CommandPacket packet, BYTE* pOut) {
    if (m_bFailed) return FALSE;
    if (!m_device.Query(packet.data(), pOut)) m_bFailed = true;
    return !m_bFailed;
  }
  void Fail() { m_bFailed = true; }
  bool Failed() const { return m_bFailed; }

 private:
  CDeviceUpdate& m_device;
  bool m_bFailed = false;
};

// Runs fn on the UI thread and waits for it. Never called with the device lock held.
template <class F>
void OnUi(F&& fn) {
  tv::platform::RunOnUiThread(std::function<void()>(std::forward<F>(fn)));
}

// The keys of the colour upload: every key the layout has.
int LayoutKeyCount(int nLayout) {
  if (nLayout == 1) return KEY_INDEX_COUNT - 1;  // 105: the ISO extra key, no knob colour
  if (nLayout == 2) return KEY_INDEX_COUNT;
  return KEY_INDEX_COUNT - 2;
}

// Uploads the record's key colours for effect kind 7 with the preset off: every key of the
// layout in batches of 15, the key mask with their bits, then the commit.
void UploadRecordColors(CProfileSender& sender, const SettingsImage& rec, int nLayout) {
  const int nKeys = LayoutKeyCount(nLayout);
  OnUi([&] {
    g_vecSelectedKeys.clear();
    for (int k = 0; k < nKeys; ++k) g_vecSelectedKeys.push_back(static_cast<unsigned int>(k));
    for (int k = 0; k < KEY_INDEX_COUNT; ++k) g_clrKeyColors[k] = rec.clrKeys[k];
  });
  std::vector<LedKeyEntry> batch;
  for (int k = 0; k < nKeys; ++k) {
    batch.push_back(MakeLedKeyEntry(k, LedColor16FromColorRef(rec.clrKeys[k])));
    if (static_cast<int>(batch.size()) == LED_KEY_ENTRIES_MAX || k == nKeys - 1) {
      sender.Send(*MakeSetKeyColors(batch));
      batch.clear();
    }
  }
  BYTE abyMask[LED_KEY_MASK_SIZE] = {};
  BYTE abyRead[LED_KEY_MASK_SIZE] = {};
  if (sender.Query(MakeCommand(VCMD_GET_KEY_MASK, QUERY_LENGTH_KEY_MASK), abyRead))
    std::memcpy(abyMask, abyRead, LED_KEY_MASK_SIZE);
  for (int k = 0; k < nKeys; ++k) {
    BYTE byByte = 0, byBit = 0;
    if (LedKeyMaskBit(k, byByte, byBit) && byByte < LED_KEY_MASK_SIZE) abyMask[byByte] |= byBit;
  }
  OnUi([&] { std::memcpy(g_abyLedKeyMask, abyMask, LED_KEY_MASK_SIZE); });
  sender.Send(MakeSetKeyMask(std::span<const BYTE, LED_KEY_MASK_SIZE>(abyMask, LED_KEY_MASK_SIZE)));
  sender.Send(MakeCommand(VCMD_COMMIT_LED));
  if (!sender.Failed()) Sleep(kColorCommitPauseMs);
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

CString IncomingProfileName() {
  std::scoped_lock lock(s_applyLock);
  return s_strIncomingName;
}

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
    std::memcpy(m_RemapTable.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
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
  {
    CommandPacket packet = MakeCommand(VCMD_POLLING_RATE, QUERY_LENGTH_ONE_BYTE);
    m_DeviceUpdate.QueryValue(packet.data(), &byRate);
  }
  g_Settings.Patch([byRate](SettingsImage& rec) { rec.byPollingRate = byRate; });
  Sleep(kRateQueryPauseMs);

  // 9. Same rate: the apply goes on with timer 110.
  s_bApplyAskedRateChange = byRate != byFileRate;
  if (byRate == byFileRate) {
    if (SetTimer(IDT_PROFILE_APPLY, kApplyTimerMs, nullptr) == 0) AfxMessageBox(u"ERROR: Failed to set timer!", MB_OK);
    return;
  }
  // 10. Another rate: the keyboard changes it first (without saving the current profile) and
  //     comes back; its reopen continues the apply while m_bApplyPending is set.
  m_bSaveRateChange = 0;
  restyle::StyleRateButtons(*this, byFileRate);
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_RATE_1000 + restyle::RateButtonIndex(byFileRate), BN_CLICKED), 0);
}

void CBraksoWareDlg::ShowApplyWaitBox() {
  DropApplyWaitBox();
  if (!GetSafeHwnd()) return;
  auto* pBox = new CApplyWaitBox;
  pBox->m_nType = kMessageBoxWait;
  pBox->m_strMessage.LoadString(kIdsSettingProcessing);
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
  ShowApplyWaitBox();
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
  box.m_strMessage.LoadString(kIdsSettingProcessing);

  // 2. Start the writer.
  if (!m_Workers.Begin(UpdateProfileThreadProc, this)) {
    std::scoped_lock lock(s_applyLock);
    s_bWriterRunning = false;
    s_bLastWriteFailed = true;
    s_bLastWriteRefused = false;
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
  // 2. The table to write.
  {
    CDeviceLockGuard lock;
    g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, &pDlg->m_RemapTable, KEY_REMAP_TABLE_SIZE);
  }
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

void CBraksoWareDlg::WriteProfileToDevice() {
  using namespace restyle;
  s_bLastWriteFailed = false;
  s_bLastWriteRefused = false;

  // The records as they are now: a loader that runs meanwhile cannot change what is written.
  auto pRec = g_Settings.Snapshot();
  auto pIncoming = g_SettingsIncoming.Snapshot();
  CString strName;
  {
    std::scoped_lock lock(s_applyLock);
    strName = s_strWritingName;
  }

  // A macro area whose image cannot be built is refused before anything is sent: the keyboard
  // keeps all it holds, and the apply ends (another attempt would fail the same way).
  if (m_bWriteMacros && CheckMacroArea(pIncoming->abyMacroArea) != ProfileRecordFault::None) {
    s_bLastWriteFailed = true;
    s_bLastWriteRefused = true;
    {
      std::scoped_lock lock(s_applyLock);
      m_bApplyPending = s_bApplyDeferred ? 1 : 0;
    }
    {
      CDeviceLockGuard lock;
      m_bBusy = 0;
    }
    OnUi([&] {
      if (m_listProfile.GetSafeHwnd()) m_listProfile.EnableWindow(TRUE);
      EnableCloseButton(*this, TRUE);
    });
    return;
  }

  // 1. The listener pauses.
  {
    CDeviceLockGuard lock;
    m_bListenPause = 1;
  }
  CProfileSender sender(m_DeviceUpdate);

  // 2. The macro block, only from an area that holds a committed image: an area without the
  //    commit word leaves the keyboard's macros as they are.
  if (m_bWriteMacros) {
    std::vector<DeviceMacro> vecMacros;
    const MacroAreaStatus eStatus = ParseMacroArea(pIncoming->abyMacroArea, MACRO_BLOCK_SIZE, vecMacros);
    if (eStatus == MacroAreaStatus::Ok) {
      OnUi([&] { g_vecDeviceMacros = vecMacros; });
      const DWORD dwSize = CalcMacroImageSize(vecMacros);
      if (!MacroImageFits(dwSize)) {
        sender.Fail();
      } else {
        const DWORD dwBlocks = MacroEraseBlockCount(dwSize);
        for (DWORD k = 0; k < dwBlocks && !sender.Failed(); ++k) {
          sender.Send(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK + k * DATAFLASH_ERASE_BLOCK,
                                     DATAFLASH_ERASE_BLOCK));
          if (!sender.Failed()) Sleep(MACRO_ERASE_PAUSE_MS);
        }
        if (dwSize != 0 && !sender.Failed()) {
          // The image builder clears the whole block itself.
          auto pImage = std::make_unique_for_overwrite<BYTE[]>(MACRO_BLOCK_SIZE);
          if (!WriteMacroImage(m_DeviceUpdate, DATAFLASH_MACRO_BLOCK, vecMacros, pImage.get())) sender.Fail();
        }
      }
    }
    OnUi([] { ReloadMacroLists(); });
  }

  // 3. The remap table: data first, its header last, so an interrupted write leaves no tag.
  if (!sender.Failed()) {
    // No other write of the table (a commit, Apply) runs between its erase and its header.
    std::scoped_lock flashLock(RemapFlashWriteLock());
    KeyRemapTable table;
    {
      CDeviceLockGuard lock;
      std::memcpy(m_RemapTable.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
      m_RemapTableDev = m_RemapTable;
      table = m_RemapTable;
    }
    const auto* pBytes = reinterpret_cast<const BYTE*>(&table);
    sender.Send(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, DATAFLASH_REMAP_ERASE_LENGTH));
    if (!sender.Failed()) Sleep(kRemapErasePauseMs);
    for (DWORD p = kRemapHeaderSize; p < KEY_REMAP_TABLE_SIZE && !sender.Failed(); p += FLASHREQ_DATA_MAX) {
      const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, KEY_REMAP_TABLE_SIZE - p);
      sender.SendFlash(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + p, std::span<const BYTE>(pBytes + p, n)));
    }
    sender.SendFlash(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE,
                                     std::span<const BYTE>(pBytes, kRemapHeaderSize)));
  }

  // 4. The LED members take the record.
  m_nLedSpeed = pRec->byLedSpeed;
  m_nSideLedSpeed = pRec->bySideLedSpeed;
  m_wSideLedBrightness = pRec->wSideLedBrightness;
  m_wLedValueB = pRec->wLedValueB;
  m_nLedBrightness = pRec->byLedBrightness;
  m_bLedOn = pRec->byLedOn;
  m_bBreath = pRec->byBreath;
  m_nKnobFunction = pRec->byKnobFunction;
  m_bSpmOff = pRec->byLedState5;
  m_nSideLedMode = pRec->bySideLedMode;
  m_nEffectKind = pRec->byEffectKind;
  m_nEffectMode = pRec->byEffectMode;
  m_nTouchEffectMode = pRec->byKeyTouchMode;
  OnUi([&] {
    RefreshPicture(*this);
    SetSlider(m_sliderLedSpeed, m_nLedSpeed);
    SetSlider(m_sliderLedBrightness, m_nLedBrightness);
    SetSlider(m_sliderSideLedSpeed, m_nSideLedSpeed);
  });

  // 5-8. LED on, side light, and their buttons.
  sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_ON_OFF, static_cast<BYTE>(m_bLedOn)));
  OnUi([&] {
    SetSideLedCaption();
    StyleSpmButtons(*this);
  });
  sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_SIDE_LIGHT, static_cast<BYTE>(m_nSideLedMode)));
  OnUi([&] { StyleSideLedAndKeyTouch(*this); });

  // 9. The effect.
  const CString strRgbEffect(u"RGB EFFECT");
  LOGFONTW lfNormal = m_lfCaption;
  lfNormal.lfHeight = 24;
  lfNormal.lfWeight = FW_NORMAL;
  const bool bPresetOff = (m_nEffectMode & kEffectModePresetOff) != 0;
  bool bCompareColorsAfter = false;
  // The buttons of a static or keyboard-colour effect with the preset running.
  const auto stylePreset = [&] {
    SetPictureNoColors(0);
    Toggle(m_btnPreSetMode, TRUE, kWhite);
    Toggle(m_btnWave, FALSE, kWhite);
    Enable(m_btnWave, TRUE);
    Toggle(m_btnKeyLed, TRUE, kWhite);
    Enable(m_btnKeyLed, FALSE);
    Toggle(m_btnKeyMask, FALSE, kWhite);
    Enable(m_btnKeyMask, TRUE);
    m_bMaskLayer = 0;
    SetStaticPresetCaption();
  };
  // The buttons of a static effect with the preset off, up to the PreSetMode label.
  const auto stylePresetOff = [&] {
    Toggle(m_btnWave, FALSE, kWhite);
    SetIndentedLabel(*this, m_btnWave, strRgbEffect, m_lfCaption);
    Toggle(m_btnKeyLed, TRUE, kWhite);
    Enable(m_btnKeyLed, FALSE);
    Toggle(m_btnKeyMask, FALSE, kWhite);
    Enable(m_btnKeyMask, TRUE);
    Toggle(m_btnPreSetMode, FALSE, kWhite);
    SetIndentedLabel(*this, m_btnPreSetMode, CString(u"STATIC PRESET"), m_lfCaption);
  };
  if (m_bLedOn) {
    OnUi([&] { Toggle(m_btnLedOn, TRUE, kWhite); });
    switch (m_nEffectKind) {
      case kEffectWave:
        OnUi([&] {
          Toggle(m_btnWave, TRUE, kWhite);
          Toggle(m_btnKeyLed, FALSE, kWhite);
          Enable(m_btnKeyLed, TRUE);
          Toggle(m_btnKeyMask, FALSE, kWhite);
          Enable(m_btnKeyMask, TRUE);
          OnBnClickedColorLayer();
          SetRgbEffectCaption();
          SetPictureNoColors(0);
        });
        sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_WAVE, static_cast<BYTE>(m_nEffectMode)));
        break;
      case kEffectStatic:
        if (bPresetOff) {
          OnUi([&] {
            stylePresetOff();
            SetPictureNoColors(1);
            SetIndentedLabel(*this, m_btnWave, strRgbEffect, lfNormal);
            if (!sender.Failed()) OnBnClickedKeyMaskClear();
            SetPictureNoColors(1);
            OnBnClickedColorLayer();
          });
        } else {
          OnUi([&] { stylePreset(); });
          sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_PRESET, static_cast<BYTE>(m_nEffectMode)));
          m_bCompareColors = 0;
          OnUi([&] {
            if (!sender.Failed()) ReadBackKeyColors();
            OnBnClickedColorLayer();
          });
        }
        break;
      case kEffectKeyMask:
        OnUi([&] {
          Toggle(m_btnWave, FALSE, kWhite);
          Toggle(m_btnKeyLed, FALSE, kWhite);
          Enable(m_btnKeyLed, TRUE);
          Toggle(m_btnKeyMask, TRUE, kWhite);
          m_bMaskLayer = 1;
          OnBnClickedMaskLayer();
        });
        sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_KEY_MASK, 0));
        break;
      case kEffectKeyboardColors:
        if (bPresetOff) {
          OnUi([&] {
            stylePresetOff();
            SetPictureNoColors(0);
            SetIndentedLabel(*this, m_btnWave, strRgbEffect, lfNormal);
            Toggle(m_btnWave, FALSE, kWhite);
            Enable(m_btnWave, TRUE);
            Toggle(m_btnKeyLed, TRUE, kWhite);
            Enable(m_btnKeyLed, FALSE);
            Toggle(m_btnKeyMask, FALSE, kWhite);
            Enable(m_btnKeyMask, TRUE);
            m_bMaskLayer = 0;
            OnBnClickedColorLayer();
          });
          sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_PRESET, 0));
          UploadRecordColors(sender, *pRec, m_nLayout);
          OnUi([&] {
            SetPictureNoColors(1);
            g_vecSelectedKeys.clear();
            OnBnClickedColorLayer();
          });
        } else {
          OnUi([&] { stylePreset(); });
          sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_PRESET, static_cast<BYTE>(m_nEffectMode)));
          // The colours read back are compared with the profile's once it is current (step 17):
          // a save now would go to the profile that is still current, not to this one.
          m_bCompareColors = 0;
          bCompareColorsAfter = true;
          OnUi([&] {
            if (!sender.Failed()) ReadBackKeyColors();
            OnBnClickedColorLayer();
          });
        }
        break;
      default:
        break;
    }
  } else {
    OnUi([&] {
      Toggle(m_btnLedOn, FALSE, kWhite);
      Enable(m_btnLedOn, TRUE);
      Show(m_btnWave, FALSE);
      Show(m_btnKeyLed, FALSE);
      Show(m_btnKeyMask, FALSE);
    });
  }

  // 10. What the COLOR page shows.
  OnUi([&] {
    if (m_nCurPage != kPageColor) return;
    if (m_bLedOn) {
      Toggle(m_btnLedOn, TRUE, kWhite);
      if (!m_bLedResetting) {
        for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnPreSetMode), static_cast<CWnd*>(&m_btnWave),
                           static_cast<CWnd*>(&m_btnKeyLed), static_cast<CWnd*>(&m_btnKeyMask),
                           static_cast<CWnd*>(&m_btnKeyTouch), static_cast<CWnd*>(&m_btnSideLed),
                           static_cast<CWnd*>(&m_btnBreathOn), static_cast<CWnd*>(&m_wndSpectrum)})
          Show(*pWnd, TRUE);
      }
    } else {
      for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnAll), static_cast<CWnd*>(&m_btnSpmOn),
                         static_cast<CWnd*>(&m_btnSpmOff), static_cast<CWnd*>(&m_sliderLedValueB),
                         static_cast<CWnd*>(&m_wndSpectrum), static_cast<CWnd*>(&m_btnSideLed)})
        Show(*pWnd, FALSE);
      Toggle(m_btnLedOn, FALSE, kWhite);
      for (CWnd* pWnd : {static_cast<CWnd*>(&m_btnPreSetMode), static_cast<CWnd*>(&m_btnWave),
                         static_cast<CWnd*>(&m_btnKeyLed), static_cast<CWnd*>(&m_btnKeyMask),
                         static_cast<CWnd*>(&m_btnKeyMaskClear), static_cast<CWnd*>(&m_btnKeyTouch),
                         static_cast<CWnd*>(&m_btnBottomLed)})
        Show(*pWnd, FALSE);
      Enable(m_btnLedOn, TRUE);
      std::fill(std::begin(g_clrKeyColors), std::end(g_clrKeyColors), COLORREF{0});
      SetPictureNoColors(0);
      if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
      Invalidate();
    }
  });

  // 11. The other light and knob settings.
  sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_RESET_STEP, static_cast<BYTE>(m_nLedParam8)));
  sender.Send(MakeCommand(VCMD_LED_MODE, LEDMODE_KEY_TOUCH, static_cast<BYTE>(m_nTouchEffectMode)));
  sender.Send(MakeCommand(VCMD_SET_SPEED, SPEED_SIDE_LIGHT, static_cast<BYTE>(SPEED_SLIDER_MAX - m_nSideLedSpeed)));
  sender.Send(MakeSetSideBrightness(m_wSideLedBrightness, m_wLedValueB));
  sender.Send(MakeCommand(VCMD_SET_SPEED, SPEED_KEY_LIGHT, static_cast<BYTE>(SPEED_SLIDER_MAX - m_nLedSpeed)));
  sender.Send(MakeCommand(VCMD_SET_BRIGHTNESS, static_cast<BYTE>(m_nLedBrightness)));
  OnUi([&] { RefreshPicture(*this); });
  sender.Send(MakeCommand(VCMD_SET_BREATH, static_cast<BYTE>(m_bBreath)));
  sender.Send(MakeCommand(VCMD_SET_KNOB, m_nKnobFunction));

  // 12-14. WHEEL, BREATH ON, the picture and the sliders.
  OnUi([&] {
    StyleWheel(*this);
    Toggle(m_btnBreathOn, m_bBreath != 0, kWhite);
    if (!m_bBreath) Enable(m_btnBreathOn, TRUE);
    RefreshPicture(*this);
    SetLedSliders(*this);
  });

  // 16. The keyboard closes the series of writes.
  sender.Send(MakeCommand(VCMD_CLOSE_FLASH_WRITES));
  if (!sender.Failed()) {
    Sleep(kCloseWritesPause1Ms);
    Sleep(kCloseWritesPause2Ms);
  }

  // 17. Only a whole write makes the record saved and the profile current. A failed one keeps
  //     the apply pending and the previous profile current; the start command tells the user.
  const bool bFailed = sender.Failed();
  s_bLastWriteFailed = bFailed;
  if (!bFailed) {
    OnUi([&] {
      // The keyboard holds the profile's table now, a valid one.
      m_bRemapInvalid = 0;
      MakeProfileCurrent(*this, strName);
      // Keyboard colours (kind 7, preset running) that differ from the profile's go into its file.
      const bool bColorsRead = g_Settings.Inspect([&](const SettingsImage& r) {
        return std::memcmp(r.clrKeys, pRec->clrKeys, sizeof r.clrKeys) != 0;
      });
      if (bCompareColorsAfter && bColorsRead) SaveProfile(m_nCurProfile);
    });
    g_SettingsSaved.CopyFrom(g_Settings);
    // A profile whose apply waits for this writer is still to be written.
    std::scoped_lock lock(s_applyLock);
    m_bApplyPending = s_bApplyDeferred ? 1 : 0;
  }
  {
    CDeviceLockGuard lock;
    m_bBusy = 0;
  }

  // 15, 18. The list and the close button come back; the pages redraw.
  OnUi([&] {
    if (m_listProfile.GetSafeHwnd()) m_listProfile.EnableWindow(TRUE);
    EnableCloseButton(*this, TRUE);
    if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->Invalidate();
    ReloadMacroLists();
    Invalidate();
  });

  // 19. The listener goes on.
  {
    CDeviceLockGuard lock;
    m_bListenPause = 0;
  }
  // 20. The polling-rate page.
  if (!bFailed) PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_POLLING, BN_CLICKED), 0);
}
