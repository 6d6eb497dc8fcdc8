// CBraksoWareDlg, the main window's device connection: hot-plug, the reopen, the input listener and the
// timer dispatcher.
//
// The listener is a worker that only reads: it blocks in hid_read_timeout on the keyboard's
// command collection and hands the reports to the UI thread through a mailbox that merges what
// waits (WM_HID_INPUT_REPORT, at most one queued), where OnHidInputReport acts on them. Its
// device is closed only after the listener has been stopped and joined (removal, reopen,
// destruction), never under a read.
#include <cstring>
#include <optional>
#include <string>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/Setting.h"
#include "mainwindow/VersionInfoDlg.h"
#include "ui/Texts.h"
#include "ui/TrayIcon.h"
#include "mainwindow/PollingrateDlg.h"
#include "protocol/CommandPacket.h"
#include "device/KeyboardCommands.h"
#include "device/HidIO.h"
#include "protocol/InputReport.h"
#include "platform/hid/DeviceNotification.h"
#include "platform/hid/HidApi.h"
#include "platform/hid/InterfacePath.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWinThread.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Handles.h"
#include "platform/win32/kernel/Threads.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"

std::atomic<CWinThread*> g_pHidListenThread{nullptr};
BYTE g_InputReport[INPUT_REPORT_BUFFER_SIZE] = {};

namespace {


// Delays of the timers this file starts.
constexpr UINT kReopenAfterPlugMs = 3000;
constexpr UINT kSyncDelayMs = 100;
constexpr UINT kListenerStartDelayMs = 1000;
constexpr UINT kOneSecondMs = 1000;
// A reopen or read-back that the keyboard did not answer in full is tried again this many
// times, this long after; then the user is told.
constexpr int kUnansweredRetries = 2;
constexpr UINT kRetryAfterNoAnswerMs = 1000;
// After closing the listener's device and before the version query.
constexpr DWORD kReopenSettleMs = 100;
// After posting IDOK to an open message box, the box gets this long to close.
constexpr DWORD kMessageBoxCloseWaitMs = 20;

// The listener waits for a report without a bound (no polling); a stop cancels its read.
constexpr int kListenWaitForever = -1;
// How long a stop waits for the listener, in real time.
constexpr DWORD kListenerJoinBoundMs = 2000;

// Polling-rate balloon: title 332, text 333; shown 3,000 ms, own icon, no sound.
constexpr UINT kBalloonTimeoutMs = 3000;
constexpr DWORD kBalloonFlags = NIIF_USER | NIIF_NOSOUND;

// The two places the firmware version is drawn.
constexpr RECT kVersionAreas[] = {{114, 0, 994, 40}, {973, 27, 1083, 47}};
// The key-test line.
constexpr RECT kKeyTestLine = {455, 105, 1355, 137};

// The interface-path patterns of the keyboard's eight collections (formatted with its ids)
// and of the boot loader (fixed ids).
constexpr const char16_t* kInterfacePatterns[DEVICE_PATH_COUNT] = {
    u"VID_%04X&PID_%04X&MI_00",       u"VID_%04X&PID_%04X&MI_01&COL01", u"VID_%04X&PID_%04X&MI_01&COL02",
    u"VID_%04X&PID_%04X&MI_01&COL03", u"VID_%04X&PID_%04X&MI_01&COL04", u"VID_%04X&PID_%04X&MI_02&COL01",
    u"VID_%04X&PID_%04X&MI_02&COL02", u"VID_%04X&PID_%04X&MI_03",
};
constexpr const char16_t kBootLoaderPattern[] = u"VID_%04X&PID_%04X";

CString InterfacePattern(int i, WORD wVendorId, WORD wProductId) {
  CString s;
  s.Format(kInterfacePatterns[i], wVendorId, wProductId);
  return s;
}

bool IsBootLoaderPath(const CString& strPath) {
  CString pattern;
  pattern.Format(kBootLoaderPattern, BOOTLOADER_VENDOR_ID, BOOTLOADER_PRODUCT_ID);
  return strPath.Find(pattern) >= 0;
}

// The version page offers the firmware update while a boot loader waits.
void RefreshVersionPageButtons() {
  if (g_pSetting && g_pVersionInfoDlg && g_pVersionInfoDlg->GetSafeHwnd()) g_pVersionInfoDlg->RefreshUpdateButtons();
}

void StartTimerOrWarn(CBraksoWareDlg& dlg, UINT_PTR nId, UINT nElapse) {
  if (dlg.SetTimer(nId, nElapse, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

// Closes the reopen's own wait box, when it shows one; any other box (a question, a failure)
// is left alone.
void CloseReopenWaitBox(CBraksoWareDlg& dlg) {
  if (dlg.m_pReopenWaitBox) CloseCustomMessageBox(dlg.m_pReopenWaitBox);
}

void InvalidateVersionAreas(CBraksoWareDlg& dlg) {
  if (!dlg.GetSafeHwnd()) return;
  for (const RECT& rc : kVersionAreas) dlg.InvalidateRect(&rc, FALSE);
}

}  // namespace

// ---------------------------------------------------------------- hot-plug

BOOL CBraksoWareDlg::OnDeviceChange(UINT nEventType, DWORD_PTR dwData) {
  CDialogEx::OnDeviceChange(nEventType, dwData);
  if ((nEventType != DBT_DEVICEARRIVAL && nEventType != DBT_DEVICEREMOVECOMPLETE) || dwData == 0) return TRUE;
  const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
  if (pHeader->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return TRUE;
  const auto* pInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(pHeader);
  CString strPath(reinterpret_cast<const char16_t*>(pInterface->dbcc_name));
  strPath.MakeUpper();
  if (nEventType == DBT_DEVICEARRIVAL)
    OnDeviceArrival(strPath);
  else
    OnDeviceRemove(strPath);
  return TRUE;
}

// Only the keyboard's eight collections count; each notification names one collection path,
// so a node that carries several collections arrives once per collection.
void CBraksoWareDlg::OnDeviceArrival(CString strPath) {
  // 1. The firmware-update dialog follows the boot loader; without one, the boot loader is an
  //    update to finish.
  if (IsBootLoaderPath(strPath)) {
    OnBootLoaderArrival();
    return;
  }

  // 2. The tail of each of the keyboard's collections this path names.
  bool bOurs = false;
  for (int i = 0; i < DEVICE_PATH_COUNT; ++i) {
    const int nAt = strPath.Find(InterfacePattern(i, m_usKbdVID, m_usKbdPID));
    if (nAt < 0) continue;
    m_strDevPath[i] = strPath.Mid(nAt);
    bOurs = true;
  }
  if (!bOurs) return;  // another device

  // 3. All eight present: the keyboard is there; it is reopened 3,000 ms later.
  for (const CString& strTail : m_strDevPath)
    if (strTail.IsEmpty()) return;
  const bool bWasConnected = m_bConnected != 0;
  {
    CDeviceLockGuard lock;
    m_bConnected = 1;
  }
  // A keyboard plugged in (again) gets its full count of tries.
  if (!bWasConnected) m_nUnansweredTries = 0;
  if (!m_bLdromMode) StartTimerOrWarn(*this, IDT_DEVICE_OPEN, kReopenAfterPlugMs);
  // The window shows the keyboard as connected (its model line) from now on.
  if (!bWasConnected && GetSafeHwnd()) Invalidate(FALSE);
}

void CBraksoWareDlg::OnBootLoaderArrival() {
  RefreshVersionPageButtons();
  // Its collections arrive one by one: one question for them all.
  if (m_pUpdateDlg || m_bFwUpdateStarting || m_bFwResumePosted || !GetSafeHwnd()) return;
  m_bFwResumePosted = TRUE;
  PostMessage(WM_COMMAND, ID_TRAY_FWUPDATE, 0);
}

void CBraksoWareDlg::OnDeviceRemove(CString strPath) {
  // 1.
  if (IsBootLoaderPath(strPath)) {
    RefreshVersionPageButtons();
    return;
  }

  // 2. Only the removal that takes the last of the eight away goes on.
  bool bWasPresent = false;
  for (int i = 0; i < DEVICE_PATH_COUNT; ++i) {
    if (strPath.Find(InterfacePattern(i, m_usKbdVID, m_usKbdPID)) < 0) continue;
    if (!m_strDevPath[i].IsEmpty()) bWasPresent = true;
    m_strDevPath[i].Empty();
  }
  if (!bWasPresent) return;  // another device, or a collection already gone
  for (const CString& strTail : m_strDevPath)
    if (!strTail.IsEmpty()) return;

  // 3. The keyboard is gone.
  //    1. The command channel.
  m_DeviceUpdate.CloseChannel();
  //    2-5. The listener ends, then its device is closed.
  CloseListenerDevice();
  //    6.
  {
    CDeviceLockGuard lock;
    m_bConnected = 0;
  }
  //    7-8.
  EnableControls(FALSE);
  if (!m_bBusy && GetSafeHwnd()) PostMessage(WM_COMMAND, IDC_PAGE_POLLING, 0);
  //    9.
  g_vecKeyTestKeys.clear();
  UpdateKeyTestText();
  //    10. The reopen finds nothing until the keyboard is back; an arrival starts it anew.
  if (!m_bLdromMode) StartTimerOrWarn(*this, IDT_DEVICE_OPEN, kReopenAfterPlugMs);
  //    11.
  if (GetSafeHwnd()) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

void CBraksoWareDlg::UpdateKeyTestText() {
  g_strKeyTestText.Empty();
  m_bKeyTestShown = 0;
  if (GetSafeHwnd()) InvalidateRect(&kKeyTestLine, FALSE);
}

// ---------------------------------------------------------------- the reopen

namespace {

// Whether the keyboard answered the version query, and why not.
struct VersionAnswer {
  bool bAnswered = false;
  HidFailure eFailure = HIDFAIL_NONE;
};

// Step 6: the firmware version (0 without a reply).
VersionAnswer ReadFirmwareVersion(CBraksoWareDlg& dlg) {
  const std::optional<DWORD> version = QueryFirmwareVersion(dlg.m_DeviceUpdate);
  const VersionAnswer answer{version.has_value(), version ? HIDFAIL_NONE : dlg.m_DeviceUpdate.LastFailure()};
  const DWORD dwVersion = version.value_or(0);
  if (dwVersion != dlg.m_dwFwVersion) dlg.m_dwFwVersion = dwVersion;
  InvalidateVersionAreas(dlg);
  return answer;
}

// Step 8: the listener's device: the command collection itself, by its path (a node of the
// keyboard may carry other collections, and the first collection with the ids is the boot
// keyboard, whose reports are not the keyboard's messages). TRUE when the device could not be
// opened for want of access.
bool OpenListenerDevice(CBraksoWareDlg& dlg) {
  tv::hid_init();
  std::u16string strCommandPath;
  if (!FindCommandCollectionPath(dlg.m_usKbdVID, dlg.m_usKbdPID, strCommandPath)) return false;
  const std::string path = tv::hid::NarrowPath(strCommandPath);
  tv::hid_device* pDevice = tv::hid_open_path(path.c_str());
  if (!pDevice) return GetLastError() == ERROR_ACCESS_DENIED;
  {
    CDeviceLockGuard lock;
    dlg.m_HidControl.m_pDevice = pDevice;
  }
  StartTimerOrWarn(dlg, IDT_LISTENER_START, kListenerStartDelayMs);
  return false;
}

// Step 9: one follow-up: another try while the keyboard does not answer (a waiting profile is
// not written to a keyboard that gives no version), else the waiting profile, else the
// read-back.
void StartReopenFollowUp(CBraksoWareDlg& dlg) {
  if (dlg.m_dwFwVersion == 0)
    StartTimerOrWarn(dlg, IDT_DEVICE_OPEN, kReopenAfterPlugMs);
  else if (dlg.m_bApplyPending)
    StartTimerOrWarn(dlg, IDT_PROFILE_APPLY, kOneSecondMs);
  else
    StartTimerOrWarn(dlg, IDT_DEVICE_SYNC, kSyncDelayMs);
}

// The keyboard is there but may not be opened: say so once, naming the udev rule, rather than
// retrying in silence as if it were absent.
void TellAccessDenied(CBraksoWareDlg& dlg) {
  CloseReopenWaitBox(dlg);
  if (dlg.m_bAccessDeniedTold) return;
  dlg.m_bAccessDeniedTold = 1;
  CCustomMessageBox box(&dlg);
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = LoadText(IDS_KEYBOARD_ACCESS_DENIED);
  box.DoModal();
}

// Step 10: the wait box, until the read-back (or the profile writer) ends; the timers of step 9
// run inside its loop.
void WaitForReadBack(CBraksoWareDlg& dlg) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box(&dlg);
  box.m_nType = kMessageBoxWait;
  box.m_strMessage = LoadText(IDS_WAIT_LOADING);
  dlg.m_pReopenWaitBox = &box;
  box.DoModal();
  if (dlg.m_pReopenWaitBox == &box) dlg.m_pReopenWaitBox = nullptr;
}

}  // namespace

void CBraksoWareDlg::ReopenDevice() {
  // 1. Nothing to open: a wait box of an earlier reopen closes; the next arrival reopens.
  const WORD keyboard[2] = {KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID};
  if (!IsDevicePresent(keyboard)) {
    CloseReopenWaitBox(*this);
    return;
  }

  // 2.
  g_vecKeyTestKeys.clear();
  g_vecRemapKeys.clear();
  g_vecSelectedKeys.clear();
  g_vecRemapKeyMarks.clear();

  // 3-4. The listener ends and its device is closed; it is opened afresh below.
  CloseListenerDevice();
  Sleep(kReopenSettleMs);

  // 5.
  {
    CDeviceLockGuard lock;
    m_bConnected = 1;
    m_bListenPause = 1;
  }

  // 6.
  const VersionAnswer version = ReadFirmwareVersion(*this);
  HidFailure eFailure = version.eFailure;

  // 7.
  {
    CDeviceLockGuard lock;
    ResumeListener();
  }

  // 8.
  if (OpenListenerDevice(*this)) eFailure = HIDFAIL_ACCESS_DENIED;

  // 9.
  StartReopenFollowUp(*this);

  if (eFailure == HIDFAIL_ACCESS_DENIED) {
    TellAccessDenied(*this);
    return;
  }
  if (version.bAnswered) m_bAccessDeniedTold = 0;

  // No version: the retry goes on without a box (a few times); one left open by an earlier
  // reopen closes.
  if (m_dwFwVersion == 0) {
    CloseReopenWaitBox(*this);
    NoteUnansweredAttempt();
    return;
  }

  // 10.
  WaitForReadBack(*this);
  // A keyboard that holds other settings than the current profile: the question, now that
  // the wait box has closed.
  if (m_bKeyboardQuestion && GetSafeHwnd()) AskKeyboardOrProfile();
}

// ---------------------------------------------------------------- the input listener

UINT HidListenThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CBraksoWareDlg*>(pParam);
  const UINT nResult = pDlg ? pDlg->HidListenLoop() : 0;
  g_pHidListenThread = nullptr;
  return nResult;
}

// Runs while the run flag is set and no stop is asked. It blocks in the read (no polling);
// each report goes to the UI thread. While paused (the UI thread is exchanging commands on the
// same collection, whose replies every open handle receives) what arrives is dropped.
UINT CBraksoWareDlg::HidListenLoop() {
  const HWND hWnd = m_hWnd;
  // A stop request from the exit sequence ends the wait as StopListener does.
  tv::hid_device* const pListened = m_HidControl.m_pDevice;
  tv::platform::SetThreadStopHandler([this, pListened] {
    m_bListenStop = 1;
    tv::hid_cancel_reads(pListened);
  });
  for (;;) {
    if (m_bListenStop || !m_bListenRun || tv::platform::IsThreadStopRequested()) return 0;
    // The device is replaced only while no listener runs.
    tv::hid_device* pDevice = m_HidControl.m_pDevice;
    if (!pDevice || pDevice != pListened) return 0;
    std::memset(g_InputReport, 0, sizeof g_InputReport);
    const int nRead = tv::hid_read_timeout(pDevice, g_InputReport, INPUT_REPORT_READ_SIZE, kListenWaitForever);
    if (nRead == 0) continue;
    // The device has left: nothing more will come on this handle; the removal or the next
    // reopen opens a new one and starts a new listener.
    if (nRead < 0) return 0;
    if (m_bListenStop) continue;
    // Only what arrived is looked at; a report that asks for nothing is not passed on. The
    // window is told once for whatever gathers before it gets to the reports; while the listener
    // is paused (the program is exchanging commands) they wait for the resume.
    const InputReportRequest req = ReadInputReport(g_InputReport, static_cast<std::size_t>(nRead));
    if (req.kind == InputReportKind::None) continue;
    if (m_inputReports.Put(req, &m_bListenPause)) ::PostMessageW(hWnd, WM_HID_INPUT_REPORT, 0, 0);
  }
}

void CBraksoWareDlg::ResumeListener() {
  if (m_inputReports.Resume(m_bListenPause) && m_hWnd) ::PostMessageW(m_hWnd, WM_HID_INPUT_REPORT, 0, 0);
}

LRESULT CBraksoWareDlg::OnHidInputReport(WPARAM, LPARAM) {
  const InputReportMailbox::Waiting waiting = m_inputReports.Take();
  if (waiting.byRateCode) {
    // A code the keyboard does not have is not a rate: it never gets here. The balloon tells
    // of a change only: a rate the window shows already is no news.
    const BYTE byCode = *waiting.byRateCode;
    const bool bChanged = m_nPollingRate != byCode;
    m_nPollingRate = byCode;
    g_Settings.Patch([byCode](SettingsImage& rec) { rec.byPollingRate = byCode; });
    if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->InvalidateRect(nullptr, FALSE);
    if (bChanged) {
      CString strText;
      strText.Format(LoadText(IDS_POLLING_RATE_CHANGED), static_cast<int>(byCode));
      ShowTrayBalloon(LoadText(IDS_POLLING_RATE_TITLE), strText, kBalloonFlags, kBalloonTimeoutMs);
    }
  }
  if (waiting.dwVersion) {
    // A version of 0.0.0 never gets here: the keyboard's answer to the version query stays.
    if (*waiting.dwVersion != m_dwFwVersion) m_dwFwVersion = *waiting.dwVersion;
    InvalidateVersionAreas(*this);
  }
  // The Refresh command starts the read-back a moment later; requests that keep coming start
  // that moment again, so a burst of them ends in one read-back, once they stop.
  if (waiting.bRefresh) PostMessage(WM_COMMAND, IDC_REFRESH_DEVICE, 0);
  return 0;
}

void CBraksoWareDlg::NoteUnansweredAttempt() {
  if (!m_bConnected || m_bLdromMode) return;
  if (++m_nUnansweredTries <= kUnansweredRetries) {
    StartTimerOrWarn(*this, IDT_DEVICE_OPEN, kRetryAfterNoAnswerMs);
    return;
  }
  // No more tries of its own: the user is told once the wait box has gone.
  m_nUnansweredTries = 0;
  KillTimer(IDT_DEVICE_OPEN);
  const HWND hWnd = GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd] {
    if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) g_pMainDlg->AskAfterNoAnswer();
  });
}

void CBraksoWareDlg::AskAfterNoAnswer() {
  // A keyboard that went away meanwhile is read afresh when it comes back.
  if (!m_bConnected || m_bLdromMode) return;
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box(this);
  box.m_nType = kMessageBoxYesNo;
  box.m_strMessage = LoadText(IDS_KEYBOARD_NO_ANSWER);
  box.m_strYesLabel = LoadText(IDS_KEYBOARD_NO_ANSWER_RETRY);
  box.m_strNoLabel = LoadText(IDS_KEYBOARD_NO_ANSWER_CLOSE);
  if (box.DoModal() != IDOK || !GetSafeHwnd()) return;
  m_nUnansweredTries = 0;
  StartTimerOrWarn(*this, IDT_DEVICE_OPEN, kSyncDelayMs);
}

BOOL CBraksoWareDlg::StopListener() {
  {
    CDeviceLockGuard lock;
    m_bListenStop = 1;
    m_bListenRun = 0;
  }
  // The device stays open until the listener has been joined, so its read may be cancelled.
  if (m_HidControl.m_pDevice && (m_hListenThread || g_pHidListenThread.load()))
    tv::hid_cancel_reads(m_HidControl.m_pDevice);
  if (!m_hListenThread) return g_pHidListenThread.load() == nullptr;
  if (!tv::platform::JoinThread(m_hListenThread, kListenerJoinBoundMs)) return FALSE;
  CloseHandle(m_hListenThread);
  m_hListenThread = nullptr;
  return TRUE;
}

void CBraksoWareDlg::CloseListenerDevice() {
  // A listener that did not end in time may still be inside a read: its device stays open
  // rather than being closed under it.
  if (!StopListener()) return;
  CDeviceLockGuard lock;
  if (m_HidControl.m_pDevice) {
    tv::hid_close(m_HidControl.m_pDevice);
    m_HidControl.m_pDevice = nullptr;
  }
  tv::hid_exit();
}

namespace {

// Timer 109: the flags say run; a listener is started unless one still runs.
void StartListener(CBraksoWareDlg& dlg) {
  {
    CDeviceLockGuard lock;
    dlg.m_bListenRun = 1;
    dlg.m_bListenStop = 0;
  }
  if (g_pHidListenThread.load() || !dlg.m_HidControl.m_pDevice || dlg.m_Workers.IsClosed()) return;
  CWinThread* pThread = AfxBeginThread(HidListenThreadProc, &dlg, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!pThread) return;
  HANDLE hThread = OpenThread(SYNCHRONIZE, FALSE, pThread->m_nThreadID);
  if (!hThread || !dlg.m_Workers.Track(pThread->m_nThreadID)) {
    // Never resumed: a stop ends it unrun and the thread object goes with it.
    if (hThread) CloseHandle(hThread);
    tv::platform::RequestThreadStop(pThread->m_hThread);
    return;
  }
  if (dlg.m_hListenThread) CloseHandle(dlg.m_hListenThread);
  dlg.m_hListenThread = hThread;
  g_pHidListenThread = pThread;
  pThread->ResumeThread();
}

}  // namespace

// ---------------------------------------------------------------- the timer dispatcher

void CBraksoWareDlg::OnTimer(UINT_PTR nIDEvent) {
  // Every one-shot timer kills itself first; 107 repeats until its button kills it.
  if (nIDEvent >= IDT_UPDATE_CHECK_DELAY && nIDEvent <= IDT_PROFILE_LOAD && nIDEvent != IDT_LED_TEST)
    KillTimer(nIDEvent);

  switch (nIDEvent) {
    case IDT_UPDATE_CHECK_DELAY:
      if (m_bRemapInvalid) m_bRemapInvalid = 0;
      StartTimerOrWarn(*this, IDT_FW_INFO_CHECK, kOneSecondMs);
      break;
    case IDT_FW_INFO_CHECK:
      OnFwinfo();
      break;
    case IDT_SW_INFO_CHECK:
      OnSwinfo();
      break;
    case IDT_DEVICE_SYNC:
      SyncFromDevice();
      // The reopen's wait box covers the read-back; it is over now.
      CloseReopenWaitBox(*this);
      if (m_bReadBackUnfinished) NoteUnansweredAttempt();
      if (m_bReloadAfterSync) StartTimerOrWarn(*this, IDT_PROFILE_LOAD, kOneSecondMs);
      break;
    case IDT_DEVICE_OPEN:
      ReopenDevice();
      break;
    case IDT_LED_READBACK:
      ReadBackKeyColors();
      break;
    case IDT_LED_TEST:
      LedTestStep();
      break;
    case IDT_LED_ONOFF:
      SetLedMode(m_DeviceUpdate, LEDMODE_ON_OFF, static_cast<BYTE>(m_bLedOn));
      break;
    case IDT_LISTENER_START:
      StartListener(*this);
      break;
    case IDT_PROFILE_APPLY:
      OnProfileApplyTimer();
      break;
    case IDT_PROFILE_LOAD:
      OnProfileLoadTimer();
      break;
    default:
      break;  // 105 and ids of others: nothing of ours
  }
  CDialogEx::OnTimer(nIDEvent);
}
