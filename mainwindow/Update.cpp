#include "mainwindow/Update.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "keys/ProgramSettings.h"
#include "device/KeyboardTransaction.h"
#include "device/InfoFileDownload.h"
#include "device/Callback.h"
#include "device/KeyboardCommands.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/desktop/UrlMon.h"
#include "platform/hid/Hid.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/controls/CommonControls.h"
#include "protocol/FwVersion.h"
#include "res/ResourceIds.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/SkinnedDialogPaint.h"
#include "ui/Texts.h"

std::atomic<CWinThread*> g_pUpdDownloadThread{nullptr};
std::atomic<CWinThread*> g_pUpdCheckThread{nullptr};
std::atomic<CWinThread*> g_pUpdWorkThread{nullptr};
std::atomic<CWinThread*> g_pUpdVersionThread{nullptr};

namespace {

constexpr UINT kBackgroundPng = 340;  // 400 x 210
constexpr UINT kOkPng = 346;          // 58 x 27
constexpr UINT kClosePng = 529;       // 80 x 35
constexpr COLORREF kStatusBack = 0x1D191A;
// The status line sits on the panel without a box of its own: the panel's colour there.
constexpr COLORREF kStatusLineBack = RGB(0x21, 0x1F, 0x25);
constexpr int kStatusWidth = 348;
constexpr int kStatusLineHeight = 26;
constexpr int kStatusInset = 8;
constexpr int kStatusTextHeight = 24;
constexpr COLORREF kStatusText = 0xE6E4E4;
// The bar in the program's red on its dark ground; the percentage white over both.
constexpr COLORREF kBarColor = RGB(0xC0, 0x00, 0x00);
constexpr COLORREF kBarBack = 0x171717;
constexpr COLORREF kBarText = RGB(0xFF, 0xFF, 0xFF);
// How long the end of the dialog waits for its workers (real time).
constexpr DWORD kWorkerJoinBoundMs = 10000;

CString Formatted(UINT id, const CString& strArg) {
  CString s;
  s.Format(LoadText(id), static_cast<LPCWSTR>(strArg));
  return s;
}

CString IdPattern(LPCWSTR pszFormat, WORD wVendorId, WORD wProductId) {
  CString s;
  s.Format(pszFormat, wVendorId, wProductId);
  return s;
}

// The worker pointers change under this lock: a worker that ends at once cannot clear its
// pointer before its starter has set it.
std::mutex& UpdThreadLock() {
  static std::mutex lock;
  return lock;
}

// Starts proc unless a worker of its kind runs; FALSE when none was started.
BOOL StartUpdWorker(std::atomic<CWinThread*>& slot, CWorkerRegistry& workers, AFX_THREADPROC proc, LPVOID pParam) {
  std::lock_guard<std::mutex> lock(UpdThreadLock());
  if (slot) return FALSE;
  slot = workers.Begin(proc, pParam);
  return slot != nullptr;
}

// A worker's last step.
void EndUpdWorker(std::atomic<CWinThread*>& slot) {
  std::lock_guard<std::mutex> lock(UpdThreadLock());
  slot = nullptr;
}

BOOL BootLoaderPresent() {
  const WORD ids[2] = {BOOTLOADER_VENDOR_ID, BOOTLOADER_PRODUCT_ID};
  return IsDevicePresent(ids);
}

}  // namespace

std::function<void(int nPercent)> ProgressToBar(CWnd& bar) {
  return [hBar = bar.GetSafeHwnd()](int nPercent) {
    if (hBar) ::SendNotifyMessageW(hBar, PBM_SETPOS, static_cast<WPARAM>(nPercent), 0);
  };
}

BEGIN_MESSAGE_MAP(CUpdate, CDialogEx)
  ON_COMMAND(IDC_UPDATE_START, &CUpdate::OnBnClickedStart)
  ON_COMMAND(IDC_UPDATE_DOWNLOAD, &CUpdate::OnBnClickedDownload)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_DEVICECHANGE()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_UPD_DOWNLOADED, &CUpdate::OnDownloaded)
  ON_MESSAGE(WM_UPD_CHECKED, &CUpdate::OnChecked)
  ON_MESSAGE(WM_UPD_PROGRAMMED, &CUpdate::OnProgrammed)
  ON_MESSAGE(WM_UPD_VERSION, &CUpdate::OnVersion)
END_MESSAGE_MAP()

CUpdate::CUpdate(CWnd* pParent) : CDialogEx(IDD_UPDATE, pParent) {
  m_brBack.CreateSolidBrush(RGB(0, 0, 0));
  const LOGFONTW lf = ProgramFont(22);
  m_font.CreateFontIndirect(&lf);
}

CUpdate::~CUpdate() {
  m_workers.StopAndJoin(kWorkerJoinBoundMs);
  m_brBack.DeleteObject();
  m_font.DeleteObject();
  delete m_pBackImage;
  m_pBackImage = nullptr;
}

void CUpdate::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UPDATE_PROGRESS, m_ctlProgress);
  DDX_Control(pDX, IDC_UPDATE_STATUS, m_editStatus);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CUpdate::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // 1.
  SetWindowText(LoadText(IDS_UPDATE_WAIT));
  // 2. The opener gave the file's address and path.
  // 3. Borderless, black pixels are holes, centred in the work area.
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  if (!m_pBackImage) m_pBackImage = DecodePngResource(kBackgroundPng);
  if (m_pBackImage) {
    const int cx = static_cast<int>(m_pBackImage->GetWidth());
    const int cy = static_cast<int>(m_pBackImage->GetHeight());
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(nullptr, work.right / 2 - cx / 2, work.bottom / 2 - cy / 2, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // 4. Controls.
  m_ctlProgress.MoveWindow(24, 51, 348, 26);
  // The status line is a line of text, not a field to type in: no frame.
  m_editStatus.ModifyStyle(WS_BORDER, 0);
  m_editStatus.ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0);
  m_editStatus.MoveWindow(24, 79, 348, 26);
  m_editStatus.SetFont(&m_font);
  m_editStatus.m_crBackground = kStatusLineBack;
  m_editStatus.m_brBackground.DeleteObject();
  m_editStatus.m_brBackground.CreateSolidBrush(kStatusLineBack);
  m_editStatus.m_crText = kStatusText;
  m_editStatus.Invalidate();
  m_btnOK.m_nImageId = kOkPng;
  m_btnOK.m_strLabel = LoadText(IDS_OK);
  m_btnOK.m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  m_btnOK.m_crCaption = 0x535353;
  m_btnOK.MoveWindow(188, 92, 58, 27);
  // Close: shown only at a dead end, below the status line.
  m_btnClose.m_nImageId = kClosePng;
  m_btnClose.m_strLabel = LoadText(IDS_UPDATE_CLOSE);
  m_font.GetLogFont(&m_btnClose.m_lfLabel);
  m_btnClose.m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  m_btnClose.m_crCaption = RGB(0xFF, 0xFF, 0xFF);
  m_btnClose.MoveWindow(160, 165, 80, 35);
  // 5. Progress bar.
  m_ctlProgress.SendMessage(PBM_SETBARCOLOR, 0, kBarColor);
  m_ctlProgress.SendMessage(CCM_SETBKCOLOR, 0, kBarBack);
  m_ctlProgress.SendMessage(WM_TPC_SETTEXTCOLOR, 0, kBarText);
  m_ctlProgress.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, kBarText);
  m_ctlProgress.SendMessage(PBM_SETRANGE32, 0, 100);
  m_ctlProgress.SendMessage(PBM_SETPOS, 0);
  // 6.
  m_DeviceUpdate.m_onProgress = ProgressToBar(m_ctlProgress);
  m_DeviceUpdate.m_usVID = m_usAppVID;
  m_DeviceUpdate.m_usPID = m_usAppPID;
  m_DeviceUpdate.m_bIdsSet = 1;
  // 7. Arrivals reach the dialog inside its own modal loop.
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
  m_hDeviceNotify = RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  // 8.
  PostMessage(WM_COMMAND, IDC_UPDATE_DOWNLOAD, 0);
  return TRUE;
}

void CUpdate::OnDestroy() {
  if (m_hDeviceNotify) UnregisterDeviceNotification(m_hDeviceNotify);
  m_hDeviceNotify = nullptr;
  CDialogEx::OnDestroy();
}

// ---------------------------------------------------------------- status and ends

void CUpdate::SetStatus(const CString& strText) {
  m_vecStatusShown.push_back(strText);
  if (!m_editStatus.GetSafeHwnd()) return;
  // A text longer than the line wraps onto more lines (at most three; the space above Close
  // is free).
  int nLines = 1;
  {
    CClientDC dc(&m_editStatus);
    CFont* pOld = dc.SelectObject(&m_font);
    const int cx = dc.GetTextExtent(strText).cx;
    dc.SelectObject(pOld);
    // Words wrap whole: a line holds somewhat less than its width.
    const int nPerLine = (kStatusWidth - kStatusInset) * 4 / 5;
    nLines = std::clamp((cx + nPerLine - 1) / nPerLine, 1, 3);
    if (cx <= kStatusWidth - kStatusInset) nLines = 1;
  }
  const int nHeight = nLines == 1 ? kStatusLineHeight : nLines * kStatusTextHeight + kStatusInset;
  m_editStatus.MoveWindow(24, 79, kStatusWidth, nHeight);
  m_editStatus.SetWindowText(strText);
  m_editStatus.Invalidate();
}

void CUpdate::StartTimer(UINT_PTR nId, UINT nElapse) {
  if (SetTimer(nId, nElapse, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

void CUpdate::DeadEnd(const CString& strReason) {
  m_bDeadEnd = TRUE;
  for (UINT_PTR id : {IDT_UPD_START, IDT_UPD_VERSION, IDT_UPD_CLOSE, IDT_UPD_BOOT_WAIT, IDT_UPD_APP_WAIT})
    KillTimer(id);
  m_bArmed = 0;
  SetStatus(strReason);
  m_btnClose.EnableWindow(TRUE);
  m_btnClose.ShowWindow(SW_SHOW);
  GotoDlgCtrl(&m_btnClose);
}

BOOL CUpdate::IsWorking() { return m_workers.GetRunningCount() > 0; }

void CUpdate::Finish(int nResult) {
  m_workers.StopAndJoin(kWorkerJoinBoundMs);
  EndDialog(nResult);
}

// Enter never ends the update; the dialog ends with IDOK by itself once the keyboard is back.
void CUpdate::OnOK() {}

// Esc and Close end the dialog only at a dead end, with no worker running.
void CUpdate::OnCancel() {
  if (!m_bDeadEnd || IsWorking()) return;
  Finish(IDCANCEL);
}

// ---------------------------------------------------------------- download and check

UINT UpdDownloadThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CUpdate*>(pParam);
  CCallback callback(pDlg);
  PurgeUrlCache();
  const HRESULT hr = URLDownloadToFileW(nullptr, pDlg->m_strFwUrl, pDlg->m_strFwPath, 0, &callback);
  pDlg->PostMessage(WM_UPD_DOWNLOADED, SUCCEEDED(hr) ? 1 : 0, 0);
  EndUpdWorker(g_pUpdDownloadThread);
  return 0;
}

void CUpdate::OnBnClickedDownload() {
  if (m_strFwPath.IsEmpty()) {
    DeadEnd(LoadText(IDS_UPDATE_NO_FILE));
    return;
  }
  // A file on disk is checked as it is.
  if (m_strFwUrl.IsEmpty()) {
    OnDownloaded(1, 0);
    return;
  }
  if (g_pUpdDownloadThread) return;
  SetStatus(LoadText(IDS_UPDATE_DOWNLOADING));
  StartUpdWorker(g_pUpdDownloadThread, m_workers, UpdDownloadThreadProc, this);
}

LRESULT CUpdate::OnDownloaded(WPARAM wParam, LPARAM) {
  if (!wParam) {
    DeadEnd(LoadText(IDS_UPDATE_DOWNLOAD_FAILED));
    return 0;
  }
  if (g_pUpdCheckThread) return 0;
  SetStatus(LoadText(IDS_UPDATE_CHECKING));
  StartUpdWorker(g_pUpdCheckThread, m_workers, UpdCheckThreadProc, this);
  return 0;
}

UINT UpdCheckThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CUpdate*>(pParam);
  // 1.
  pDlg->m_bArmed = 1;
  // 2. The check; a good file is loaded (the keyboard in its application restarts into the
  //    boot loader).
  int nResult = pDlg->CheckUpdateFile(pDlg->m_strFwPath);
  if (nResult == UPDCHECK_RESTARTING || nResult == UPDCHECK_IN_BOOTLOADER) {
    // The boot-loader refresh and the restart into it are one series with the keyboard.
    CKeyboardTransaction transaction;
    if (!pDlg->m_DeviceUpdate.LoadUpdateFile(pDlg->m_strFwPath)) {
      pDlg->m_strWorkError = pDlg->m_DeviceUpdate.LastBootError();
      nResult = UPDCHECK_LOAD_FAILED;
    }
  }
  // 3-4.
  pDlg->PostMessage(WM_UPD_CHECKED, static_cast<WPARAM>(nResult), 0);
  EndUpdWorker(g_pUpdCheckThread);
  return 0;
}

int CUpdate::CheckUpdateFile(CString strPath) {
  // 1.
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return UPDCHECK_UNREADABLE;
  const ULONGLONG nLength = file.GetLength();
  std::vector<BYTE> data(static_cast<std::size_t>(std::min<ULONGLONG>(nLength, SUF_FILE_MAX + 1)));
  const UINT nRead = data.empty() ? 0 : file.Read(data.data(), static_cast<UINT>(data.size()));
  file.Close();
  data.resize(nRead);
  if (nLength > data.size()) data.resize(SUF_FILE_MAX + 1);
  // 2.
  m_usSufVID = 0;
  m_usSufPID = 0;
  ReadSufIds(data, m_usSufVID, m_usSufPID);
  // Nothing is sent before the file is one for this keyboard and of a valid size.
  if (CheckSufFile(data, m_usAppVID, m_usAppPID) != SufCheck::Ok) return UPDCHECK_BAD_FILE;
  // 3. The boot loader must report this keyboard.
  if (BootLoaderPresent()) {
    const std::optional<BootIdentity> identity = ReadBootIdentity(m_DeviceUpdate);
    if (!identity || identity->wVendorId != m_usSufVID || identity->wProductId != m_usSufPID)
      return UPDCHECK_WRONG_DEVICE;
    m_DeviceUpdate.m_usVID = identity->wVendorId;
    m_DeviceUpdate.m_usPID = identity->wProductId;
    m_DeviceUpdate.m_bIdsSet = 1;
    return UPDCHECK_IN_BOOTLOADER;
  }
  // 4.
  const WORD ids[2] = {m_usSufVID, m_usSufPID};
  return IsDevicePresent(ids) ? UPDCHECK_RESTARTING : UPDCHECK_WAIT_BOOTLOADER;
}

LRESULT CUpdate::OnChecked(WPARAM wParam, LPARAM) {
  switch (static_cast<int>(wParam)) {
    case UPDCHECK_IN_BOOTLOADER:
      SetStatus(LoadText(IDS_UPDATE_STARTS_SOON));
      StartTimer(IDT_UPD_START, kUpdStartDelayMs);
      break;
    case UPDCHECK_RESTARTING:
      // The boot loader's arrival starts the 5 seconds again; without it the update ends.
      SetStatus(LoadText(IDS_UPDATE_STARTS_SOON));
      StartTimer(IDT_UPD_START, kUpdStartDelayMs);
      StartTimer(IDT_UPD_BOOT_WAIT, kUpdDeviceWaitMs);
      break;
    case UPDCHECK_WAIT_BOOTLOADER:
      SetStatus(LoadText(IDS_UPDATE_WAIT_BOOTLOADER));
      StartTimer(IDT_UPD_BOOT_WAIT, kUpdDeviceWaitMs);
      break;
    case UPDCHECK_UNREADABLE:
      DeadEnd(LoadText(IDS_UPDATE_UNREADABLE));
      break;
    case UPDCHECK_BAD_FILE:
      DeadEnd(LoadText(IDS_UPDATE_BAD_FILE));
      break;
    case UPDCHECK_WRONG_DEVICE:
      DeadEnd(LoadText(IDS_UPDATE_WRONG_DEVICE));
      break;
    default:
      DeadEnd(Formatted(IDS_UPDATE_FAILED, m_strWorkError));
      break;
  }
  return 0;
}

// ---------------------------------------------------------------- programming

void CUpdate::OnBnClickedStart() {
  if (m_bDeadEnd || g_pUpdWorkThread) return;
  // Programming needs the boot loader; its arrival starts the 5 seconds again.
  if (!BootLoaderPresent()) {
    SetStatus(LoadText(IDS_UPDATE_WAIT_BOOTLOADER));
    StartTimer(IDT_UPD_BOOT_WAIT, kUpdDeviceWaitMs);
    return;
  }
  KillTimer(IDT_UPD_BOOT_WAIT);
  // The file of this attempt is the one to take up again should it be interrupted.
  AppProfileWriteString(u"Path", u"Firmware", m_strFwPath);
  SetStatus(LoadText(IDS_UPDATE_PROGRAMMING));
  StartUpdWorker(g_pUpdWorkThread, m_workers, UpdWorkThreadProc, this);
}

UINT UpdWorkThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CUpdate*>(pParam);
  const int nResult = pDlg->RunUpdate();
  pDlg->PostMessage(WM_UPD_PROGRAMMED, static_cast<WPARAM>(nResult), 0);
  EndUpdWorker(g_pUpdWorkThread);
  return 0;
}

int CUpdate::RunUpdate() {
  // The whole programming is one series with the boot loader.
  CKeyboardTransaction transaction(m_DeviceUpdate.m_usLdromVID, m_DeviceUpdate.m_usLdromPID);
  // 1. The boot loader must still report the file's keyboard.
  const std::optional<BootIdentity> identity = ReadBootIdentity(m_DeviceUpdate);
  if (!identity || identity->wVendorId != m_usSufVID || identity->wProductId != m_usSufPID) return UPDPROG_WRONG_DEVICE;
  // 2.
  if (!ProgramFirmware()) {
    m_strWorkError = m_DeviceUpdate.LastBootError();
    return UPDPROG_FAILED;
  }
  // 3. The new application starts.
  m_bUpdateOK = 1;
  RestartIntoApplication(m_DeviceUpdate);
  m_DeviceUpdate.FreeFirmware();
  return UPDPROG_OK;
}

BOOL CUpdate::ProgramFirmware() {
  m_ctlProgress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  m_ctlProgress.SendMessage(PBM_SETPOS, 0);  // a new attempt starts from nothing
  if (!m_DeviceUpdate.M480WriteAprom()) return FALSE;
  m_bProgramDone = 1;
  m_ctlProgress.SendMessage(PBM_SETPOS, 100);
  return TRUE;
}

LRESULT CUpdate::OnProgrammed(WPARAM wParam, LPARAM) {
  switch (static_cast<int>(wParam)) {
    case UPDPROG_OK:
      SetStatus(LoadText(IDS_UPDATE_WAIT_APPLICATION));
      StartTimer(IDT_UPD_APP_WAIT, kUpdDeviceWaitMs);
      break;
    case UPDPROG_WRONG_DEVICE:
      DeadEnd(LoadText(IDS_UPDATE_WRONG_DEVICE));
      break;
    default:
      // 4. Another attempt 5 seconds later, a bounded number of times.
      if (++m_nAttempts < kUpdProgramAttempts) {
        SetStatus(Formatted(IDS_UPDATE_RETRYING, m_strWorkError));
        StartTimer(IDT_UPD_START, kUpdStartDelayMs);
      } else {
        DeadEnd(Formatted(IDS_UPDATE_FAILED, m_strWorkError));
      }
      break;
  }
  return 0;
}

// ---------------------------------------------------------------- timers and arrivals

void CUpdate::OnTimer(UINT_PTR nIDEvent) {
  KillTimer(nIDEvent);
  switch (nIDEvent) {
    case IDT_UPD_START:
      PostMessage(WM_COMMAND, IDC_UPDATE_START, 0);
      break;
    case IDT_UPD_VERSION:
      StartUpdWorker(g_pUpdVersionThread, m_workers, UpdVersionThreadProc, this);
      break;
    case IDT_UPD_CLOSE:
      Finish(IDOK);
      return;
    case IDT_UPD_BOOT_WAIT:
      if (!g_pUpdWorkThread) DeadEnd(LoadText(IDS_UPDATE_NO_BOOTLOADER));
      break;
    case IDT_UPD_APP_WAIT:
      DeadEnd(LoadText(IDS_UPDATE_NO_APPLICATION));
      break;
    default:
      break;
  }
  CDialogEx::OnTimer(nIDEvent);
}

BOOL CUpdate::OnDeviceChange(UINT nEventType, DWORD_PTR dwData) {
  if (nEventType != DBT_DEVICEARRIVAL || dwData == 0) return TRUE;
  const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
  if (pHeader->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return TRUE;
  const auto* pInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(pHeader);
  CString strPath(reinterpret_cast<const char16_t*>(pInterface->dbcc_name));
  strPath.MakeUpper();
  if (strPath.Find(IdPattern(u"VID_%04X&PID_%04X", BOOTLOADER_VENDOR_ID, BOOTLOADER_PRODUCT_ID)) >= 0)
    OnBootLoaderArrival();
  else
    OnApplicationArrival(strPath);
  return TRUE;
}

void CUpdate::OnBootLoaderArrival() {
  if (!m_bArmed || m_bDeadEnd || m_bUpdateOK || g_pUpdWorkThread) return;
  SetStatus(LoadText(IDS_UPDATE_BOOTLOADER_CAME));
  KillTimer(IDT_UPD_BOOT_WAIT);
  StartTimer(IDT_UPD_START, kUpdStartDelayMs);
}

void CUpdate::OnApplicationArrival(const CString& strPath) {
  static constexpr LPCWSTR kInterfaces[4] = {u"VID_%04X&PID_%04X&MI_00", u"VID_%04X&PID_%04X&MI_01",
                                             u"VID_%04X&PID_%04X&MI_02", u"VID_%04X&PID_%04X&MI_03"};
  for (int i = 0; i < 4; ++i) {
    const int nAt = strPath.Find(IdPattern(kInterfaces[i], m_usSufVID, m_usSufPID));
    if (nAt >= 0) m_strMiPath[i] = strPath.Mid(nAt);
  }
  for (const CString& s : m_strMiPath)
    if (s.IsEmpty()) return;
  for (CString& s : m_strMiPath) s.Empty();
  if (!m_bUpdateOK || m_bDeadEnd) return;
  KillTimer(IDT_UPD_APP_WAIT);
  // 1.
  if (m_bProgramDone) {
    SetStatus(LoadText(IDS_FIRMWARE_UPDATE_DONE));
    m_bArmed = 0;
    StartTimer(IDT_UPD_CLOSE, kUpdCloseDelayMs);
  }
  // 2-3.
  StartTimer(IDT_UPD_VERSION, kUpdVersionDelayMs);
  m_bUpdateOK = 0;
}

UINT UpdVersionThreadProc(LPVOID pParam) {
  static_cast<CUpdate*>(pParam)->ShowFirmwareVersion();
  EndUpdWorker(g_pUpdVersionThread);
  return 0;
}

void CUpdate::ShowFirmwareVersion() {
  const std::optional<DWORD> version = QueryFirmwareVersion(m_DeviceUpdate);
  m_bProgramDone = 0;
  PostMessage(WM_UPD_VERSION, version ? 1 : 0, static_cast<LPARAM>(version.value_or(0)));
}

LRESULT CUpdate::OnVersion(WPARAM wParam, LPARAM lParam) {
  // Without an answer the text stays as it is.
  if (!wParam) return 0;
  const DWORD dwVersion = static_cast<DWORD>(lParam);
  CString s;
  s.Format(u"%s (version %s)", static_cast<LPCWSTR>(LoadText(IDS_FIRMWARE_UPDATE_DONE)),
           static_cast<LPCWSTR>(FormatFirmwareVersion(dwVersion)));
  SetStatus(s);
  return 0;
}

// ---------------------------------------------------------------- painting

BOOL CUpdate::OnEraseBkgnd(CDC*) { return TRUE; }

// The title centred over the window in the band above the progress bar, clear of the top edge.
constexpr RECT kTitleRect{0, 8, 400, 46};

void CUpdate::OnPaint() {
  PaintSkinnedDialog(*this, m_pBackImage, kStatusBack,
                     {LoadText(IDS_UPDATE_TITLE), ProgramFont(36), RGB(0xFF, 0xFF, 0xFF), kTitleRect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE});
}

HBRUSH CUpdate::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brBack;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}
