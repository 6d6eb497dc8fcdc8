#include "mainwindow/DownloadUpdater.h"

#include <cstring>
#include <mutex>

#include "keys/ProgramSettings.h"
#include "device/InfoFileDownload.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/Paths.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/SkinnedDialogPaint.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"

std::atomic<CWinThread*> g_pDownloadUpdaterThread{nullptr};
CDownloadUpdater* g_pDownloadUpdater = nullptr;

namespace {

// Held by the starter from the thread's start until its pointer is stored, and by the worker
// when it clears the pointer, so a quick worker cannot clear it before it is set.
std::mutex g_downloadThreadLock;

constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
constexpr COLORREF kPanel = kProgramBackground;  // the panel of PNG 340 (0x1D191A)
constexpr COLORREF kTitleText = RGB(0xE4, 0xE4, 0xE4);
constexpr COLORREF kUnlitSegment = RGB(0x24, 0x33, 0x24);
constexpr COLORREF kBar = 0x7F4E1F;
constexpr COLORREF kBarBack = 0x171717;
constexpr COLORREF kBarText = 0xFFFFFF;
constexpr DWORD kJoinBoundMs = 10000;
constexpr int kMaxNameTries = 999;
const CRect kCounterRect(24, 51, 24 + 198, 51 + 32);
const CRect kProgressRect(24, 85, 24 + 348, 85 + 26);
const CRect kTitleRect(24, 14, 376, 44);
constexpr LONG kTitleFontHeight = 20;

// The callback of the dialog's download: CCallback's 60-second rule, the user's stop, and the
// share received for the progress bar.
class CDownloadProgress final : public CCallback {
 public:
  explicit CDownloadProgress(CDownloadUpdater* pDlg) : CCallback(pDlg), m_pDlg(pDlg) {}
  HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) override {
    if (m_pDlg->m_bStopRequested) return E_ABORT;
    const HRESULT hr = CCallback::OnProgress(ulProgress, ulProgressMax, ulStatusCode, szStatusText);
    if (hr == S_OK && ulProgressMax > 0)
      m_pDlg->m_nPercent = static_cast<int>(static_cast<unsigned long long>(ulProgress) * 100 / ulProgressMax);
    return hr;
  }

 private:
  CDownloadUpdater* m_pDlg;
};

}  // namespace

CString FreeDownloadName(const CString& strPath) {
  if (!PathFileExistsW(strPath)) return strPath;
  const CString strFolder = tv::PathFolder(strPath);
  const CString strName = tv::PathFileName(strPath);
  const int nDot = strName.ReverseFind(u'.');
  const CString strStem = nDot > 0 ? strName.Left(nDot) : strName;
  const CString strExt = nDot > 0 ? strName.Mid(nDot) : CString();
  CString strFull;
  for (int n = 2; n <= kMaxNameTries; ++n) {
    CString strCandidate;
    strCandidate.Format(u"%s (%d)%s", strStem.GetString(), n, strExt.GetString());
    strFull = tv::PathJoin(strFolder, strCandidate);
    if (!PathFileExistsW(strFull)) break;
  }
  // All taken: the move into place then fails and nothing is replaced.
  return strFull;
}

UINT DownloadUpdaterThreadProc(LPVOID pParam) {
  static_cast<CDownloadUpdater*>(pParam)->DownloadInstaller();
  std::lock_guard lock(g_downloadThreadLock);
  g_pDownloadUpdaterThread = nullptr;
  return 0;
}

BEGIN_MESSAGE_MAP(CDownloadUpdater, CDialogEx)
  ON_COMMAND(CDownloadUpdater::kIdStart, &CDownloadUpdater::OnBnClickedStart)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(WM_DOWNLOAD_DONE, &CDownloadUpdater::OnDownloadDone)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDownloadUpdater::CDownloadUpdater(const CString& strTitleText, const CString& strUrl, const CString& strSavePath,
                                   SaveMode mode, CWnd* pParent)
    : CDialogEx(IDD, pParent), m_strTitleText(strTitleText), m_strUrl(strUrl), m_strSavePath(strSavePath),
      m_saveMode(mode) {
  m_brBack.CreateSolidBrush(RGB(0, 0, 0));
}

CDownloadUpdater::~CDownloadUpdater() {
  // The worker uses the dialog: it has ended before DoModal returned, unless the dialog never ran.
  m_Workers.StopAndJoin(kJoinBoundMs);
  if (g_pDownloadUpdater == this) g_pDownloadUpdater = nullptr;
  if (m_hBackBitmap) DeleteObject(m_hBackBitmap);
  delete m_pBackImage;
}

void CDownloadUpdater::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kIdProgress, m_ctlProgress);
  DDX_Control(pDX, kIdElapsed, m_ctlElapsed);
}

BOOL CDownloadUpdater::OnInitDialog() {
  // 1. Borderless; black pixels are holes.
  CDialogEx::OnInitDialog();
  g_pDownloadUpdater = this;
  SetWindowText(m_strTitleText);  // what window lists and task bars show
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);

  // 2-3. The background, and the window at its size in the middle of the work area.
  m_pBackImage = DecodePngResource(kBackgroundPng);
  int cx = 400, cy = 210;
  if (m_pBackImage) {
    m_pBackImage->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &m_hBackBitmap);
    cx = static_cast<int>(m_pBackImage->GetWidth());
    cy = static_cast<int>(m_pBackImage->GetHeight());
  }
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(nullptr, work.right / 2 - cx / 2, work.bottom / 2 - cy / 2, cx, cy, SWP_NOZORDER);

  // 4. The counter and the bar, in the panel's colours (black would be a hole).
  m_ctlElapsed.MoveWindow(kCounterRect);
  m_ctlElapsed.m_crBack = kPanel;
  m_ctlElapsed.m_bBar = FALSE;  // the system-coloured strip under the digits does not suit the panel
  m_ctlElapsed.m_bCustomUnlit = TRUE;
  m_ctlElapsed.m_crUnlit = kUnlitSegment;
  m_ctlElapsed.m_strText = m_stopwatch.Format();
  m_ctlProgress.MoveWindow(kProgressRect);
  m_ctlProgress.SendMessage(PBM_SETBARCOLOR, 0, kBar);
  m_ctlProgress.SendMessage(PBM_SETBKCOLOR, 0, kBarBack);
  m_ctlProgress.SendMessage(WM_TPC_SETTEXTCOLOR, 0, kBarText);
  m_ctlProgress.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, kBarText);
  m_ctlProgress.SendMessage(PBM_SETRANGE32, 0, 100);
  m_ctlProgress.SendMessage(PBM_SETPOS, 0, 0);

  // 5. The download starts as soon as the dialog runs.
  PostMessage(WM_COMMAND, kIdStart, 0);
  return TRUE;
}

void CDownloadUpdater::OnBnClickedStart() {
  CWaitCursor wait;
  if (m_bDownloading || g_pDownloadUpdaterThread) {
    AfxMessageBox(LoadText(IDS_DOWNLOAD_RUNNING), MB_OK);
    return;
  }
  m_stopwatch.Start();
  m_bDownloading = TRUE;
  SetTimer(kElapsedTimer, kElapsedPeriodMs, nullptr);
  std::unique_lock lock(g_downloadThreadLock);
  CWinThread* pThread = m_Workers.Begin(DownloadUpdaterThreadProc, this);
  g_pDownloadUpdaterThread = pThread;
  lock.unlock();
  if (!pThread) {
    m_bDownloading = FALSE;
    KillTimer(kElapsedTimer);
    m_hrResult = E_FAIL;
    EndDialog(IDCANCEL);
    return;
  }
}

void CDownloadUpdater::DownloadInstaller() {
  HRESULT hr = S_OK;
  // 1. The target's folder (Downloads may not exist yet on a fresh account).
  const CString strFolder = tv::PathFolder(m_strSavePath);
  CreateDirectoryW(strFolder, nullptr);
  // 2. A temporary file of the user's own, hidden, beside the target.
  WCHAR szTemp[MAX_PATH] = {};
  const CString strPrefix = CString(u".") + tv::PathFileName(m_strSavePath) + u".part-";
  if (!GetTempFileNameW(strFolder, strPrefix, 0, szTemp)) hr = INET_E_CANNOT_WRITE_FILE;
  // 3. The download into it.
  if (SUCCEEDED(hr)) {
    CDownloadProgress callback(this);
    PurgeUrlCache();
    hr = URLDownloadToFileW(nullptr, m_strUrl, szTemp, 0, &callback);
    if (hr == INET_E_CANNOT_WRITE_FILE) m_dwWriteError = GetLastError();
    if (m_bStopRequested && SUCCEEDED(hr)) hr = E_ABORT;
  }
  // 4. Only a whole file gets its name.
  if (SUCCEEDED(hr)) {
    CString strTarget = m_strSavePath;
    if (m_saveMode == SaveMode::ReplaceExisting) {
      if (PathFileExistsW(strTarget)) DeleteFileW(strTarget);
    } else {
      strTarget = FreeDownloadName(strTarget);
    }
    if (MoveFileW(szTemp, strTarget)) {
      m_strSavedPath = strTarget;
    } else {
      hr = INET_E_CANNOT_WRITE_FILE;
    }
  }
  if (FAILED(hr) && szTemp[0]) DeleteFileW(szTemp);
  m_hrResult = hr;
  PostMessage(WM_DOWNLOAD_DONE, 0, static_cast<LPARAM>(hr));
}

LRESULT CDownloadUpdater::OnDownloadDone(WPARAM, LPARAM) {
  KillTimer(kElapsedTimer);
  m_Workers.StopAndJoin(kJoinBoundMs);
  m_bDownloading = FALSE;
  const HRESULT hr = m_hrResult;
  if (SUCCEEDED(hr)) {
    m_ctlProgress.SendMessage(PBM_SETPOS, 100, 0);
    EndDialog(IDOK);
  } else {
    EndDialog(m_bStopRequested ? IDABORT : IDCANCEL);
  }
  return 0;
}

void CDownloadUpdater::OnOK() {}

void CDownloadUpdater::OnCancel() {
  if (!m_bDownloading) {
    KillTimer(kElapsedTimer);
    EndDialog(IDABORT);
    return;
  }
  // The worker notices at its next progress step (or the platform's stop request) and ends;
  // its WM_DOWNLOAD_DONE then ends the dialog.
  m_bStopRequested = 1;
  m_Workers.StopAndJoin(0);
}

void CDownloadUpdater::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kElapsedTimer) {
    CDialogEx::OnTimer(nIDEvent);
    return;
  }
  m_ctlElapsed.m_strText = m_stopwatch.Format();
  m_ctlElapsed.Invalidate(FALSE);
  m_ctlElapsed.UpdateWindow();
  m_ctlProgress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_nPercent.load()), 0);
}

void CDownloadUpdater::OnPaint() {
  PaintSkinnedDialog(*this, m_pBackImage, kPanel,
                     {m_strTitleText, ProgramFont(kTitleFontHeight), kTitleText, kTitleRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE});
}

BOOL CDownloadUpdater::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CDownloadUpdater::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brBack;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDownloadUpdater::OnDestroy() {
  if (g_pDownloadUpdater == this) g_pDownloadUpdater = nullptr;
  CDialogEx::OnDestroy();
}
